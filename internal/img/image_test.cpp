/*
 * Checks on tiny pictures that views share pixels, clones do not, and views and fills stay inside
 * their bounds. Several tests write through one picture and read through another, so the value
 * read tells whether both use one buffer. Bounds that start away from (0,0) expose a mix-up of
 * coordinates and buffer offsets.
 */
#include "img/image.h"

#include <gtest/gtest.h>

namespace bd::img {
namespace {

constexpr RGBA kRed{255, 0, 0, 255};
constexpr RGBA kBlue{0, 0, 255, 255};

TEST(ImageTest, ViewSharesPixelsInParentCoordinates) {
  Image im(Rect::XYWH(10, 20, 4, 3));
  Image v = im.View(Rect::XYWH(11, 21, 2, 2));
  EXPECT_EQ(v.Bounds(), Rect::XYWH(11, 21, 2, 2));
  EXPECT_EQ(v.Stride(), im.Stride());

  // Offset (1,1) in the view is (2,2) in the parent; they meet only because the view steps rows by
  // the parent's 16 bytes.
  v.Set(12, 22, kRed);
  EXPECT_EQ(im.At(12, 22), kRed);
  im.Set(11, 21, kBlue);
  EXPECT_EQ(v.At(11, 21), kBlue);
}

TEST(ImageTest, ViewIsClippedToBounds) {
  Image im(Rect::XYWH(0, 0, 4, 4));
  EXPECT_EQ(im.View(Rect{2, 2, 10, 10}).Bounds(), (Rect{2, 2, 4, 4}));
  EXPECT_TRUE(im.View(Rect{5, 5, 8, 8}).Empty());
}

TEST(ImageTest, CloneIsIndependentAndWithOriginShares) {
  Image im(Rect::XYWH(0, 0, 2, 2));
  Image c = im.Clone();
  Image moved = im.WithOrigin({100, 50});
  // Written after both copies are made, so only a shared buffer can show it.
  im.Set(1, 1, kRed);

  EXPECT_EQ(c.At(1, 1), RGBA{});
  EXPECT_EQ(moved.Bounds(), Rect::XYWH(100, 50, 2, 2));
  EXPECT_EQ(moved.At(101, 51), kRed);
}

TEST(ImageTest, SamePixelsIgnoresOriginAndStride) {
  Image big(Rect::XYWH(0, 0, 5, 5));
  big.Fill(Rect::XYWH(1, 1, 2, 2), kRed);
  Image small(Rect::XYWH(7, 7, 2, 2));
  small.Fill(small.Bounds(), kRed);

  EXPECT_TRUE(big.View(Rect::XYWH(1, 1, 2, 2)).SamePixels(small));
  // Heights 3 and 2 differ, so no pixels are compared.
  EXPECT_FALSE(big.View(Rect::XYWH(1, 1, 2, 3)).SamePixels(small));
  small.Set(8, 8, kBlue);
  EXPECT_FALSE(big.View(Rect::XYWH(1, 1, 2, 2)).SamePixels(small));
}

TEST(ImageTest, FillIsClipped) {
  Image im(Rect::XYWH(0, 0, 3, 1));
  // The rectangle covers the whole parent; clipping to the view spares pixels 0 and 2.
  im.View(Rect::XYWH(1, 0, 1, 1)).Fill(Rect::XYWH(-5, -5, 50, 50), kRed);
  EXPECT_EQ(im.At(0, 0), RGBA{});
  EXPECT_EQ(im.At(1, 0), kRed);
  EXPECT_EQ(im.At(2, 0), RGBA{});
}

TEST(ImageTest, AdoptedPixelsAreRowMajorRGBA) {
  Image im(Rect::XYWH(0, 0, 2, 1), {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(im.At(1, 0), (RGBA{5, 6, 7, 8}));
}

TEST(GrayTest, ViewSharesAndFillIsClipped) {
  Gray g(Rect::XYWH(5, 5, 4, 2), 9);
  // Rows 5 to 9 are asked for, but the parent ends at 7, leaving a height of 2.
  Gray v = g.View(Rect::XYWH(6, 5, 2, 5));
  EXPECT_EQ(v.Bounds(), Rect::XYWH(6, 5, 2, 2));
  v.Fill(Rect::XYWH(0, 0, 100, 100), 200);

  EXPECT_EQ(g.At(5, 5), 9);
  EXPECT_EQ(g.At(6, 6), 200);
  EXPECT_EQ(g.At(7, 5), 200);
  EXPECT_EQ(g.At(8, 6), 9);
  EXPECT_TRUE(g.Clone().SamePixels(g));
  EXPECT_FALSE(v.SamePixels(g));
}

}  // namespace
}  // namespace bd::img
