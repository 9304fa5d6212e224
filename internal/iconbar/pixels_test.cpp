#include "iconbar/pixels.h"

#include <gtest/gtest.h>

namespace bd::iconbar {
namespace {

// A surface filled with one premultiplied pixel.
gfx::Pixels Filled(int w, int h, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  gfx::Pixels p;
  for (int i = 0; i < w * h; ++i) p.insert(p.end(), {b, g, r, a});
  return p;
}
const uint8_t* At(const gfx::Pixels& p, int w, int x, int y) { return &p[(static_cast<size_t>(y) * w + x) * 4]; }

TEST(LogoPost, ClosedBarIsAllHitTestableSquare) {
  Geometry g;
  gfx::Pixels px(52 * 52 * 4, 0);
  LogoPost({px, 52, 52}, 0, {}, 1.0, 0, g);  // no logo: the square stays clickable
  for (int i = 0; i < 52 * 52; ++i) ASSERT_EQ(px[i * 4 + 3], 1) << i;
}

TEST(LogoPost, OpenBarKeepsThePillHalf) {
  struct Case {
    bool left;
    std::string slide;
    int w, h;
    platform::Point cleared, kept;  // a pixel set to alpha 1, one left as drawn
  };
  const Case cases[] = {
      {false, "", 120, 52, {25, 30}, {26, 30}},
      {true, "", 120, 52, {120 - 52 + 26, 30}, {120 - 52 + 25, 30}},
      {false, "up", 52, 120, {30, 120 - 52 + 26}, {30, 120 - 52 + 25}},
      {false, "down", 52, 120, {30, 25}, {30, 26}},
  };
  for (const Case& c : cases) {
    Geometry g{{}, c.left, c.slide};
    gfx::Pixels px = Filled(c.w, c.h, 10, 20, 30, 200);
    LogoPost({px, c.w, c.h}, 10, {}, 1.0, 0, g);
    EXPECT_EQ(At(px, c.w, c.cleared.x, c.cleared.y)[3], 1) << c.slide << c.left;
    EXPECT_EQ(At(px, c.w, c.kept.x, c.kept.y)[3], 200) << c.slide << c.left;
  }
}

TEST(LogoPost, LogoReadsTheSameWhicheverWayTheBarOpens) {
  // A 2 × 1 logo at scale 1: red on its left, opaque blue on its right; it
  // lands at offset 4 in the square.
  gfx::Pixels logo = {0, 0, 255, 255, 255, 0, 0, 255};
  for (bool left : {false, true}) {
    Geometry g{{}, left, ""};
    gfx::Pixels px(52 * 52 * 4, 0);
    LogoPost({px, 52, 52}, 0, logo, 1.0, 0, g);  // wrong side: not laid
    EXPECT_EQ(At(px, 52, 4, 4)[3], 1);
    // A logo side that does not match its bytes is left out too.
    LogoPost({px, 52, 52}, 0, logo, 1.0, 2, g);
    EXPECT_EQ(At(px, 52, 4, 4)[3], 1);
  }
  const gfx::Pixels square = {0, 0, 255, 255, 255, 0, 0, 255,
                              0, 0, 255, 255, 255, 0, 0, 255};  // 2 × 2: red, blue / red, blue
  // The bar's layout turns with the way it opens; the logo is a picture
  // with a letter in it and is never turned, whatever the slide.
  for (const char* slide : {"", "up", "down"}) {
    for (bool left : {false, true}) {
      Geometry g{{}, left, slide};
      gfx::Pixels px(52 * 52 * 4, 0);
      LogoPost({px, 52, 52}, 0, square, 1.0, 2, g);
      const uint8_t* first = At(px, 52, 4, 4);
      const uint8_t* second = At(px, 52, 5, 4);
      EXPECT_EQ(first[2], 255) << slide << left;  // red first
      EXPECT_EQ(first[0], 0) << slide << left;
      EXPECT_EQ(second[0], 255) << slide << left;  // then blue
      EXPECT_EQ(first[3], 255);
    }
  }
}

TEST(LogoPost, HalfTransparentLogoBlends) {
  gfx::Pixels logo(2 * 2 * 4);
  for (size_t i = 0; i < logo.size(); i += 4) logo[i] = 200, logo[i + 1] = 100, logo[i + 2] = 0, logo[i + 3] = 128;
  Geometry g{{}, false, ""};
  gfx::Pixels px = Filled(120, 52, 50, 50, 50, 255);
  LogoPost({px, 120, 52}, 10, logo, 1.0, 2, g);
  // (200 × 128 + 127 × 0 + 127) / 255 over a cleared pixel (0, alpha 1).
  const uint8_t* p = At(px, 120, 4, 4);
  EXPECT_EQ(p[0], (200 * 128 + 127) / 255);
  EXPECT_EQ(p[3], 128 + (1 * 127 + 127) / 255);
}

TEST(PausedPost, DimsTheLogoKeepsItClickableAndPaintsAmberBars) {
  Geometry g;
  gfx::Pixels px = Filled(52, 52, 200, 100, 50, 255);
  px[3] = 1;  // one nearly transparent pixel of the square
  PausedPost({px, 52, 52}, 1.0, g);
  EXPECT_EQ(At(px, 52, 10, 10)[0], (200 * 115 + 127) / 255);
  EXPECT_EQ(At(px, 52, 10, 10)[3], (255 * 115 + 127) / 255);
  EXPECT_EQ(px[3], 1) << "an alpha that dims to 0 stays 1";
  const uint8_t* bar = At(px, 52, 43, 45);
  EXPECT_EQ(bar[2], 0xF0);
  EXPECT_EQ(bar[1], 0xB4);
  EXPECT_EQ(bar[0], 0x3C);
  const uint8_t* edge = At(px, 52, 41, 45);  // the dark rim left of the first bar
  EXPECT_EQ(edge[0], 20);
  EXPECT_EQ(edge[3], 255);
  EXPECT_EQ(At(px, 52, 46, 45)[0], 20) << "between the bars";
}

TEST(PausedPost, LeftwardsBarDimsOnlyTheLogoSquareAtScale) {
  Geometry g{{}, true, ""};
  gfx::Pixels px = Filled(300, 78, 200, 200, 200, 255);
  PausedPost({px, 300, 78}, 1.5, g);
  EXPECT_EQ(At(px, 300, 300 - 78, 5)[0], (200 * 115 + 127) / 255);
  EXPECT_EQ(At(px, 300, 300 - 79, 5)[0], 200);
  EXPECT_EQ(At(px, 300, 300 - 78 + 64, 66)[2], 0xF0);  // round(42 × 1.5) = 63 .. 68
}

img::Image Wide(int w, int h) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) im.Set(x, y, {200, 100, 50, 255});
  return im;
}

