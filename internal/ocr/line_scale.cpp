// Tesseract scales every line it reads to its network's input height with
// Leptonica's pixScale, which shrinks a grey picture by area mapping (below
// 0.7) or stretches it by linear interpolation, then sharpens it with an
// unsharp mask. Leptonica does this pixel by pixel, with float-to-integer
// conversions and byte getters for every source and destination pixel: about
// a fiftieth of a read's CPU time. The program defines pixScale itself, so
// Tesseract's calls bind to it: an 8-bit grey picture scaled by the same
// factor in both directions is scaled and sharpened here with per-column
// tables and whole-row sums, giving exactly Leptonica's pixels and
// properties; everything else (other depths, colour maps, unequal factors,
// the factors Leptonica treats specially) goes to Leptonica's own pixScale.
#include "ocr/line_scale.h"

#include <dlfcn.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::atomic<uint64_t> scaled{0};

// Leptonica keeps four 8-bit pixels a 32-bit word, the leftmost in the
// word's highest byte: on a little-endian machine pixel x of a row is byte
// x ^ 3 of the row's memory.
static_assert(std::endian::native == std::endian::little);
constexpr int kSwap = 3;

// Grey is a plain 8-bit picture, one byte a pixel from left to right, each
// row padded to whole words so that rows go to Leptonica a word at a time.
struct Grey {
  int w = 0, h = 0, stride = 0;
  std::vector<uint8_t> px;

  Grey(int width, int height)
      : w(width), h(height), stride((width + 3) & ~3), px(static_cast<size_t>(stride) * static_cast<size_t>(height)) {}
  uint8_t* Row(int y) { return px.data() + static_cast<ptrdiff_t>(y) * stride; }
  const uint8_t* Row(int y) const { return px.data() + static_cast<ptrdiff_t>(y) * stride; }
};

// SourceRow is row y of a Leptonica 8-bit picture as its bytes in memory.
const uint8_t* SourceRow(const l_uint32* data, int wpl, int y) {
  return reinterpret_cast<const uint8_t*>(data + static_cast<ptrdiff_t>(y) * wpl);
}

// ScaledSize is the length Leptonica gives a side of n pixels scaled by f.
int ScaledSize(int n, l_float32 f) { return static_cast<int>(f * static_cast<l_float32>(n) + 0.5); }

// Sixteenths is Leptonica's step along one axis in sixteenths of a source
// pixel, rounded to float as Leptonica keeps it.
l_float32 Sixteenths(int src, int dst) {
  return static_cast<l_float32>(16. * static_cast<l_float32>(src) / static_cast<l_float32>(dst));
}

// Cover is the stretch of source pixels that one output pixel covers along
// one axis when shrinking: pixel lo for loWeight sixteenths, the pixels
// between in full (16), and pixel hi for hiWeight sixteenths.
struct Cover {
  int lo, hi, loWeight, hiWeight;
  uint32_t weight;  // in all: loWeight + 16 per pixel between + hiWeight
};

// Covers lists the covers of the dst output pixels along an axis of src
// source pixels, with Leptonica's arithmetic: the start in float, the end in
// double, both truncated to whole sixteenths. Empty when an output pixel
// would not reach past the one its cover starts on.
std::vector<Cover> Covers(int src, int dst) {
  const l_float32 step = Sixteenths(src, dst);
  std::vector<Cover> covers(static_cast<size_t>(dst));
  for (int k = 0; k < dst; ++k) {
    const int start = static_cast<int>(step * static_cast<l_float32>(k));
    const int end = static_cast<int>(step * (k + 1.0));
    Cover& c = covers[static_cast<size_t>(k)];
    c = {start >> 4, end >> 4, 16 - (start & 15), end & 15, 0};
    if (c.hi <= c.lo) return {};
    c.weight = static_cast<uint32_t>(c.loWeight + 16 * (c.hi - c.lo - 1) + c.hiWeight);
  }
  return covers;
}

