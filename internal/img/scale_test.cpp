/*
 * Scales tiny pictures whose results can be worked out by hand and compares the output byte for
 * byte. Grey cases go through GrayOf to build the source and Values to flatten the result; RGBA
 * cases read single pixels, since there the handling of alpha matters. Bounds are checked too,
 * because a scaled picture starts at (0,0) wherever its source lay.
 */
#include "img/scale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace bd::img {
namespace {

// v is read row by row and must hold at least w · h values. Set takes picture coordinates, so the
// origin is added to each position.
Gray GrayOf(int w, int h, const std::vector<uint8_t>& v, Point origin = {}) {
  Gray g(Rect::XYWH(origin.x, origin.y, w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.Set(origin.x + x, origin.y + y, v[y * w + x]);
  return g;
}

// Walks the bounds rather than 0..w, so a picture with a shifted origin flattens to the same list.
std::vector<uint8_t> Values(const Gray& g) {
  std::vector<uint8_t> v;
  for (int y = g.Bounds().y0; y < g.Bounds().y1; ++y)
    for (int x = g.Bounds().x0; x < g.Bounds().x1; ++x) v.push_back(g.At(x, y));
  return v;
}

struct ScaleCase {
  const char* name;
  Gray src;
  int w, h;
  std::vector<uint8_t> want;
};

TEST(ScaleTest, NearestTable) {
  const ScaleCase cases[] = {
      {"double 2x2", GrayOf(2, 2, {1, 2, 3, 4}), 4, 4,
       {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
      // Halving takes the pixel under each target centre: columns 1 and 3.
      {"halve 4x1", GrayOf(4, 1, {10, 20, 30, 40}), 2, 1, {20, 40}},
      {"triple 1x1", GrayOf(1, 1, {7}), 3, 1, {7, 7, 7}},
      {"same size", GrayOf(3, 1, {5, 6, 7}), 3, 1, {5, 6, 7}},
  };
  for (const auto& c : cases) {
    Gray out = ScaleNearest(c.src, c.w, c.h);
    EXPECT_EQ(out.Bounds(), Rect::XYWH(0, 0, c.w, c.h)) << c.name;
    EXPECT_EQ(Values(out), c.want) << c.name;
  }
}

// In the narrowing case target 0 samples at 0.5 · 4 / 2 − 0.5 = 0.5, giving 50, and target 1 at
// 2.5, giving 227.5, which rounds to 228.
TEST(ScaleTest, BilinearTable) {
  const ScaleCase cases[] = {
      // Centres aligned: target x=1 samples source 0.25, x=3 clamps to the edge.
      {"widen gradient", GrayOf(2, 1, {0, 100}), 4, 1, {0, 25, 75, 100}},
      {"narrow gradient", GrayOf(4, 1, {0, 100, 200, 255}), 2, 1, {50, 228}},
      {"vertical", GrayOf(1, 2, {0, 200}), 1, 4, {0, 50, 150, 200}},
      {"same size", GrayOf(3, 1, {9, 90, 250}), 3, 1, {9, 90, 250}},
  };
  for (const auto& c : cases) {
    Gray out = ScaleBilinear(c.src, c.w, c.h);
    EXPECT_EQ(out.Bounds(), Rect::XYWH(0, 0, c.w, c.h)) << c.name;
    EXPECT_EQ(Values(out), c.want) << c.name;
  }
}

TEST(ScaleTest, SourceViewWithOriginAndStride) {
  Gray parent = GrayOf(4, 3, {0, 0, 0, 0,  //
                              0, 1, 2, 0,  //
                              0, 3, 4, 0},
                       {50, 60});
  // The parent's zeros surround the view, so a wrong start or row step would put a 0 in the
  // result.
  Gray view = parent.View(Rect::XYWH(51, 61, 2, 2));
  Gray out = ScaleNearest(view, 4, 4);
  EXPECT_EQ(out.Bounds(), Rect::XYWH(0, 0, 4, 4));
  EXPECT_EQ(Values(out), (std::vector<uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));

  Image rgba(Rect::XYWH(-3, 7, 5, 5));
  rgba.Fill(rgba.Bounds(), {1, 2, 3, 255});
  rgba.Fill(Rect::XYWH(-2, 8, 2, 2), {200, 100, 50, 255});
  Image scaled = ScaleBilinear(rgba.View(Rect::XYWH(-2, 8, 2, 2)), 3, 3);
  ASSERT_EQ(scaled.Bounds(), Rect::XYWH(0, 0, 3, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(scaled.At(x, y), (RGBA{200, 100, 50, 255}));
}

// Target 1 samples at 0.25, so its alpha is 0.75 · 255 = 191.25, stored as 191; the clear green
// pixel has weight 0 in the colour sum, which leaves the red at 255.
TEST(ScaleTest, BilinearDoesNotBleedColourOfTransparentPixels) {
  Image src(Rect::XYWH(0, 0, 2, 1));
  src.Set(0, 0, {255, 0, 0, 255});
  src.Set(1, 0, {0, 255, 0, 0});
  Image out = ScaleBilinear(src, 4, 1);
  EXPECT_EQ(out.At(0, 0), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(out.At(1, 0), (RGBA{255, 0, 0, 191}));
  EXPECT_EQ(out.At(2, 0), (RGBA{255, 0, 0, 64}));
  EXPECT_EQ(out.At(3, 0).a, 0);
}

// Nearest copies whole pixels, so even the colour under alpha 0 survives, where bilinear would
// write zeros.
TEST(ScaleTest, NearestKeepsRGBAExactly) {
  Image src(Rect::XYWH(0, 0, 2, 1));
  src.Set(0, 0, {1, 2, 3, 4});
  src.Set(1, 0, {250, 251, 252, 0});
  Image out = ScaleNearest(src, 4, 2);
  EXPECT_EQ(out.At(1, 1), (RGBA{1, 2, 3, 4}));
  EXPECT_EQ(out.At(2, 0), (RGBA{250, 251, 252, 0}));
}

// Scale returns before it allocates the target, so negative sizes never become a buffer length.
TEST(ScaleTest, EmptySizesGiveEmptyPictures) {
  Gray g = GrayOf(2, 2, {1, 2, 3, 4});
  Image im(Rect::XYWH(0, 0, 2, 2));
  const int sizes[][2] = {{0, 2}, {2, 0}, {-1, 3}, {3, -4}};
  for (const auto& s : sizes) {
    EXPECT_TRUE(ScaleNearest(g, s[0], s[1]).Empty());
    EXPECT_TRUE(ScaleBilinear(g, s[0], s[1]).Empty());
    EXPECT_TRUE(ScaleNearest(im, s[0], s[1]).Empty());
    EXPECT_TRUE(ScaleBilinear(im, s[0], s[1]).Empty());
  }
  EXPECT_TRUE(ScaleBilinear(Gray(), 3, 3).Empty());
}

}  // namespace
}  // namespace bd::img