TEST(FittedPixels, FitsCentredAndGreys) {
  img::Image pic = Wide(40, 10);
  gfx::Pixels out = FittedPixels(&pic, 20, 20, false);  // 20 × 5 at y 7
  EXPECT_EQ(At(out, 20, 10, 6)[3], 0);
  EXPECT_EQ(At(out, 20, 10, 7)[3], 255);
  EXPECT_EQ(At(out, 20, 10, 11)[3], 255);
  EXPECT_EQ(At(out, 20, 10, 12)[3], 0);
  gfx::Pixels grey = FittedPixels(&pic, 20, 20, true);
  const uint8_t* p = At(grey, 20, 10, 9);
  EXPECT_EQ(p[0], static_cast<uint8_t>(0.3 * 200 + 0.59 * 100 + 0.11 * 50));
  EXPECT_EQ(p[0], p[2]);
  EXPECT_EQ(p[3], static_cast<uint8_t>(255 * 0.55));
  img::Image tall = Wide(1, 100);
  gfx::Pixels thin = FittedPixels(&tall, 30, 10, false);  // width 1 at least
  EXPECT_EQ(At(thin, 30, 14, 5)[3], 255);
  EXPECT_EQ(FittedPixels(nullptr, 3, 2, false), gfx::Pixels(24, 0));
}

TEST(WideCache, EmptiesWholesaleOnTheTwentySixthKey) {
  img::Image pic = Wide(8, 4);
  WideCache cache;
  for (int w = 1; w <= 25; ++w) cache.Get("menu_exp", &pic, w, 4, false);
  EXPECT_EQ(cache.Size(), 25u);
  cache.Get("menu_exp", &pic, 3, 4, false);  // a hit
  EXPECT_EQ(cache.Made(), 25);
  cache.Get("menu_exp", &pic, 3, 4, true);  // grey is another key: the 26th
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Made(), 26);
}

}  // namespace
}  // namespace bd::iconbar
