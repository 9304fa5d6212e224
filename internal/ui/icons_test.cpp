#include "ui/icons.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace bd::ui {
namespace {

TEST(IconsTest, IconFromBGRANeedsAnExactBuffer) {
  struct Case {
    size_t bytes;
    int size;
    bool made;
  } cases[] = {{16, 2, true}, {15, 2, false}, {17, 2, false}, {0, 0, false}, {4, -1, false}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> px(c.bytes, 200);
    EXPECT_EQ(IconFromBGRA(px, c.size).has_value(), c.made) << c.bytes << " " << c.size;
  }
  // Straight colour comes out premultiplied: 200 at alpha 200 is 157.
  EXPECT_EQ(IconFromBGRA(std::vector<uint8_t>(16, 200), 2)->bgra[0], 157);
}

TEST(IconsTest, IconFromBGRAWHNeedsAnExactBuffer) {
  struct Case {
    size_t bytes;
    int width, height;
    bool made;
  } cases[] = {{400, 10, 10, true}, {399, 10, 10, false}, {24, 3, 2, true}, {24, 2, 3, true},
               {0, 0, 5, false},    {20, 5, 0, false},   {8, -1, -2, false}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> px(c.bytes, 200);
    auto icon = IconFromBGRAWH(px, c.width, c.height);
    ASSERT_EQ(icon.has_value(), c.made) << c.bytes << " " << c.width << "x" << c.height;
    if (icon) {
      EXPECT_EQ(icon->width, c.width);
      EXPECT_EQ(icon->height, c.height);
      EXPECT_EQ(icon->bgra[0], 157);
    }
  }
}

img::Image Picture(int w, int h, const std::function<img::RGBA(int, int)>& at) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) im.Set(x, y, at(x, y));
  return im;
}

TEST(IconsTest, ScaledBGRAEnlargesSmoothlyWithoutBleedingClearPixels) {
  // A solid picture stays exactly its colour at every size up.
  const img::Image red = Picture(3, 2, [](int, int) { return img::RGBA{200, 40, 10, 255}; });
  for (auto [w, h] : {std::pair{8, 8}, {3, 7}, {12, 2}, {5, 1}}) {
    const gfx::Pixels px = ScaledBGRA(red, w, h);
    ASSERT_EQ(px.size(), static_cast<size_t>(w * h * 4)) << w << "x" << h;
    for (size_t i = 0; i < px.size(); i += 4) {
      ASSERT_EQ((std::array{px[i], px[i + 1], px[i + 2], px[i + 3]}), (std::array<uint8_t, 4>{10, 40, 200, 255}))
          << w << "x" << h << " at " << i / 4;
    }
  }
  // Clear pixels lend no colour: a clear green half beside an opaque red
  // half gives red of falling alpha, never green.
  const img::Image half = Picture(4, 4, [](int x, int) {
    return x < 2 ? img::RGBA{0, 255, 0, 0} : img::RGBA{255, 0, 0, 255};
  });
  const gfx::Pixels up = ScaledBGRA(half, 16, 16);
  ASSERT_EQ(up.size(), 16u * 16 * 4);
  int clear = 0, solid = 0;
  for (size_t i = 0; i < up.size(); i += 4) {
    if (up[i + 3] == 0) {
      ++clear;
      EXPECT_EQ(up[i] + up[i + 1] + up[i + 2], 0) << "a clear pixel keeps no colour";
      continue;
    }
    EXPECT_LE(up[i + 1], 2) << "no green at " << i / 4;
    EXPECT_GE(up[i + 2], 250) << "red at " << i / 4;
    if (up[i + 3] == 255) ++solid;
  }
  EXPECT_GT(clear, 16 * 4);
  EXPECT_GT(solid, 16 * 4);
  // The smooth kernel makes in-between steps where nearest neighbour has
  // none: a black-to-white edge gets grey pixels.
  const img::Image edge = Picture(2, 1, [](int x, int) {
    const uint8_t v = x == 0 ? 0 : 255;
    return img::RGBA{v, v, v, 255};
  });
  const gfx::Pixels ramp = ScaledBGRA(edge, 8, 1);
  int greys = 0;
  for (size_t i = 0; i < ramp.size(); i += 4) greys += ramp[i] > 20 && ramp[i] < 235;
  EXPECT_GE(greys, 2);
}

TEST(IconsTest, ScaledBGRAReducesByBoxAverageAndRefusesTooMuch) {
  const img::Image checks = Picture(8, 6, [](int x, int y) {
    return (x + y) % 2 ? img::RGBA{255, 255, 255, 255} : img::RGBA{0, 0, 0, 255};
  });
  EXPECT_EQ(ScaledBGRA(checks, 4, 3), gfx::ScaledPicture(checks, 4, 3));
  EXPECT_EQ(ScaledBGRA(checks, 8, 6), gfx::ScaledPicture(checks, 8, 6));
  // An empty picture is clear; a size not above 0 or too many pixels nothing.
  EXPECT_EQ(ScaledBGRA(img::Image(), 3, 2), gfx::Pixels(24, 0));
  EXPECT_TRUE(ScaledBGRA(checks, 0, 3).empty());
  EXPECT_TRUE(ScaledBGRA(checks, 10000, 5000).empty());
}

TEST(IconsTest, TheProgramIconAtTheSizesTheTrayAndWindowsAsk) {
  for (int size : {16, 20, 32, 64}) {
    auto icon = ProgramIcon(size);
    ASSERT_TRUE(icon) << size;
    EXPECT_EQ(icon->width, size);
    // The middle of the badge is opaque.
    EXPECT_EQ(icon->bgra[(size / 2 * size + size / 2) * 4 + 3], 255) << size;
  }
  EXPECT_FALSE(ProgramIcon(0));
}

}  // namespace
}  // namespace bd::ui
