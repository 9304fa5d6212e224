#include "tooltips/winfind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tooltips/test_support.h"
#include "testkit/frame_png.h"

namespace bd::tooltips {
namespace {

// A findable store window on a 16:9 client of the given height, at the
// interface scale height / 768.
testing::StoreFrame FindableStore(int height, bool setup = false) {
  testkit::StoreWindowLook scene;
  scene.findable = true;
  scene.setup = setup;
  scene.heading = setup ? "Seller Info" : "Sold Items";
  scene.rows = {testing::RowOf("Red Potion", 1, 50, 200), std::nullopt,
                testing::RowOf("Work Gloves", 1, 1500000, 0, testkit::StoreShade::kSold)};
  return testing::DrawStore(scene, height * 16 / 9, height, height / 768.0);
}

TEST(WindowFind, FindsTheStoreAtEveryScale) {
  for (int height : {614, 768, 1229, 1536}) {
    for (bool setup : {false, true}) {
      const testing::StoreFrame f = FindableStore(height, setup);
      const double s = f.window.scale;
      SCOPED_TRACE(::testing::PrintToString(s) + (setup ? " set up" : " open"));
      (void)testkit::SaveForLooking("winfind-" + std::to_string(height) + (setup ? "-setup" : ""), f.image);
      const std::optional<Window> w = FindWindow(f.image, s);
      ASSERT_TRUE(w.has_value());
      EXPECT_EQ(w->anchor, f.window.anchor);
      EXPECT_EQ(w->scale, s);
      EXPECT_EQ(w->upperOrange, setup);
      EXPECT_EQ(StillAt(f.image, f.window.anchor, s), w);
    }
  }
}

TEST(WindowFind, NothingWithoutTheWindowOrAScale) {
  const testing::StoreFrame f = FindableStore(768);
  struct Case {
    const char* name;
    double s;
  };
  const Case cases[] = {{"zero", 0}, {"negative", -1}, {"not a number", std::numeric_limits<double>::quiet_NaN()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(FindWindow(f.image, c.s).has_value());
    EXPECT_FALSE(StillAt(f.image, f.window.anchor, c.s).has_value());
  }
  // A frame with the status bar, the minimap and scenery but no store.
  auto bare = testkit::DrawFrame({});
  ASSERT_TRUE(bare.has_value());
  EXPECT_FALSE(FindWindow(bare->image, 1).has_value());
  // The older store picture has no caption band.
  testkit::StoreWindowLook plain;
  plain.rows = {testing::RowOf("Red Potion", 1, 50)};
  EXPECT_FALSE(FindWindow(testing::DrawStore(plain).image, 1).has_value());
}

// The band is trunc(0.8 × 78.3) = 62 to trunc(1.2 × 78.3) = 93 pixels wide at
// scale 1; its right part is painted over (narrower) or the band continues
// right of the caption (wider), on every row of the band.
TEST(WindowFind, BandRunWidths) {
  struct Case {
    int width;
    bool found;
  };
  const Case cases[] = {{61, false}, {62, true}, {78, true}, {93, true}, {94, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const testing::StoreFrame f = FindableStore(768);
    const img::Rect band = f.window.CaptionArea();
    ASSERT_EQ(band.Dx(), 78);
    if (c.width < band.Dx()) {
      f.image.Fill({band.x0 + c.width, band.y0, band.x1, band.y1}, {40, 40, 40, 255});
    } else {
      f.image.Fill({band.x1, band.y0, band.x0 + c.width, band.y1}, {168, 196, 70, 255});
    }
    const std::optional<Window> w = FindWindow(f.image, 1);
    EXPECT_EQ(w.has_value(), c.found);
    if (w) {
      EXPECT_EQ(w->anchor, f.window.anchor);
    }
  }
}

// Each confirmation step refuses a window that lacks what it probes.
TEST(WindowFind, ConfirmationRefuses) {
  struct Case {
    const char* name;
    std::function<void(const img::Image&, const Window&)> spoil;
    bool found;
  };
  const img::RGBA dark{40, 40, 40, 255};
  const Case cases[] = {
      {"untouched", [](const img::Image&, const Window&) {}, true},
      {"one lower probe still orange",
       [&](const img::Image& im, const Window& w) { im.Fill(w.Area(0, 57.9, 70, 66), dark); }, false},
      {"upper probe neither grey nor orange",
       [&](const img::Image& im, const Window& w) { im.Fill(w.Area(0, 33, 70, 46), dark); }, false},
      {"upper probe grey at two heights",
       [&](const img::Image& im, const Window& w) { im.Fill(w.Area(0, 40.6, 70, 46), dark); }, true},
      {"no frame colour left of the band",
       [&](const img::Image& im, const Window& w) { im.Fill(w.Area(-60, 18, -4, 34), dark); }, false},
      {"no shaded row",
       [&](const img::Image& im, const Window& w) { im.Fill(w.Area(-138.4, 95.7, 60.8, 335), dark); }, false},
      {"band taller than the caption",
       [&](const img::Image& im, const Window& w) { im.Fill(w.Area(0, -20, 78.3, 0), {168, 196, 70, 255}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::StoreFrame f = FindableStore(768);
    c.spoil(f.image, f.window);
    EXPECT_EQ(FindWindow(f.image, 1).has_value(), c.found);
    EXPECT_EQ(StillAt(f.image, f.window.anchor, 1).has_value(), c.found);
  }
}

TEST(WindowFind, MovedWindowIsNotStillThere) {
  const testing::StoreFrame f = FindableStore(768);
  // The same pixels one pixel further right and down.
  const img::Image moved = f.image.WithOrigin({f.image.Bounds().x0 + 1, f.image.Bounds().y0 + 1});
  const img::Point was = f.window.anchor;
  const std::optional<Window> w = FindWindow(moved, 1);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->anchor, (img::Point{was.x + 1, was.y + 1}));
  EXPECT_FALSE(StillAt(moved, was, 1).has_value());
  EXPECT_TRUE(StillAt(moved, w->anchor, 1).has_value());
}

TEST(WindowFind, WindowCutByTheFrameEdge) {
  const testing::StoreFrame f = FindableStore(768);
  // The frame ends just left of the band: the frame-colour point lies outside
  // and probes white.
  const img::Rect b = f.image.Bounds();
  const img::Image cut = f.image.View({f.window.anchor.x - 10, b.y0, b.x1, b.y1});
  EXPECT_FALSE(FindWindow(cut, 1).has_value());
  EXPECT_FALSE(StillAt(cut, f.window.anchor, 1).has_value());
}

// The colour tests at their edges.
TEST(WindowFind, ColourTests) {
  struct Case {
    img::RGBA c;
    bool band, orange, grey, frame;
  };
  const Case cases[] = {
      {{168, 196, 70, 255}, true, false, false, false},
      {{120, 150, 110, 255}, true, false, false, false},   // every band edge at once
      {{119, 150, 110, 255}, false, false, false, false},  // red too low
      {{150, 149, 100, 255}, false, false, false, false},  // green too low
      {{140, 160, 111, 255}, false, false, false, false},  // blue too high
      {{160, 160, 100, 255}, false, false, false, false},  // red not below green
      {{190, 85, 100, 255}, false, true, false, false},
      {{190, 160, 0, 255}, false, true, false, false},
      {{189, 120, 50, 255}, false, false, false, false},
      {{200, 161, 50, 255}, false, false, false, false},   // green just past orange
      {{226, 132, 101, 255}, false, false, false, false},
      {{150, 172, 154, 255}, false, false, true, false},   // grey at its edges
      {{210, 188, 206, 255}, false, false, true, false},
      {{149, 150, 150, 255}, false, false, false, false},
      {{180, 203, 185, 255}, false, false, false, false},  // red and green 23 apart
      {{180, 180, 199, 255}, false, false, false, false},  // green and blue 19 apart
      {{226, 222, 208, 255}, false, false, false, true},
      {{210, 208, 195, 255}, false, false, true, true},
      {{240, 238, 228, 255}, false, false, false, true},
      {{210, 208, 211, 255}, false, false, true, false},   // blue above red
      {{241, 230, 210, 255}, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b));
    EXPECT_EQ(BandColour(c.c), c.band);
    EXPECT_EQ(OrangeColour(c.c), c.orange);
    EXPECT_EQ(GreyColour(c.c), c.grey);
    EXPECT_EQ(FrameColour(c.c), c.frame);
  }
}

TEST(WindowFind, RowAtGapsAndEdges) {
  const Window w{{500, 200}, 1, false};
  struct Case {
    const char* name;
    img::Point p;
    std::optional<int> row;
  };
  // Row 0's box is x 362..561, y 296..331 at scale 1; row 1 starts at y 336.
  const Case cases[] = {
      {"row 0's top left corner", {362, 296}, 0},
      {"row 0's last pixel", {560, 330}, 0},
      {"row 0's bottom edge", {400, 331}, std::nullopt},
      {"the gap between rows", {400, 333}, std::nullopt},
      {"row 0's right edge", {561, 300}, std::nullopt},
      {"row 1's top", {400, 336}, 1},
      {"left of the rows", {361, 300}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(w.RowAt(c.p), c.row);
  }
}

}  // namespace
}  // namespace bd::tooltips
