/*
 * Checks the pixel functions on pictures small enough to work out by hand, many of them one colour
 * from Solid. Exact bytes are expected where the arithmetic can be followed, and bounds where a
 * blur decides the value. A pixel sits at (y · width + x) · 4 in blue, green, red, alpha order,
 * while img::RGBA lists red first, so the same colour reads reversed in the two forms. The last
 * tests follow outlines from FlattenPath through Winding to finished marks.
 */
#include "gfx/pictures.h"

#include <gtest/gtest.h>

namespace bd::gfx {
namespace {

img::Image Solid(int w, int h, img::RGBA c) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  im.Fill(im.Bounds(), c);
  return im;
}

TEST(BoxBlurTest, SpreadsOnePointOverTheRowAndDividesAgainByTheColumn) {
  // The row pass spreads the 1 as thirds. The column pass divides by 3 again although there is
  // only one row, hence 1/9 and not 1/3.
  const std::vector<double> out = BoxBlur({0, 0, 1, 0, 0}, 5, 1, 1);
  const double expect[] = {0, 1.0 / 9, 1.0 / 9, 1.0 / 9, 0};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(out[i], expect[i], 1e-12) << i;
}

TEST(GlowLookTest, GradientTurnsOverTheMiddleFifth) {
  GlowLook s{.r = 0, .g = 100, .b = 200, .r2 = 200, .g2 = 0, .b2 = 100, .gradient = true};
  struct Case {
    int x;
    GlowLook::Rgb want;
  } cases[] = {{0, {0, 100, 200}}, {40, {0, 100, 200}}, {50, {100, 50, 150}}, {60, {200, 0, 100}}, {99, {200, 0, 100}}};
  for (const Case& c : cases) EXPECT_EQ(s.At(c.x, 100), c.want) << c.x;
  s.gradient = false;
  EXPECT_EQ(s.At(99, 100), (GlowLook::Rgb{0, 100, 200}));
}

TEST(GlowPictureTest, FitsThePictureKeepingItsShape) {
  // The pad leaves a 40 × 40 box. The width limits the fit, so the height is 50 · 40 / 100 = 20
  // and the top row (44 - 20) / 2 = 12. The samples below are two opposite corners and their outer
  // neighbours.
  const img::Image wide = Solid(100, 50, {255, 0, 0, 255});
  const Pixels out = GlowPicture(&wide, 44, 44, 2, false, GlowLook{});
  ASSERT_EQ(out.size(), 44u * 44 * 4);
  auto alpha = [&](int x, int y) { return out[(y * 44 + x) * 4 + 3]; };
  // A 40 × 20 copy at (2, 12), nothing around it without a glow.
  EXPECT_EQ(alpha(2, 12), 255);
  EXPECT_EQ(alpha(41, 31), 255);
  EXPECT_EQ(alpha(1, 12), 0);
  EXPECT_EQ(alpha(2, 11), 0);
  EXPECT_EQ(alpha(42, 31), 0);
  EXPECT_EQ(alpha(41, 32), 0);
  EXPECT_EQ(out[(12 * 44 + 2) * 4 + 2], 255);  // red, premultiplied by 255
}

TEST(GlowPictureTest, GlowsAroundThePictureInItsColour) {
  const img::Image dot = Solid(10, 10, {255, 255, 255, 255});
  // Blur 6 gives a box radius of 3, and two passes reach 6 pixels. The picture covers 10 to 19, so
  // column 8 lies in the glow and the far corner outside it. The alpha can be at most 255 · 0.95 =
  // 242.25, cut to 242.
  const GlowLook halo{.r = 0, .g = 0, .b = 255, .blur = 6, .strength = 0.95};
  const Pixels out = GlowPicture(&dot, 30, 30, 10, false, halo);
  // Beside the picture: blue glow, premultiplied, below full strength.
  const uint8_t* p = &out[(15 * 30 + 8) * 4];
  EXPECT_GT(p[3], 0);
  EXPECT_LE(p[3], 243);
  EXPECT_EQ(p[0], p[3]);  // all blue
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
  // Far corner: nothing.
  EXPECT_EQ(out[3], 0);
  // The picture itself on top.
  EXPECT_EQ(out[(15 * 30 + 15) * 4 + 3], 255);
  // The glow has no green, so full green here can only come from the white picture.
  EXPECT_EQ(out[(15 * 30 + 15) * 4 + 1], 255);
}

TEST(GlowPictureTest, NothingFitsGivesATransparentBuffer) {
  const img::Image dot = Solid(4, 4, {255, 255, 255, 255});
  // A pad of 10 on both sides of 20 leaves a box of 0. The buffer must still have its full size,
  // so callers can use it unchecked.
  const Pixels out = GlowPicture(&dot, 20, 20, 10, false, GlowLook{.blur = 4, .strength = 1});
  ASSERT_EQ(out.size(), 20u * 20 * 4);
  for (uint8_t b : out) ASSERT_EQ(b, 0);
  EXPECT_EQ(GlowPicture(nullptr, 20, 20, 2, false, {}).size(), 20u * 20 * 4);
}

TEST(GlowPictureTest, GreyDimsAndDrainsTheColour) {
  const img::Image red = Solid(4, 4, {200, 0, 0, 255});
  const Pixels out = GlowPicture(&red, 4, 4, 0, true, GlowLook{});
  // Luminance 0.3 · 200 = 60 at 55 %: 33 in every channel, alpha 140.
  EXPECT_EQ(out[0], 33);
  EXPECT_EQ(out[1], 33);
  EXPECT_EQ(out[2], 33);
  EXPECT_EQ(out[3], 140);
}

TEST(BlueFromRedTest, Examples) {
  struct Case {
    img::RGBA in, want;
  } cases[] = {
      {{200, 100, 50, 255}, {50, 145, 200, 255}},
      {{50, 100, 200, 255}, {200, 100, 50, 255}},
      {{255, 0, 0, 128}, {0, 114, 255, 128}},
      {{255, 250, 0, 255}, {0, 252, 255, 255}},
  };
  // The second case has red below green, so green stays. The third adds 255 · 45 / 100 = 114 after
  // the cut and keeps its alpha; the fourth adds 5 · 45 / 100 = 2.
  for (const Case& c : cases) {
    const img::RGBA got = BlueFromRed(Solid(1, 1, c.in)).At(0, 0);
    EXPECT_EQ(got, c.want) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b);
  }
}

