// The game's character stat window: pink labels for the name, level, HP, MP
// and fame rows, yellow-green labels for STR, DEX, INT and LUK, values in
// dark text, a white title strip above, and the detail panel with blue labels
// to its right when it is open. A stat the game shows in red (a value held
// down by a debuff, say) is drawn in red ink.
#pragma once

#include <array>
#include <string>

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"
#include "testkit/frame_layout.h"

namespace bd::testkit {

struct StatWindowLook {
  std::string name = "Tamsin";
  std::string level = "38";
  std::string hp = "1386 / 1386";
  std::string mp = "1064 / 1064";
  std::string fame = "3";
  std::array<std::string, 4> primary{"45 (40+5)", "120", "4", "35 (40-5)"};
  bool detail = false;
  std::string attack = "120 ~ 150";
  std::array<std::string, 9> details{"80", "4", "70", "60", "40", "5", "150", "120", "100"};
  // Rows drawn in red: STR, DEX, INT, LUK; the attack; the nine detail rows.
  std::array<bool, 4> primaryRed{};
  bool attackRed = false;
  std::array<bool, 9> detailRed{};
  double x = 300;  // the anchor (pink name label's corner), units from the game's top-left
  double y = 200;
};

struct StatWindowGeometry {
  img::Rect window;
  img::Point anchor;  // screen pixels
  img::Rect panel;    // the detail panel; empty when closed
};

Result<StatWindowGeometry> DrawStatWindow(Canvas& canvas, const VirtualScreen& vs,
                                          const StatWindowLook& frameLook);

}  // namespace bd::testkit
