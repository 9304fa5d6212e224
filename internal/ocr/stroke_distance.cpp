// Tesseract's page layout measures the stroke width of every blob it finds
// with Leptonica's pixDistanceFunction on the blob's 1-bit clip: each
// foreground pixel gets its 4-connected distance to the background. A tick
// makes some sixty such calls, and Leptonica spends most of them setting the
// 8-bit picture from the mask a pixel at a time and reading and writing
// every pixel through its byte accessors in the two passes. The program
// defines pixDistanceFunction itself, so Tesseract's calls bind to it: the
// mask is expanded eight pixels at a time, and each pass takes a whole row
// from its neighbour row before the serial walk along it. The result is the
// same picture, pixel for pixel, as Leptonica's: its border rows and columns
// keep the mask's 0 and 1 (they are never walked), the distance stops at
// 255, and like Leptonica's it has no resolution, text or colour map. Every
// other case (another connectivity, depth or boundary, a mask that is not
// 1-bit or has a colour map) goes to Leptonica's own pixDistanceFunction.
#include "ocr/stroke_distance.h"

#include <dlfcn.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace bd::ocr {
namespace {

std::atomic<uint64_t> measured{0};

// Leptonica keeps a row in 32-bit words, the leftmost pixel in a word's
// highest bits: four 8-bit pixels a word, or 32 1-bit pixels. On this
// little-endian machine byte x of a row, counted from the left (pixel x of
// an 8-bit row, or the mask's pixels 8x to 8x + 7), is byte x ^ 3 in memory.
constexpr int Byte(int x) { return x ^ 3; }

// kEight[b] is the two 8-bit words of the eight pixels of the mask byte b:
// 1 where the mask is set, 0 where it is not.
constexpr std::array<std::array<uint32_t, 2>, 256> kEight = [] {
  std::array<std::array<uint32_t, 2>, 256> t{};
  auto four = [](uint32_t n) { return (n >> 3 & 1) << 24 | (n >> 2 & 1) << 16 | (n >> 1 & 1) << 8 | (n & 1); };
  for (uint32_t b = 0; b < 256; ++b) t[b] = {four(b >> 4), four(b & 15)};
  return t;
}();

// Expand writes the mask's rows into the 8-bit rows, eight pixels at a time;
// the bits past the width, which Leptonica ignores, become 0.
void Expand(const l_uint32* mask, int maskWpl, l_uint32* out, int outWpl, int w, int h) {
  // The last word of a row holds 1 to 4 pixels; the rest of its bytes are
  // padding.
  const int lastPixels = w - 4 * (outWpl - 1);
  const uint32_t lastKeep = lastPixels == 4 ? 0xffffffffu : ~(0xffffffffu >> (8 * lastPixels));
  for (int y = 0; y < h; ++y) {
    const auto* m = reinterpret_cast<const uint8_t*>(mask + static_cast<ptrdiff_t>(y) * maskWpl);
    l_uint32* o = out + static_cast<ptrdiff_t>(y) * outWpl;
    int i = 0;
    for (; i + 1 < outWpl; i += 2) std::memcpy(o + i, kEight[m[Byte(i / 2)]].data(), 8);
    if (i < outWpl) o[i] = kEight[m[Byte(i / 2)]][0];
    o[outWpl - 1] &= lastKeep;
  }
}

// Plus1 is v + 1, held at 255.
inline uint8_t Plus1(uint8_t v) { return static_cast<uint8_t>(v + (v != 255)); }

// Step lowers the pixel v to one more than the pixel walked from, and walks
// on from it. A background pixel (0) stays 0.
inline void Step(uint8_t& v, int& from) {
  v = static_cast<uint8_t>(std::min<int>(v, from + 1));
  from = v;
}

// WalkRight walks the row r of width w from column 1 to w - 2, each pixel
// taking from its left neighbour. A whole word's four pixels x to x + 3 are
// its bytes x + 3 down to x.
void WalkRight(uint8_t* r, int w) {
  int left = r[Byte(0)];
  int x = 1;
  for (; x < w - 1 && x % 4 != 0; ++x) Step(r[Byte(x)], left);
  for (; x + 4 <= w - 1; x += 4) {
    Step(r[x + 3], left);
    Step(r[x + 2], left);
    Step(r[x + 1], left);
    Step(r[x], left);
  }
  for (; x < w - 1; ++x) Step(r[Byte(x)], left);
}

// WalkLeft walks the row r of width w from column w - 2 to 1, each pixel
// taking from its right neighbour. A whole word's four pixels x down to
// x - 3 are its bytes x - 3 up to x.
void WalkLeft(uint8_t* r, int w) {
  int right = r[Byte(w - 1)];
  int x = w - 2;
  for (; x >= 1 && x % 4 != 3; --x) Step(r[Byte(x)], right);
  for (; x - 3 >= 1; x -= 4) {
    Step(r[x - 3], right);
    Step(r[x - 2], right);
    Step(r[x - 1], right);
    Step(r[x], right);
  }
  for (; x >= 1; --x) Step(r[Byte(x)], right);
}

// FromAbove sets the n bytes of a row of the mask (0 or 1) from the row
// above it: a foreground pixel becomes one more than its upper neighbour (at
// most 255), a background one stays 0. The two rows never overlap, which
// lets the compiler take many bytes at a time without checking.
void FromAbove(uint8_t* __restrict r, const uint8_t* __restrict up, size_t n) {
  for (size_t i = 0; i < n; ++i) r[i] = std::min(static_cast<uint8_t>(-r[i]), Plus1(up[i]));
}

// FromBelow lowers the n bytes of a row to one more than the row below them
// where that is less; 0 stays 0.
void FromBelow(uint8_t* __restrict r, const uint8_t* __restrict down, size_t n) {
  for (size_t i = 0; i < n; ++i) r[i] = std::min(r[i], Plus1(down[i]));
}

// Distances runs the two passes over the interior of the 8-bit picture, whose
// foreground pixels are 1 and background pixels 0. The forward pass, top to
// bottom and left to right, gives each foreground pixel one more than the
// smaller of its upper and left neighbours (at most 255); the backward pass,
// bottom to top and right to left, lowers it to one more than the smaller of
// its lower and right neighbours where that is less. Rows 0 and h - 1 and
// columns 0 and w - 1 are read, never written.
void Distances(l_uint32* data, int wpl, int w, int h) {
  if (w < 3 || h < 3) return;
  const size_t rowBytes = 4 * static_cast<size_t>(wpl);
  auto row = [&](int y) { return reinterpret_cast<uint8_t*>(data + static_cast<ptrdiff_t>(y) * wpl); };
  for (int y = 1; y < h - 1; ++y) {
    uint8_t* r = row(y);
    const uint8_t* up = row(y - 1);
    const uint8_t first = r[Byte(0)], last = r[Byte(w - 1)];
    // The whole row from the row above, then the border columns put back
    // (the padding past the width is 0 in every row and stays 0).
    FromAbove(r, up, rowBytes);
    r[Byte(0)] = first;
    r[Byte(w - 1)] = last;
    // Then along the row from its left neighbour.
    WalkRight(r, w);
  }
  for (int y = h - 2; y >= 1; --y) {
    uint8_t* r = row(y);
    const uint8_t* down = row(y + 1);
    const uint8_t first = r[Byte(0)], last = r[Byte(w - 1)];
    FromBelow(r, down, rowBytes);
    r[Byte(0)] = first;
    r[Byte(w - 1)] = last;
    WalkLeft(r, w);
  }
}

}  // namespace