TEST(DownscaleTest, OpaquePicturesStayOpaqueAndColoursStayStraight) {
  img::Image im(img::Rect::XYWH(0, 0, 64, 64));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) im.Set(x, y, x < 32 ? img::RGBA{255, 0, 0, 255} : img::RGBA{0, 0, 255, 255});
  // Each target pixel averages a 32 × 32 block, and the colours change exactly at column 32, so no
  // block mixes them.
  const Pixels out = DownscaleBGRA(im, 2);
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ((std::vector<uint8_t>(out.begin(), out.begin() + 4)), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ((std::vector<uint8_t>(out.begin() + 4, out.begin() + 8)), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(DownscaleTest, HalfCoveredBlocksKeepTheirColourAtHalfAlpha) {
  img::Image im(img::Rect::XYWH(0, 0, 2, 2));
  im.Set(0, 0, {0, 200, 0, 255});
  im.Set(1, 1, {0, 200, 0, 255});
  // Two opaque pixels of four give alpha 510 / 4 = 127. Green is divided by the alpha sum, 2 · 200
  // · 255 / 510 = 200, so the clear pixels do not darken it.
  const Pixels out = DownscaleBGRA(im, 1);
  EXPECT_EQ((out), (Pixels{0, 200, 0, 127}));
  EXPECT_TRUE(DownscaleBGRA(im, 0).empty());
  EXPECT_TRUE(DownscaleBGRA(img::Image(), 4).empty());
}

TEST(DownscaleTest, KeepsPicturesWithAnOffsetOrigin) {
  // The bounds now start at (100, 50), so the reduction has to add the origin to its block
  // coordinates to read the right pixels.
  const img::Image im = Solid(4, 4, {10, 20, 30, 255}).WithOrigin({100, 50});
  EXPECT_EQ(DownscaleBGRA(im, 2), (Pixels{30, 20, 10, 255, 30, 20, 10, 255, 30, 20, 10, 255, 30, 20, 10, 255}));
}

TEST(SquarePixelsTest, CentresAWidePictureOnATransparentSquare) {
  // The 4 × 2 picture lands on rows 1 and 2 of a 4 × 4 square, which is already the target size,
  // so no averaging blurs the edge.
  const Pixels out = SquarePixels(Solid(4, 2, {255, 255, 255, 255}), 4);
  ASSERT_EQ(out.size(), 64u);
  auto alpha = [&](int x, int y) { return out[(y * 4 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(0, 1), 255);
  EXPECT_EQ(alpha(3, 2), 255);
  EXPECT_EQ(alpha(3, 3), 0);
}

TEST(HaloTest, FullInsideSoftOutsideNothingFar) {
  // The shape covers 10 to 29 and the blur reaches 6 pixels past it, so column 8 is in the halo
  // and (0, 0) is not.
  const Pixels out = HaloPixels(40, 40, 10, 6, 255, 0, 0, 6, 0.8, 1);
  auto px = [&](int x, int y) { return &out[(y * 40 + x) * 4]; };
  EXPECT_EQ(px(20, 20)[3], 255);
  EXPECT_EQ(px(20, 20)[2], 255);
  EXPECT_GT(px(8, 20)[3], 0);
  EXPECT_LT(px(8, 20)[3], 255);
  EXPECT_EQ(px(0, 0)[3], 0);
  // The rounded corner is left out of the shape (only the glow there).
  EXPECT_LT(px(10, 10)[3], 255);
  // Without blur nothing is drawn at all, not even the fill.
  const Pixels none = HaloPixels(40, 40, 10, 6, 255, 0, 0, 0, 0.8, 1);
  for (uint8_t b : none) ASSERT_EQ(b, 0);
}

// The sizes are points per outline. A curve adds 16 to its start point, so one gives 17 and two
// joined ones 33. Two points make no outline, extra pairs after M count as lines, and an outline
// left open at the end of the text is kept. A stray number after Z does no harm, but an unknown Q
// or an incomplete L drops the outline in progress.
TEST(FlattenPathTest, Table) {
  struct Case {
    std::string_view path;
    std::vector<size_t> sizes;
  } cases[] = {
      {"M0 0L10 0L10 10Z", {3}},
      {"M0 0L10 0Z", {}},
      {"M0 0 10 0 10 10z", {3}},
      {"m5 5h10v10h-10z", {4}},
      {"M0 0C0 5 5 10 10 10Z", {17}},
      {"M0 0C0 5 5 10 10 10S20 5 20 0Z", {33}},
      {"M0 0L10 0L10 10Z 5", {3}},
      {"M0 0L10 0L10 10Q1 1 2 2", {}},
      {"M0 0L10 0L10 10L5", {}},
      {"M0 0L10 0L10 10ZM20 20L30 20L30 30", {3, 3}},
      {"M-1.5e1 .5L+10 0L1e1-1e1Z", {3}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::vector<Polygon> polys = FlattenPath(c.path);
    std::vector<size_t> sizes;
    for (const Polygon& p : polys) sizes.push_back(p.size());
    EXPECT_EQ(sizes, c.sizes) << c.path;
  }
  const std::vector<Polygon> rel = FlattenPath("m5 5h10v10h-10z");
  EXPECT_EQ(rel[0], (Polygon{{5, 5}, {15, 5}, {15, 15}, {5, 15}}));
  const std::vector<Polygon> exp = FlattenPath("M-1.5e1 .5L+10 0L1e1-1e1Z");
  EXPECT_EQ(exp[0], (Polygon{{-15, 0.5}, {10, 0}, {10, -10}}));
  // The smooth curve mirrors the last control point: (5,10) about (10,10).
  const std::vector<Polygon> s = FlattenPath("M0 0C0 5 5 10 10 10S20 5 20 0");
  ASSERT_EQ(s.size(), 1u);
  // Point 24 is the middle of the second curve: 0 is the start, 1 to 16 the first curve, 17 to 32
  // the second. With control points (15, 10) and (20, 5), x is (10 + 3 · 15 + 3 · 20 + 20) / 8 =
  // 16.875.
  EXPECT_NEAR(s[0][24].x, 16.875, 1e-9);
  EXPECT_NEAR(s[0][24].y, 6.875, 1e-9);
  EXPECT_EQ(s[0].back(), (PathPoint{20, 0}));
}

TEST(WindingTest, SquareEitherWayRound) {
  const auto cw = FlattenPath("M0 0L10 0L10 10L0 10Z");
  const auto ccw = FlattenPath("M0 0L0 10L10 10L10 0Z");
  for (const auto& polys : {cw, ccw}) {
    EXPECT_NE(Winding(polys, 5, 5), 0);
    EXPECT_EQ(Winding(polys, 15, 5), 0);
    EXPECT_EQ(Winding(polys, 5, -1), 0);
  }
  // A hole traced the other way round cancels; the same way round doubles.
  auto ring = cw;
  // The inner square runs against the outer one, so their windings of opposite sign sum to 0 at
  // (5, 5), while (1, 5) lies in the outer square alone.
  ring.push_back(FlattenPath("M3 3L3 7L7 7L7 3Z")[0]);
  EXPECT_EQ(Winding(ring, 5, 5), 0);
  EXPECT_NE(Winding(ring, 1, 5), 0);
}

TEST(SignInMarkTest, ColoursWhereTheyBelong) {
  // At 48 pixels one pixel is one grid unit, so the coordinates below are also places on the grid.
  const Pixels out = SignInPixels(48);
  ASSERT_EQ(out.size(), 48u * 48 * 4);
  auto px = [&](int x, int y) {
    const uint8_t* p = &out[(y * 48 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(px(24, 4), (std::vector<int>{0x35, 0x43, 0xEA, 255}));   // red on top
  EXPECT_EQ(px(4, 24), (std::vector<int>{0x05, 0xBC, 0xFB, 255}));   // yellow left
  EXPECT_EQ(px(24, 44), (std::vector<int>{0x53, 0xA8, 0x34, 255}));  // green below
  EXPECT_EQ(px(30, 24), (std::vector<int>{0xF4, 0x85, 0x42, 255}));  // the blue bar
  EXPECT_EQ(px(20, 24)[3], 0);                                       // the middle
  EXPECT_EQ(px(0, 0)[3], 0);
  EXPECT_TRUE(SignInPixels(0).empty());
}

TEST(MarkPixelsTest, EdgesAreCoveredInPart) {
  // A square covering the left half of pixel column 1: 8 samples of 16.
  const MarkOutline half[] = {{0xFF0000, "M0 0H1.5V4H0Z"}};
  // Four units on four pixels make one unit a pixel. Half cover is 255 · 8 / 16 = 127.5, expected
  // as 128, so the alpha here is rounded, not cut.
  const Pixels out = MarkPixels(half, 4, 4);
  EXPECT_EQ(out[3], 255);
  EXPECT_EQ(out[4 + 3], 128);
  EXPECT_EQ(out[4 + 2], 255);  // straight colour: red stays full
  EXPECT_EQ(out[8 + 3], 0);
}

}  // namespace
}  // namespace bd::gfx