// AreaMap shrinks the source as Leptonica's area map does: each output pixel
// is the mean of the source it covers, weighted by sixteenths, rounded. An
// output pixel whose cover reaches the last source row or column takes the
// first source pixel of its cover instead. The weights are one per row times
// one per column, so each output row is summed down its source rows first
// (whole rows in memory order, whatever the byte order) and then across,
// from running sums of those column sums. Sum is the type of a column sum:
// 16 bits when no column sum can exceed them (twice as many sums a vector
// instruction), else 32.
template <class Sum>
void AreaMap(const l_uint32* data, int wpl, int ws, int hs, const std::vector<Cover>& across,
             const std::vector<Cover>& down, Grey& out) {
  const size_t bytes = static_cast<size_t>(wpl) * 4;
  std::vector<Sum> column(bytes);
  // running[x] is the sum of the column sums left of pixel x.
  std::vector<uint64_t> running(bytes + 1);
  for (int i = 0; i < out.h; ++i) {
    const Cover& dy = down[static_cast<size_t>(i)];
    uint8_t* o = out.Row(i);
    const uint8_t* first = SourceRow(data, wpl, dy.lo);
    if (dy.hi > hs - 2) {
      for (int j = 0; j < out.w; ++j) o[j] = first[across[static_cast<size_t>(j)].lo ^ kSwap];
      continue;
    }
    const Sum loWeight = static_cast<Sum>(dy.loWeight), hiWeight = static_cast<Sum>(dy.hiWeight);
    for (size_t p = 0; p < bytes; ++p) column[p] = static_cast<Sum>(loWeight * first[p]);
    for (int y = dy.lo + 1; y < dy.hi; ++y) {
      const uint8_t* r = SourceRow(data, wpl, y);
      for (size_t p = 0; p < bytes; ++p) column[p] = static_cast<Sum>(column[p] + 16 * r[p]);
    }
    const uint8_t* last = SourceRow(data, wpl, dy.hi);
    for (size_t p = 0; p < bytes; ++p) column[p] = static_cast<Sum>(column[p] + hiWeight * last[p]);
    uint64_t sum = 0;
    for (size_t p = 0; p < bytes; p += 4) {
      running[p] = sum;
      running[p + 1] = sum += column[p + 3];
      running[p + 2] = sum += column[p + 2];
      running[p + 3] = sum += column[p + 1];
      sum += column[p];
    }
    running[bytes] = sum;
    for (int j = 0; j < out.w; ++j) {
      const Cover& dx = across[static_cast<size_t>(j)];
      if (dx.hi > ws - 2) {
        o[j] = first[dx.lo ^ kSwap];
        continue;
      }
      const size_t lo = static_cast<size_t>(dx.lo), hi = static_cast<size_t>(dx.hi);
      const uint64_t weighted = static_cast<uint64_t>(dx.loWeight) * (running[lo + 1] - running[lo]) +
                                16 * (running[hi] - running[lo + 1]) +
                                static_cast<uint64_t>(dx.hiWeight) * (running[hi + 1] - running[hi]);
      o[j] = static_cast<uint8_t>((weighted + 128) / (uint64_t{dy.weight} * dx.weight));
    }
  }
}

// Shrink scales the source down by area mapping; false when an output pixel
// would not reach past the source pixel its cover starts on.
bool Shrink(const l_uint32* data, int wpl, int ws, int hs, Grey& out) {
  const std::vector<Cover> across = Covers(ws, out.w), down = Covers(hs, out.h);
  if (across.empty() || down.empty()) return false;
  uint32_t tallest = 0;
  for (const Cover& c : down) tallest = std::max(tallest, c.weight);
  if (tallest <= 0xffff / 255) {
    AreaMap<uint16_t>(data, wpl, ws, hs, across, down, out);
  } else {
    AreaMap<uint32_t>(data, wpl, ws, hs, across, down, out);
  }
  return true;
}

// Sample is where one output pixel falls along one axis when stretching: at
// sixteenth `weight` of the way from source pixel lo to pixel hi (the next
// one, or lo itself on the last).
struct Sample {
  int lo, hi, weight;
};

