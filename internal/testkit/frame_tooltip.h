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
struct ItemTooltipSpec {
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
Result<ItemTooltipGeometry> DrawItemTooltip(Canvas& canvas, img::Point dot, double s, const ItemTooltipSpec& spec);

}  // namespace bd::testkit
