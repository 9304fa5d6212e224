/*
 * Checks the glow's strength in each state, whether it reaches the picture's margin, and how often
 * NavPix makes a picture. One cache serves the whole test, so the Made() counts build on the calls
 * before them.
 */
#include "cards/navbutton.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bd::cards {
namespace {

// MarginAlpha is the strongest alpha in the picture's outer margin of m
// pixels, where only a glow reaches.
int MarginAlpha(const gfx::Pixels& p, int w, int h, int m) {
  int most = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x >= m && x < w - m && y >= m && y < h - m) continue;
      // Four bytes a pixel with alpha last: x = 2, y = 1 in a width of 96 is byte 395.
      most = std::max<int>(most, p[static_cast<size_t>((y * w + x) * 4 + 3)]);
    }
  }
  return most;
}

TEST(NavButtonPixels, GlowByStateMadeOncePerStateAndSize) {
  NavPix cache;
  struct Case {
    int state;
    double strength;
    bool glow;
  };
  for (const Case& c : {Case{kNavEnabled, 0.55, true}, Case{kNavHovered, 1, true}, Case{kNavPressed, 0.7, true},
                        Case{kNavDisabled, 0, false}}) {
    EXPECT_EQ(NavGlowStrength(c.state), c.strength);
    const gfx::Pixels& p = cache.Pixels(c.state, 96, 64, 12);
    ASSERT_EQ(p.size(), 96u * 64u * 4u);
    // The 3 pixels looked at lie well inside the margin of 12 asked for above, clear of the
    // button's picture.
    EXPECT_EQ(MarginAlpha(p, 96, 64, 3) > 0, c.glow) << "state " << c.state;
  }
  EXPECT_EQ(cache.Made(), 4);
  (void)cache.Pixels(kNavHovered, 96, 64, 12);
  EXPECT_EQ(cache.Made(), 4) << "kept";
  (void)cache.Pixels(kNavHovered, 144, 96, 18);
  EXPECT_EQ(cache.Made(), 5) << "another size is another picture";
}

}  // namespace
}  // namespace bd::cards
