// Reading icon quantities drawn in the synthetic icon digit font.
#include "tooltips/qty.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/frame_store.h"

namespace bd::tooltips {
namespace {

constexpr img::RGBA kIcon{176, 96, 64, 255};
constexpr img::RGBA kDark{22, 20, 26, 255};
constexpr img::RGBA kWhite{255, 255, 255, 255};

// An icon with digits drawn at the quantity point (20, 70); more digit groups
// may follow at unit offsets.
struct Drawn {
  std::string digits;
  double u = -2;
};
img::Image Icon(double scale, std::vector<Drawn> groups) {
  auto c = testkit::Canvas::Make(img::Rect{0, 0, 200, 110});
  EXPECT_TRUE(c.has_value());
  c->Fill(c->Bounds(), kIcon);
  for (const Drawn& g : groups) testkit::DrawQtyDigits(*c, {20, 70}, scale, g.u, 0, g.digits);
  return c->ToImage();
}

// The stored shapes hold every digit at the scales of the two synthetic
// client sizes (1 and 1.40625) and the common digits at 2 and 2.8125 as well.
TEST(IconQty, ReadsNumbersAtSeveralScales) {
  struct Case {
    double scale;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {1, {7, 12, 100, 250, 999, 1234, 2048, 3650, 5867, 9009, 4321, 8}},
      {1.40625, {12, 100, 250, 999, 1234, 2048, 3650, 5869, 9009, 4321, 8}},
      {2, {12, 100, 250, 1024, 4056, 6}},
      {2.8125, {12, 100, 250, 1024, 4056, 6}},
  };
  for (const Case& c : cases) {
    for (int n : c.numbers) {
      const img::Image icon = Icon(c.scale, {{std::to_string(n)}});
      EXPECT_EQ(IconQty(icon, {20, 70}, c.scale), n) << n << " at scale " << c.scale;
    }
  }
}

// Where the stored shapes hold no close sample, the reader refuses.
TEST(IconQty, ADigitWithoutACloseShapeIsRefused) {
  EXPECT_EQ(IconQty(Icon(1.40625, {{"7"}}), {20, 70}, 1.40625), std::nullopt);
  EXPECT_EQ(IconQty(Icon(1.40625, {{"170"}}), {20, 70}, 1.40625), std::nullopt);
}

TEST(IconQty, RefusesRatherThanGuesses) {
  struct Case {
    const char* what;
    std::vector<Drawn> groups;
    std::optional<int> want;
  };
  const Case cases[] = {
      {"no digits", {}, std::nullopt},
      {"a leading zero", {{"05"}}, std::nullopt},
      {"five digits", {{"12345"}}, std::nullopt},
      {"a third box far to the right ends the number", {{"12"}, {"5", 12}}, 12},
      {"a box close by belongs to it", {{"12"}, {"5", 9}}, 125},
      {"digits that start too far right", {{"12", 6.5}}, std::nullopt},
      {"digits a little right of the point", {{"12", 4.5}}, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(IconQty(Icon(1, c.groups), {20, 70}, 1), c.want) << c.what;
}

// A 0 of the given pixel width in the 5 x 7 pattern at scale 10, 86 pixels
// high on a dark plate.
img::Image ZeroOf(int width) {
  img::Image im(img::Rect{0, 0, 400, 220});
  im.Fill(im.Bounds(), kIcon);
  const int bottom = 160, height = 86, top = bottom - height;
  im.Fill(img::Rect{20, top - 12, 40 + width + 12, bottom + 12}, kDark);
  static const char* kRows[7] = {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 5; ++col) {
      if (kRows[row][col] != '#') continue;
      im.Fill(img::Rect{40 + col * width / 5, top + row * height / 7, 40 + (col + 1) * width / 5,
                        top + (row + 1) * height / 7},
              kWhite);
    }
  }
  return im;
}

TEST(IconQty, DigitWidths) {
  // Boxes measure the strokes' width in pixels: a 0 of 50 and of 53 pixels
  // at scale 10 is 5 and 5.3 units wide, and both look like a 0.
  for (int width : {50, 53}) {
    const img::Image im = ZeroOf(width);
    const qty::Boxes b = qty::DigitBoxes(im, {30, 160}, 10);
    ASSERT_EQ(b.boxes.size(), 1u);
    EXPECT_EQ(b.boxes[0].Dx(), width);
    const qty::Match zero = qty::Classify(qty::ShapeOf(b.mask, b.boxes[0]));
    EXPECT_EQ(zero.digit, 0);
    EXPECT_LE(zero.distance, 0.25);
  }
  // The widths each digit may take, half a unit of slack included.
  struct Case {
    int digit;
    double units;
    bool fits;
  };
  const Case cases[] = {
      {0, 5, false}, {0, 5.3, true},  {0, 6.55, true},  {0, 6.56, false}, {1, 0.2, false}, {1, 0.71, true},
      {1, 3.35, true}, {1, 3.4, false}, {7, 3.05, false}, {7, 4.77, true}, {8, 5.19, true}, {8, 6.2, false},
  };
  for (const Case& c : cases) EXPECT_EQ(qty::WidthFits(c.digit, c.units), c.fits) << c.digit << " " << c.units;
}

TEST(IconQty, StrokePixels) {
  struct Case {
    img::RGBA c;
    bool stroke;
  };
  const Case cases[] = {
      {{255, 255, 255, 255}, true},  {{200, 195, 250, 255}, false},  // red above green + 4
      {{200, 200, 250, 255}, true},  {{240, 240, 200, 255}, false},  // red above blue + 4
      {{140, 140, 140, 255}, false},                                 // too dim
  };
  for (const Case& c : cases) {
    img::Image im(img::Rect{0, 0, 9, 9});
    im.Fill(im.Bounds(), kDark);
    im.Set(4, 4, c.c);
    const qty::Mask m = qty::StrokeMask(im, im.Bounds(), 1);
    EXPECT_EQ(m.At(4, 4), c.stroke) << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b);
  }
  // Without the dark outline nearby a white pixel is no stroke.
  img::Image bright(img::Rect{0, 0, 9, 9});
  bright.Fill(bright.Bounds(), {150, 150, 150, 255});
  bright.Set(4, 4, kWhite);
  EXPECT_FALSE(qty::StrokeMask(bright, bright.Bounds(), 1).At(4, 4));
}

TEST(IconQty, ClassifyTakesTheNearestShape) {
  const QtyTemplate shapes[] = {{3, QtyShape{}}, {5, QtyShape{}}};
  QtyShape s{};
  s[35] = 0.6;
  const qty::Match m = qty::Classify(s, shapes);
  EXPECT_EQ(m.digit, 3) << "equal distances keep the earlier shape";
  EXPECT_NEAR(m.distance, 0.1, 1e-12);
  EXPECT_EQ(qty::Classify(s, {}).digit, -1);
}

}  // namespace
}  // namespace bd::tooltips
