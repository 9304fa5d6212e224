/*
 * Checks the picture codec from outside: files go into Decode or DecodeFile, and the pixels or the
 * error text that come back are compared. Small helpers assemble PNG, GIF and WebP bytes by hand,
 * so a test can state a header or a storage layout that EncodePNG would not write. Many refusals
 * are compared with the whole message, so rewording an error in the codec breaks these tests. The
 * tests that touch the disk share a fixture that gives them a scratch directory.
 */
#include "img/codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/files.h"

namespace bd::img {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// PNG stores numbers with the highest byte first: 10000 is 0x2710 and becomes 00 00 27 10. The
// braces list characters, so zero bytes are kept instead of ending the string.
std::string BE32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Keeps the low 16 bits and drops the rest, which lets LE24 and LE32 build on it. The braces make
// a string of two characters, not a count and a fill character. 10000 becomes 10 27.
std::string LE16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string LE24(uint32_t v) { return LE16(v) + static_cast<char>(v >> 16); }
std::string LE32(uint32_t v) { return LE16(v) + LE16(v >> 16); }

// A PNG chunk with its CRC.
std::string Chunk(std::string_view type, std::string_view data) {
  // The CRC covers the type and the data but not the length, so these two are joined before it is
  // computed.
  std::string body = std::string(type) + std::string(data);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
  return BE32(data.size()) + body + BE32(crc);
}

std::string Deflate(std::string_view raw) {
  // compress reads n as the room available and sets it to the bytes written, so the buffer starts
  // at the worst-case size and is trimmed afterwards.
  uLongf n = compressBound(raw.size());
  std::string out(n, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
           raw.size());
  out.resize(n);
  return out;
}

const std::string kPNGSignature("\x89PNG\r\n\x1a\n", 8);

// The closing zeros select the standard compression and filter methods and no interlacing. In a
// file, 8 bytes of signature, 4 of length, 4 of type and 8 of width and height come before the bit
// depth, which puts it at byte 24 and the colour type at byte 25.
std::string IHDR(uint32_t w, uint32_t h, int depth, int colourType) {
  return Chunk("IHDR", BE32(w) + BE32(h) + std::string{static_cast<char>(depth),
                                                       static_cast<char>(colourType), 0, 0, 0});
}

// A PNG built by hand: rows are raw scanlines without the filter byte;
// extra chunks go between IHDR and IDAT.
std::string HandPNG(uint32_t w, uint32_t h, int depth, int colourType,
                    const std::vector<std::string>& rows, const std::string& extra = "") {
  std::string raw;
  // Filter type 0 means the scanline is stored unchanged. Neither the number of rows nor their
  // length is compared with w and h, so a caller can make a file whose data disagrees with its
  // header.
  for (const auto& r : rows) raw += '\0' + r;
  return kPNGSignature + IHDR(w, h, depth, colourType) + extra + Chunk("IDAT", Deflate(raw)) +
         Chunk("IEND", "");
}

// Taking ints lets callers list values above 127 without casts, and zeros stay in the result,
// which a plain string literal would cut at.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

// Reads row by row from the picture's own origin, so the list carries neither origin nor shape. A
// 3x2 and a 2x3 picture can give equal lists; compare Bounds too where the shape matters.
std::vector<RGBA> Pixels(const Image& im) {
  std::vector<RGBA> v;
  for (int y = im.Bounds().y0; y < im.Bounds().y1; ++y)
    for (int x = im.Bounds().x0; x < im.Bounds().x1; ++x) v.push_back(im.At(x, y));
  return v;
}

TEST(PNGTest, RoundTripKeepsColourAndAlpha) {
  Image im(Rect::XYWH(0, 0, 3, 2));
  im.Set(0, 0, {255, 0, 0, 255});
  im.Set(1, 0, {0, 255, 0, 128});
  im.Set(2, 0, {0, 0, 255, 1});
  im.Set(0, 1, {10, 20, 30, 0});  // colour under zero alpha is kept too
  im.Set(1, 1, {255, 255, 255, 255});

  std::string png = EncodePNG(im).value();
  ASSERT_EQ(png.substr(0, 8), kPNGSignature);
  EXPECT_EQ(png[25], 6) << "colour type RGBA";
  Image back = Decode(png).value();
  EXPECT_EQ(back.Bounds(), im.Bounds());
  EXPECT_EQ(Pixels(back), Pixels(im));
}

TEST(PNGTest, GrayRoundTrip) {
  Gray g(Rect::XYWH(0, 0, 4, 2));
  // The first row is 0, 80, 160, 240 and the second 255, 254, 253, 252, so the values fit a byte
  // and no two are the same.
  for (int x = 0; x < 4; ++x) {
    g.Set(x, 0, static_cast<uint8_t>(x * 80));
    g.Set(x, 1, static_cast<uint8_t>(255 - x));
  }
  std::string png = EncodePNG(g).value();
  EXPECT_EQ(png[24], 8) << "bit depth";
  EXPECT_EQ(png[25], 0) << "colour type gray";
  Image back = Decode(png).value();
  ASSERT_EQ(back.Bounds(), g.Bounds());
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint8_t v = g.At(x, y);
      EXPECT_EQ(back.At(x, y), (RGBA{v, v, v, 255})) << x << "," << y;
    }
  }
}

