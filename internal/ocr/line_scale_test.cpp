// The program's own pixScale, which Tesseract's line scaling binds to,
// checked against Leptonica's own pixScale.
#include "ocr/line_scale.h"

#include "ocr/leptonica_testing.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace bd::ocr {
namespace {

struct FreePix {
  void operator()(Pix* p) const { pixDestroy(&p); }
};
using OwnedPix = std::unique_ptr<Pix, FreePix>;

using ScaleFn = PIX* (*)(PIX*, l_float32, l_float32);

// Leptonica's own pixScale, the one the program's overrides.
ScaleFn LeptonicaScale() {
  static const ScaleFn leptonica = reinterpret_cast<ScaleFn>(dlsym(RTLD_NEXT, "pixScale"));
  return leptonica;
}

enum class Kind { kInk, kGrey, kStripes };

// Picture makes a w x h grey picture: black text on white as Tesseract
// hands its lines over (only 0 and 255), random grey, or thin stripes that
// change every pixel or two (the hardest case for the sharpening).
OwnedPix Picture(int w, int h, Kind kind, std::mt19937& rng) {
  OwnedPix pix(pixCreate(w, h, 8));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      l_uint32 v = 0;
      switch (kind) {
        case Kind::kInk:
          v = rng() % 5 == 0 ? 0 : 255;
          break;
        case Kind::kGrey:
          v = rng() % 256;
          break;
        case Kind::kStripes:
          v = (x / 2 + y) % 3 == 0 ? 255 : 0;
          break;
      }
      pixSetPixel(pix.get(), x, y, v);
    }
  }
  return pix;
}

// ExpectLeptonicas scales pix by f with the program's pixScale and with
// Leptonica's, and expects the same pixels and properties; it also expects
// the program's own scaling to have been used or not, as own says.
void ExpectLeptonicas(Pix* pix, l_float32 f, bool own) {
  const std::string what = std::to_string(pixGetWidth(pix)) + "x" + std::to_string(pixGetHeight(pix)) + " by " +
                           std::to_string(f) + " (" + std::to_string(pixGetDepth(pix)) + " bits)";
  ASSERT_NE(LeptonicaScale(), nullptr);
  const uint64_t before = detail::ScaledLines();
  OwnedPix ours(pixScale(pix, f, f));
  EXPECT_EQ(detail::ScaledLines(), before + (own ? 1 : 0)) << what;
  OwnedPix theirs(LeptonicaScale()(pix, f, f));
  ExpectSamePix(ours.get(), theirs.get(), what);
}

// The factors Tesseract uses (the network's 36 rows over a line's height)
// and the edges of Leptonica's paths: below 0.7 area mapping (sharpened
// above 0.2), from 0.7 interpolation (sharpened below 1.4). The float
// factors next to 0.2, 0.7 and 1.4 fall on either side of Leptonica's double
// comparisons. Below about 0.0625 an output pixel covers so many source rows
// that their sums need more than 16 bits (0.062, 0.04, 0.0201).
TEST(LineScale, MatchesLeptonicaAcrossSizesAndFactors) {
  const l_float32 factors[] = {36.f / 177, 36.f / 121, 36.f / 92,     36.f / 65, 36.f / 64, 36.f / 55, 36.f / 38,
                               36.f / 35,  36.f / 25,  36.f / 15,     0.0201f,   0.04f,     0.062f,    0.1f,
                               0.19999f,   0.2f,       0.20001f,      0.69999f,  0.7f,      0.70001f,  1.39999f,
                               1.4f,       1.40001f,   36.f / 144.1f, 7.5f};
  struct Dims {
    int w, h;
  };
  // One pixel; widths that are no multiple of four; tall and narrow; a
  // wide line; pictures smaller than the sharpening's square.
  const Dims sizes[] = {{1, 1}, {3, 3}, {7, 5}, {2, 60}, {13, 200}, {257, 38}, {1600, 200}, {301, 64}};
  std::mt19937 rng(7);
  for (const Dims& s : sizes) {
    for (Kind kind : {Kind::kInk, Kind::kGrey, Kind::kStripes}) {
      OwnedPix pix = Picture(s.w, s.h, kind, rng);
      for (l_float32 f : factors) {
        const int wd = static_cast<int>(f * static_cast<l_float32>(s.w) + 0.5);
        const int hd = static_cast<int>(f * static_cast<l_float32>(s.h) + 0.5);
        // Pictures that would scale to nothing are Leptonica's to refuse.
        if (wd < 1 || hd < 1) continue;
        ExpectLeptonicas(pix.get(), f, true);
      }
    }
  }
}

