/*
 * Encodes a small picture with libwebp and sends the bytes back through Decode, comparing exactly
 * for lossless data and within a tolerance for lossy. The failing inputs are made by cutting
 * encoded data short or by assembling an animated header by hand. Errors are matched by message,
 * so rewording those in the decoder means changing these tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdlib>
#include <string>

#include "img/codec.h"

namespace bd::img {
namespace {

using ::testing::StartsWith;

// A 4×3 picture: opaque colours on the top row, partial alpha below.
Image Sample() {
  Image im(Rect::XYWH(0, 0, 4, 3));
  im.Fill(im.Bounds(), {40, 80, 120, 255});
  im.Set(0, 0, {255, 0, 0, 255});
  im.Set(1, 0, {0, 255, 0, 255});
  im.Set(2, 1, {10, 20, 30, 100});
  im.Set(3, 2, {200, 100, 0, 30});
  return im;
}

// The encoder allocates the output and hands it over through the last argument, so it is copied
// into the string and then released with WebPFree.
template <class Encode>
std::string EncodeWith(const Image& im, Encode encode) {
  uint8_t* out = nullptr;
  size_t n = encode(im.Row(0), im.Width(), im.Height(), static_cast<int>(im.Stride()), &out);
  std::string s(reinterpret_cast<const char*>(out), n);
  WebPFree(out);
  return s;
}

std::string Lossless(const Image& im) { return EncodeWith(im, WebPEncodeLosslessRGBA); }
// The lambda fixes the quality at 95, which gives the lossy call the same parameters as the
// lossless one.
std::string Lossy(const Image& im) {
  return EncodeWith(im, [](const uint8_t* p, int w, int h, int stride, uint8_t** out) {
    return WebPEncodeRGBA(p, w, h, stride, 95, out);
  });
}

// Sample has no pixel with alpha 0: libwebp's simple lossless encoder may change the colour
// beneath such pixels, and the exact comparison would fail.
TEST(WebPTest, LosslessDecodesExactly) {
  Image im = Sample();
  std::string webp = Lossless(im);
  ASSERT_FALSE(webp.empty());
  Image back = Decode(webp).value();
  EXPECT_TRUE(back.SamePixels(im));
  EXPECT_EQ(back.Bounds(), Rect::XYWH(0, 0, 4, 3));
}

TEST(WebPTest, LossyKeepsAlphaAndApproximateColour) {
  Image im = Sample();
  std::string webp = Lossy(im);
  ASSERT_NE(webp.find("VP8X"), std::string::npos) << "alpha needs the extended header";
  Image back = Decode(webp).value();
  ASSERT_EQ(back.Bounds(), im.Bounds());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      RGBA want = im.At(x, y), got = back.At(x, y);
      EXPECT_EQ(got.a, want.a) << x << "," << y;  // alpha is stored losslessly by default
      // Lossy colour is stored at half resolution, so the pure red and green pixels smear into
      // each other; columns 0 and 1 are left out.
      if (want.a == 255 && x > 1) {
        EXPECT_NEAR(got.r, want.r, 24) << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 24) << x << "," << y;
        EXPECT_NEAR(got.b, want.b, 24) << x << "," << y;
      }
    }
  }
}

TEST(WebPTest, CutDataIsAnError) {
  std::string lossless = Lossless(Sample());
  std::string lossy = Lossy(Sample());
  // 25 bytes hold the 12-byte file header, a chunk header and five bytes of payload, just enough
  // for a lossless size; 12 bytes leave no chunk at all.
  const std::string cases[] = {lossless.substr(0, lossless.size() - 5),
                               lossless.substr(0, 25), lossy.substr(0, lossy.size() / 2),
                               lossy.substr(0, 12)};
  for (const auto& c : cases) {
    auto im = Decode(c);
    ASSERT_FALSE(im.has_value()) << c.size();
    EXPECT_THAT(im.error().Message(), StartsWith("img: WebP")) << c.size();
  }
}

TEST(WebPTest, AnimationIsRefused) {
  // An extended header with the animation flag and a 16×16 canvas.
  std::string vp8x = std::string("VP8X\x0a\0\0\0\x02\0\0\0\x0f\0\0\x0f\0\0", 18);
  std::string anim = std::string("ANIM\x06\0\0\0\0\0\0\0\0\0", 14);
  std::string body = "WEBP" + vp8x + anim;
  // The length is written as one byte and three zeros, so body must stay under 256 bytes; here it
  // is 4 + 18 + 14 = 36.
  std::string riff = "RIFF" + std::string(1, static_cast<char>(body.size())) +
                     std::string(3, '\0') + body;
  auto im = Decode(riff);
  ASSERT_FALSE(im.has_value());
  EXPECT_EQ(im.error().Message(), "img: animated WebP is not supported");
}

}  // namespace
}  // namespace bd::img
