// The program's own pixDistanceFunction, which Tesseract's stroke widths bind
// to, against Leptonica's.
#include "ocr/stroke_distance.h"

#include "ocr/leptonica_testing.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace bd::ocr {
namespace {

struct DistancePixFree {
  void operator()(Pix* p) const { pixDestroy(&p); }
};
using DistancePix = std::unique_ptr<Pix, DistancePixFree>;

// Mask makes a w x h 1-bit picture with the pixels that set() chooses.
DistancePix Mask(int w, int h, const std::function<bool(int, int)>& set) {
  DistancePix m(pixCreate(w, h, 1));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (set(x, y)) pixSetPixel(m.get(), x, y, 1);
    }
  }
  return m;
}

// Difference describes the first pixel where a and b differ, or is empty
// when they are the same picture.
std::string Difference(Pix* a, Pix* b) {
  if (pixGetWidth(a) != pixGetWidth(b) || pixGetHeight(a) != pixGetHeight(b) || pixGetDepth(a) != pixGetDepth(b)) {
    return "size or depth";
  }
  for (int y = 0; y < pixGetHeight(a); ++y) {
    for (int x = 0; x < pixGetWidth(a); ++x) {
      l_uint32 va = 0, vb = 0;
      pixGetPixel(a, x, y, &va);
      pixGetPixel(b, x, y, &vb);
      if (va != vb) {
        return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(va) + " instead of " +
               std::to_string(vb);
      }
    }
  }
  return "";
}

// ExpectLikeLeptonica measures mask as Tesseract does and checks that the
// program made the picture itself and that it is Leptonica's, pixel for
// pixel and byte for byte, and in its size, depth, resolution and colour
// map.
void ExpectLikeLeptonica(Pix* mask, const std::string& name) {
  const uint64_t before = detail::StrokeDistances();
  DistancePix ours(pixDistanceFunction(mask, 4, 8, L_BOUNDARY_BG));
  EXPECT_EQ(detail::StrokeDistances(), before + 1) << name;
  DistancePix theirs(detail::LeptonicaDistanceFunction(mask, 4, 8, L_BOUNDARY_BG));
  ExpectSamePix(ours.get(), theirs.get(), name);
  if (ours == nullptr || theirs == nullptr) return;
  EXPECT_EQ(pixGetDepth(ours.get()), 8) << name;
  EXPECT_EQ(Difference(ours.get(), theirs.get()), "") << name;
  // The bytes past the width too, which pixEqual leaves out.
  ASSERT_EQ(pixGetWpl(ours.get()), pixGetWpl(theirs.get())) << name;
  const size_t bytes = sizeof(l_uint32) * pixGetWpl(ours.get()) * pixGetHeight(ours.get());
  EXPECT_EQ(std::memcmp(pixGetData(ours.get()), pixGetData(theirs.get()), bytes), 0) << name;
  EXPECT_EQ(pixGetColormap(ours.get()), nullptr) << name;
}

// A small blob with its distances written out: the border rows and columns
// keep the mask's 1, a hole counts as background, the right column stays 0
// where it is unset.
TEST(StrokeDistance, ASmallBlobGetsItsDistances) {
  const char* rows[] = {
      "#######.",  //
      "#######.",  //
      "###.####",  //
      "########",  //
      "########",  //
      "########",  //
  };
  DistancePix mask = Mask(8, 6, [&](int x, int y) { return rows[y][x] == '#'; });
  const int want[6][8] = {
      {1, 1, 1, 1, 1, 1, 1, 0},  //
      {1, 2, 2, 1, 2, 2, 1, 0},  //
      {1, 2, 1, 0, 1, 2, 2, 1},  //
      {1, 2, 2, 1, 2, 3, 2, 1},  //
      {1, 2, 2, 2, 2, 2, 2, 1},  //
      {1, 1, 1, 1, 1, 1, 1, 1},  //
  };
  DistancePix got(pixDistanceFunction(mask.get(), 4, 8, L_BOUNDARY_BG));
  ASSERT_NE(got, nullptr);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      l_uint32 v = 0;
      pixGetPixel(got.get(), x, y, &v);
      EXPECT_EQ(static_cast<int>(v), want[y][x]) << "(" << x << ", " << y << ")";
    }
  }
  ExpectLikeLeptonica(mask.get(), "small blob");
}