TEST(PNGTest, EncodesOnlyTheViewOfAPictureWithOffsetOrigin) {
  Image parent(Rect::XYWH(100, 200, 6, 5));
  parent.Fill(parent.Bounds(), {9, 9, 9, 255});
  // A view keeps the parent's coordinates, so (104,202) below is its bottom right pixel. An
  // encoder that took rows to be adjacent in memory would pick up the parent's 9,9,9 pixels.
  Image view = parent.View(Rect::XYWH(102, 201, 3, 2));
  view.Fill(view.Bounds(), {1, 2, 3, 4});
  view.Set(104, 202, {50, 60, 70, 80});
  // Guards the test itself: if the view's rows were packed, the encoder's use of the stride would
  // go untested.
  ASSERT_GT(view.Stride(), 4 * view.Width());

  Image back = Decode(EncodePNG(view).value()).value();
  EXPECT_EQ(back.Bounds(), Rect::XYWH(0, 0, 3, 2));
  // SamePixels has to disregard the origin here, as back starts at (0,0) and view at (102,201).
  EXPECT_TRUE(back.SamePixels(view));

  // The same for gray, with a negative origin: the view covers x -3 to -2 and y 10 to 11, so
  // (-2,11) is the fourth pixel in the list.
  Gray gparent(Rect::XYWH(-4, 9, 5, 3), 7);
  Gray gview = gparent.View(Rect::XYWH(-3, 10, 2, 2));
  gview.Set(-2, 11, 99);
  Image gback = Decode(EncodePNG(gview).value()).value();
  EXPECT_EQ(Pixels(gback), (std::vector<RGBA>{{7, 7, 7, 255}, {7, 7, 7, 255}, {7, 7, 7, 255},
                                               {99, 99, 99, 255}}));
}