// Shrinking 257 rows to 16 puts 257 sixteenths of rows under each output
// row: all white, their sum is 65,535, the most 16 bits hold. One row more
// needs wider sums.
TEST(LineScale, MatchesLeptonicaWhereColumnSumsOutgrowSixteenBits) {
  std::mt19937 rng(11);
  for (int h : {257, 258}) {
    OwnedPix white(pixCreate(40, h, 8));
    ASSERT_NE(white, nullptr);
    pixSetAllArbitrary(white.get(), 255);
    OwnedPix ink = Picture(40, h, Kind::kInk, rng);
    const l_float32 f = 16.f / static_cast<l_float32>(h);
    ASSERT_EQ(static_cast<int>(f * static_cast<l_float32>(h) + 0.5), 16);
    ExpectLeptonicas(white.get(), f, true);
    ExpectLeptonicas(ink.get(), f, true);
  }
}

// Random sizes, factors and pictures, with a resolution, a text and an
// input format to carry over.
TEST(LineScale, MatchesLeptonicaOnRandomLines) {
  std::mt19937 rng(2026);
  std::uniform_real_distribution<float> factor(0.021f, 3.0f);
  int checked = 0;
  while (checked < 300) {
    const int w = 1 + static_cast<int>(rng() % 500), h = 1 + static_cast<int>(rng() % 150);
    // Half the factors as Tesseract makes them: a height over another.
    const l_float32 f = rng() % 2 == 0 ? 36.f / static_cast<l_float32>(13 + rng() % 200) : factor(rng);
    if (f == 0.5f || f == 0.25f || f == 1.f || f == 2.f) continue;
    if (static_cast<int>(f * static_cast<l_float32>(w) + 0.5) < 1 ||
        static_cast<int>(f * static_cast<l_float32>(h) + 0.5) < 1)
      continue;
    OwnedPix pix = Picture(w, h, static_cast<Kind>(rng() % 3), rng);
    pixSetResolution(pix.get(), static_cast<l_int32>(rng() % 600), static_cast<l_int32>(rng() % 600));
    pixSetInputFormat(pix.get(), IFF_PNG);
    if (rng() % 4 == 0) pixSetText(pix.get(), "a line");
    ExpectLeptonicas(pix.get(), f, true);
    if (HasFatalFailure() || HasFailure()) return;
    ++checked;
  }
}

// What the program does not scale itself goes to Leptonica, which still
// gives its own result: other depths, a colour map, unequal factors, a copy,
// the exact halvings and doublings Leptonica treats apart, factors out of
// the checked range.
TEST(LineScale, OtherPicturesAndFactorsGoToLeptonica) {
  std::mt19937 rng(3);
  OwnedPix grey = Picture(90, 40, Kind::kGrey, rng);
  for (l_float32 f : {1.f, 0.5f, 0.25f, 0.125f, 2.f, 4.f, 0.015f, 9.f}) ExpectLeptonicas(grey.get(), f, false);

  OwnedPix colour(pixConvert8To32(grey.get()));
  OwnedPix bits(pixThresholdToBinary(grey.get(), 128));
  OwnedPix mapped(pixConvertGrayToColormap8(grey.get(), 8));
  ASSERT_NE(colour, nullptr);
  ASSERT_NE(bits, nullptr);
  ASSERT_NE(mapped, nullptr);
  ASSERT_NE(pixGetColormap(mapped.get()), nullptr);
  for (Pix* p : {colour.get(), bits.get(), mapped.get()}) {
    for (l_float32 f : {0.5625f, 0.947f}) ExpectLeptonicas(p, f, false);
  }

  // Unequal factors.
  const uint64_t before = detail::ScaledLines();
  OwnedPix ours(pixScale(grey.get(), 0.5f, 0.6f));
  OwnedPix theirs(LeptonicaScale()(grey.get(), 0.5f, 0.6f));
  ASSERT_NE(ours, nullptr);
  ASSERT_NE(theirs, nullptr);
  l_int32 same = 0;
  ASSERT_EQ(pixEqual(ours.get(), theirs.get(), &same), 0);
  EXPECT_TRUE(same);
  EXPECT_EQ(detail::ScaledLines(), before);

  // No picture: Leptonica's error, not a crash.
  EXPECT_EQ(pixScale(nullptr, 0.5625f, 0.5625f), nullptr);
  EXPECT_EQ(detail::ScaledLines(), before);
}

}  // namespace
}  // namespace bd::ocr
