// The kept reads: what tells two pictures apart, and which read goes first.
#include "scanner/read_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace bd::scanner::detail {
namespace {

// A white picture with one black box; the box's right and bottom edges are exclusive.
img::Gray Inked(int w, int h, img::Rect ink) {
  img::Gray g(img::Rect{0, 0, w, h}, 255);
  g.Fill(ink, 0);
  return g;
}

TEST(KeyOf, TellsPicturesApartByPixelsSizeAndMode) {
  const img::Gray pic = Inked(40, 20, {5, 5, 9, 15});
  const PictureKey key = KeyOf(pic, ocr::Mode::kWords);
  EXPECT_EQ(KeyOf(pic.Clone(), ocr::Mode::kWords), key);

  img::Gray onePixel = pic.Clone();
  // The smallest change, 255 to 254, in the very last pixel: a digest that left out the last row
  // or column would miss it.
  onePixel.Set(39, 19, 254);
  // The same bytes in rows of another width.
  const img::Gray reshaped = Inked(20, 40, {5, 5, 9, 15});
  img::Gray sameRowsOtherWidth(img::Rect{0, 0, 20, 40}, 255);
  // Copies pixel i of one reading order to pixel i of the other: i = 45 goes from (5, 1) to (5,
  // 2). Both pictures then give the same 800 bytes, and only the hashed width and height tell them
  // apart.
  for (int i = 0; i < 40 * 20; ++i) sameRowsOtherWidth.Set(i % 20, i / 20, pic.At(i % 40, i / 40));
  const struct {
    const char* what;
    PictureKey other;
  } cases[] = {
      {"one pixel", KeyOf(onePixel, ocr::Mode::kWords)},
      {"another mode", KeyOf(pic, ocr::Mode::kNumbers)},
      {"another shape", KeyOf(reshaped, ocr::Mode::kWords)},
      {"the same bytes in narrower rows", KeyOf(sameRowsOtherWidth, ocr::Mode::kWords)},
  };
  for (const auto& c : cases) EXPECT_NE(c.other, key) << c.what;
}

// The view is 30 x 20 pixels out of rows 100 wide. Neither its place in the wide picture nor the
// pixels around it may enter the key.
TEST(KeyOf, AViewKeysAsACopyOfItsPixels) {
  const img::Gray wide = Inked(100, 30, {20, 10, 30, 20});
  const img::Gray view = wide.View({15, 5, 45, 25});
  img::Gray copy(img::Rect{0, 0, 30, 20}, 255);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) copy.Set(x, y, wide.At(x + 15, y + 5));
  }
  EXPECT_EQ(KeyOf(view, ocr::Mode::kLine), KeyOf(copy, ocr::Mode::kLine));
}

// Draws a bar in column n % 10 that is n / 10 + 1 pixels tall, so 42 is column 2, five tall. Keys
// differ for n from 0 to 99; beyond that the bar would leave the picture.
PictureKey Key(int n) { return KeyOf(Inked(10, 10, {n % 10, 0, n % 10 + 1, n / 10 + 1}), ocr::Mode::kWords); }

TEST(ReadCache, KeepsTheMostRecentlyUsedReads) {
  ReadCache kept(2);
  EXPECT_FALSE(kept.Find(Key(1)).has_value());
  kept.Put(Key(1), {"one", 91});
  kept.Put(Key(2), {"two", 92});
  ASSERT_TRUE(kept.Find(Key(1)).has_value());  // 1 is now the most recent
  kept.Put(Key(3), {"three", 93});             // so 2 goes
  EXPECT_EQ(kept.Size(), 2u);
  EXPECT_FALSE(kept.Find(Key(2)).has_value());
  auto one = kept.Find(Key(1));
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->text, "one");
  EXPECT_EQ(one->confidence, 91);
  ASSERT_TRUE(kept.Find(Key(3)).has_value());

  // A key put again is replaced in place, not kept twice.
  kept.Put(Key(3), {"three again", 80});
  EXPECT_EQ(kept.Size(), 2u);
  EXPECT_EQ(kept.Find(Key(3))->text, "three again");
  EXPECT_TRUE(kept.Find(Key(1)).has_value());

  kept.Clear();
  EXPECT_EQ(kept.Size(), 0u);
  EXPECT_FALSE(kept.Find(Key(1)).has_value());
}

// Of 90 reads put in order, 0 to 39 are pushed out and 40 to 89 stay. The lookups change the order
// of use but drop nothing, so checking one key does not disturb the next.
TEST(ReadCache, NeverHoldsMoreThanItsCapacity) {
  ReadCache kept(50);
  for (int i = 0; i < 90; ++i) kept.Put(Key(i), {std::to_string(i), i});
  EXPECT_EQ(kept.Size(), 50u);
  for (int i = 0; i < 90; ++i) EXPECT_EQ(kept.Find(Key(i)).has_value(), i >= 40) << i;
  ReadCache none(0);
  none.Put(Key(1), {"one", 91});
  EXPECT_FALSE(none.Find(Key(1)).has_value());
}

}  // namespace
}  // namespace bd::scanner::detail
