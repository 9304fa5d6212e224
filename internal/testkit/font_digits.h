// The status bar's number font: small bitmap glyphs in the manner of the
// game's own 5 x 7 dot digits, for the level, the EXP line
// ("38,810[13.19%]") and the HP and MP lines ("[1386/1386]"). The game scales
// its bitmap fonts with the interface, nearest pixel, so these glyphs are
// drawn dot by dot through the interface's unit map: a dot that is one unit
// wide covers 1 pixel at scale 1 and 2 or 3 pixels at scale 2.8125.
#pragma once

#include <span>
#include <string_view>

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"
#include "testkit/frame_layout.h"

namespace bd::testkit {

// Rows of a glyph cell: 0 is the top of a digit and 6 its baseline row;
// brackets reach one row above and below, the comma's tail one row below.
inline constexpr int kDigitTopRow = -1;
inline constexpr int kDigitRows = 9;  // rows -1 to 7

// One glyph: its character, its width in dots and its rows from row -1 to
// row 7, '#' for a dot.
struct DotGlyph {
  char ch;
  int width;
  std::string_view rows[kDigitRows];
};

// The characters the number font knows: 0-9 , . [ ] % / and the L and v of
// the level's "Lv." label.
std::span<const DotGlyph> DigitGlyphs();

// The glyph of ch, or nullptr.
const DotGlyph* FindDigitGlyph(char ch);

// The width of text in dots: each glyph's width plus one dot between glyphs.
// Fails for a character the font does not know.
Result<int> DigitTextWidth(std::string_view text);

// DrawDigits draws text with its first glyph's row 0 at the unit point (u, v)
// of map, each dot dot units square, in colour c. Returns the pixels that
// received ink. Fails for a character the font does not know.
Result<img::Rect> DrawDigits(Canvas& canvas, const UnitMap& map, double u, double v, double dot,
                             std::string_view text, img::RGBA c);

}  // namespace bd::testkit
