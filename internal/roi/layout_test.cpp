#include "roi/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "roi/roi.h"
#include "roi/title.h"
#include "testkit/frame.h"

namespace bd::roi {
namespace {

using img::Image;
using img::Rect;
using img::RGBA;

std::string Str(Rect r) { return fmt::format("({},{})-({},{})", r.x0, r.y0, r.x1, r.y1); }

TEST(DefaultLayout, CentresTheVirtualScreenOnTheClientsBottomEdge) {
  struct Case {
    Rect client;
    double scale, x, y;
  };
  const Case cases[] = {
      {{0, 0, 1366, 768}, 1, 0, 0},
      {{100, 50, 900, 650}, 1, 100 - 283, 650 - 768},
      {{0, 0, 2732, 1536}, 2, 0, 0},
      {{-1920, 240, 0, 1320}, 1.40625, -1920.46875, 240},
      {{0, 0, 2560, 1080}, 1.40625, 319.53125, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.client));
    Layout l = DefaultLayout(c.client);
    EXPECT_DOUBLE_EQ(l.scale, c.scale);
    EXPECT_DOUBLE_EQ(l.x, c.x);
    EXPECT_DOUBLE_EQ(l.y, c.y);
    EXPECT_EQ(l.client, c.client);
    EXPECT_FALSE(l.measured);
  }
}

TEST(RegionAt, PlacesEachAnchor) {
  // A 2732 × 1536 client at (10, 20): scale 2, the virtual screen on the
  // client exactly.
  const Layout two = DefaultLayout({10, 20, 2742, 1556});
  // A hand-made layout whose virtual screen does not sit on the client.
  const Layout odd{1.25, 0, -100, {50, 60, 1050, 760}, true};
  struct Case {
    const char* name;
    Layout layout;
    Region region;
    Rect want;
  };
  const Case cases[] = {
      {"the level region at scale 2", two, regions::kLevel, {654, 1500, 734, 1544}},
      {"tl: the client's corner", two, regions::kMapExpanded, {102, 72, 522, 136}},
      {"empty anchor is tl", two, {"", 1, 2, 3, 4}, {12, 24, 18, 32}},
      {"tr: the client's right edge", two, {"tr", -30, 5, 20, 10}, {2682, 30, 2722, 50}},
      {"bc: the bottom centre", two, {"bc", -10, -40, 20, 40}, {1356, 1476, 1396, 1556}},
      {"br: the bottom-right corner", two, {"br", -20, -10, 20, 10}, {2702, 1536, 2742, 1556}},
      {"BL is not bl: the virtual top-left", two, {"BL", 322, -28, 40, 22}, {654, -36, 734, 8}},
      {"any other text too", two, {"middle", 5, 5, 5, 5}, {20, 30, 30, 40}},
      // 322 × 1.25 = 402.5 rounds up; 402.5 + 40 × 1.25 = 452.5 too.
      {"halves away from zero", odd, {"bl", 322, -28, 40, 22}, {403, 825, 453, 853}},
      // -100 + 1.25 × 78 = -2.5 rounds to -3.
      {"negative halves away from zero", odd, {"x", 2, 78, 2, 2}, {3, -3, 5, 0}},
      {"the client does not scale its corner", odd, {"tl", 2, 2, 4, 4}, {53, 63, 58, 68}},
      {"a negative size runs from the smaller corner",
       odd,
       {"tl", 10, 10, -4, -4},
       {58, 68, 63, 73}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Str(c.region.At(c.layout)), Str(c.want));
  }
}

TEST(LayoutSame, AllowsOnePercentAndThreePixels) {
  const Layout base{1.0, 100, 200, {}, true};
  struct Case {
    double scale, x, y;
    bool same;
  };
  const Case cases[] = {
      {1.0, 100, 200, true},   {1.009, 100, 200, true}, {1.010, 100, 200, false},
      {0.991, 100, 200, true}, {1.0, 103, 197, true},   {1.0, 104, 200, false},
      {1.0, 100, 196, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {} {}", c.scale, c.x, c.y));
    // The measured layout is compared with the one in force.
    EXPECT_EQ((Layout{c.scale, c.x, c.y, {}, false}.Same(base)), c.same);
  }
}

testkit::Frame MustDraw(const testkit::FrameLook& frameLook) {
  auto f = testkit::DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  return f ? *std::move(f) : testkit::Frame{};
}

TEST(Locate, MeasuresTheScaleOfSyntheticFrames) {
  struct Size {
    int w, h;
    double scale;  // the game's default for the height
  };
  const Size sizes[] = {
      {800, 600, 1},         {1024, 768, 1},      {1366, 768, 1},
      {1920, 1080, 1.40625}, {2560, 1440, 1.875}, {3840, 2160, 2.8125},
  };
  // Each size as it is (the game's picture fills it), then wider than the
  // game's picture by a quarter of the width with black bars beside it, and
  // that width again with the scene drawn to the edges.
  struct Variant {
    const char* name;
    bool wider;
    bool letterbox;
  };
  const Variant variants[] = {{"plain", false, true}, {"bars", true, true}, {"wide", true, false}};
  for (const Size& z : sizes) {
    for (const Variant& v : variants) {
      testkit::FrameLook frameLook;
      frameLook.width = v.wider ? int(std::ceil(1366 * z.scale)) + z.w / 4 : z.w;
      frameLook.height = z.h;
      frameLook.letterbox = v.letterbox;
      frameLook.origin = {-z.w / 2, 300};  // the picture's own coordinates are kept
      SCOPED_TRACE(fmt::format("{}x{} {}", frameLook.width, frameLook.height, v.name));
      testkit::Frame f = MustDraw(frameLook);
      const testkit::VirtualScreen& vs = f.geometry.screen;
      ASSERT_EQ(v.name == std::string("bars"), !f.geometry.bars.empty());

      std::optional<Layout> l = Locate(f.image);
      ASSERT_TRUE(l.has_value());
      EXPECT_DOUBLE_EQ(l->scale, z.scale);
      EXPECT_TRUE(l->measured);
      EXPECT_TRUE(l->Same({vs.scale, vs.x, vs.y, {}, false}))
          << l->x << "," << l->y << " want " << vs.x << "," << vs.y;
      EXPECT_EQ(Str(l->client), Str(vs.game));
      // The status-bar regions land on their texts. The measured corner is
      // up to half a pixel from where the game put it, so a region may move
      // by a pixel, and the EXP line starts right at its region's left edge.
      const testkit::StatusBarGeometry& sb = *f.geometry.statusBar;
      for (auto [region, ink] : {std::pair{regions::kLevel, sb.level},
                                 {regions::kExp, sb.exp},
                                 {regions::kJob, sb.job},
                                 {regions::kName, sb.name}}) {
        Rect at = region.At(*l);
        Rect near{at.x0 - 1, at.y0 - 1, at.x1 + 1, at.y1 + 1};
        EXPECT_EQ(near.Intersect(ink), ink) << Str(at) << " misses " << Str(ink);
      }
    }
  }
}

TEST(Locate, FindsNothingWithoutTheStatusBar) {
  testkit::FrameLook frameLook;
  frameLook.statusBar.reset();
  EXPECT_FALSE(Locate(MustDraw(frameLook).image).has_value());
  EXPECT_FALSE(Locate(Image()).has_value());
  EXPECT_FALSE(Locate(Image(Rect{0, 0, 3, 3})).has_value());
}

TEST(Locate, LooksOnlyInTheBottomQuarter) {
  testkit::Frame f = MustDraw({});
  // Lift the bar by cutting the picture off just above the bottom quarter's
  // reach: the buttons are then in the top three quarters.
  Image pic(Rect{0, 0, 1366, 768 + 3 * 768});
  pic.Fill(pic.Bounds(), {90, 90, 90, 255});
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1366; ++x) pic.Set(x, y, f.image.At(x, y));
  }
  EXPECT_FALSE(Locate(pic).has_value());
  EXPECT_TRUE(Locate(pic.View(Rect{0, 0, 1366, 768})).has_value());
}

