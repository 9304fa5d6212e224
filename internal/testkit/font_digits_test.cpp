#include "testkit/font_digits.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bd::testkit {
namespace {

// The rows (from row -1) holding a glyph's first and last dot.
std::pair<int, int> InkRows(const DotGlyph& g) {
  int first = -1, last = -1;
  for (int r = 0; r < kDigitRows; ++r) {
    if (g.rows[r].find('#') == std::string_view::npos) continue;
    if (first < 0) first = r;
    last = r;
  }
  return {first + kDigitTopRow, last + kDigitTopRow};
}

TEST(DigitFont, KnowsTheStatusBarCharactersAndNothingElse) {
  std::string have;
  for (const DotGlyph& g : DigitGlyphs()) have += g.ch;
  EXPECT_EQ(have, "0123456789,.[]%/Lv");
  EXPECT_EQ(FindDigitGlyph('A'), nullptr);
  EXPECT_EQ(FindDigitGlyph(' '), nullptr);
  EXPECT_FALSE(DigitTextWidth("12 34").has_value());
}

TEST(DigitFont, GlyphRowsAreWellFormedAndEveryGlyphIsDistinct) {
  std::set<std::vector<std::string_view>> shapes;
  for (const DotGlyph& g : DigitGlyphs()) {
    SCOPED_TRACE(std::string(1, g.ch));
    for (std::string_view row : g.rows) {
      EXPECT_EQ(row.find_first_not_of(".#"), std::string_view::npos);
    }
    // No glyph carries an empty column at its edges: the dot between glyphs
    // is the only gap, and the matcher measures a glyph's width by its ink.
    bool left = false, right = false;
    for (std::string_view row : g.rows) {
      left |= row.front() == '#';
      right |= row.back() == '#';
    }
    EXPECT_TRUE(left && right);
    EXPECT_TRUE(shapes.insert({std::begin(g.rows), std::end(g.rows)}).second) << "duplicate";
  }
}

// The glyph matcher tells "." and "," from digits as marks: shorter than 0.6
// of the tallest glyph and reaching below 0.6 of the line height.
TEST(DigitFont, DigitsStandOnOneLineAndMarksSitLow) {
  int tallest = 0;
  for (const DotGlyph& g : DigitGlyphs()) {
    auto [top, bottom] = InkRows(g);
    tallest = std::max(tallest, bottom - top + 1);
  }
  for (char d = '0'; d <= '9'; ++d) {
    EXPECT_EQ(InkRows(*FindDigitGlyph(d)), (std::pair{0, 6})) << d;
  }
  EXPECT_EQ(InkRows(*FindDigitGlyph('[')), (std::pair{-1, 7}));
  EXPECT_EQ(InkRows(*FindDigitGlyph(']')), (std::pair{-1, 7}));
  const double lineTop = -1, lineHeight = 9;  // set by the brackets, the tallest glyphs
  for (char mark : {',', '.'}) {
    auto [top, bottom] = InkRows(*FindDigitGlyph(mark));
    EXPECT_LT(bottom - top + 1, 0.6 * tallest) << mark;
    EXPECT_GE(bottom - lineTop, 0.6 * lineHeight) << mark;
  }
  EXPECT_NE(InkRows(*FindDigitGlyph(',')), InkRows(*FindDigitGlyph('.')))
      << "a comma and a full stop differ in their boxes, not only their dots";
}

TEST(DigitFont, WidthCountsOneDotBetweenGlyphs) {
  EXPECT_EQ(DigitTextWidth(""), 0);
  EXPECT_EQ(DigitTextWidth("1"), 3) << "the one is narrow, as in the game's number fonts";
  EXPECT_EQ(DigitTextWidth("38,810[13.19%]"), 67);
  EXPECT_EQ(DigitTextWidth("[1386/1386]"), 3 + 3 + 3 * 5 + 4 + 3 + 3 * 5 + 3 + 10);
}

// Cuts a picture into glyph boxes as the glyph matcher does: runs of columns
// that hold ink.
std::vector<img::Rect> InkRuns(const img::Image& im, img::RGBA ink) {
  std::vector<img::Rect> runs;
  const img::Rect b = im.Bounds();
  bool open = false;
  for (int x = b.x0; x < b.x1; ++x) {
    int y0 = b.y1, y1 = b.y0;
    for (int y = b.y0; y < b.y1; ++y) {
      if (im.At(x, y) == ink) y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
    if (y0 < y1 && open) {
      runs.back().x1 = x + 1;
      runs.back().y0 = std::min(runs.back().y0, y0);
      runs.back().y1 = std::max(runs.back().y1, y1);
    } else if (y0 < y1) {
      runs.push_back({x, y0, x + 1, y1});
    }
    open = y0 < y1;
  }
  return runs;
}

TEST(DigitFont, DrawnGlyphsStaySeparateAndDistinctAtEveryScale) {
  const std::string text = "0123456789,.[]%/Lv";
  const img::RGBA white{255, 255, 255, 255};
  for (double scale : {1.0, 1.40625, 1.875, 2.8125}) {
    SCOPED_TRACE(scale);
    auto canvas = Canvas::Make({-20, 7, 400, 60});
    ASSERT_TRUE(canvas.has_value());
    const UnitMap map{-19.4, 20.3, scale};
    auto ink = DrawDigits(*canvas, map, 0, 0, 1, text, white);
    ASSERT_TRUE(ink.has_value()) << ink.error().Message();
    img::Image im = canvas->ToImage();

    std::vector<img::Rect> boxes = InkRuns(im, white);
    ASSERT_EQ(boxes.size(), text.size()) << "glyphs touch or break apart";
    EXPECT_EQ(boxes.front().x0, map.X(0));
    EXPECT_EQ(ink->x0, boxes.front().x0);
    EXPECT_EQ(ink->x1, boxes.back().x1);
    // A digit is 7 dots tall: between 7 and 7 x ceil(scale) pixels.
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(boxes[i].y0, map.Y(0)) << text[i];
      EXPECT_EQ(boxes[i].y1, map.Y(7)) << text[i];
    }
    std::set<std::vector<uint8_t>> seen;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      std::vector<uint8_t> bits;
      bits.push_back(uint8_t(boxes[i].Dx()));
      bits.push_back(uint8_t(boxes[i].Dy()));
      for (int y = boxes[i].y0; y < boxes[i].y1; ++y) {
        for (int x = boxes[i].x0; x < boxes[i].x1; ++x) bits.push_back(im.At(x, y) == white);
      }
      EXPECT_TRUE(seen.insert(bits).second) << "glyph " << text[i] << " looks like another";
    }
  }
}

TEST(DigitFont, ADotIsSquareInUnits) {
  auto canvas = Canvas::Make({0, 0, 40, 40});
  ASSERT_TRUE(canvas.has_value());
  auto ink = DrawDigits(*canvas, UnitMap{0, 0, 1}, 2, 2, 3, ".", {255, 0, 0, 255});
  ASSERT_TRUE(ink.has_value());
  // The full stop's 2 x 2 dots at rows 5 and 6, three pixels each.
  EXPECT_EQ(*ink, img::Rect::XYWH(2, 2 + 15, 6, 6));
  EXPECT_FALSE(DrawDigits(*canvas, UnitMap{}, 0, 0, 1, "Lv!", {}).has_value());
}

}  // namespace
}  // namespace bd::testkit
