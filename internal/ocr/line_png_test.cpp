// The program's own pixWriteMem, which Tesseract's line copies bind to.
#include "ocr/line_png.h"

#include "ocr/leptonica_testing.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <dlfcn.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace bd::ocr {
namespace {

struct PixFree {
  void operator()(Pix* p) const { pixDestroy(&p); }
};
using PixPtr = std::unique_ptr<Pix, PixFree>;

// RoundTrip writes pix as PNG the way Tesseract does and reads it back.
PixPtr RoundTrip(Pix* pix) {
  l_uint8* data = nullptr;
  size_t size = 0;
  if (pixWriteMem(&data, &size, pix, IFF_PNG) != 0) return nullptr;
  PixPtr back(pixReadMem(data, size));
  std::free(data);
  return back;
}

// Png is an encoded picture held in a vector.
using Png = std::vector<l_uint8>;

// Written encodes pix with the program's writer (nullptr-free: the writer
// must take it).
Png Written(Pix* pix) {
  l_uint8* data = nullptr;
  size_t size = 0;
  if (pixWriteMem(&data, &size, pix, IFF_PNG) != 0) return {};
  Png png(data, data + size);
  std::free(data);
  return png;
}

// LeptonicaRead decodes with Leptonica's own pixReadMem, the one the
// program's reader stands in front of.
PixPtr LeptonicaRead(const Png& png) {
  using Read = PIX* (*)(const l_uint8*, size_t);
  static const Read leptonica = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "pixReadMem"));
  if (leptonica == nullptr) return nullptr;
  return PixPtr(leptonica(png.data(), png.size()));
}

// ExpectSameDecode checks that the program's reader and Leptonica's give the
// same picture for png (or both none), down to what Leptonica keeps beside
// the pixels, and whether the program's reader took it itself.
void ExpectSameDecode(const Png& png, bool ours, const char* what) {
  const uint64_t before = detail::ReadLines();
  PixPtr mine(pixReadMem(png.data(), png.size()));
  EXPECT_EQ(detail::ReadLines(), before + (ours ? 1 : 0)) << what;
  PixPtr theirs = LeptonicaRead(png);
  ASSERT_EQ(mine == nullptr, theirs == nullptr) << what;
  if (mine == nullptr) return;
  ExpectSamePix(mine.get(), theirs.get(), what);
  // The bytes past a row's last pixel are not part of the picture, but a
  // reader that left them unset would hand Tesseract's scaler noise there.
  const int w = pixGetWidth(mine.get()), wpl = pixGetWpl(mine.get());
  const auto* bytes = reinterpret_cast<const l_uint32*>(pixGetData(mine.get()));
  for (int y = 0; y < pixGetHeight(mine.get()) && w % 4 != 0; ++y) {
    const l_uint32 last = bytes[static_cast<ptrdiff_t>(y) * wpl + wpl - 1];
    EXPECT_EQ(last & (0xffffffffu >> (8 * (w % 4))), 0u) << what << " row " << y;
  }
}

// Reseal recomputes every chunk's CRC after a test changed the bytes they
// cover, and first the Adler-32 of a one-block stored stream if asked.
void Reseal(Png& png, bool checksum = true) {
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t n = (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) | png[at + 3];
    l_uint8* data = png.data() + at + 8;
    if (checksum && std::memcmp(png.data() + at + 4, "IDAT", 4) == 0) {
      const size_t stored = data[3] | (size_t{data[4]} << 8);
      const auto adler = static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), data + 7, static_cast<uInt>(stored)));
      for (int i = 0; i < 4; ++i) data[7 + stored + i] = static_cast<l_uint8>(adler >> (24 - 8 * i));
    }
    const auto crc = static_cast<uint32_t>(crc32(0, png.data() + at + 4, static_cast<uInt>(n + 4)));
    for (int i = 0; i < 4; ++i) data[n + i] = static_cast<l_uint8>(crc >> (24 - 8 * i));
    at += 12 + n;
  }
}

