// The synthetic frames meet the recognition's expectations: these tests
// restate, from the frames' side, the rules by which the program measures
// the layout, crops its regions and cleans them. Passing proves the frames
// are shaped as the recognition expects, not that the real game looks so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "testkit/frame.h"
#include "testkit/frame_png.h"
#include "testkit/frame_test_support.h"

namespace bd::testkit {
namespace {

using img::RGBA;

std::string Str(img::Rect r) {
  return ::testing::PrintToString(std::vector<int>{r.x0, r.y0, r.x1, r.y1});
}

// --- The layout's measurement, written out from its rules. ---

bool IsCashShop(RGBA p) { return p.r >= 190 && p.g <= 20 && p.b >= 25 && p.b <= 60; }
bool IsMenuBlue(RGBA p) { return p.r <= 40 && p.g >= 95 && p.g <= 135 && p.b >= 170 && p.b <= 225; }
bool IsBarBlack(RGBA p) { return p.r <= 2 && p.g <= 2 && p.b <= 2; }

struct Measured {
  bool found = false;
  double scale = 0, x = 0, y = 0;
  img::Rect client;
};

img::Rect WithoutBars(const img::Image& im, double s) {
  const img::Rect b = im.Bounds();
  const int w = b.Dx(), h = b.Dy();
  std::vector<int> rows{b.y0 + int(13 * s)};
  for (int k = 1; k <= 7; ++k) rows.push_back(b.y0 + h * k / 8);
  auto barColumn = [&](int x) {
    return std::all_of(rows.begin(), rows.end(), [&](int y) {
      return !b.Contains({x, y}) || IsBarBlack(im.At(x, y));
    });
  };
  int left = b.x0;
  while (left < b.x1 && barColumn(left)) ++left;
  int right = b.x1;
  while (right > left && barColumn(right - 1)) --right;
  if (right - left < w / 2) return b;
  return {left, b.y0, right, b.y1};
}

Measured MeasureRow(const img::Image& im, int row) {
  const img::Rect b = im.Bounds();
  auto at = [&](int col) { return im.At(b.x0 + col, row); };
  auto blueAt = [&](int col) { return col >= 0 && col < b.Dx() && IsMenuBlue(at(col)); };
  int c = 0;
  while (c < b.Dx() && !IsCashShop(at(c))) ++c;
  int bb = c + 1;
  while (bb < b.Dx() && !IsMenuBlue(at(bb))) ++bb;
  if (c >= b.Dx() || bb >= b.Dx()) return {};
  const int d = bb - c;
  if (d < 37 || d > 444) return {};
  const int m = std::max(2, d / 30);
  if (!blueAt(bb + d + 1) || blueAt(bb + d - 2 * m)) return {};
  const double t = d / 74.0;
  int top = row;
  for (int y = row - 1; y >= b.y0 && y > row - int(36 * t); --y) {
    if (IsCashShop(im.At(b.x0 + c + d / 8, y))) top = y;
  }
  const double tol = std::max(0.01, 1.5 / d);
  double s = std::abs(t - 1) < tol ? 1 : t;
  for (int k : {768, 600}) {
    double ks = double(b.Dy()) / k;
    if (std::abs(t / ks - 1) < tol) {
      s = ks;
      break;
    }
  }
  return {true, s, b.x0 + c - 859 * s, top - 735 * s, WithoutBars(im, s)};
}

Measured Measure(const img::Image& im) {
  const img::Rect b = im.Bounds();
  for (int row = b.y1 - 1; row >= b.y1 - b.Dy() / 4 && row >= b.y0; row -= 2) {
    if (Measured m = MeasureRow(im, row); m.found) return m;
  }
  return {};
}

// --- The regions the program reads, placed as the layout places them. ---

int Round(double v) { return int(std::round(v)); }

// A region anchored at the game picture's top-left corner ("tl").
img::Rect TopLeft(const VirtualScreen& vs, int x, int y, int w, int h) {
  const double s = vs.scale;
  return {Round(vs.game.x0 + s * x), Round(vs.game.y0 + s * y), Round(vs.game.x0 + (x + w) * s),
          Round(vs.game.y0 + (y + h) * s)};
}

// A region anchored at the virtual screen's bottom-left corner ("bl").
img::Rect BottomLeft(const VirtualScreen& vs, int x, int y, int w, int h) {
  const double s = vs.scale;
  y += kVirtualHeight;
  return {Round(vs.x + s * x), Round(vs.y + s * y), Round(vs.x + (x + w) * s),
          Round(vs.y + (y + h) * s)};
}

struct Size {
  int w, h;
  double scale = 0;
  img::Point origin{};
};

const Size kSizes[] = {
    {800, 600},
    {1024, 768},
    {1280, 720},
    {1366, 768},
    {1600, 900},
    {1920, 1080},
    {2560, 1440},
    {3840, 2160},
    {2560, 1080},
    {1366, 768, 1.25},
    {1920, 1080, 0, {-1920, 240}},
};

// The title bars sit at the client's corner and depend only on the scale.
const Size kTitleSizes[] = {
    {800, 600}, {1366, 768}, {1920, 1080}, {3840, 2160}, {2560, 1080}, {1366, 768, 1.25},
};

FrameLook LookFor(const Size& z) {
  FrameLook frameLook;
  frameLook.width = z.w;
  frameLook.height = z.h;
  frameLook.scale = z.scale;
  frameLook.origin = z.origin;
  return frameLook;
}

std::string Name(const Size& z) {
  return ::testing::PrintToString(z.w) + "x" + ::testing::PrintToString(z.h) +
         (z.scale > 0 ? " at " + ::testing::PrintToString(z.scale) : "");
}

TEST(FrameRecognition, TheLayoutIsMeasuredWhereItWasPlaced) {
  for (const Size& z : kSizes) {
    SCOPED_TRACE(Name(z));
    Frame f = MustDraw(LookFor(z));
    std::string file =
        fmt::format("layout-{}x{}{}", z.w, z.h, z.scale > 0 ? fmt::format("-s{}", z.scale) : "");
    ASSERT_TRUE(SaveForLooking(file, f.image).has_value());
    const VirtualScreen& vs = f.geometry.screen;
    Measured m = Measure(f.image);
    ASSERT_TRUE(m.found);
    // The layout's own test for two layouts that agree. A scale that fits no
    // known client height is measured only to the button pitch in whole
    // pixels, which moves X and Y by a few pixels: a limit of the
    // measurement, not of the frame.
    EXPECT_LT(std::abs(m.scale / vs.scale - 1), 0.01) << m.scale << " vs " << vs.scale;
    if (z.scale == 0) {
      EXPECT_LE(std::abs(m.x - vs.x), 3) << m.x << " vs " << vs.x;
      EXPECT_LE(std::abs(m.y - vs.y), 3) << m.y << " vs " << vs.y;
    }
    EXPECT_EQ(m.client, vs.game) << Str(m.client);
    // The buttons' first pixels sit where the layout puts 859 and 933.
    const StatusBarGeometry& sb = *f.geometry.statusBar;
    EXPECT_EQ(sb.cashShop.x0, Round(vs.x + 859 * vs.scale));
    EXPECT_EQ(sb.cashShop.y0, Round(vs.y + 735 * vs.scale));
    EXPECT_EQ(sb.menu.x0, Round(vs.x + 933 * vs.scale));
  }
}

TEST(FrameRecognition, EveryTextLiesInsideTheRegionThatReadsIt) {
  for (const Size& z : kSizes) {
    for (MinimapForm form : {MinimapForm::kExpanded, MinimapForm::kMinimized}) {
      SCOPED_TRACE(Name(z));
      FrameLook frameLook = LookFor(z);
      frameLook.statusBar->level = 200;
      frameLook.statusBar->job = "Arch Mage (F/P)";  // the widest job
      frameLook.statusBar->exp = 99999999;           // the longest line that fits: eight digits
      frameLook.statusBar->expPercent = 99.99;
      frameLook.statusBar->hp = frameLook.statusBar->hpMax = 30000;
      frameLook.statusBar->mp = frameLook.statusBar->mpMax = 30000;
      frameLook.minimap = {form, "Hidden Street", "Sleepywood Dungeon"};
      Frame f = MustDraw(frameLook);
      const VirtualScreen& vs = f.geometry.screen;
      const StatusBarGeometry& sb = *f.geometry.statusBar;
      struct Want {
        const char* what;
        img::Rect ink, region;
      };
      std::vector<Want> wants{
          {"level", sb.level, BottomLeft(vs, 322, -28, 40, 22)},
          {"exp", sb.exp, BottomLeft(vs, 748, -34, 100, 16)},
          {"job", sb.job, BottomLeft(vs, 366, -34, 96, 15)},
          {"name", sb.name, BottomLeft(vs, 366, -19, 96, 16)},
          {"hp", sb.hp, BottomLeft(vs, 518, -30, 90, 10)},
          {"mp", sb.mp, BottomLeft(vs, 630, -30, 90, 10)},
          {"hp gauge", sb.hpGauge, BottomLeft(vs, 503, -17, 105, 14)},
          {"mp gauge", sb.mpGauge, BottomLeft(vs, 611, -17, 105, 14)},
      };
      const img::Rect title = form == MinimapForm::kExpanded ? TopLeft(vs, 46, 26, 210, 32)
                                                             : TopLeft(vs, 0, 1, 360, 18);
      for (img::Rect line : f.geometry.minimap.titleLines) wants.push_back({"title", line, title});
      EXPECT_EQ(f.geometry.minimap.titleLines.size(), form == MinimapForm::kExpanded ? 2u : 1u);
      for (const Want& w : wants) {
        EXPECT_FALSE(w.ink.Empty()) << w.what;
        EXPECT_TRUE(Inside(w.ink, w.region))
            << w.what << " ink " << Str(w.ink) << " region " << Str(w.region);
      }
      EXPECT_EQ(sb.hpGauge, wants[6].region);
      EXPECT_EQ(sb.mpGauge, wants[7].region);
    }
  }
}

// The scanner splits the EXP crop at its green brackets: exactly two runs of
// marked columns, narrow, the first not at the crop's edge, apart.
TEST(FrameRecognition, TheExpLineSplitsAtItsGreenBrackets) {
  for (const Size& z : kSizes) {
    SCOPED_TRACE(Name(z));
    Frame f = MustDraw(LookFor(z));
    const VirtualScreen& vs = f.geometry.screen;
    img::Image crop = f.image.View(BottomLeft(vs, 748, -34, 100, 16));
    const img::Rect b = crop.Bounds();
    const int h = b.Dy();
    std::vector<std::pair<int, int>> runs;  // first and last column, from the crop's left
    for (int x = b.x0; x < b.x1; ++x) {
      int n = 0;
      for (int y = b.y0; y < b.y1; ++y) {
        RGBA p = crop.At(x, y);
        n += p.g > p.r + 25 && p.g > p.b + 60;
      }
      if (n < std::max(2, h / 8)) continue;
      int col = x - b.x0;
      if (!runs.empty() && runs.back().second == col - 1) {
        runs.back().second = col;
      } else {
        runs.push_back({col, col});
      }
    }
    ASSERT_EQ(runs.size(), 2u);
    for (auto [first, last] : runs) EXPECT_LE(last - first + 1, std::max(3, h / 3));
    EXPECT_GE(runs[0].first, 2);
    EXPECT_GE(runs[1].first - runs[0].second, 4);
    // The runs are the brackets, whole: their ink columns are all marked.
    const StatusBarGeometry& sb = *f.geometry.statusBar;
    EXPECT_EQ(runs[0].first + b.x0, sb.expOpen.x0);
    EXPECT_EQ(runs[0].second + b.x0 + 1, sb.expOpen.x1);
    EXPECT_EQ(runs[1].first + b.x0, sb.expClose.x0);
    EXPECT_EQ(runs[1].second + b.x0 + 1, sb.expClose.x1);
  }
}

// How far a gauge is filled, measured as the HP bar reader measures it: along
// the middle row from the left, while the colour holds. -1: no fill found.
double GaugeFill(const img::Image& im, img::Rect g, bool (*colour)(RGBA)) {
  const int y = g.y0 + g.Dy() / 2;
  if (!colour(im.At(g.x0, y)) && !colour(im.At(g.x0 + 1, y))) return -1;
  int x = g.x0;
  while (x < g.x1 && (x < g.x0 + 2 || colour(im.At(x, y)))) ++x;
  return double(x - g.x0) / g.Dx();
}

bool IsRed(RGBA p) { return p.r >= 120 && 2 * p.g < p.r && 2 * p.b < p.r; }
bool IsBlue(RGBA p) { return p.b >= 120 && 2 * p.r < p.b && p.g + 30 < p.b; }

TEST(FrameRecognition, GaugesFillWithTheirShare) {
  struct Case {
    int hp, hpMax, mp, mpMax;
    double hpFill, mpFill;
  };
  const Case cases[] = {
      {1386, 1386, 1064, 1064, 1, 1},
      {693, 1386, 250, 1000, 0.5, 0.25},
      {10, 1000, 0, 1000, 0.01, -1},
  };
  for (const Size& z : {Size{1366, 768}, Size{3840, 2160}, Size{800, 600}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Name(z) + " hp " + ::testing::PrintToString(c.hp));
      FrameLook frameLook = LookFor(z);
      frameLook.statusBar->hp = c.hp, frameLook.statusBar->hpMax = c.hpMax;
      frameLook.statusBar->mp = c.mp, frameLook.statusBar->mpMax = c.mpMax;
      Frame f = MustDraw(frameLook);
      const StatusBarGeometry& sb = *f.geometry.statusBar;
      double hp = GaugeFill(f.image, sb.hpGauge, IsRed),
             mp = GaugeFill(f.image, sb.mpGauge, IsBlue);
      // One pixel of rounding; the reader counts at least its first two pixels.
      const double px = 1.0 / sb.hpGauge.Dx();
      EXPECT_NEAR(hp, std::max(c.hpFill, 2 * px), 1.01 * px);
      if (c.mpFill < 0) {
        EXPECT_EQ(mp, -1);
      } else {
        EXPECT_NEAR(mp, c.mpFill, 1.01 * px);
      }
    }
  }
}

// The share of pixels near a colour, sampling every second pixel of every
// second row, as the title tests count it.
double ShareOf(const img::Image& im, RGBA ref, int tol) {
  int n = 0, near = 0;
  const img::Rect b = im.Bounds();
  for (int y = b.y0; y < b.y1; y += 2) {
    for (int x = b.x0; x < b.x1; x += 2) {
      RGBA p = im.At(x, y);
      ++n;
      near += std::abs(p.r - ref.r) <= tol && std::abs(p.g - ref.g) <= tol &&
              std::abs(p.b - ref.b) <= tol;
    }
  }
  return n == 0 ? 0 : double(near) / n;
}

const std::vector<MinimapLook> kTitles = {
    {MinimapForm::kExpanded, "Victoria Road", "Henesys"},
    {MinimapForm::kExpanded, "Hidden Street", "Sleepywood Dungeon"},
    {MinimapForm::kMinimized, "Victoria Road", "Henesys"},
    {MinimapForm::kMinimized, "", "Ellinia"},
    {MinimapForm::kMinimized, "Hidden Street", "Sleepywood Dungeon"},
};

// The expanded title's crop starts on the panel, is mostly panel, and a
// panel narrower than the crop is trimmed after the title, never through it.
TEST(FrameRecognition, TheExpandedTitleCropIsOnThePanel) {
  const RGBA panel{153, 187, 204, 255};
  for (const Size& z : kTitleSizes) {
    for (const MinimapLook& m : kTitles) {
      if (m.form != MinimapForm::kExpanded) continue;
      SCOPED_TRACE(Name(z) + " " + m.name);
      FrameLook frameLook = LookFor(z);
      frameLook.minimap = m;
      Frame f = MustDraw(frameLook);
      img::Image crop = f.image.View(TopLeft(f.geometry.screen, 46, 26, 210, 32));
      const img::Rect b = crop.Bounds();
      EXPECT_EQ(crop.At(b.x0, b.y0), panel);
      EXPECT_GE(ShareOf(crop, panel, 8), 0.3);

      auto differs = [&](int x, int y) {
        RGBA p = crop.At(x, y);
        return std::abs(p.r - panel.r) + std::abs(p.g - panel.g) + std::abs(p.b - panel.b) > 24;
      };
      int cut = b.x1, runStart = -1;
      for (int x = b.x0; x < b.x1 && cut == b.x1; ++x) {
        bool out = differs(x, b.y0) && differs(x, b.y0 + 1) && differs(x, b.y1 - 2) &&
                   differs(x, b.y1 - 1);
        if (!out) {
          runStart = -1;
        } else if (runStart < 0) {
          runStart = x;
        } else if (x - runStart == 2) {
          cut = runStart;
        }
      }
      EXPECT_TRUE(cut == b.x1 || cut - b.x0 >= b.Dx() / 5);
      for (img::Rect line : f.geometry.minimap.titleLines) EXPECT_LE(line.x1, cut);
    }
  }
}

// The minimized bar's crop is grey enough to be taken for the bar, and its
// cleaning (paint over the green mark and the bar's end, then everything from
// a little before the first coloured button) leaves the whole title.
TEST(FrameRecognition, TheMinimizedTitleSurvivesTheBarsCleaning) {
  for (const Size& z : kTitleSizes) {
    for (const MinimapLook& m : kTitles) {
      if (m.form != MinimapForm::kMinimized) continue;
      SCOPED_TRACE(Name(z) + " " + m.name);
      FrameLook frameLook = LookFor(z);
      frameLook.minimap = m;
      Frame f = MustDraw(frameLook);
      img::Image crop = f.image.View(TopLeft(f.geometry.screen, 0, 1, 360, 18));
      const img::Rect b = crop.Bounds();
      const int w = b.Dx(), h = b.Dy();
      EXPECT_GE(ShareOf(crop, {221, 221, 221, 255}, 6), 0.2);

      int mark = -1;
      for (int x = 0; x < w / 4; ++x) {
        for (int y = 0; y < h; ++y) {
          RGBA p = crop.At(b.x0 + x, b.y0 + y);
          if (p.g >= 140 && p.g - p.r >= 70 && p.g - p.b >= 70) mark = x;
        }
      }
      ASSERT_GE(mark, 0) << "no green mark";
      const int keepFrom = std::max(mark + h / 2 + 1, h / 9);
      int cut = w;
      for (int x = mark + h / 2 + 1; x < w && cut == w; ++x) {
        for (int y = h / 4; y < 3 * h / 4; ++y) {
          RGBA p = crop.At(b.x0 + x, b.y0 + y);
          if (std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) >= 80) {
            cut = std::max(0, x - h / 4);
            break;
          }
        }
      }
      ASSERT_LT(cut, w) << "no coloured button";
      ASSERT_EQ(f.geometry.minimap.titleLines.size(), 1u);
      img::Rect title = f.geometry.minimap.titleLines[0].Translate(-b.x0, -b.y0);
      EXPECT_GE(title.x0, keepFrom);
      EXPECT_LE(title.x1, cut);
    }
  }
}

}  // namespace
}  // namespace bd::testkit
