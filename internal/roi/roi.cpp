/*
 * Turns colour crops into black-on-white pictures and edits crops and pictures in place. The
 * Prepare functions share Blocks and differ in the value they take from a pixel and in the
 * threshold, which is either fixed or computed by Otsu from the crop's own histogram. Blank, Mask
 * and TrimPanel write into the crop they are given, so they must run before the preparation that
 * is to see their effect. DropLines works later, on a prepared picture. Hash condenses a crop's
 * pixels into one number, and Outline draws a rectangle's border.
 */
#include "roi/roi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "roi/detail.h"
#include "roi/title.h"

namespace bd::roi {
namespace detail {

// Tries each split into values up to i and values above i, and keeps the one with the largest
// variance between the two groups. total must be the sum of hist. Only a strictly better split
// replaces the best, so with values 10 and 200 alone the result is 10, the first of the equal
// splits. A histogram with a single value has no split and gives 0.
int Otsu(const Histogram& hist, uint64_t total) {
  if (total == 0) return 128;
  double sum = 0;
  for (int i = 0; i < 256; ++i) sum += double(i) * double(hist[i]);
  uint64_t weightB = 0;
  double sumB = 0, best = 0;
  int threshold = 0;
  for (int i = 0; i < 256; ++i) {
    weightB += hist[i];
    sumB += double(i) * double(hist[i]);
    // This and the next line keep both group weights above 0, as the means are divided by them.
    if (weightB == 0) continue;
    if (weightB == total) break;
    const double weightF = double(total - weightB);
    const double meanB = sumB / double(weightB);
    const double meanF = (sum - sumB) / weightF;
    const double between = double(weightB) * weightF * (meanB - meanF) * (meanB - meanF);
    if (between > best) {
      best = between;
      threshold = i;
    }
  }
  return threshold;
}

}  // namespace detail

namespace {

// The threshold of PrepareWhiteText: grey 200 and below is not white text.
constexpr int kWhiteTextThreshold = 200;

// A threshold below 0 asks for Otsu's.
constexpr int kOtsu = -1;

// The brightest channel rates coloured text as high as white, the dimmest only what is bright in
// all three: pure red is 255 by the first and 0 by the second.
uint8_t Brightest(uint8_t r, uint8_t g, uint8_t b) { return std::max({r, g, b}); }
uint8_t Dimmest(uint8_t r, uint8_t g, uint8_t b) { return std::min({r, g, b}); }

// Blocks computes every crop pixel's value, thresholds it and paints each ink
// pixel as an s × s black block inside the white margin. Each output row band
// is built once and copied to its other s − 1 rows.
template <class ValueOf>
img::Gray Blocks(const img::Image& crop, int scale, ValueOf value, int fixed) {
  const int s = std::max(scale, 1);
  const int w = crop.Width(), h = crop.Height();
  img::Gray out(img::Rect{0, 0, (w + 2 * detail::kMargin) * s, (h + 2 * detail::kMargin) * s}, 255);

  std::vector<uint8_t> values(static_cast<size_t>(w) * static_cast<size_t>(h));
  detail::Histogram hist{};
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = crop.Row(crop.Bounds().y0 + y);
    uint8_t* v = values.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x, p += 4) {
      v[x] = value(p[0], p[1], p[2]);
      ++hist[v[x]];
    }
  }
  // A caller's uint8_t threshold lies in 0..255, so it cannot be mistaken for kOtsu.
  const int t = fixed == kOtsu ? detail::Otsu(hist, uint64_t(w) * uint64_t(h)) : fixed;

  const size_t outWidth = static_cast<size_t>(out.Width());
  for (int y = 0; y < h; ++y) {
    const uint8_t* v = values.data() + static_cast<size_t>(y) * w;
    uint8_t* first = out.Row(s * (y + detail::kMargin));
    bool ink = false;
    for (int x = 0; x < w; ++x) {
      // A value equal to the threshold stays white.
      if (v[x] > t) {
        std::memset(first + s * (x + detail::kMargin), 0, static_cast<size_t>(s));
        ink = true;
      }
    }
    // The output starts out white, so a row without ink needs no copies.
    if (!ink) continue;
    for (int dy = 1; dy < s; ++dy)
      std::memcpy(out.Row(s * (y + detail::kMargin) + dy), first, outWidth);
  }
  return out;
}

// The difference of two colours as the panel trim measures it.
int Difference(const uint8_t* p, img::RGBA c) {
  return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
}

}  // namespace

img::Gray Prepare(const img::Image& crop, int scale) {
  return Blocks(crop, scale, Brightest, kOtsu);
}

img::Gray PrepareWhite(const img::Image& crop, int scale) {
  return Blocks(crop, scale, Dimmest, kOtsu);
}

img::Gray PrepareDark(const img::Image& crop, int scale) {
  return Blocks(crop, scale, DarkOf, kOtsu);
}

// With threshold 180 a pixel becomes ink from a brightest channel of 181 on.
img::Gray PrepareBright(const img::Image& crop, int scale, uint8_t threshold) {
  return Blocks(crop, scale, Brightest, threshold);
}

img::Gray PrepareWhiteText(const img::Image& crop, int scale) {
  return Blocks(crop, scale, WhitenessOf, kWhiteTextThreshold);
}