// Every grey value in every column, a width that is no multiple of four and
// a resolution: the stored PNG decodes to the same picture, and the writer
// is the program's.
TEST(LinePng, AGreyPictureComesBackPixelForPixel) {
  // One pixel; a row that is no multiple of four; more rows than one stored
  // block holds (65,535 bytes), a block ending inside a row; with and
  // without a resolution.
  struct Case {
    int w, h, xres, yres;
  };
  const Case cases[] = {{1, 1, 0, 0}, {257, 5, 300, 150}, {300, 300, 72, 72}, {65535, 2, 0, 0}};
  for (const Case& c : cases) {
    PixPtr grey(pixCreate(c.w, c.h, 8));
    ASSERT_NE(grey, nullptr);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) pixSetPixel(grey.get(), x, y, static_cast<l_uint32>((x * 7 + y * 31) % 256));
    }
    pixSetResolution(grey.get(), c.xres, c.yres);
    const uint64_t before = detail::StoredLines();
    PixPtr back = RoundTrip(grey.get());
    ASSERT_NE(back, nullptr) << c.w << "x" << c.h;
    EXPECT_EQ(detail::StoredLines(), before + 1);
    l_int32 same = 0;
    ASSERT_EQ(pixEqual(grey.get(), back.get(), &same), 0);
    EXPECT_TRUE(same) << c.w << "x" << c.h;
    EXPECT_EQ(pixGetDepth(back.get()), 8);
    EXPECT_EQ(pixGetXRes(back.get()), c.xres);
    EXPECT_EQ(pixGetYRes(back.get()), c.yres);
  }
}

// Whatever the writer stores, the program reads itself, to the very picture
// Leptonica would read from the same bytes: sizes around a stored block's
// end and the words' edges, every grey value, and resolutions rounded from
// pixels per metre to pixels per inch as Leptonica rounds them.
TEST(LinePng, AStoredLineReadsAsLeptonicaReadsIt) {
  std::mt19937 random(20);
  struct Case {
    int w, h;
  };
  const Case cases[] = {{1, 1}, {2, 3}, {3, 1}, {5, 7}, {64, 20}, {257, 255}, {1664, 208}, {65534, 1}, {65535, 2}};
  for (const Case& c : cases) {
    PixPtr grey(pixCreate(c.w, c.h, 8));
    ASSERT_NE(grey, nullptr);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) pixSetPixel(grey.get(), x, y, random() % 256);
    }
    pixSetResolution(grey.get(), static_cast<l_int32>(random() % 1200), static_cast<l_int32>(random() % 1200));
    const Png png = Written(grey.get());
    ASSERT_FALSE(png.empty());
    ExpectSameDecode(png, true, "picture");
  }
  // Any pixels per metre, not only those the writer makes of whole inches.
  PixPtr dot(pixCreate(1, 1, 8));
  pixSetResolution(dot.get(), 300, 300);
  Png png = Written(dot.get());
  ASSERT_FALSE(png.empty());
  const size_t physical = 8 + 25 + 8;  // the pHYs chunk's data
  ASSERT_EQ(std::memcmp(png.data() + physical - 4, "pHYs", 4), 0);
  for (uint32_t perMetre = 1; perMetre < 60000; perMetre += 7) {
    for (int i = 0; i < 4; ++i) {
      png[physical + i] = static_cast<l_uint8>(perMetre >> (24 - 8 * i));
      png[physical + 4 + i] = static_cast<l_uint8>((perMetre * 3 + 1) >> (24 - 8 * i));
    }
    Reseal(png);
    const uint64_t before = detail::ReadLines();
    PixPtr mine(pixReadMem(png.data(), png.size()));
    PixPtr theirs = LeptonicaRead(png);
    ASSERT_TRUE(mine != nullptr && theirs != nullptr);
    ASSERT_EQ(detail::ReadLines(), before + 1);
    ASSERT_EQ(pixGetXRes(mine.get()), pixGetXRes(theirs.get())) << perMetre;
    ASSERT_EQ(pixGetYRes(mine.get()), pixGetYRes(theirs.get())) << perMetre * 3 + 1;
  }
}