std::vector<Sample> Samples(int src, int dst) {
  const l_float32 step = Sixteenths(src, dst);
  std::vector<Sample> samples(static_cast<size_t>(dst));
  for (int k = 0; k < dst; ++k) {
    const int at = static_cast<int>(step * static_cast<l_float32>(k));
    const int lo = at >> 4;
    samples[static_cast<size_t>(k)] = {lo, lo > src - 2 ? lo : lo + 1, at & 15};
  }
  return samples;
}

// Interpolate scales the source as Leptonica's linear interpolation does:
// each output pixel mixes the four source pixels around where it falls,
// weighted by sixteenths, rounded.
void Interpolate(const l_uint32* data, int wpl, int ws, int hs, Grey& out) {
  const std::vector<Sample> across = Samples(ws, out.w), down = Samples(hs, out.h);
  for (int i = 0; i < out.h; ++i) {
    const Sample& sy = down[static_cast<size_t>(i)];
    const uint8_t* top = SourceRow(data, wpl, sy.lo);
    const uint8_t* bottom = SourceRow(data, wpl, sy.hi);
    uint8_t* o = out.Row(i);
    for (int j = 0; j < out.w; ++j) {
      const Sample& sx = across[static_cast<size_t>(j)];
      const int above = (16 - sx.weight) * top[sx.lo ^ kSwap] + sx.weight * top[sx.hi ^ kSwap];
      const int below = (16 - sx.weight) * bottom[sx.lo ^ kSwap] + sx.weight * bottom[sx.hi ^ kSwap];
      o[j] = static_cast<uint8_t>(((16 - sy.weight) * above + sy.weight * below + 128) / 256);
    }
  }
}

// Sharpen is Leptonica's unsharp mask of half width R and fraction
// Num / Den: each pixel s not within R of the edge becomes
// s + fract * (s - mean) + 1/2, truncated and clamped, where mean is the mean
// of the n = (2R + 1)^2 pixels of the square around it; the edge stays. That
// is (2 Den n s + 2 Num (n s - sum) + Den n) / (2 Den n). Leptonica computes
// it in float, but with Den n odd the numerator is odd, so the exact value is
// never closer than 1 / (2 Den n) to a whole number, far more than float's
// error on values below a few hundred: whole numbers give the same result.
template <int R, int Num, int Den>
Grey Sharpen(const Grey& in) {
  constexpr int kSide = 2 * R + 1, kN = kSide * kSide, kDen = 2 * Den * kN;
  static_assert(Den * kN % 2 == 1);
  Grey out = in;
  if (in.w < kSide || in.h < kSide) return out;
  // column[x] is the sum of the square's rows at x, box[x] the sum of the
  // square around x (from x = R on).
  std::vector<uint16_t> column(static_cast<size_t>(in.w)), box(static_cast<size_t>(in.w));
  for (int i = R; i < in.h - R; ++i) {
    const uint8_t* top = in.Row(i - R);
    for (int x = 0; x < in.w; ++x) column[static_cast<size_t>(x)] = top[x];
    for (int y = i - R + 1; y <= i + R; ++y) {
      const uint8_t* row = in.Row(y);
      for (int x = 0; x < in.w; ++x)
        column[static_cast<size_t>(x)] = static_cast<uint16_t>(column[static_cast<size_t>(x)] + row[x]);
    }
    for (int x = R; x < in.w - R; ++x) {
      int sum = 0;
      for (int t = -R; t <= R; ++t) sum += column[static_cast<size_t>(x + t)];
      box[static_cast<size_t>(x)] = static_cast<uint16_t>(sum);
    }
    const uint8_t* row = in.Row(i);
    uint8_t* o = out.Row(i);
    for (int j = R; j < in.w - R; ++j) {
      const int v = row[j];
      const int num = 2 * Den * kN * v + 2 * Num * (kN * v - box[static_cast<size_t>(j)]) + Den * kN;
      o[j] = static_cast<uint8_t>(std::min(static_cast<unsigned>(std::max(num, 0)) / unsigned{kDen}, 255u));
    }
  }
  return out;
}

