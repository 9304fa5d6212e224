#include "img/smooth.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "img/scale.h"

namespace bd::img {
namespace {

Image RowOf(std::vector<RGBA> px) {
  Image im(Rect::XYWH(0, 0, static_cast<int>(px.size()), 1));
  for (size_t x = 0; x < px.size(); ++x) im.Set(static_cast<int>(x), 0, px[x]);
  return im;
}

// Blues are the blue bytes of a one-row result.
std::vector<int> Blues(const std::vector<uint8_t>& bgra) {
  std::vector<int> out;
  for (size_t i = 0; i < bgra.size(); i += 4) out.push_back(bgra[i]);
  return out;
}

TEST(SmoothTest, ExactPixels) {
  struct Case {
    const char* name;
    Image picture;
    int w, h;
    std::vector<uint8_t> want;  // every pixel, blue green red alpha
  };
  const std::vector<Case> cases = {
      // A half-clear pure red holds 128, 0, 0, 128 premultiplied and comes
      // back as full red with its alpha kept, at every size.
      {"half-clear red", RowOf({{255, 0, 0, 128}}), 1, 1, {0, 0, 255, 128}},
      {"half-clear red, enlarged", RowOf({{255, 0, 0, 128}}), 2, 1, {0, 0, 255, 128, 0, 0, 255, 128}},
      // The colour is taken out in integer division: 50 · 255 / 128 is 99,
      // not the 100 that rounding would give.
      {"taken out truncating", RowOf({{100, 50, 200, 128}}), 1, 1, {199, 49, 99, 128}},
      {"clear stays zero", RowOf({{90, 80, 70, 0}}), 2, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SmoothBGRA(c.picture, c.w, c.h), c.want) << c.name;
  }
}

TEST(SmoothTest, KernelAgainstBilinear) {
  // The Catmull-Rom weights at distances 0.25, 0.75, 1.25 and 1.75 are
  // 0.8671875, 0.2265625, −0.0703125 and −0.0234375: a black-to-white edge
  // doubled steps 0, 52, 203, 255 (bilinear: 0, 64, 191, 255). Halving
  // widens the kernel, so the outer pixels reach the middle: 17 and 238
  // where the plain kernel gives 0 and 255.
  constexpr RGBA kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
  struct Case {
    const char* name;
    Image picture;
    int w;
    std::vector<int> smooth, bilinear;
  };
  const std::vector<Case> cases = {
      {"edge doubled", RowOf({kBlack, kWhite}), 4, {0, 52, 203, 255}, {0, 64, 191, 255}},
      {"step halved", RowOf({kBlack, kBlack, kWhite, kWhite}), 2, {17, 238}, {0, 255}},
      {"same size", RowOf({kBlack, kWhite, kBlack}), 3, {0, 255, 0}, {0, 255, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Blues(SmoothBGRA(c.picture, c.w, 1)), c.smooth) << c.name;
    const Image lin = ScaleBilinear(c.picture, c.w, 1);
    std::vector<int> linear;
    for (int x = 0; x < c.w; ++x) linear.push_back(lin.At(x, 0).b);
    EXPECT_EQ(linear, c.bilinear) << c.name;
  }
}

TEST(SmoothTest, ClearPixelsLendNoColour) {
  // A clear green half beside an opaque red half, tripled: alpha falls off
  // across the seam, and no pixel takes any green.
  Image half(Rect::XYWH(10, 20, 4, 4));
  for (int y = 20; y < 24; ++y)
    for (int x = 10; x < 14; ++x) half.Set(x, y, x < 12 ? RGBA{0, 255, 0, 0} : RGBA{255, 0, 0, 255});
  const std::vector<uint8_t> up = SmoothBGRA(half, 12, 12);
  ASSERT_EQ(up.size(), 12u * 12 * 4);
  int clear = 0, solid = 0, between = 0;
  for (size_t i = 0; i < up.size(); i += 4) {
    const std::array<uint8_t, 4> p{up[i], up[i + 1], up[i + 2], up[i + 3]};
    if (p[3] == 0) {
      ++clear;
      EXPECT_EQ(p, (std::array<uint8_t, 4>{0, 0, 0, 0})) << "pixel " << i / 4;
      continue;
    }
    EXPECT_EQ(p[1], 0) << "green at " << i / 4;
    EXPECT_EQ(p[2], 255) << "red at " << i / 4;
    p[3] == 255 ? ++solid : ++between;
  }
  EXPECT_GT(clear, 0);
  EXPECT_GT(solid, 0);
  EXPECT_GT(between, 0);
}

TEST(SmoothTest, SizesRefusedOrCleared) {
  const Image one = RowOf({{1, 2, 3, 255}});
  EXPECT_TRUE(SmoothBGRA(one, 0, 3).empty());
  EXPECT_TRUE(SmoothBGRA(one, 3, -1).empty());
  EXPECT_TRUE(SmoothBGRA(one, 10000, 5000).empty()) << "over the pixel limit";
  EXPECT_EQ(SmoothBGRA(Image(), 3, 2), std::vector<uint8_t>(24, 0)) << "no picture: all clear";
}

}  // namespace
}  // namespace bd::img