// A hand-made status bar: from column c the Cash Shop red, then two blue
// buttons at pitch d, each button d − gap wide, rows [top, bottom).
Image Buttons(int w, int h, int c, int d, int top, int bottom) {
  Image pic(Rect{0, 0, w, h});
  pic.Fill(pic.Bounds(), {60, 60, 60, 255});
  const int gap = d / 4;
  pic.Fill(Rect{c, top, c + d - gap, bottom}, {214, 8, 44, 255});
  pic.Fill(Rect{c + d, top, c + 2 * d - gap, bottom}, {20, 115, 200, 255});
  pic.Fill(Rect{c + 2 * d, top, c + 3 * d - gap, bottom}, {20, 115, 200, 255});
  return pic;
}

TEST(Locate, SnapsToTheScaleOfAKnownHeight) {
  struct Case {
    const char* name;
    int h, d;
    std::optional<double> want;
  };
  const Case cases[] = {
      {"148 of 1536 rows: exactly 2", 1536, 148, 2.0},
      {"149 is within 1.5 / 149 of 2", 1536, 149, 2.0},
      {"150 is not", 1536, 150, 150 / 74.0},
      {"75 of 1000 rows: close to 1", 1000, 75, 1.0},
      {"74 of 600 rows: 600 is a known height", 600, 74, 1.0},
      {"104 of 1080 rows: 1080 / 768", 1080, 104, 1.40625},
      {"36 is too small", 1536, 36, std::nullopt},
      {"445 is too large", 1536, 445, std::nullopt},
      {"37 is the least", 1536, 37, 0.5},
      {"444 the most", 1536, 444, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int top = c.h - 40, c0 = 100;
    Image pic = Buttons(1600, c.h, c0, c.d, top, c.h - 2);
    std::optional<Layout> l = Locate(pic);
    ASSERT_EQ(l.has_value(), c.want.has_value());
    if (!l) continue;
    EXPECT_DOUBLE_EQ(l->scale, *c.want);
    EXPECT_DOUBLE_EQ(l->x, c0 - 859 * *c.want);
    // The top is found only within 36 units of the row measured.
    const int measured = c.h - 3;
    const int want = std::max(top, measured - int(36 * (c.d / 74.0)) + 1);
    EXPECT_DOUBLE_EQ(l->y, want - 735 * *c.want);
  }
}

TEST(Locate, RefusesBlueWithoutTheNextButton) {
  struct Case {
    const char* name;
    int secondFrom, secondTo;  // the next button's blue, from the Menu button's start
    bool found;
  };
  // d = 74, so m = 2: blue is needed at d + 1 past the Menu button and must
  // be absent at d − 4.
  const Case cases[] = {
      {"the next button in place", 74, 140, true},
      {"no next button", 0, 0, false},
      {"the next button starts too late", 76, 140, false},
      {"one long blue area", 60, 140, false},
      {"blue just before the gap's end is allowed", 71, 140, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image pic(Rect{0, 0, 1366, 768});
    pic.Fill(pic.Bounds(), {60, 60, 60, 255});
    pic.Fill(Rect{859, 735, 929, 766}, {214, 8, 44, 255});
    pic.Fill(Rect{933, 735, 999, 766}, {20, 115, 200, 255});
    pic.Fill(Rect{933 + c.secondFrom, 735, 933 + c.secondTo, 766}, {20, 115, 200, 255});
    EXPECT_EQ(Locate(pic).has_value(), c.found);
  }
}

TEST(Locate, LeavesBlackBarsOutOfTheClient) {
  struct Case {
    const char* name;
    int left, right;  // bar widths
    Rect want;
  };
  const Case cases[] = {
      {"bars on both sides", 300, 300, {300, 0, 1066, 768}},
      {"a bar on the left only", 200, 0, {200, 0, 1366, 768}},
      {"dark areas leaving less than half", 400, 400, {0, 0, 1366, 768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image pic = MustDraw({}).image.Clone();
    // Black down to the status bar, which the bars never reach in these
    // pictures; near-black counts as black.
    pic.Fill(Rect{0, 0, c.left, 700}, {2, 1, 0, 255});
    pic.Fill(Rect{1366 - c.right, 0, 1366, 700}, {0, 0, 0, 255});
    std::optional<Layout> l = Locate(pic);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(Str(l->client), Str(c.want));
  }
}

// The title regions of the default layout on the synthetic minimap: the form
// tests tell the two bars apart, the cleaning leaves the title alone and the
// smooth preparation gives its text lines.
TEST(TitleRegions, ReadTheSyntheticMinimap) {
  struct Case {
    testkit::MinimapForm form;
    int w, h;
    size_t lines;
  };
  const Case cases[] = {
      {testkit::MinimapForm::kExpanded, 1366, 768, 2},
      {testkit::MinimapForm::kMinimized, 1366, 768, 1},
      {testkit::MinimapForm::kExpanded, 3840, 2160, 2},
      {testkit::MinimapForm::kMinimized, 2560, 1080, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}x{} {}", c.w, c.h, int(c.form)));
    testkit::FrameLook frameLook;
    frameLook.width = c.w;
    frameLook.height = c.h;
    frameLook.minimap = {c.form, "Hidden Street", "Sleepywood Dungeon"};
    testkit::Frame f = MustDraw(frameLook);
    const Layout l = *Locate(f.image);
    const bool expanded = c.form == testkit::MinimapForm::kExpanded;
    Image crop =
        f.image.View((expanded ? regions::kMapExpanded : regions::kMapMinimized).At(l)).Clone();
    EXPECT_EQ(IsExpandedTitle(crop), expanded);
    EXPECT_EQ(IsMinimizedTitle(crop), !expanded);
    if (expanded) {
      TrimPanel(crop);
    } else {
      CleanTitleBar(crop);
    }
    const int scale = 2;
    img::Gray g = PrepareSmooth(crop, scale, expanded ? WhitenessOf : DarkOf);
    std::vector<Rect> lines = TextLines(g, 3 * scale, scale);
    ASSERT_EQ(lines.size(), c.lines);
    // Every ink pixel lies where the title's text was drawn: the mark and the
    // buttons are gone.
    const Rect origin = crop.Bounds();
    for (int y = 0; y < g.Height(); ++y) {
      for (int x = 0; x < g.Width(); ++x) {
        if (g.At(x, y) != 0) continue;
        img::Point p{origin.x0 + x / scale - 4, origin.y0 + y / scale - 4};
        bool inText = false;
        for (Rect ink : f.geometry.minimap.titleLines) {
          inText = inText || Rect{ink.x0 - 1, ink.y0 - 1, ink.x1 + 1, ink.y1 + 1}.Contains(p);
        }
        ASSERT_TRUE(inText) << "ink at " << p.x << "," << p.y;
      }
    }
  }
}

}  // namespace
}  // namespace bd::roi

namespace bd::roi {
namespace {

// Contains tells whether outer holds all of inner.
bool Holds(img::Rect outer, img::Rect inner) { return inner.Intersect(outer) == inner; }

TEST(HudRects, CoverTheMinimapAndTheStatusBarTheGameDraws) {
  struct Size {
    int w, h;
  };
  for (const Size z : {Size{1366, 768}, Size{1024, 768}, Size{1920, 1080}}) {
    for (const testkit::MinimapForm form : {testkit::MinimapForm::kExpanded, testkit::MinimapForm::kMinimized}) {
      testkit::FrameLook frameLook;
      frameLook.width = z.w;
      frameLook.height = z.h;
      frameLook.origin = {208, 131};
      frameLook.minimap.form = form;
      auto frame = testkit::DrawFrame(frameLook);
      ASSERT_TRUE(frame.has_value()) << frame.error().Message();
      const img::Rect client = img::Rect::XYWH(208, 131, z.w, z.h);
      const std::vector<img::Rect> hud = HudRects(DefaultLayout(client));
      SCOPED_TRACE(fmt::format("{}x{} form {}", z.w, z.h, static_cast<int>(form)));
      auto covered = [&](img::Rect r) { return std::ranges::any_of(hud, [&](img::Rect h) { return Holds(h, r); }); };
      // What of them lies in the client, where the player sees it.
      const img::Rect minimap = frame->geometry.minimap.window.Intersect(client);
      EXPECT_TRUE(covered(minimap)) << Str(minimap);
      ASSERT_TRUE(frame->geometry.statusBar.has_value());
      const img::Rect bar = frame->geometry.statusBar->bar.Intersect(client);
      EXPECT_TRUE(covered(bar)) << Str(bar);
      for (img::Rect h : hud) EXPECT_TRUE(Holds(client, h)) << "inside the client: " << Str(h);
    }
  }
}

}  // namespace
}  // namespace bd::roi
