/*
 * Draws whole frames from a look and checks both the pixels read back from the image and the
 * rectangles reported in the geometry. The tests start from a default look, change a few fields
 * and draw it through MustDraw, which fails the test when nothing can be drawn. The refusal cases
 * call DrawFrame directly, because there the failure is the expected result. The last test checks
 * the text helpers without drawing.
 */
#include "testkit/frame.h"

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "testkit/frame_test_support.h"

namespace bd::testkit {
namespace {

// The bounding box of the pixels where two frames of the same bounds differ.
img::Rect DiffBox(const img::Image& a, const img::Image& b) {
  // Stays empty when the frames are equal, which the caller uses to notice that a change had no
  // effect.
  img::Rect box;
  const img::Rect r = a.Bounds();
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      img::Rect p{x, y, x + 1, y + 1};
      // The first differing pixel becomes the box itself, so the corners of the empty start value
      // never enter the min and max. The right and bottom edges are exclusive, hence the + 1.
      box = box.Empty() ? p
                        : img::Rect{std::min(box.x0, x), std::min(box.y0, y),
                                    std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    }
  }
  return box;
}

TEST(DrawFrame, SameLookGivesTheSamePixels) {
  FrameLook frameLook;
  frameLook.width = 1920;
  frameLook.height = 1080;
  Frame a = MustDraw(frameLook), b = MustDraw(frameLook);
  ASSERT_EQ(a.image.Bounds(), (img::Rect{0, 0, 1920, 1080}));
  EXPECT_TRUE(a.image.SamePixels(b.image));
  // Samples one column in twelve rows, 0 to 1067.
  for (int y = 0; y < 1080; y += 97) {
    EXPECT_EQ(a.image.At(5, y).a, 255) << "frames are opaque";
  }
}

TEST(DrawFrame, KeepsTheClientsScreenPosition) {
  FrameLook frameLook;
  frameLook.minimap.form = MinimapForm::kMinimized;
  Frame home = MustDraw(frameLook);
  frameLook.origin = {-1366, 300};  // a monitor left of the primary one
  Frame moved = MustDraw(frameLook);
  // The default client is 1366 x 768, so the right edge is -1366 + 1366 = 0 and the bottom edge
  // 300 + 768 = 1068.
  EXPECT_EQ(moved.image.Bounds(), (img::Rect{-1366, 300, 0, 1068}));
  EXPECT_TRUE(moved.image.SamePixels(home.image));
  // Stops here when either bar is absent, since the lines below dereference both.
  ASSERT_TRUE(moved.geometry.statusBar && home.geometry.statusBar);
  EXPECT_EQ(moved.geometry.statusBar->cashShop,
            home.geometry.statusBar->cashShop.Translate(-1366, 300));
  EXPECT_EQ(moved.geometry.minimap.titleLines.at(0),
            home.geometry.minimap.titleLines.at(0).Translate(-1366, 300));
}

// Changing one thing the interface shows changes pixels only where that
// thing is drawn.
TEST(DrawFrame, AChangeStaysInsideItsElement) {
  FrameLook base;
  base.width = 2560;
  base.height = 1440;
  Frame before = MustDraw(base);

  // The area function gets both frames because an element's rectangle can depend on the value it
  // shows.
  struct Case {
    const char* what;
    void (*change)(FrameLook&);
    img::Rect (*area)(const Frame& before, const Frame& after);
  };
  const Case cases[] = {
      {"level", [](FrameLook& s) { s.statusBar->level = 120; },
       [](const Frame& b, const Frame& a) {
         // Joins the old and new rectangles: pixels change where the old number vanishes as well
         // as where the new one appears.
         img::Rect x = b.geometry.statusBar->level, y = a.geometry.statusBar->level;
         return img::Rect{std::min(x.x0, y.x0), std::min(x.y0, y.y0), std::max(x.x1, y.x1),
                          std::max(x.y1, y.y1)};
       }},
      {"name", [](FrameLook& s) { s.statusBar->name = "Orla"; },
       [](const Frame& b, const Frame&) {
         const VirtualScreen& vs = b.geometry.screen;
         return vs.BottomLeft().Place(366, -19, 96, 16);
       }},
      {"hp", [](FrameLook& s) { s.statusBar->hp = 1000; },
       [](const Frame& b, const Frame&) {
         const VirtualScreen& vs = b.geometry.screen;
         return vs.BottomLeft().Place(503, -30, 105, 27);  // numbers and gauge
       }},
      {"minimap", [](FrameLook& s) { s.minimap.form = MinimapForm::kAbsent; },
       [](const Frame& b, const Frame&) { return b.geometry.minimap.window; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so the difference from the first frame comes from one
    // change alone.
    FrameLook frameLook = base;
    c.change(frameLook);
    Frame after = MustDraw(frameLook);
    img::Rect diff = DiffBox(before.image, after.image);
    // Without this check, a change that draws nothing new would go unnoticed.
    EXPECT_FALSE(diff.Empty());
    EXPECT_TRUE(Inside(diff, c.area(before, after)))
        << "changed " << diff.x0 << "," << diff.y0 << "-" << diff.x1 << "," << diff.y1;
  }
}

TEST(DrawFrame, WithoutAStatusBarNoLandmarkIsDrawn) {
  FrameLook frameLook;
  frameLook.statusBar.reset();
  Frame f = MustDraw(frameLook);
  EXPECT_FALSE(f.geometry.statusBar.has_value());
  const img::Rect r = f.image.Bounds();
  // Scans the bottom quarter, at 768 rows high the rows 576 to 767.
  for (int y = r.y1 - r.Dy() / 4; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      img::RGBA p = f.image.At(x, y);
      ASSERT_FALSE(p.r >= 190 && p.g <= 20) << "red at " << x << "," << y;
    }
  }
}

TEST(DrawFrame, LetterboxBarsAreBlackAndOnlyWhereThePictureIsNarrower) {
  struct Case {
    int w, h;
    bool letterbox;
    std::vector<img::Rect> bars;
  };
  // A bar is half the width the picture leaves over: (1920 - 1366) / 2 = 277 at 768 high, so the
  // right bar starts at 277 + 1366 = 1643. The 800 x 600 client is narrower in shape than the
  // game's picture and gets no side bars.
  const Case cases[] = {
      {2560, 1080, true, {{0, 0, 320, 1080}, {2240, 0, 2560, 1080}}},
      {2560, 1080, false, {}},
      {1366, 768, true, {}},
      {3840, 2160, true, {}},
      {800, 600, true, {}},
      {1920, 768, true, {{0, 0, 277, 768}, {1643, 0, 1920, 768}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << (c.letterbox ? "" : " no bars"));
    FrameLook frameLook;
    frameLook.width = c.w;
    frameLook.height = c.h;
    frameLook.letterbox = c.letterbox;
    Frame f = MustDraw(frameLook);
    EXPECT_EQ(f.geometry.bars, c.bars);
    const img::Rect r = f.image.Bounds();
    for (int x = r.x0; x < r.x1; ++x) {
      // The expected bars span the full height, so the top row decides for the whole column.
      bool inBar = std::any_of(c.bars.begin(), c.bars.end(),
                               [&](img::Rect b) { return b.Contains({x, r.y0}); });
      bool allBlack = true;
      // Every seventh row is enough to tell a bar from the picture; one sample brighter than 2 in
      // any channel makes the column count as not black.
      for (int y = r.y0; y < r.y1; y += 7) {
        img::RGBA p = f.image.At(x, y);
        allBlack &= p.r <= 2 && p.g <= 2 && p.b <= 2;
      }
      // Compares both ways: a bar column must be black, and a picture column must not be.
      ASSERT_EQ(allBlack, inBar) << "column " << x;
    }
  }
}

TEST(DrawFrame, RefusesWhatItCannotDraw) {
  struct Case {
    const char* what;
    void (*change)(FrameLook&);
  };
  // Each case spoils one field of a default look. 7000 x 7000 is 49 million pixels, over the limit
  // of 40. The not-a-number cases stand apart from the range cases because every ordered
  // comparison with NaN is false, so a plain "below or above" check lets it through.
  const Case cases[] = {
      {"no width", [](FrameLook& s) { s.width = 0; }},
      {"negative height", [](FrameLook& s) { s.height = -768; }},
      {"over 40 megapixels", [](FrameLook& s) { s.width = s.height = 7000; }},
      {"negative scale", [](FrameLook& s) { s.scale = -1; }},
      {"scale not a number",
       [](FrameLook& s) { s.scale = std::numeric_limits<double>::quiet_NaN(); }},
      {"level 1000", [](FrameLook& s) { s.statusBar->level = 1000; }},
      {"negative EXP", [](FrameLook& s) { s.statusBar->exp = -1; }},
      {"percent above 100", [](FrameLook& s) { s.statusBar->expPercent = 100.01; }},
      {"percent not a number",
       [](FrameLook& s) { s.statusBar->expPercent = std::numeric_limits<double>::quiet_NaN(); }},
      {"negative MP", [](FrameLook& s) { s.statusBar->mpMax = -5; }},
  };
  for (const Case& c : cases) {
    FrameLook frameLook;
    c.change(frameLook);
    EXPECT_FALSE(DrawFrame(frameLook).has_value()) << c.what;
  }
}

TEST(StatusBarTexts, AreWrittenAsTheGameWritesThem) {
  // EXP is grouped in thousands and its percentage padded to two decimals, so 5.5 gives 5.50; the
  // points below keep 1386 ungrouped.
  EXPECT_EQ(ExpLineText(38810, 13.19), "38,810[13.19%]");
  EXPECT_EQ(ExpLineText(0, 0), "0[0.00%]");
  EXPECT_EQ(ExpLineText(999, 100), "999[100.00%]");
  EXPECT_EQ(ExpLineText(1234567, 5.5), "1,234,567[5.50%]");
  EXPECT_EQ(PointsText(1386, 1386), "[1386/1386]");
  EXPECT_EQ(MinimizedTitle({MinimapForm::kMinimized, "Victoria Road", "Henesys"}),
            "Victoria Road : Henesys");
  // With an empty first part the " : " separator is dropped too.
  EXPECT_EQ(MinimizedTitle({MinimapForm::kMinimized, "", "Henesys"}), "Henesys");
}

}  // namespace
}  // namespace bd::testkit
