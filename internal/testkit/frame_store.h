// The game's store window: the heading label, the title strip above the
// window, the owner line, six item rows (icon with its stack digits, a name
// line and an "N for M mesos" line, in the row's shade), the meso box and the
// panel of sold items to the right. Every place is an offset in interface
// units from the anchor, the heading label's top-left corner, as the store
// readers expect it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"
#include "testkit/frame_layout.h"

namespace bd::testkit {

// How a row is shaded.
enum class StoreShade { kNormal, kHovered, kSold };

// One item row.
struct StoreRowLook {
  std::string name;
  int64_t bundle = 1;
  int64_t price = 0;  // mesos per bundle
  int qty = 0;        // the icon's stack digits; 0: none drawn
  StoreShade shade = StoreShade::kNormal;
};

// The panel of sold items: four blocks of three lines; the totals block's
// lines are "Total sales", the sales amount and the received amount.
struct SoldPanelLook {
  int64_t sales = 0;
  int64_t received = 0;
  int totalsBlock = 3;  // which block holds the totals
};

// What the store window shows.
struct StoreWindowLook {
  double x = 460, y = 220;  // the anchor, units from the game picture's top-left corner
  std::string heading = "Sold Items";
  bool setup = false;  // the upper part in the orange of a store being set up
  std::string title;   // empty: no title strip
  std::string owner = "Tamsin";
  std::vector<std::optional<StoreRowLook>> rows;  // up to six; none: an empty row
  std::optional<int64_t> mesos;                   // the meso box
  std::optional<SoldPanelLook> soldPanel;
  // Draws what the window finder looks for: the heading as the yellow-green
  // caption band, the grey (orange while set up) upper and the orange lower
  // probe strips, and a patch of the window's light frame left of the band.
  // Off keeps the older picture that the readers' tests were written on.
  bool findable = false;
};

// Where the store window landed.
struct StoreWindowGeometry {
  img::Point anchor;  // screen pixels
  double scale = 1;
  img::Rect window;
};

// DrawStoreWindow paints the store window of scene into the game picture of vs.
Result<StoreWindowGeometry> DrawStoreWindow(Canvas& canvas, const VirtualScreen& vs, const StoreWindowLook& scene);

// DrawQtyDigits draws a stack quantity in the icon digit font with the
// digits' bottom edge at unit offset v and their left edge at unit offset u
// from anchor: white strokes on a dark plate, each digit 8.6 units high, one
// unit apart. The game starts them two units left of the icon's edge. subX and
// subY shift the drawing by a fraction of a pixel. Returns the plate.
img::Rect DrawQtyDigits(Canvas& canvas, img::Point anchor, double scale, double u, double v, std::string_view digits,
                        double subX = 0, double subY = 0);

}  // namespace bd::testkit
