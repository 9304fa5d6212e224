// Tesseract's page layout measures the stroke width of every blob it finds
// with Leptonica's pixDistanceFunction on the blob's 1-bit clip: each
// foreground pixel gets its 4-connected distance to the background. A tick
// makes some sixty such calls, and Leptonica spends most of them setting the
// 8-bit picture from the mask a pixel at a time and reading and writing
// every pixel through its byte accessors in the two passes. The program
// defines pixDistanceFunction itself, so Tesseract's calls bind to it: the
// mask is expanded four pixels at a time, and each pass takes a whole row
// from its neighbour row before the serial walk along it. The result is the
// same picture, pixel for pixel, as Leptonica's: its border rows and columns
// keep the mask's 0 and 1 (they are never walked), the distance stops at
// 255, and like Leptonica's it has no resolution, text or colour map. Every
// other case (another connectivity, depth or boundary, a mask that is not
// 1-bit) goes to Leptonica's own pixDistanceFunction.
#include "ocr/stroke_distance.h"

#include <dlfcn.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace bd::ocr {
namespace {

std::atomic<uint64_t> measured{0};

// Leptonica keeps four 8-bit pixels a 32-bit word and 32 1-bit pixels a
// word, the leftmost pixel in the highest bits; on this little-endian
// machine pixel x of an 8-bit row is byte x ^ 3 of the row.
constexpr int Byte(int x) { return x ^ 3; }

// kFour[n] is the 8-bit word of the four pixels of the mask nibble n: 1
// where the mask is set, 0 where it is not.
constexpr std::array<uint32_t, 16> kFour = [] {
  std::array<uint32_t, 16> t{};
  for (uint32_t n = 0; n < 16; ++n) {
    t[n] = ((n >> 3) & 1) << 24 | ((n >> 2) & 1) << 16 | ((n >> 1) & 1) << 8 | (n & 1);
  }
  return t;
}();

// Expand writes the mask's rows into the 8-bit rows, a word (four pixels) at
// a time; the bits past the width, which Leptonica ignores, become 0.
void Expand(const l_uint32* mask, int maskWpl, l_uint32* out, int outWpl, int w, int h) {
  // The last word of a row holds 1 to 4 pixels; the rest of its bytes are
  // padding.
  const int lastPixels = w - 4 * (outWpl - 1);
  const uint32_t lastKeep = lastPixels == 4 ? 0xffffffffu : ~(0xffffffffu >> (8 * lastPixels));
  for (int y = 0; y < h; ++y) {
    const l_uint32* m = mask + static_cast<ptrdiff_t>(y) * maskWpl;
    l_uint32* o = out + static_cast<ptrdiff_t>(y) * outWpl;
    for (int i = 0; i < outWpl; ++i) {
      const uint32_t nibble = (m[i / 8] >> (28 - 4 * (i % 8))) & 15;
      o[i] = kFour[nibble];
    }
    o[outWpl - 1] &= lastKeep;
  }
}

// Plus1 is v + 1, held at 255.
inline uint8_t Plus1(uint8_t v) { return static_cast<uint8_t>(v + (v != 255)); }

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
    // The whole row from the row above: a foreground pixel (1) becomes one
    // more than its upper neighbour, a background one stays 0. The border
    // columns are put back after; the padding is 0 above and stays 0.
    for (size_t i = 0; i < rowBytes; ++i) r[i] = std::min(static_cast<uint8_t>(-r[i]), Plus1(up[i]));
    r[Byte(0)] = first;
    r[Byte(w - 1)] = last;
    // Then along the row from its left neighbour; 0 stays 0.
    int left = first;
    for (int x = 1; x < w - 1; ++x) {
      uint8_t& v = r[Byte(x)];
      v = static_cast<uint8_t>(std::min<int>(v, left + 1));
      left = v;
    }
  }
  for (int y = h - 2; y >= 1; --y) {
    uint8_t* r = row(y);
    const uint8_t* down = row(y + 1);
    const uint8_t first = r[Byte(0)], last = r[Byte(w - 1)];
    for (size_t i = 0; i < rowBytes; ++i) r[i] = std::min(r[i], Plus1(down[i]));
    r[Byte(0)] = first;
    r[Byte(w - 1)] = last;
    int right = last;
    for (int x = w - 2; x >= 1; --x) {
      uint8_t& v = r[Byte(x)];
      v = static_cast<uint8_t>(std::min<int>(v, right + 1));
      right = v;
    }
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