// Whitens rows holding a dark run of at least 40 percent of the width. It changes pic itself and
// returns the same object, so the result lives no longer than pic.
const img::Gray& DropLines(const img::Gray& pic) {
  const int w = pic.Width();
  const int limit = std::max(1, static_cast<int>(0.4 * w));
  for (int y = pic.Bounds().y0; y < pic.Bounds().y1; ++y) {
    uint8_t* row = pic.Row(y);
    // Any dark run of the limit's length covers one of the columns limit − 1,
    // 2·limit − 1, ...: only those are looked at, and a dark one is measured
    // to both sides. A light row costs a few reads instead of its width.
    bool line = false;
    // With w = 100 the limit is 40 and columns 39 and 79 are read; a run from 45 to 84 is met at
    // 79 and measures 40.
    for (int x = limit - 1; x < w && !line; x += limit) {
      if (row[x] >= 128) continue;
      int left = x, right = x + 1;
      while (left > 0 && row[left - 1] < 128) --left;
      while (right < w && row[right] < 128) ++right;
      line = right - left >= limit;
    }
    // The whole row goes, including other ink on it.
    if (line) std::memset(row, 255, static_cast<size_t>(w));
  }
  return pic;
}

// covered is in source's coordinates, where source is the crop's place, at one pixel to one pixel.
// For a crop at (0,0) with source (100,50)-(140,70), a covered (120,40)-(200,60) is cut to
// (120,50)-(140,60) and blackens (20,0)-(40,10). Alpha is kept.
void Blank(const img::Image& crop, img::Rect source, std::span<const img::Rect> covered) {
  if (crop.Empty()) return;
  const img::Rect b = crop.Bounds();
  for (img::Rect r : covered) {
    img::Rect cut = r.Intersect(source);
    if (cut.Empty()) continue;
    cut = cut.Translate(b.x0 - source.x0, b.y0 - source.y0).Intersect(b);
    for (int y = cut.y0; y < cut.y1; ++y) {
      uint8_t* p = crop.PixelAt(cut.x0, y);
      for (int x = cut.x0; x < cut.x1; ++x, p += 4) p[0] = p[1] = p[2] = 0;
    }
  }
}

// Zeroes the leftmost columns, alpha included; a width beyond the crop clears all of it.
void Mask(const img::Image& crop, int width) {
  if (width < 1) return;
  const size_t n = static_cast<size_t>(std::min(width, crop.Width()));
  for (int y = crop.Bounds().y0; y < crop.Bounds().y1; ++y) std::memset(crop.Row(y), 0, 4 * n);
}

// Paints the right part of a title crop in the panel colour, read from the top-left pixel, from
// the first three adjacent columns that differ from it in the two top and two bottom rows. Text
// that leaves one of those rows free does not trigger it. The crop is left alone if that pixel is
// too dark, too light or redder than blue.
void TrimPanel(const img::Image& crop) {
  const img::Rect b = crop.Bounds();
  const int w = b.Dx(), h = b.Dy();
  if (w < 10 || h < 6) return;
  const img::RGBA panel = crop.At(b.x0, b.y0);
  if (std::min({panel.r, panel.g, panel.b}) < 100 || std::max({panel.r, panel.g, panel.b}) > 240 ||
      panel.r > panel.b) {
    return;
  }
  auto standsOut = [&](int x) {
    for (int y : {b.y0, b.y0 + 1, b.y1 - 2, b.y1 - 1}) {
      if (Difference(crop.PixelAt(x, y), panel) <= 24) return false;
    }
    return true;
  };
  int cut = -1;
  for (int x = b.x0, run = 0; x < b.x1; ++x) {
    run = standsOut(x) ? run + 1 : 0;
    if (run == 3) {
      // The run's first column: columns 300, 301 and 302 give 300.
      cut = x - 2;
      break;
    }
  }
  // Only the first run counts. If it starts in the left fifth, nothing is trimmed, even with
  // another run further right.
  if (cut < 0 || cut - b.x0 < w / 5) return;
  for (int y = b.y0; y < b.y1; ++y) {
    uint8_t* p = crop.PixelAt(cut, y);
    for (int x = cut; x < b.x1; ++x, p += 4) p[0] = panel.r, p[1] = panel.g, p[2] = panel.b;
  }
}

// 64-bit FNV-1a over the RGBA bytes, row by row; the multiplication is meant to wrap. The size is
// not mixed in, so equal bytes in another shape give the same hash.
uint64_t Hash(const img::Image& crop) {
  constexpr uint64_t kOffsetBasis = 0xcbf29ce484222325ULL;
  constexpr uint64_t kPrime = 0x100000001b3ULL;
  uint64_t hash = kOffsetBasis;
  const size_t rowBytes = 4 * static_cast<size_t>(crop.Width());
  for (int y = crop.Bounds().y0; y < crop.Bounds().y1; ++y) {
    const uint8_t* p = crop.Row(y);
    for (size_t i = 0; i < rowBytes; ++i) {
      hash ^= p[i];
      hash *= kPrime;
    }
  }
  return hash;
}

// The rectangle may reach outside the picture, as each pixel is checked before it is set.
void Outline(const img::Image& pic, img::Rect rect, img::RGBA c) {
  auto set = [&](int x, int y) {
    if (pic.Bounds().Contains({x, y})) pic.Set(x, y, c);
  };
  for (int x = rect.x0; x < rect.x1; ++x) {
    set(x, rect.y0);
    set(x, rect.y1 - 1);
  }
  for (int y = rect.y0; y < rect.y1; ++y) {
    set(rect.x0, y);
    set(rect.x1 - 1, y);
  }
}

}  // namespace bd::roi