// Stored layouts other than 8-bit RGBA all come out as RGBA with the values
// as stored: no gamma applied, 16 bits scaled, palettes and tRNS expanded.
TEST(PNGTest, DecodesStoredLayouts) {
  struct Case {
    const char* name;
    std::string png;
    std::vector<RGBA> want;
  };
  // In the palette case tRNS has two entries for three colours, so the third stays opaque. The
  // 16-bit sample 0x8080 is 128 * 257 and scales to exactly 128. In the 1-bit case the leftmost
  // pixel is the top bit: 101 gives white, black, white, and the other five bits are padding. A
  // gAMA of 100000 means gamma 1.0; applying it would change 128, 64, 32.
  const Case cases[] = {
      {"palette with tRNS",
       HandPNG(3, 1, 8, 3, {Bytes({0, 1, 2})},
               Chunk("PLTE", Bytes({10, 20, 30, 40, 50, 60, 70, 80, 90})) +
                   Chunk("tRNS", Bytes({0, 128}))),
       {{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 255}}},
      {"16-bit gray", HandPNG(2, 1, 16, 0, {Bytes({0x80, 0x80, 0xff, 0xff})}),
       {{128, 128, 128, 255}, {255, 255, 255, 255}}},
      {"gray with alpha", HandPNG(2, 1, 8, 4, {Bytes({30, 0, 200, 77})}),
       {{30, 30, 30, 0}, {200, 200, 200, 77}}},
      {"1-bit gray", HandPNG(3, 1, 1, 0, {Bytes({0b10100000})}),
       {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"RGB with linear gAMA",
       HandPNG(1, 1, 8, 2, {Bytes({128, 64, 32})}, Chunk("gAMA", BE32(100000))),
       {{128, 64, 32, 255}}},
  };
  for (const auto& c : cases) {
    auto im = Decode(c.png);
    // The message is evaluated just when the assertion fails, so error() is not called on a result
    // that holds a picture.
    ASSERT_TRUE(im.has_value()) << c.name << ": " << im.error().Message();
    EXPECT_EQ(Pixels(*im), c.want) << c.name;
  }
}

TEST(PNGTest, CorruptDataIsAnError) {
  const std::string good = HandPNG(4, 4, 8, 0, std::vector<std::string>(4, std::string(4, 'x')));
  auto idat = good.find("IDAT");
  ASSERT_NE(idat, std::string::npos);

  // XOR with a nonzero value is sure to change the byte, whatever the CRC happens to be.
  std::string badCRC = good;
  badCRC[good.find("IEND") - 5] ^= 0x55;  // last byte of IDAT's CRC, before IEND's length
  // 78 9c is a valid zlib header; the low bits of the 0xff after it select block type 3, which
  // deflate reserves. Chunk still computes a matching CRC, so the failure has to come from the
  // inflater.
  std::string badZlib = kPNGSignature + IHDR(4, 4, 8, 0) +
                        Chunk("IDAT", Bytes({0x78, 0x9c, 0xff, 0xff, 0xff, 0xff, 0x00})) +
                        Chunk("IEND", "");
  std::string shortRows =
      HandPNG(4, 4, 8, 0, std::vector<std::string>(2, std::string(4, 'x')));
  std::string noIHDR = kPNGSignature + Chunk("IDAT", Deflate("abc")) + Chunk("IHDR", "");

  struct Case {
    const char* name;
    std::string data;
    const char* why;
  };
  // Cutting at 20 keeps the signature, the chunk's length and type, and the width. Cutting at idat
  // + 10 keeps the type and six bytes of compressed data.
  const Case cases[] = {
      {"cut inside IDAT", good.substr(0, idat + 10), "cut short"},
      {"cut after signature", good.substr(0, 8), "cut short"},
      {"cut inside IHDR", good.substr(0, 20), "cut short"},
      {"wrong CRC", badCRC, "CRC error"},
      {"broken zlib stream", badZlib, "invalid block type"},
      {"too few rows", shortRows, "Not enough image data"},
      {"first chunk not IHDR", noIHDR, "IHDR"},
  };
  // A zero side is refused before libpng sees the file: see
  // EmptyAndOverlongPicturesAreRefusedFromTheHeader.
  for (const auto& c : cases) {
    auto im = Decode(c.data);
    ASSERT_FALSE(im.has_value()) << c.name;
    EXPECT_THAT(im.error().Message(), StartsWith("img: PNG")) << c.name;
    // Some of these fragments, such as "invalid block type", are the libraries' own wording, so a
    // library that phrases them differently fails here even if it still refuses the file.
    EXPECT_THAT(im.error().Message(), HasSubstr(c.why)) << c.name;
  }
  // The undamaged file must decode; otherwise the refusals above could be due to HandPNG.
  EXPECT_TRUE(Decode(good).has_value());
}

TEST(DecodeTest, UnknownInputIsRefused) {
  // The standard fixes this generator's sequence for a given seed, so the noise is the same on
  // every run and cannot start with a known signature by chance.
  std::mt19937 rng(7);
  std::string noise(1000, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  // Several inputs are near misses: a GIF signature cut after four bytes, a RIFF container of
  // another type, and a PNG signature wrong in its fourth byte.
  const std::string inputs[] = {"", noise, "GIF8", "RIFF1234WEBX", std::string("\x89PNX", 4),
                                "<html>not a picture</html>"};
  for (const auto& in : inputs) {
    auto im = Decode(in);
    ASSERT_FALSE(im.has_value());
    EXPECT_EQ(im.error().Message(), "img: unknown picture format");
  }
}

// Headers that announce a huge picture, with no pixel data behind them: only
// a check made from the header can report the limit.
TEST(DecodeTest, OversizedHeadersAreRefusedBeforeDecoding) {
  const std::string gifScreen = "GIF89a" + LE16(10000) + LE16(10000) + Bytes({0, 0, 0});
  // An 8x8 screen passes the first size check, so the refusal has to come from the check on the
  // frame's own size.
  const std::string smallScreen = "GIF89a" + LE16(8) + LE16(8) + Bytes({0, 0, 0});
  // The RIFF size counts the four letters WEBP as well as the chunks, but not itself or the word
  // RIFF.
  auto riff = [](const std::string& chunks) {
    return "RIFF" + LE32(4 + chunks.size()) + "WEBP" + chunks;
  };
  auto webpChunk = [](std::string_view type, const std::string& data) {
    return std::string(type) + LE32(data.size()) + data;
  };
  // The extended header stores each side less one, in 24 bits, so 9999 states 10000.
  const std::string vp8x = webpChunk("VP8X", Bytes({0, 0, 0, 0}) + LE24(9999) + LE24(9999));
  // Lossless WebP packs both sides, less one, into 14 bits each: the width in the low bits and the
  // height above it. 9999 is below 16384, so the two do not overlap.
  const std::string vp8l =
      webpChunk("VP8L", Bytes({0x2f}) + LE32(9999 | 9999u << 14) + std::string(20, '\0'));
  // Lossy WebP states the sides as they are, so 10000 is written here and not 9999.
  const std::string vp8 = webpChunk(
      "VP8 ", Bytes({0x10, 0x02, 0x00, 0x9d, 0x01, 0x2a}) + LE16(10000) + LE16(10000) +
                  std::string(20, '\0'));
  const std::string want = "img: picture of 10000x10000 is over the 40000000-pixel limit";

  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"PNG IHDR", kPNGSignature + IHDR(10000, 10000, 8, 6) + Chunk("IEND", "")},
      {"GIF screen", gifScreen + ";"},
      {"GIF frame", smallScreen + "," + LE16(0) + LE16(0) + LE16(10000) + LE16(10000) +
                        Bytes({0, 2, 0}) + ";"},
      {"WebP extended canvas", riff(vp8x)},
      {"WebP lossless", riff(vp8l)},
      {"WebP lossy", riff(vp8)},
  };
  for (const auto& c : cases) {
    auto im = Decode(c.data);
    ASSERT_FALSE(im.has_value()) << c.name;
    EXPECT_EQ(im.error().Message(), want) << c.name;
  }
  // Index 2 is the "GIF frame" case; a case inserted before it shifts this.
  auto frames = DecodeGIFFrames(cases[2].data);
  ASSERT_FALSE(frames.has_value());
  EXPECT_EQ(frames.error().Message(), want);
}

