#include "roi/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/frame.h"
#include "img/solid.h"

namespace bd::roi {
namespace {

using img::Gray;
using img::Image;
using img::Rect;
using img::RGBA;

constexpr RGBA kGrey{221, 221, 221, 255};
constexpr RGBA kPanel{153, 187, 204, 255};
constexpr RGBA kText{40, 40, 40, 255};
constexpr RGBA kGreen{70, 190, 70, 255};
constexpr RGBA kOrange{236, 140, 40, 255};

TEST(ShareOf, SamplesEverySecondPixelOfEverySecondRow) {
  struct Case {
    const char* name;
    int w, h;
    std::vector<img::Point> grey;  // pixels in the bar's grey; the rest black
    double want;
  };
  const Case cases[] = {
      {"one pixel", 1, 1, {{0, 0}}, 1.0},
      {"1 x 2 samples its top pixel", 1, 2, {{0, 0}}, 1.0},
      {"1 x 2 ignores its bottom pixel", 1, 2, {{0, 1}}, 0.0},
      {"odd columns are skipped", 4, 1, {{1, 0}, {3, 0}}, 0.0},
      {"half of the samples", 4, 3, {{0, 0}, {2, 0}, {1, 1}}, 0.5},
      {"empty", 0, 0, {}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image crop = img::Solid(c.w, c.h, {0, 0, 0, 255});
    for (img::Point p : c.grey) crop.Set(p.x, p.y, kGrey);
    EXPECT_DOUBLE_EQ(detail::ShareOf(crop, kGrey, 6), c.want);
  }
}

TEST(TitleForms, AreToldApartByTheirColourShares) {
  // 20 × 1 crops sample 10 pixels: `near` of them get the colour.
  struct Case {
    const char* name;
    bool (*test)(const Image&);
    RGBA colour;
    int near;
    bool want;
  };
  const Case cases[] = {
      {"minimized at a fifth", IsMinimizedTitle, {227, 215, 221, 255}, 2, true},
      {"minimized below a fifth", IsMinimizedTitle, kGrey, 1, false},
      {"grey beyond the tolerance", IsMinimizedTitle, {228, 221, 221, 255}, 10, false},
      {"expanded at 0.3", IsExpandedTitle, {161, 179, 212, 255}, 3, true},
      {"expanded below 0.3", IsExpandedTitle, kPanel, 2, false},
      {"blue beyond the tolerance", IsExpandedTitle, {153, 187, 213, 255}, 10, false},
      {"the bar is not the panel", IsExpandedTitle, kGrey, 10, false},
      {"the panel is not the bar", IsMinimizedTitle, kPanel, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image crop = img::Solid(20, 1, {0, 0, 0, 255});
    for (int i = 0; i < c.near; ++i) crop.Set(2 * i, 0, c.colour);
    EXPECT_EQ(c.test(crop), c.want);
  }
}

// A minimized bar 120 × 18 as a view away from (0, 0): the bar's grey with
// alpha 200, the title's dark text in columns 20 to 59, rows 5 to 12, and a
// darker grey pixel at the foot of every column that shows whether the column
// was painted.
struct Bar {
  static constexpr int kW = 120, kH = 18;
  static constexpr RGBA kBarGrey{221, 221, 221, 200};
  Image parent = Image(Rect{0, 0, 140, 30});
  Image crop = parent.View(Rect{10, 5, 10 + kW, 5 + kH});

  Bar() {
    crop.Fill(crop.Bounds(), kBarGrey);
    crop.Fill(Rect{30, 10, 70, 18}, kText);
    crop.Fill(Rect{10, 5 + kH - 1, 10 + kW, 5 + kH}, {100, 100, 100, 200});
  }
  void Put(img::Point p, RGBA c) const { crop.Set(10 + p.x, 5 + p.y, c); }
  // 'p' for each painted column, '.' for the others.
  std::string Painted() const {
    std::string s;
    for (int x = 0; x < kW; ++x) s += crop.At(10 + x, 5 + kH - 1) == kBarGrey ? 'p' : '.';
    return s;
  }
};

std::string PaintedColumns(std::vector<std::pair<int, int>> ranges) {
  std::string s(Bar::kW, '.');
  for (auto [from, to] : ranges) {
    for (int x = from; x < to; ++x) s[x] = 'p';
  }
  return s;
}

TEST(CleanTitleBar, PaintsOverAllButTheTitle) {
  // An 18-row bar: its left end is 2 columns (18 / 9), a mark takes 9 columns
  // after it (18 / 2), a button is cut 4 columns before (18 / 4) and searched
  // in rows 4 to 12.
  struct Case {
    const char* name;
    std::vector<std::pair<img::Point, RGBA>> put;
    std::vector<std::pair<int, int>> painted;
  };
  const Case cases[] = {
      {"a plain bar: its left end", {}, {{0, 2}}},
      {"a button at column 100", {{{100, 9}, kOrange}}, {{0, 2}, {96, 120}}},
      {"a mark at column 10, then a button",
       {{{10, 3}, kGreen}, {{100, 9}, kOrange}},
       {{0, 20}, {96, 120}}},
      {"a button seen in row 4", {{{70, 4}, kOrange}}, {{0, 2}, {66, 120}}},
      {"row 3 is above the search", {{{70, 3}, kOrange}}, {{0, 2}}},
      {"row 13 is below it", {{{70, 13}, kOrange}}, {{0, 2}}},
      {"without a mark column 8 is not searched", {{{8, 9}, kOrange}}, {{0, 2}}},
      {"but column 9 is", {{{9, 9}, kOrange}}, {{0, 2}, {5, 120}}},
      {"a mark in the last column of the first quarter", {{{29, 0}, kGreen}}, {{0, 39}}},
      {"green past the first quarter is a button", {{{30, 9}, kGreen}}, {{0, 2}, {26, 120}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bar bar;
    for (auto [p, colour] : c.put) bar.Put(p, colour);
    CleanTitleBar(bar.crop);
    EXPECT_EQ(bar.Painted(), PaintedColumns(c.painted));
  }
}

TEST(CleanTitleBar, LeavesOtherCropsAlone) {
  Bar bar;
  bar.crop.Fill(Rect{10, 5, 130, 22}, kPanel);  // the expanded panel, not the bar
  bar.Put({100, 9}, kOrange);
  Image before = bar.crop.Clone();
  CleanTitleBar(bar.crop);
  EXPECT_TRUE(bar.crop.SamePixels(before));
  CleanTitleBar(Image());
}

// A crop with one row (or column) of values 0, 100 and 255 in red.
Image Ramp(bool vertical) {
  const uint8_t values[] = {0, 100, 255};
  Image im(vertical ? Rect{0, 0, 1, 3} : Rect{0, 0, 3, 1});
  for (int i = 0; i < 3; ++i) {
    im.Set(vertical ? 0 : i, vertical ? i : 0, {values[i], 0, 0, 255});
  }
  return im;
}

uint8_t Red(uint8_t r, uint8_t, uint8_t) { return r; }

TEST(PrepareSmooth, InterpolatesBeforeThresholding) {
  // At scale 2 the ramp 0, 100, 255 becomes 0, 25, 75, 138, 216, 255, which
  // Otsu splits above 75: ink from the fourth value on, where whole blocks
  // would start at the fifth. At scale 1 the values are the crop's own (Otsu
  // splits above 100).
  struct Case {
    int scale;
    std::string want;  // along the ramp, margin excluded
  };
  for (bool vertical : {false, true}) {
    for (const Case& c : {Case{1, "..#"}, Case{2, "...###"}}) {
      SCOPED_TRACE((vertical ? "down, scale " : "across, scale ") + std::to_string(c.scale));
      const int s = c.scale, m = 4 * s;
      Gray g = PrepareSmooth(Ramp(vertical), s, Red);
      const Rect size = vertical ? Rect{0, 0, 9 * s, 11 * s} : Rect{0, 0, 11 * s, 9 * s};
      ASSERT_EQ(g.Bounds(), size);
      int ink = 0;
      for (int y = 0; y < size.y1; ++y) {
        for (int x = 0; x < size.x1; ++x) ink += g.At(x, y) == 0;
      }
      std::string along;
      for (int i = 0; i < 3 * s; ++i) {
        for (int j = 0; j < s; ++j) {
          uint8_t v = vertical ? g.At(m + j, m + i) : g.At(m + i, m + j);
          if (j == 0) along += v == 0 ? '#' : v == 255 ? '.' : '?';
          EXPECT_EQ(v, g.At(vertical ? m : m + i, vertical ? m + i : m));
        }
      }
      EXPECT_EQ(along, c.want);
      EXPECT_EQ(ink, int(std::count(c.want.begin(), c.want.end(), '#')) * s);
    }
  }
}

TEST(PrepareSmooth, AnEmptyCropIsTheWhiteMargin) {
  Gray g = PrepareSmooth(Image(), 3, DarkOf);
  EXPECT_EQ(g.Bounds(), (Rect{0, 0, 24, 24}));
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) ASSERT_EQ(g.At(x, y), 255);
  }
}

TEST(ValueFunctions, WhitenessAndDarkness) {
  struct Case {
    RGBA c;
    uint8_t whiteness, dark;
  };
  const Case cases[] = {
      {{255, 255, 255, 255}, 255, 0}, {{255, 255, 0, 255}, 0, 0}, {{200, 200, 200, 255}, 200, 55},
      {{153, 187, 204, 255}, 51, 51}, {{0, 0, 0, 255}, 0, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WhitenessOf(c.c.r, c.c.g, c.c.b), c.whiteness);
    EXPECT_EQ(DarkOf(c.c.r, c.c.g, c.c.b), c.dark);
  }
}

TEST(TextLines, FindsRunsOfInkRows) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> inkRows;  // [from, to)
    int minHeight, padding;
    std::vector<std::pair<int, int>> want;  // lines, [from, to)
  };
  const Case cases[] = {
      {"one line, padded", {{10, 20}}, 5, 2, {{8, 22}}},
      {"too short", {{10, 20}}, 11, 2, {}},
      {"exactly the least height", {{10, 20}}, 10, 0, {{10, 20}}},
      {"padding stops at the edges", {{1, 5}, {27, 30}}, 2, 3, {{0, 8}, {24, 30}}},
      {"open at the bottom", {{25, 30}}, 5, 2, {{23, 30}}},
      {"open at the bottom, too short", {{25, 30}}, 6, 2, {}},
      {"two lines, a speck dropped", {{3, 9}, {12, 13}, {15, 22}}, 4, 1, {{2, 10}, {14, 23}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The picture is a view with its top at row 100: lines are in its own
    // coordinates.
    Gray parent(Rect{0, 90, 12, 140}, 255);
    Gray pic = parent.View(Rect{2, 100, 10, 130});
    for (auto [from, to] : c.inkRows) {
      for (int y = from; y < to; ++y) pic.Set(2 + (y % 7), 100 + y, 0);
    }
    std::vector<Rect> want;
    for (auto [from, to] : c.want) want.push_back({2, 100 + from, 10, 100 + to});
    EXPECT_EQ(TextLines(pic, c.minHeight, c.padding), want);
  }
}

}  // namespace
}  // namespace bd::roi
