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
  PixPtr grey(pixCreate(257, 5, 8));
  ASSERT_NE(grey, nullptr);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 257; ++x) pixSetPixel(grey.get(), x, y, static_cast<l_uint32>((x * 7 + y * 31) % 256));
  }
  pixSetResolution(grey.get(), 300, 150);
  const uint64_t before = detail::StoredLines();
  PixPtr back = RoundTrip(grey.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(detail::StoredLines(), before + 1);
  l_int32 same = 0;
  ASSERT_EQ(pixEqual(grey.get(), back.get(), &same), 0);
  EXPECT_TRUE(same);
  EXPECT_EQ(pixGetDepth(back.get()), 8);
  EXPECT_EQ(pixGetXRes(back.get()), 300);
  EXPECT_EQ(pixGetYRes(back.get()), 150);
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