// Pictures with no pixels, or a side far longer than any picture this program
// reads, are refused from the header in every format, whatever the pixel
// limit says: a zero side once let a PNG size its row table by the other side.
TEST(DecodeTest, EmptyAndOverlongPicturesAreRefusedFromTheHeader) {
  auto riff = [](const std::string& chunk) { return "RIFF" + LE32(4 + chunk.size()) + "WEBP" + chunk; };
  auto vp8 = [&](uint32_t w, uint32_t h) {
    std::string data = Bytes({0x10, 0x02, 0x00, 0x9d, 0x01, 0x2a}) + LE16(w) + LE16(h) + std::string(20, '\0');
    return riff("VP8 " + LE32(data.size()) + data);
  };
  // With sides stored less one, this header cannot state zero, and w - 1 would wrap for w = 0.
  // Pass at least 1.
  auto vp8x = [&](uint32_t w, uint32_t h) {
    std::string data = Bytes({0, 0, 0, 0}) + LE24(w - 1) + LE24(h - 1);
    return riff("VP8X" + LE32(data.size()) + data);
  };
  auto gifScreen = [](uint32_t w, uint32_t h) { return "GIF89a" + LE16(w) + LE16(h) + Bytes({0, 0, 0}) + ";"; };
  // A whole, valid picture one pixel wide: its pixel count is harmless.
  const std::string tallPNG = EncodePNG(Image(Rect::XYWH(0, 0, 1, 40000))).value();

  struct Case {
    const char* name;
    std::string data;
    std::string why;
  };
  // "0x536870911" is width 0 by height 536870911, not a hexadecimal number. That case also has an
  // overlong side, so it fixes that a missing side is reported first.
  const Case cases[] = {
      {"PNG 0 wide", kPNGSignature + IHDR(0, 536870911, 8, 6) + Chunk("IEND", ""),
       "img: picture of 0x536870911 has no pixels"},
      {"PNG 0 wide with its rows", HandPNG(0, 1, 8, 0, {""}), "img: picture of 0x1 has no pixels"},
      {"PNG 0 high", kPNGSignature + IHDR(7, 0, 8, 6) + Chunk("IEND", ""), "img: picture of 7x0 has no pixels"},
      {"PNG one pixel wide, 40000 high", tallPNG, "img: picture of 1x40000 has a side over 32768 pixels"},
      {"GIF screen 0 wide", gifScreen(0, 9), "img: picture of 0x9 has no pixels"},
      {"GIF screen 40000 wide", gifScreen(40000, 1), "img: picture of 40000x1 has a side over 32768 pixels"},
      {"WebP lossy 0 wide", vp8(0, 100), "img: picture of 0x100 has no pixels"},
      {"WebP canvas 40000 wide", vp8x(40000, 1), "img: picture of 40000x1 has a side over 32768 pixels"},
  };
  for (const auto& c : cases) {
    // The largest possible limit takes the pixel count out of play, leaving the checks on the
    // sides.
    auto im = Decode(c.data, {.maxPixels = INT64_MAX});
    ASSERT_FALSE(im.has_value()) << c.name;
    EXPECT_EQ(im.error().Message(), c.why) << c.name;
  }
}

