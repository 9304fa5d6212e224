// The game's status bar along the bottom of the virtual screen: level, job
// and name, the HP, MP and EXP numbers over their gauges, and the Cash Shop
// and Menu buttons that the layout measures the interface by.
#pragma once

#include <cstdint>
#include <string>

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"
#include "testkit/frame_layout.h"

namespace bd::testkit {

// What the status bar shows.
struct StatusBarLook {
  int level = 38;                 // 0 to 999
  std::string job = "Hermit";
  std::string name = "Tamsin";
  int64_t exp = 38810;            // thousands commas; nine digits may run past the EXP region
  double expPercent = 13.19;      // 0 to 100, written with two decimals
  int hp = 1386, hpMax = 1386;    // written "[hp/hpMax]"
  int mp = 1064, mpMax = 1064;

  // Variants that other game clients' HUDs draw; the defaults draw the HUD
  // the program reads.
  bool expGrouped = true;   // thousands commas in the EXP amount
  std::string expPrefix{};  // a sans label just before the amount, such as "EXP"
  int bracketGap = 0;       // empty dots inside each EXP bracket: "[ 13.19% ]"
  std::string cashShopLabel = "Cash Shop";
  std::string menuLabel = "Menu";
  double buttonShift = 0;   // units the landmark buttons stand right of their place
  bool levelDigits = true;  // the level's digits are drawn
  bool levelGauge = false;  // a striped gauge texture fills the level box, under the digits
};

// Where the status bar's parts landed, in screen pixels.
struct StatusBarGeometry {
  img::Rect bar;                           // the bar's background
  img::Rect cashShop, menu, shortcut;      // the landmark buttons
  img::Rect level;                         // ink of the level digits
  img::Rect job, name;                     // ink of the texts
  img::Rect exp;                           // ink of the whole EXP line
  img::Rect expOpen, expClose;             // ink of its two green brackets
  img::Rect hp, mp;                        // ink of the "[cur/max]" lines
  img::Rect hpGauge, mpGauge, expGauge;    // the gauges' insides
  img::Rect hpFill, mpFill, expFill;       // their filled parts
};

// The texts the number lines show for frameLook, as the game writes them:
// "38,810[13.19%]" and "[1386/1386]".
std::string ExpLineText(int64_t exp, double percent);
std::string PointsText(int cur, int max);

// DrawStatusBar paints the status bar of frameLook onto the virtual screen vs.
// Fails for values the bar cannot show (a negative number, a level above 999,
// a percent outside 0 to 100) and for text errors.
Result<StatusBarGeometry> DrawStatusBar(Canvas& canvas, const VirtualScreen& vs,
                                        const StatusBarLook& frameLook);

}  // namespace bd::testkit