// A PNG in any other form, or a damaged one, is Leptonica's to read or
// refuse: the program's reader neither takes it nor crashes on it.
TEST(LinePng, OtherOrDamagedPngsGoToLeptonica) {
  PixPtr grey(pixCreate(9, 4, 8));
  ASSERT_NE(grey, nullptr);
  for (int x = 0; x < 9; ++x) pixSetPixel(grey.get(), x, x % 4, 40 + 20 * x);
  pixSetResolution(grey.get(), 300, 300);
  const Png stored = Written(grey.get());
  ASSERT_FALSE(stored.empty());
  // Offsets: signature 8, IHDR 25, pHYs 21, then IDAT: length, type, zlib
  // header 2, block header 5, the rows (each a filter byte and 9 pixels).
  const size_t idat = 8 + 25 + 21;
  const size_t rows = idat + 8 + 2 + 5;

  struct Change {
    const char* what;
    void (*apply)(Png&);
  };
  const Change changes[] = {
      {"a pixel changed under the CRC", [](Png& p) { p[rows + 3] ^= 0x10; }},
      {"a pixel changed, CRC resealed but not the checksum",
       [](Png& p) {
         p[rows + 3] ^= 0x10;
         Reseal(p, false);
       }},
      {"a row with the Sub filter",
       [](Png& p) {
         p[rows + 10] = 1;
         Reseal(p);
       }},
      {"a 16-bit header", [](Png& p) {
         p[8 + 8 + 8] = 16;
         Reseal(p);
       }},
      {"bytes after IEND", [](Png& p) { p.push_back(0); }},
      {"cut inside IDAT", [](Png& p) { p.resize(rows + 7); }},
      {"cut inside the signature", [](Png& p) { p.resize(5); }},
      {"a block longer than the chunk",
       [](Png& p) {
         p[idat + 8 + 2 + 1] = 0xff;
         p[idat + 8 + 2 + 3] = 0x00;
         Reseal(p, false);
       }},
      {"a compressed block", [](Png& p) {
         p[idat + 8 + 2] = 0x03;
         Reseal(p);
       }},
  };
  for (const Change& c : changes) {
    Png png = stored;
    c.apply(png);
    ExpectSameDecode(png, false, c.what);
  }

  // Leptonica's own PNG of the same picture: filtered and compressed.
  using Write = l_ok (*)(l_uint8**, size_t*, PIX*, l_int32);
  const auto leptonica = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "pixWriteMem"));
  ASSERT_NE(leptonica, nullptr);
  l_uint8* data = nullptr;
  size_t size = 0;
  ASSERT_EQ(leptonica(&data, &size, grey.get(), IFF_PNG), 0);
  const Png compressed(data, data + size);
  std::free(data);
  ExpectSameDecode(compressed, false, "Leptonica's PNG");
  EXPECT_EQ(pixReadMem(nullptr, 0), nullptr);
}

// Pictures that are not plain grey go to Leptonica's own writer and still
// come back as they were.
TEST(LinePng, OtherPicturesGoToLeptonica) {
  PixPtr bits(pixCreate(70, 9, 1));
  ASSERT_NE(bits, nullptr);
  for (int x = 0; x < 70; x += 3) pixSetPixel(bits.get(), x, x % 9, 1);
  PixPtr labelled(pixCreate(20, 4, 8));
  ASSERT_NE(labelled, nullptr);
  pixSetPixel(labelled.get(), 3, 2, 200);
  pixSetText(labelled.get(), "a label");

  const uint64_t before = detail::StoredLines();
  for (Pix* p : {bits.get(), labelled.get()}) {
    PixPtr back = RoundTrip(p);
    ASSERT_NE(back, nullptr);
    l_int32 same = 0;
    ASSERT_EQ(pixEqual(p, back.get(), &same), 0);
    EXPECT_TRUE(same) << pixGetDepth(p);
  }
  EXPECT_EQ(detail::StoredLines(), before);

  l_uint8* data = nullptr;
  size_t size = 0;
  EXPECT_NE(pixWriteMem(&data, &size, nullptr, IFF_PNG), 0);
}

}  // namespace
}  // namespace bd::ocr
