// The game's item tooltip, drawn beside the cursor when the player points at
// an item: a dark bluish panel, a light-blue dot in front of the name, the
// item's icon in a light-grey box under the dot and an orange bullet in
// front of every stat line, all in the dot's column. Distances are units of
// the game's 1366 x 768 layout times the interface scale, as the tooltip
// readers expect them.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"

namespace bd::testkit {

// What an item tooltip shows.
struct ItemTooltipLook {
  std::string name = "Red Hat";
  std::vector<std::string> lines;  // the stat and property lines, each behind a bullet
  bool iconBox = true;             // false: a tooltip without the icon's box (a skill's)
  double width = 250;              // the panel's width right of the dot, units
};

// Where the tooltip landed, in screen pixels.
struct ItemTooltipGeometry {
  img::Point dot;         // the dot's centre
  img::Rect panel;        // the whole panel
  img::Rect box;          // the icon box (empty without one)
  std::vector<int> rows;  // the centre row of each line, top to bottom
};

// Line geometry of the tooltip, units below the dot.
inline constexpr double kTipFirstLine = 92;
inline constexpr double kTipLineStep = 16;

// DrawItemTooltip draws the tooltip with its dot's centre at dot at interface
// scale s; the canvas clips what lies outside it.
Result<ItemTooltipGeometry> DrawItemTooltip(Canvas& canvas, img::Point dot, double s, const ItemTooltipLook& drawn);

// What a skill tooltip shows: the dot and the skill's name without an icon
// box, its description, a white divider line and under it the level lines.
struct SkillTooltipLook {
  std::string name = "Power Strike";
  std::vector<std::string> description{"Strikes one enemy with great force."};
  std::string level = "Current Level: 12";  // the line right under the divider; empty: none
  std::string next = "Next Level: 13";      // the line under it; empty: none
  double divider = 100;                     // units under the dot; 0: no divider
  double dividerWidth = 200;                // units right of the dot's column
  double width = 260;                       // the panel's width right of the dot, units
};

struct SkillTooltipGeometry {
  img::Point dot;
  img::Rect panel;
  int divider = -1;  // the divider's row; -1 without one
  img::Rect level;   // the level line's ink
};

// DrawSkillTooltip draws the skill tooltip with its dot's centre at dot.
Result<SkillTooltipGeometry> DrawSkillTooltip(Canvas& canvas, img::Point dot, double s, const SkillTooltipLook& drawn);

}  // namespace bd::testkit