namespace detail {

PIX* LeptonicaDistanceFunction(PIX* pixs, l_int32 connectivity, l_int32 outdepth, l_int32 boundcond) {
  using Distance = PIX* (*)(PIX*, l_int32, l_int32, l_int32);
  static const Distance leptonica = reinterpret_cast<Distance>(dlsym(RTLD_NEXT, "pixDistanceFunction"));
  if (leptonica == nullptr) return nullptr;
  return leptonica(pixs, connectivity, outdepth, boundcond);
}

}  // namespace detail
}  // namespace bd::ocr

extern "C" PIX* pixDistanceFunction(PIX* pixs, l_int32 connectivity, l_int32 outdepth, l_int32 boundcond) {
  if (pixs != nullptr && pixGetDepth(pixs) == 1 && pixGetColormap(pixs) == nullptr && connectivity == 4 && outdepth == 8 &&
      boundcond == L_BOUNDARY_BG) {
    const int w = pixGetWidth(pixs), h = pixGetHeight(pixs);
    if (w > 0 && h > 0) {
      PIX* pixd = pixCreateNoInit(w, h, 8);
      if (pixd != nullptr) {
        const int wpl = pixGetWpl(pixd);
        bd::ocr::Expand(pixGetData(pixs), pixGetWpl(pixs), pixGetData(pixd), wpl, w, h);
        bd::ocr::Distances(pixGetData(pixd), wpl, w, h);
        bd::ocr::measured.fetch_add(1, std::memory_order_relaxed);
        return pixd;
      }
    }
  }
  return bd::ocr::detail::LeptonicaDistanceFunction(pixs, connectivity, outdepth, boundcond);
}

namespace bd::ocr::detail {

uint64_t StrokeDistances() { return measured.load(std::memory_order_relaxed); }

}  // namespace bd::ocr::detail
