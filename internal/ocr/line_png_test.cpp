// The program's own pixWriteMem, which Tesseract's line copies bind to.
#include "ocr/line_png.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <cstdlib>
#include <memory>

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