// Leptonica's own pixScale.
using ScaleFn = PIX* (*)(PIX*, l_float32, l_float32);
ScaleFn Leptonica() {
  static const ScaleFn leptonica = reinterpret_cast<ScaleFn>(dlsym(RTLD_NEXT, "pixScale"));
  return leptonica;
}

// The factors handled here: area mapping below kStretch and down to kLeast,
// sharpened above kSharpenShrunk; interpolation from kStretch up to kMost,
// sharpened below kPlain. Leptonica compares the float factor with these
// bounds as doubles, so 0.7f (just below 0.7) is still shrunk by area and
// 0.2f (just above 0.2) sharpened. Leptonica takes its own paths for a copy
// (1) and for exact halvings and doublings, and these are left to it.
constexpr double kLeast = 0.02;
constexpr double kSharpenShrunk = 0.2;
constexpr double kStretch = 0.7;
constexpr double kPlain = 1.4;
constexpr double kMost = 8.0;

bool Special(l_float32 f) {
  return f == 1.0f || f == 0.5f || f == 0.25f || f == 0.125f || f == 0.0625f || f == 2.0f || f == 4.0f;
}

// Own scales pixs by f when it is a picture and a factor handled here;
// nullptr when it is not (or memory ran out), for Leptonica to do.
PIX* Own(PIX* pixs, l_float32 f) {
  if (pixs == nullptr || pixGetDepth(pixs) != 8 || pixGetSpp(pixs) != 1 || pixGetColormap(pixs) != nullptr)
    return nullptr;
  if (!(f >= kLeast && f <= kMost) || Special(f)) return nullptr;
  const int ws = pixGetWidth(pixs), hs = pixGetHeight(pixs);
  const int wd = ScaledSize(ws, f), hd = ScaledSize(hs, f);
  if (ws < 1 || hs < 1 || wd < 1 || hd < 1 || static_cast<int64_t>(wd) * hd > (int64_t{1} << 28)) return nullptr;
  const l_uint32* data = pixGetData(pixs);
  const int wpl = pixGetWpl(pixs);

  Grey grey(wd, hd);
  if (f < kStretch) {
    if (!Shrink(data, wpl, ws, hs, grey)) return nullptr;
    if (f > kSharpenShrunk) grey = Sharpen<1, 1, 5>(grey);
  } else {
    Interpolate(data, wpl, ws, hs, grey);
    if (f < kPlain) grey = Sharpen<2, 2, 5>(grey);
  }

  PIX* pixd = pixCreateNoInit(wd, hd, 8);
  if (pixd == nullptr) return nullptr;
  l_uint32* out = pixGetData(pixd);
  const int wpld = pixGetWpl(pixd);
  // A word of four pixels, the leftmost in the highest byte; the row's
  // padding after the last pixel is zero.
  const int filled = std::min(wpld, grey.stride / 4);
  for (int y = 0; y < hd; ++y) {
    l_uint32* words = out + static_cast<ptrdiff_t>(y) * wpld;
    const uint8_t* g = grey.Row(y);
    for (int i = 0; i < filled; ++i) {
      uint32_t v;
      std::memcpy(&v, g + 4 * i, 4);
      words[i] = __builtin_bswap32(v);
    }
    std::fill(words + filled, words + wpld, 0u);
  }
  pixCopyResolution(pixd, pixs);
  pixScaleResolution(pixd, f, f);
  pixCopyText(pixd, pixs);
  pixCopyInputFormat(pixd, pixs);
  return pixd;
}

}  // namespace

extern "C" PIX* pixScale(PIX* pixs, l_float32 scalex, l_float32 scaley) {
  if (scalex == scaley) {
    if (PIX* pixd = Own(pixs, scalex)) {
      scaled.fetch_add(1, std::memory_order_relaxed);
      return pixd;
    }
  }
  const ScaleFn leptonica = Leptonica();
  if (leptonica == nullptr) return nullptr;
  return leptonica(pixs, scalex, scaley);
}

namespace bd::ocr::detail {

uint64_t ScaledLines() { return scaled.load(std::memory_order_relaxed); }

}  // namespace bd::ocr::detail
