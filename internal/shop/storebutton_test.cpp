#include "shop/storebutton.h"

#include <gtest/gtest.h>

namespace bd::shop {
namespace {

// Alpha at (x, y) of a premultiplied picture width wide.
int AlphaAt(const gfx::Pixels& px, int width, int x, int y) { return px[(static_cast<size_t>(y) * width + x) * 4 + 3]; }

TEST(StoreButtonPixels, PictureInsideTheMarginAndGlowOnlyWhileHovered) {
  const int w = 153, h = 142;  // 102 × 95 at 1.5
  const gfx::Pixels idle = StoreButtonPixels(w, h, false, 1.5);
  const gfx::Pixels lit = StoreButtonPixels(w, h, true, 1.5);
  ASSERT_EQ(idle.size(), static_cast<size_t>(w) * h * 4);
  ASSERT_EQ(lit.size(), idle.size());
  EXPECT_GT(AlphaAt(idle, w, w / 2, h / 2), 200) << "the picture in the middle";
  // The margin of 10 device pixels stays clear without the glow; the glow
  // adds coverage around the picture.
  int idleMargin = 0;
  long idleAll = 0, litAll = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x < 10) idleMargin += AlphaAt(idle, w, x, y);
      idleAll += AlphaAt(idle, w, x, y);
      litAll += AlphaAt(lit, w, x, y);
    }
  }
  EXPECT_EQ(idleMargin, 0);
  EXPECT_GT(litAll, idleAll + 1000);
}

}  // namespace
}  // namespace bd::shop