TEST(DecodeTest, LimitIsInclusive) {
  Image im(Rect::XYWH(0, 0, 4, 4));
  std::string png = EncodePNG(im).value();
  // The picture has 4 * 4 = 16 pixels: a limit of 16 accepts it and 15 does not.
  EXPECT_TRUE(Decode(png, {.maxPixels = 16}).has_value());
  auto refused = Decode(png, {.maxPixels = 15});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().Message(), "img: picture of 4x4 is over the 15-pixel limit");

  // The largest sizes a PNG header can state, with a limit that would allow
  // the product if it were computed with wrap-around.
  std::string huge = kPNGSignature + IHDR(0xffffffff, 0xffffffff, 8, 6) + Chunk("IEND", "");
  auto h = Decode(huge, {.maxPixels = INT64_MAX});
  ASSERT_FALSE(h.has_value());
  EXPECT_EQ(h.error().Message(),
            "img: picture of 4294967295x4294967295 is over the 9223372036854775807-pixel limit");
}

TEST(PNGTest, EmptyPictureCannotBeEncoded) {
  EXPECT_FALSE(EncodePNG(Image()).has_value());
  EXPECT_FALSE(EncodePNG(Gray()).has_value());
}

// Gives each test an empty directory of its own and removes it afterwards, also when an assertion
// ends the test early.
class PNGFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("img_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The seed can be the same in two runs, so files left by a run that did not reach TearDown are
    // cleared first. Removing a missing directory is not an error.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Directory order is unspecified, so compare the result without regard to order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(PathUtf8(e.path().filename()));
    return names;
  }

  std::filesystem::path dir_;
};

TEST_F(PNGFileTest, WriteReplacesWholeFileAndLeavesNoTemporary) {
  auto path = dir_ / "shot.png";
  // The temporary stream closes at the end of the statement, so the old contents are on disk
  // before WritePNG replaces them.
  std::ofstream(path) << "old contents";
  Image im(Rect::XYWH(3, 3, 2, 2));
  im.Fill(im.Bounds(), {1, 2, 3, 200});
  ASSERT_TRUE(WritePNG(path, im).has_value());
  Gray g(Rect::XYWH(0, 0, 2, 1), 42);
  ASSERT_TRUE(WritePNG(dir_ / "gray.png", g).has_value());

  // The match is exact, so a temporary file left behind would show up as an extra name.
  EXPECT_THAT(Names(), ::testing::UnorderedElementsAre("shot.png", "gray.png"));
  EXPECT_TRUE(DecodeFile(path).value().SamePixels(im));
  EXPECT_EQ(DecodeFile(dir_ / "gray.png").value().At(1, 0), (RGBA{42, 42, 42, 255}));
}

TEST_F(PNGFileTest, FileErrorsNameThePath) {
  Image im(Rect::XYWH(0, 0, 1, 1));
  // The parent directory does not exist, and WritePNG is expected to fail rather than create it.
  auto w = WritePNG(dir_ / "missing" / "a.png", im);
  ASSERT_FALSE(w.has_value());
  EXPECT_THAT(w.error().Message(), HasSubstr("a.png"));

  auto r = DecodeFile(dir_ / "nothing.png");
  ASSERT_FALSE(r.has_value());
  EXPECT_THAT(r.error().Message(), HasSubstr("nothing.png"));
  // Adding the path must not hide the cause: callers can still tell a missing file from other
  // failures.
  EXPECT_TRUE(r.error().Is(ErrNotExist()));

  std::ofstream(dir_ / "text.png") << "hello";
  auto t = DecodeFile(dir_ / "text.png");
  ASSERT_FALSE(t.has_value());
  EXPECT_THAT(t.error().Message(), HasSubstr("text.png: img: unknown picture format"));
}

}  // namespace
}  // namespace bd::img
