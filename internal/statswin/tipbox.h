// The statistics' tip box: the small box over a chart or a table row that
// names what is under the pointer (a bucket, a map, an hour) and lists its
// figures. Its lines may hold a tab: the text before it at the left in the
// text colour, the text after it right-aligned and dim. The first line leads,
// larger and with a swatch in the bar colour. Both statistics panels draw
// their tips with it. Logical pixels.
#pragma once

#include <span>
#include <string>
#include <utility>

#include "gfx/dc.h"

namespace bd::statswin {

// TipSize is the box's width and height for a title and lines, at most
// limit wide.
std::pair<int, int> TipSize(const gfx::Dc& dc, std::string_view title, std::span<const std::string> lines, int limit);
// DrawTipBox draws the box at r with its title and lines.
void DrawTipBox(const gfx::Dc& dc, gfx::Rect r, std::string_view title, std::span<const std::string> lines);

}  // namespace bd::statswin