// Shapes at the edges of the walk: pictures too small to have an interior,
// single rows and columns, widths that are no multiple of 4, 8 or 32, and
// blobs whose distance passes 255.
TEST(StrokeDistance, ShapesComeOutAsLeptonicaMakesThem) {
  struct Case {
    std::string name;
    int w, h;
    std::function<bool(int, int)> set;
  };
  const auto all = [](int, int) { return true; };
  const auto none = [](int, int) { return false; };
  const Case cases[] = {
      {"1x1 set", 1, 1, all},
      {"1x1 unset", 1, 1, none},
      {"2x2 set", 2, 2, all},
      {"3x3 set", 3, 3, all},
      {"one row", 45, 1, [](int x, int) { return x % 7 != 3; }},
      {"one column", 1, 45, [](int, int y) { return y % 5 != 0; }},
      {"two rows", 40, 2, all},
      {"full 37x29", 37, 29, all},
      {"empty 37x29", 37, 29, none},
      {"600x20 bar", 600, 20, all},
      {"bar with a gap", 600, 20, [](int x, int y) { return !(x == 301 && y > 3); }},
      {"width 33", 33, 40, [](int x, int y) { return (x / 3 + y / 4) % 3 != 0; }},
      {"width 31", 31, 9, [](int x, int y) { return x > 0 && y < 8; }},
      {"width 65", 65, 12, [](int x, int y) { return (x - 32) * (x - 32) + (y - 6) * (y - 6) < 200; }},
      {"right column set", 10, 10, [](int x, int) { return x == 9 || x < 4; }},
      {"700x700 full", 700, 700, all},
      {"700x700 ring", 700, 700,
       [](int x, int y) {
         const int dx = x - 350, dy = y - 350;
         return dx * dx + dy * dy > 20 * 20;
       }},
      {"600x520 with a hole by the corner", 600, 520, [](int x, int y) { return !(x == 590 && y == 510); }},
  };
  for (const Case& c : cases) {
    DistancePix mask = Mask(c.w, c.h, c.set);
    ASSERT_NE(mask, nullptr) << c.name;
    ExpectLikeLeptonica(mask.get(), c.name);
  }
}

// The mask's resolution and the bits past its width (which pictures cut from
// a wider one may carry) make no difference to Leptonica's picture, nor to
// the program's.
TEST(StrokeDistance, ResolutionAndPaddingBitsAreIgnoredAsLeptonicaDoes) {
  for (int w : {5, 30, 37, 64, 71}) {
    DistancePix mask = Mask(w, 9, [](int x, int y) { return (x + y) % 4 != 0; });
    pixSetResolution(mask.get(), 300, 300);
    l_uint32* data = pixGetData(mask.get());
    const int wpl = pixGetWpl(mask.get());
    if (w % 32 != 0) {
      for (int y = 0; y < 9; ++y) data[y * wpl + wpl - 1] |= (1u << (32 - w % 32)) - 1;
    }
    ExpectLikeLeptonica(mask.get(), "width " + std::to_string(w));
  }
}

// Random masks of random sizes and densities, from speckle to solid, with
// some solid blocks thrown in so that distances grow past a few pixels.
TEST(StrokeDistance, RandomMasksComeOutAsLeptonicaMakesThem) {
  std::mt19937 rng(20261217);
  for (int i = 0; i < 300; ++i) {
    const int w = std::uniform_int_distribution<int>(1, 300)(rng);
    const int h = std::uniform_int_distribution<int>(1, 150)(rng);
    const double density = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    std::bernoulli_distribution on(density);
    DistancePix mask = Mask(w, h, [&](int, int) { return on(rng); });
    for (int b = std::uniform_int_distribution<int>(0, 3)(rng); b > 0; --b) {
      const int bw = std::uniform_int_distribution<int>(1, w)(rng);
      const int bh = std::uniform_int_distribution<int>(1, h)(rng);
      const int bx = std::uniform_int_distribution<int>(0, w - bw)(rng);
      const int by = std::uniform_int_distribution<int>(0, h - bh)(rng);
      pixRasterop(mask.get(), bx, by, bw, bh, PIX_SET, nullptr, 0, 0);
    }
    ExpectLikeLeptonica(mask.get(), "random " + std::to_string(i) + ": " + std::to_string(w) + "x" +
                                        std::to_string(h) + " density " + std::to_string(density));
    if (HasFailure()) return;
  }
}

// Whatever Tesseract does not ask for goes to Leptonica's own function and
// comes back as Leptonica makes it, or as its refusal.
TEST(StrokeDistance, OtherCallsGoToLeptonica) {
  DistancePix mask = Mask(40, 30, [](int x, int y) { return (x / 5 + y / 7) % 2 == 0; });
  DistancePix grey(pixCreate(40, 30, 8));
  struct Case {
    std::string name;
    Pix* pix;
    l_int32 connectivity, outdepth, boundcond;
  };
  const Case cases[] = {
      {"8-connected", mask.get(), 8, 8, L_BOUNDARY_BG},
      {"16-bit", mask.get(), 4, 16, L_BOUNDARY_BG},
      {"foreground boundary", mask.get(), 4, 8, L_BOUNDARY_FG},
      {"connectivity 5", mask.get(), 5, 8, L_BOUNDARY_BG},
      {"grey input", grey.get(), 4, 8, L_BOUNDARY_BG},
      {"no input", nullptr, 4, 8, L_BOUNDARY_BG},
  };
  for (const Case& c : cases) {
    const uint64_t before = detail::StrokeDistances();
    DistancePix ours(pixDistanceFunction(c.pix, c.connectivity, c.outdepth, c.boundcond));
    EXPECT_EQ(detail::StrokeDistances(), before) << c.name;
    DistancePix theirs(detail::LeptonicaDistanceFunction(c.pix, c.connectivity, c.outdepth, c.boundcond));
    ASSERT_EQ(ours == nullptr, theirs == nullptr) << c.name;
    if (ours == nullptr) continue;
    l_int32 same = 0;
    ASSERT_EQ(pixEqual(ours.get(), theirs.get(), &same), 0) << c.name;
    EXPECT_TRUE(same) << c.name;
  }
}

}  // namespace
}  // namespace bd::ocr
