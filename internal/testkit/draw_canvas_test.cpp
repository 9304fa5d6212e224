/*
 * Draws on small canvases and reads single pixels back through ToImage, comparing them with
 * colours worked out by hand. The first test feeds the pixel converter a hand-built buffer
 * instead, and the last expects unusable text input to come back as an error. Bounds away from
 * (0,0) check that drawing and reading share one coordinate system.
 */
#include "testkit/draw_canvas.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace bd::testkit {
namespace {

TEST(ImageFromARGB32, UnpremultipliesCairosNativePixels) {
  // Two rows of two pixels, with two bytes of padding per row.
  const uint32_t px[] = {
      0xFFFF0000u,  // opaque red
      0x80008000u,  // half-covered green: premultiplied 128 of 128
      0x00000000u,  // transparent
      0x40102030u,  // quarter alpha: straight 64, 128, 191
  };
  const int stride = 10;
  // The padding holds 0xEE, so a converter that took rows as 8 bytes apart instead of 10 would
  // read it into the second row.
  std::vector<uint8_t> buf(2 * stride, 0xEE);
  std::memcpy(buf.data(), &px[0], 8);
  std::memcpy(buf.data() + stride, &px[2], 8);

  img::Image im = ImageFromARGB32(buf.data(), stride, {-3, 5, -1, 7});
  EXPECT_EQ(im.Bounds(), (img::Rect{-3, 5, -1, 7}));
  EXPECT_EQ(im.At(-3, 5), (img::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(im.At(-2, 5), (img::RGBA{0, 255, 0, 128}));
  EXPECT_EQ(im.At(-3, 6), (img::RGBA{0, 0, 0, 0}));
  // Each colour is scaled by 255/64 and rounded: 16 gives 63.75, so 64; 32 gives 127.5, so 128; 48
  // gives 191.25, so 191.
  EXPECT_EQ(im.At(-2, 6), (img::RGBA{64, 128, 191, 64}));
}

TEST(Canvas, FillsInScreenCoordinatesAndClips) {
  auto c = Canvas::Make({-50, 20, -40, 30});
  ASSERT_TRUE(c.has_value());
  // Only x from -45 to -41 and y from 25 to 29 lie on the canvas.
  c->Fill({-45, 25, -30, 40}, {10, 20, 30, 255});
  img::Image im = c->ToImage();
  EXPECT_EQ(im.Bounds(), (img::Rect{-50, 20, -40, 30}));
  EXPECT_EQ(im.At(-50, 20), (img::RGBA{0, 0, 0, 255})) << "a new canvas is opaque black";
  EXPECT_EQ(im.At(-46, 25), (img::RGBA{0, 0, 0, 255}));
  EXPECT_EQ(im.At(-45, 25), (img::RGBA{10, 20, 30, 255}));
  EXPECT_EQ(im.At(-41, 29), (img::RGBA{10, 20, 30, 255}));
  EXPECT_EQ(im.At(-45, 24), (img::RGBA{0, 0, 0, 255}));
  EXPECT_FALSE(Canvas::Make({0, 0, 0, 10}).has_value());
}

TEST(Canvas, FillRowsBlendsFromTopToBottom) {
  auto c = Canvas::Make({0, 0, 3, 5});
  ASSERT_TRUE(c.has_value());
  c->FillRows({0, 0, 3, 5}, {0, 100, 200, 255}, {200, 100, 0, 255});
  img::Image im = c->ToImage();
  EXPECT_EQ(im.At(1, 0), (img::RGBA{0, 100, 200, 255}));
  // Row 2 is halfway through the four steps between five rows, so each channel is the mean of its
  // two ends.
  EXPECT_EQ(im.At(1, 2), (img::RGBA{100, 100, 100, 255}));
  EXPECT_EQ(im.At(2, 4), (img::RGBA{200, 100, 0, 255}));
}

TEST(Canvas, SansTextIsGreyAntialiasedInsideItsInkAndClip) {
  ASSERT_TRUE(CheckSansFont().has_value()) << CheckSansFont().error().Message();
  auto c = Canvas::Make({100, 100, 300, 140});
  ASSERT_TRUE(c.has_value());
  // On white ground, a pixel whose red is below 255 counts as ink in the loop below.
  c->Fill(c->Bounds(), {255, 255, 255, 255});
  TextStyle style{14, false, {0, 0, 0, 255}};
  img::Rect clip{100, 100, 170, 140};
  auto box = c->Text("Henesys Market", 104, 110, style, clip);
  ASSERT_TRUE(box.has_value()) << box.error().Message();
  img::Image im = c->ToImage();
  EXPECT_FALSE(box->ink.Empty());
  int inked = 0;
  for (int y = 100; y < 140; ++y) {
    for (int x = 100; x < 300; ++x) {
      img::RGBA p = im.At(x, y);
      ASSERT_TRUE(p.r == p.g && p.g == p.b) << "colour fringe at " << x << "," << y;
      if (p.r == 255) continue;
      ++inked;
      ASSERT_TRUE(box->ink.Contains({x, y})) << x << "," << y << " is outside the ink box";
      ASSERT_TRUE(clip.Contains({x, y}));
    }
  }
  // Without this, the loop would also pass on a canvas with no text.
  EXPECT_GT(inked, 50);
  auto whole = c->Measure("Henesys Market", style);
  ASSERT_TRUE(whole.has_value());
  EXPECT_GT(whole->advance, clip.Dx()) << "the clip cut the text";
}

TEST(Canvas, RefusesABadTextSizeAndBrokenText) {
  auto c = Canvas::Make({0, 0, 10, 10});
  ASSERT_TRUE(c.has_value());
  EXPECT_FALSE(c->Measure("x", TextStyle{0}).has_value());
  EXPECT_FALSE(c->LineHeight(TextStyle{-3}).has_value());
  // The byte 0xff never occurs in valid UTF-8.
  EXPECT_FALSE(c->Text("Ellinia\xff", 0, 0, TextStyle{}, c->Bounds()).has_value());
}

}  // namespace
}  // namespace bd::testkit
