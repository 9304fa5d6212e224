#include "testkit/font_digits.h"

#include <algorithm>

namespace bd::testkit {
namespace {

// The glyph table. We have no copy of the game's own number bitmaps, so these
// are plain 5 x 7 dot shapes drawn to the same rules the recognition relies
// on: digits are 7 rows tall, "," and "." are short marks that sit low (the
// glyph matcher tells marks by height and position), brackets are a
// one-dot stroke with short serifs and stand taller than the digits, and
// every glyph is separated from the next by one empty dot column so that no
// two glyphs touch.
constexpr DotGlyph kGlyphs[] = {
    {'0', 5, {".....", ".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."}},
    {'1', 3, {"...", ".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###", "..."}},
    {'2', 5, {".....", ".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####", "....."}},
    {'3', 5, {".....", ".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###.", "....."}},
    {'4', 5, {".....", "...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", "....."}},
    {'5', 5, {".....", "#####", "#....", "####.", "....#", "....#", "#...#", ".###.", "....."}},
    {'6', 5, {".....", "..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###.", "....."}},
    {'7', 5, {".....", "#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#...", "....."}},
    {'8', 5, {".....", ".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###.", "....."}},
    {'9', 5, {".....", ".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##..", "....."}},
    {',', 2, {"..", "..", "..", "..", "..", "..", "##", ".#", "#."}},
    {'.', 2, {"..", "..", "..", "..", "..", "..", "##", "##", ".."}},
    {'[', 3, {"###", "#..", "#..", "#..", "#..", "#..", "#..", "#..", "###"}},
    {']', 3, {"###", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "###"}},
    {'%', 5, {".....", "##..#", "##.#.", "...#.", "..#..", ".#...", ".#.##", "#..##", "....."}},
    {'/', 4, {"....", "...#", "...#", "..#.", "..#.", ".#..", ".#..", "#...", "...."}},
    {'L', 4, {"....", "#...", "#...", "#...", "#...", "#...", "#...", "####", "...."}},
    {'v', 5, {".....", ".....", ".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", "....."}},
};

constexpr bool RowsFitWidths() {
  for (const DotGlyph& g : kGlyphs) {
    for (std::string_view row : g.rows) {
      if (int(row.size()) != g.width) return false;
    }
  }
  return true;
}
static_assert(RowsFitWidths(), "every row of a glyph is as wide as the glyph");

}  // namespace

std::span<const DotGlyph> DigitGlyphs() { return kGlyphs; }

const DotGlyph* FindDigitGlyph(char ch) {
  for (const DotGlyph& g : kGlyphs) {
    if (g.ch == ch) return &g;
  }
  return nullptr;
}

Result<int> DigitTextWidth(std::string_view text) {
  int w = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const DotGlyph* g = FindDigitGlyph(text[i]);
    if (g == nullptr) return Failf("testkit: the number font has no glyph {:?}", text[i]);
    w += g->width + (i > 0 ? 1 : 0);
  }
  return w;
}

Result<img::Rect> DrawDigits(Canvas& canvas, const UnitMap& map, double u, double v, double dot,
                             std::string_view text, img::RGBA c) {
  BD_TRY(DigitTextWidth(text));
  img::Rect ink;
  double left = u;
  for (char ch : text) {
    const DotGlyph* g = FindDigitGlyph(ch);
    for (int row = 0; row < kDigitRows; ++row) {
      for (int col = 0; col < g->width; ++col) {
        if (g->rows[row][col] != '#') continue;
        img::Rect px = map.Place(left + col * dot, v + (row + kDigitTopRow) * dot, dot, dot);
        canvas.Fill(px, c);
        ink = ink.Empty() ? px
                          : img::Rect{std::min(ink.x0, px.x0), std::min(ink.y0, px.y0),
                                      std::max(ink.x1, px.x1), std::max(ink.y1, px.y1)};
      }
    }
    left += (g->width + 1) * dot;
  }
  return ink;
}

}  // namespace bd::testkit
