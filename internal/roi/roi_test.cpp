#include "roi/roi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "roi/detail.h"
#include "img/solid.h"

namespace bd::roi {
namespace {

using img::Gray;
using img::Image;
using img::Rect;
using img::RGBA;

// Rows of a grey picture as text, '#' for ink (0) and '.' for ground (255),
// anything else as '?'.
std::vector<std::string> Rows(const Gray& g) {
  std::vector<std::string> rows;
  for (int y = g.Bounds().y0; y < g.Bounds().y1; ++y) {
    std::string row;
    for (int x = g.Bounds().x0; x < g.Bounds().x1; ++x) {
      uint8_t v = g.At(x, y);
      row += v == 0 ? '#' : v == 255 ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// The rectangle of ink pixels (empty when there are none) and their count.
struct Ink {
  Rect box;
  int count = 0;
};

Ink InkOf(const Gray& g) {
  Ink ink;
  for (int y = g.Bounds().y0; y < g.Bounds().y1; ++y) {
    for (int x = g.Bounds().x0; x < g.Bounds().x1; ++x) {
      if (g.At(x, y) != 0) continue;
      if (ink.count++ == 0) {
        ink.box = {x, y, x + 1, y + 1};
      } else {
        ink.box = {std::min(ink.box.x0, x), std::min(ink.box.y0, y), std::max(ink.box.x1, x + 1),
                   std::max(ink.box.y1, y + 1)};
      }
    }
  }
  return ink;
}

bool OnlyInkAndGround(const Gray& g) {
  for (const std::string& row : Rows(g)) {
    if (row.find('?') != std::string::npos) return false;
  }
  return true;
}

struct Preparation {
  const char* name;
  Gray (*prepare)(const Image&, int);
};

Gray Bright100(const Image& crop, int scale) { return PrepareBright(crop, scale, 100); }

const Preparation kPreparations[] = {
    {"Prepare", Prepare},
    {"PrepareWhite", PrepareWhite},
    {"PrepareDark", PrepareDark},
    {"PrepareBright 100", Bright100},
    {"PrepareWhiteText", PrepareWhiteText},
};

TEST(Prepare, EmptyCropIsAWhitePictureOfTheMarginAlone) {
  for (const Preparation& p : kPreparations) {
    for (int scale : {1, 3}) {
      SCOPED_TRACE(std::string(p.name) + " scale " + std::to_string(scale));
      Gray g = p.prepare(Image(), scale);
      EXPECT_EQ(g.Bounds(), (Rect{0, 0, 8 * scale, 8 * scale}));
      EXPECT_EQ(InkOf(g).count, 0);
      EXPECT_TRUE(OnlyInkAndGround(g));
    }
  }
}

// A uniform crop has one value: Otsu's threshold is then 0, so the crop is all
// ink unless its value is 0; the fixed thresholds decide on their own.
TEST(Prepare, PixelValuesDecideInkOnUniformCrops) {
  struct Case {
    const char* name;
    Gray (*prepare)(const Image&, int);
    RGBA colour;
    bool ink;
  };
  const Case cases[] = {
      {"brightest 0", Prepare, {0, 0, 0, 255}, false},
      {"brightest 1", Prepare, {0, 0, 1, 255}, true},
      {"brightest of red", Prepare, {90, 30, 10, 255}, true},
      {"dimmest of yellow", PrepareWhite, {255, 255, 0, 255}, false},
      {"dimmest 1", PrepareWhite, {255, 255, 1, 255}, true},
      {"dark of red", PrepareDark, {255, 0, 0, 255}, false},
      {"dark of 254", PrepareDark, {254, 0, 0, 255}, true},
      {"transparent black is dark", PrepareDark, {0, 0, 0, 0}, true},
      {"bright at the threshold", Bright100, {100, 0, 0, 255}, false},
      {"bright above the threshold", Bright100, {0, 101, 0, 255}, true},
      {"pure white is white text", PrepareWhiteText, {255, 255, 255, 255}, true},
      {"yellow is not", PrepareWhiteText, {255, 255, 0, 255}, false},
      {"grey 200 is not", PrepareWhiteText, {200, 200, 200, 255}, false},
      {"grey 201 is", PrepareWhiteText, {201, 201, 201, 255}, true},
      {"light blue is not", PrepareWhiteText, {230, 230, 255, 255}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gray g = c.prepare(img::Solid(3, 2, c.colour), 2);
    ASSERT_EQ(g.Bounds(), (Rect{0, 0, 22, 20}));
    ASSERT_TRUE(OnlyInkAndGround(g));
    Ink ink = InkOf(g);
    if (c.ink) {
      EXPECT_EQ(ink.box, (Rect{8, 8, 14, 12}));
      EXPECT_EQ(ink.count, 6 * 4);
    } else {
      EXPECT_EQ(ink.count, 0);
    }
  }
}

TEST(Prepare, EnlargesEachInkPixelToABlockInsideTheMargin) {
  // The crop is a view with bounds far from (0, 0): positions count from its
  // own corner.
  Image screen = img::Solid(40, 30, {20, 20, 20, 255});
  Image crop = screen.View(Rect{10, 7, 15, 10});
  crop.Set(10, 7, {240, 240, 240, 255});
  crop.Set(14, 9, {240, 240, 240, 255});
  Gray g = Prepare(crop, 3);
  EXPECT_EQ(g.Bounds(), (Rect{0, 0, 39, 33}));
  EXPECT_TRUE(OnlyInkAndGround(g));
  EXPECT_EQ(InkOf(g).count, 2 * 9);
  for (int y = 12; y < 15; ++y) {
    for (int x = 12; x < 15; ++x) EXPECT_EQ(g.At(x, y), 0) << x << "," << y;
  }
  for (int y = 18; y < 21; ++y) {
    for (int x = 24; x < 27; ++x) EXPECT_EQ(g.At(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(g.At(15, 12), 255);
  EXPECT_EQ(g.At(12, 15), 255);
}

TEST(Prepare, OtsuSplitsTwoLevelsBetweenThem) {
  // Dark text on a lighter panel: the threshold is the panel's level, so only
  // the text is ink for PrepareDark, and only the panel for Prepare.
  Image crop = img::Solid(4, 1, {180, 180, 180, 255});
  crop.Set(1, 0, {40, 40, 40, 255});
  crop.Set(2, 0, {40, 40, 40, 255});
  EXPECT_EQ(Rows(PrepareDark(crop, 1))[4], ".....##.....");
  EXPECT_EQ(Rows(Prepare(crop, 1))[4], "....#..#....");
}

TEST(Otsu, ThresholdCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, uint64_t>> counts;
    int want;
  };
  const Case cases[] = {
      {"empty", {}, 128},
      {"one value", {{7, 12}}, 0},
      {"one value 0", {{0, 5}}, 0},
      {"two levels: the lower one", {{50, 10}, {200, 10}}, 50},
      {"a faint line sides with the ground", {{10, 3}, {60, 3}, {200, 1}, {250, 1}}, 60},
      {"a lone dark pixel is the ground", {{0, 1}, {200, 2}, {255, 2}}, 0},
      {"three equal levels", {{0, 1}, {100, 1}, {255, 1}}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    detail::Histogram h{};
    uint64_t total = 0;
    for (auto [v, n] : c.counts) h[v] += n, total += n;
    EXPECT_EQ(detail::Otsu(h, total), c.want);
  }
}

TEST(DropLines, WhitensRowsWithALongDarkRun) {
  // 10 wide: the limit is 4 dark pixels in a row; 127 is dark, 128 is not.
  const std::vector<std::string> rows = {
      "..####....",  // a run of 4: a ruled line
      "..###.....",  // 3: text
      "##.##.##.#",  // many short runs
      "...#~##...",  // 128 in the middle breaks the run
      "....######",  // a run at the right edge
  };
  Gray g(Rect{0, 0, 10, int(rows.size())}, 255);
  for (int y = 0; y < int(rows.size()); ++y) {
    for (int x = 0; x < 10; ++x) {
      char ch = rows[y][x];
      g.Set(x, y, ch == '#' ? 127 : ch == '~' ? 128 : 255);
    }
  }
  const Gray& same = DropLines(g);
  EXPECT_EQ(&same, &g);
  std::vector<std::string> got = Rows(g);
  EXPECT_EQ(got[0], "..........");
  EXPECT_EQ(got[1], "..???.....");
  EXPECT_EQ(got[2], "??.??.??.?");
  EXPECT_EQ(got[3], "...????...");
  EXPECT_EQ(got[4], "..........");
}

TEST(DropLines, ANarrowPictureNeedsOneDarkPixel) {
  Gray g(Rect{0, 0, 2, 2}, 255);
  g.Set(0, 1, 0);
  DropLines(g);
  EXPECT_EQ(g.At(0, 1), 255);
}

TEST(DropLines, AgreesWithTheLongestRunAtEveryWidth) {
  // Rows of dark runs of every length at every place, against the rule
  // itself: a row goes white exactly when its longest run of values below
  // 128 reaches 0.4 of the width.
  std::mt19937 random(7);
  for (int w = 1; w <= 40; ++w) {
    const int limit = std::max(1, static_cast<int>(0.4 * w));
    for (int trial = 0; trial < 200; ++trial) {
      Gray g(Rect{0, 0, w, 1}, 255);
      const int start = static_cast<int>(random() % unsigned(w));
      const int length = static_cast<int>(random() % unsigned(w - start + 1));
      for (int x = start; x < start + length; ++x) g.Set(x, 0, static_cast<uint8_t>(random() % 128));
      for (int x = 0; x < w; ++x) {
        if (random() % 8 == 0) g.Set(x, 0, random() % 2 ? 127 : 128);
      }
      int run = 0, longest = 0;
      for (int x = 0; x < w; ++x) {
        run = g.At(x, 0) < 128 ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      const bool line = longest >= limit;
      const Gray before = g.Clone();
      DropLines(g);
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(g.At(x, 0), line ? 255 : before.At(x, 0)) << "width " << w << " trial " << trial;
      }
    }
  }
}

TEST(Blank, BlackensTheCoveredPartsKeepingAlpha) {
  const Rect source{100, 50, 140, 70};  // where the crop was taken on the screen
  struct Case {
    const char* name;
    Rect crop;  // the crop's own bounds
    std::vector<Rect> covered;
    std::vector<Rect> want;  // the blackened parts, in the crop's coordinates
  };
  const Case cases[] = {
      {"part of the crop", {0, 0, 40, 20}, {{90, 40, 110, 55}}, {{0, 0, 10, 5}}},
      {"a crop in output coordinates",
       {300, 200, 340, 220},
       {{130, 60, 200, 200}},
       {{330, 210, 340, 220}}},
      {"touching at the edge only", {0, 0, 40, 20}, {{140, 50, 160, 70}, {100, 30, 140, 50}}, {}},
      {"elsewhere on the screen", {0, 0, 40, 20}, {{0, 0, 50, 50}}, {}},
      {"two windows",
       {0, 0, 40, 20},
       {{90, 40, 110, 55}, {90, 40, 105, 60}},
       {{0, 0, 10, 5}, {0, 0, 5, 10}}},
  };
  const RGBA paint{200, 210, 220, 77};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image crop(c.crop);
    crop.Fill(c.crop, paint);
    Blank(crop, source, c.covered);
    for (int y = c.crop.y0; y < c.crop.y1; ++y) {
      for (int x = c.crop.x0; x < c.crop.x1; ++x) {
        bool covered = false;
        for (Rect w : c.want) covered = covered || w.Contains({x, y});
        RGBA want = covered ? RGBA{0, 0, 0, 77} : paint;
        ASSERT_EQ(crop.At(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST(Blank, AMissingCropIsLeftAlone) {
  // The windows cover the whole source, so a crop with pixels would be blanked.
  const Rect covered[] = {{0, 0, 10, 10}, {-5, -5, 50, 50}};
  Image none;
  Blank(none, Rect{0, 0, 10, 10}, covered);
  EXPECT_TRUE(none.Empty());
  // A crop cut to nothing from a picture paints none of the picture's pixels.
  const RGBA paint{9, 9, 9, 255};
  Image picture = img::Solid(10, 10, paint);
  Image cut = picture.View(Rect{4, 4, 4, 8});
  Blank(cut, Rect{0, 0, 10, 10}, covered);
  EXPECT_TRUE(cut.Empty());
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) ASSERT_EQ(picture.At(x, y), paint) << x << "," << y;
  }
}

TEST(Mask, ClearsTheLeftColumnsOfEveryRow) {
  struct Case {
    int width;
    int cleared;
  };
  for (Case c : {Case{-2, 0}, Case{0, 0}, Case{3, 3}, Case{6, 6}, Case{50, 6}}) {
    SCOPED_TRACE(c.width);
    Image parent = img::Solid(10, 5, {9, 9, 9, 255});
    Image crop = parent.View(Rect{2, 1, 8, 4});
    Mask(crop, c.width);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 10; ++x) {
        bool cleared = y >= 1 && y < 4 && x >= 2 && x < 2 + c.cleared;
        ASSERT_EQ(parent.At(x, y), (cleared ? RGBA{} : RGBA{9, 9, 9, 255})) << x << "," << y;
      }
    }
  }
}

TEST(TrimPanel, PaintsOverWhatFollowsALightPanel) {
  const RGBA panel{153, 187, 204, 255};
  const RGBA map{30, 60, 40, 255};
  struct Case {
    const char* name;
    RGBA first;  // the crop's top-left pixel
    int w, h;
    int mapFrom;    // columns from here on show the minimap's picture
    int want;       // the first painted column; w when nothing is painted
    bool textRows;  // whether the map shows only in the middle rows
  };
  const Case cases[] = {
      {"cut after the panel", panel, 40, 8, 30, 30, false},
      {"cut at exactly a fifth", panel, 40, 8, 8, 8, false},
      {"cut within the left fifth", panel, 40, 8, 7, 40, false},
      {"two columns are not enough", panel, 40, 8, 38, 40, false},
      {"text rows alone do not cut", panel, 40, 8, 30, 40, true},
      {"a reddish panel", {200, 187, 150, 255}, 40, 8, 30, 40, false},
      {"a dark panel", {99, 187, 204, 255}, 40, 8, 30, 40, false},
      {"a too bright panel", {153, 187, 241, 255}, 40, 8, 30, 40, false},
      {"too narrow", panel, 9, 8, 6, 9, false},
      {"too low", panel, 40, 5, 30, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image parent(Rect{0, 0, c.w + 10, c.h + 10});
    Image crop = parent.View(Rect{5, 5, 5 + c.w, 5 + c.h});
    crop.Fill(crop.Bounds(), panel);
    crop.Set(5, 5, c.first);
    int fromRow = c.textRows ? 2 : 0, toRow = c.textRows ? c.h - 2 : c.h;
    crop.Fill(Rect{5 + c.mapFrom, 5 + fromRow, 5 + c.w, 5 + toRow}, RGBA{map.r, map.g, map.b, 9});
    TrimPanel(crop);
    for (int x = 0; x < c.w; ++x) {
      RGBA got = crop.At(5 + x, 5 + c.h / 2);
      if (x >= c.want) {
        RGBA painted{c.first.r, c.first.g, c.first.b, 9};
        ASSERT_EQ(got, painted) << "column " << x;
      } else if (x >= c.mapFrom) {
        ASSERT_EQ(got.g, map.g) << "column " << x;
      }
    }
  }
}

TEST(Hash, IsFnv1aOfThePixelBytes) {
  EXPECT_EQ(Hash(Image()), 0xcbf29ce484222325ULL);
  Image two(Rect{0, 0, 2, 1}, {1, 2, 3, 255, 4, 5, 6, 255});
  EXPECT_EQ(Hash(two), 0x93bcdc78fc834fb4ULL);
  // A different alpha is a different crop.
  two.Set(1, 0, {4, 5, 6, 254});
  EXPECT_NE(Hash(two), 0x93bcdc78fc834fb4ULL);
}

TEST(Hash, AViewHashesOnlyItsOwnPixels) {
  Image parent = img::Solid(6, 6, {1, 1, 1, 255});
  parent.Set(4, 4, {200, 0, 0, 255});
  Image view = parent.View(Rect{1, 1, 4, 4});
  EXPECT_EQ(Hash(view), Hash(view.Clone()));
  EXPECT_EQ(Hash(view), Hash(img::Solid(3, 3, {1, 1, 1, 255})));
}

TEST(Outline, DrawsTheFrameInsideTheRectangle) {
  Image pic = img::Solid(6, 5, {0, 0, 0, 255});
  Outline(pic, Rect{1, 1, 5, 4}, {255, 0, 0, 128});
  Outline(pic, Rect{-3, -3, 2, 2}, {0, 0, 255, 255});  // mostly off the picture
  const std::vector<std::string> want = {
      ".b....", "bbrrr.", ".r..r.", ".rrrr.", "......",
  };
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      RGBA p = pic.At(x, y);
      char got = p == RGBA{255, 0, 0, 128} ? 'r' : p == RGBA{0, 0, 255, 255} ? 'b' : '.';
      EXPECT_EQ(got, want[y][x]) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace bd::roi
