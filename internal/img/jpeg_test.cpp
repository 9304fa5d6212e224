#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>
#include <string>

#include "base/files.h"
#include "img/codec.h"

namespace bd::img {
namespace {

using ::testing::HasSubstr;

enum class Kind { kColour, kGrey, kProgressive, kCMYK };

// Encode writes im as a JPEG with libjpeg's own encoder.
std::string Encode(const Image& im, Kind kind, int quality = 92) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(im.Width());
  c.image_height = static_cast<JDIMENSION>(im.Height());
  c.input_components = 4;
  c.in_color_space = kind == Kind::kCMYK ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_set_defaults(&c);
  if (kind == Kind::kGrey) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
  if (kind == Kind::kProgressive) jpeg_simple_progression(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = im.Row(static_cast<int>(c.next_scanline));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string s(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return s;
}

// Blocks of flat colour, 16 pixels wide: JPEG keeps them within a few levels.
Image Blocks(int w, int h) {
  Image im(Rect::XYWH(0, 0, w, h));
  const RGBA colours[] = {{200, 40, 40, 255}, {40, 160, 60, 255}, {30, 60, 200, 255}, {240, 220, 90, 255}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) im.Set(x, y, colours[(x / 16 + y / 16) % 4]);
  }
  return im;
}

// MeanError is the mean absolute difference of the colour channels.
double MeanError(const Image& a, const Image& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const RGBA p = a.At(x, y), q = b.At(x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  }
  return sum / (3.0 * a.Width() * a.Height());
}

bool Opaque(const Image& im) {
  for (int y = 0; y < im.Height(); ++y) {
    for (int x = 0; x < im.Width(); ++x) {
      if (im.At(x, y).a != 255) return false;
    }
  }
  return true;
}

// A screenshot of the game's status bar, as a player would share it: written
// from testdata/frames/statusbar-1366x768.png by libjpeg at quality 90.
TEST(JPEGTest, ReadsAScreenshot) {
  const std::string jpeg = ReadFile(BD_TESTDATA "/statusbar.jpg", 1 << 20).value();
  const Image png = DecodeFile(BD_SOURCE_ROOT "/testdata/frames/statusbar-1366x768.png").value();
  auto im = Decode(jpeg);
  ASSERT_TRUE(im.has_value()) << im.error().Message();
  ASSERT_EQ(im->Bounds(), png.Bounds());
  EXPECT_TRUE(Opaque(*im));
  EXPECT_LT(MeanError(*im, png), 2.5);
}

TEST(JPEGTest, ReadsColourGreyAndProgressive) {
  const Image blocks = Blocks(64, 48);
  struct Case {
    const char* name;
    Kind kind;
    double within;
  };
  const Case cases[] = {
      {"colour", Kind::kColour, 8},  // the colours' edges blur with the halved chroma
      {"progressive", Kind::kProgressive, 8},
      {"grey", Kind::kGrey, 255},  // the colours become their luma: checked below
  };
  for (const Case& c : cases) {
    auto im = Decode(Encode(blocks, c.kind));
    ASSERT_TRUE(im.has_value()) << c.name << ": " << im.error().Message();
    EXPECT_EQ(im->Bounds(), blocks.Bounds()) << c.name;
    EXPECT_TRUE(Opaque(*im)) << c.name;
    EXPECT_LT(MeanError(*im, blocks), c.within) << c.name;
    if (c.kind != Kind::kGrey) {
      const RGBA p = im->At(4, 4);  // inside the red block: the channels in their order
      EXPECT_NEAR(p.r, 200, 12) << c.name;
      EXPECT_NEAR(p.g, 40, 12) << c.name;
      EXPECT_NEAR(p.b, 40, 12) << c.name;
    }
    if (c.kind == Kind::kGrey) {
      const RGBA p = im->At(20, 4);  // the green block: luma about 114
      EXPECT_EQ(p.r, p.g);
      EXPECT_EQ(p.g, p.b);
      EXPECT_NEAR(p.g, 114, 4);
    }
  }
}

// A file cut anywhere is an error, never a picture filled grey past the cut.
TEST(JPEGTest, TruncatedFilesAreErrors) {
  const std::string whole = Encode(Blocks(64, 48), Kind::kColour);
  const std::string progressive = Encode(Blocks(64, 48), Kind::kProgressive);
  struct Case {
    const char* name;
    std::string data;
    std::string why;
  };
  const Case cases[] = {
      {"SOI only", whole.substr(0, 3), "img: JPEG is cut short before its frame header"},
      {"before the frame header", whole.substr(0, 40), "img: JPEG is cut short before its frame header"},
      {"half the data", whole.substr(0, whole.size() / 2), "img: JPEG: Premature end of JPEG file"},
      {"without its end marker", whole.substr(0, whole.size() - 2), "img: JPEG: Premature end of JPEG file"},
      {"progressive, half its scans", progressive.substr(0, progressive.size() / 2),
       "img: JPEG: Premature end of JPEG file"},
  };
  for (const Case& c : cases) {
    auto im = Decode(c.data);
    ASSERT_FALSE(im.has_value()) << c.name;
    EXPECT_EQ(im.error().Message(), c.why) << c.name;
  }
}

// A header announcing a huge picture, with nothing behind it: refused from
// the header, before libjpeg sees the data.
TEST(JPEGTest, BombIsRefusedFromItsHeader) {
  auto sof = [](int w, int h) {
    std::string s = "\xFF\xD8\xFF\xE0";
    s += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);  // an APP0 segment first
    s += std::string("\xFF\xC0\x00\x11\x08", 5);
    s += {static_cast<char>(h >> 8), static_cast<char>(h), static_cast<char>(w >> 8), static_cast<char>(w)};
    s += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return s + "\xFF\xD9";
  };
  struct Case {
    const char* name;
    std::string data;
    int64_t limit;
    std::string why;
  };
  const Case cases[] = {
      {"over the limit", sof(65000, 65000), kDefaultMaxPixels,
       "img: picture of 65000x65000 is over the 40000000-pixel limit"},
      {"over a lower limit", sof(2000, 1000), 1'000'000, "img: picture of 2000x1000 is over the 1000000-pixel limit"},
      {"no pixels", sof(640, 0), kDefaultMaxPixels, "img: picture of 640x0 has no pixels"},
      {"a side too long", sof(40000, 2), INT64_MAX, "img: picture of 40000x2 has a side over 32768 pixels"},
  };
  for (const Case& c : cases) {
    auto im = Decode(c.data, {.maxPixels = c.limit});
    ASSERT_FALSE(im.has_value()) << c.name;
    EXPECT_EQ(im.error().Message(), c.why) << c.name;
  }
  // Within the limit the same header reaches libjpeg, which finds no data.
  auto small = Decode(sof(16, 16));
  ASSERT_FALSE(small.has_value());
  EXPECT_THAT(small.error().Message(), HasSubstr("img: JPEG: "));
}

TEST(JPEGTest, DamagedHeadersAndUnsupportedColoursAreErrors) {
  const std::string whole = Encode(Blocks(32, 32), Kind::kColour);
  std::string noMarker = whole;
  noMarker[2] = 0x00;  // the byte after SOI must start a marker
  std::string cmyk = Encode(Blocks(32, 32), Kind::kCMYK);

  auto broken = Decode(std::string("\xFF\xD8\xFF", 3) + std::string("\xDA\x00\x08", 3) + std::string(8, '\0'));
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().Message(), "img: JPEG has no frame header before its data");

  auto unknown = Decode(noMarker);
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().Message(), "img: unknown picture format");

  auto four = Decode(cmyk);
  ASSERT_FALSE(four.has_value());
  EXPECT_THAT(four.error().Message(), HasSubstr("img: JPEG: "));
}

}  // namespace
}  // namespace bd::img
