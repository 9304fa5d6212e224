/*
 * Draws synthetic frames and checks that Find returns the anchor the drawing reports, that a cover
 * takes away the detail panel alone, and that Hash follows the stats but not HP and MP.
 */
#include "charstat/window.h"

#include <gtest/gtest.h>

#include "testkit/frame.h"

namespace bd::charstat {
namespace {

testkit::Frame Draw(int w, int h, std::optional<testkit::StatWindowLook> stats) {
  testkit::FrameLook frameLook;
  frameLook.width = w, frameLook.height = h;
  frameLook.origin = {30, 10};
  frameLook.statWindow = std::move(stats);
  auto f = testkit::DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  return std::move(*f);
}

TEST(Find, TheWindowAndItsDetailPanelAtThreeScales) {
  // The frame grows with the scale: 1366 × 1.5 = 2049 and 768 × 1.5 = 1152.
  for (auto [w, h, s] : {std::tuple{1366, 768, 1.0}, std::tuple{2049, 1152, 1.5},
                         std::tuple{2732, 1536, 2.0}}) {
    for (bool detail : {false, true}) {
      SCOPED_TRACE(::testing::Message() << h << " detail " << detail);
      testkit::StatWindowLook st;
      st.detail = detail;
      testkit::Frame f = Draw(w, h, st);
      Window got;
      ASSERT_TRUE(Find(f.image, s, got));
      EXPECT_EQ(got.anchor, f.geometry.statWindow->anchor);
      EXPECT_EQ(got.detail, detail);
      if (detail) {
        // A window over the panel makes it unreadable; the window is still found.
        const img::Rect cover = f.geometry.statWindow->panel.Translate(100, 0);
        // The panel is 162.7 units wide, so a copy moved by 100 pixels still overlaps it at each
        // of these scales.
        ASSERT_TRUE(FindIn(f.image, std::span(&cover, 1), s, got));
        EXPECT_FALSE(got.detail);
      }
    }
  }
  Window got;
  EXPECT_FALSE(Find(Draw(1366, 768, std::nullopt).image, 1, got));
  // An empty image has no rows to scan, and Find must return before it asks for one.
  EXPECT_FALSE(Find(img::Image{}, 1, got));
}

TEST(Hash, ChangesWithTheStatsButNotWithHPAndMP) {
  testkit::StatWindowLook st;
  // Finds the window anew in each drawing, so the hashes compared also depend on Find giving the
  // same anchor.
  auto hashOf = [](const testkit::StatWindowLook& frameLook) {
    testkit::Frame f = Draw(1366, 768, frameLook);
    Window w;
    EXPECT_TRUE(Find(f.image, 1, w));
    return Hash(w, f.image);
  };
  const uint64_t base = hashOf(st);
  testkit::StatWindowLook hp = st;
  hp.hp = "12 / 1386";
  hp.mp = "1 / 1064";
  EXPECT_EQ(hashOf(hp), base);
  testkit::StatWindowLook str = st;
  str.primary[0] = "46 (41+5)";
  EXPECT_NE(hashOf(str), base);
}

}  // namespace
}  // namespace bd::charstat
