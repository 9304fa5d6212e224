#include "roi/title.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "roi/detail.h"

namespace bd::roi {
namespace {

// The minimized bar's grey, which the cleaning also paints with.
constexpr img::RGBA kBarGrey{221, 221, 221, 255};
constexpr int kBarGreyTolerance = 6;
constexpr double kMinimizedShare = 0.2;

// The expanded minimap's title panel.
constexpr img::RGBA kPanelBlue{153, 187, 204, 255};
constexpr int kPanelBlueTolerance = 8;
constexpr double kExpandedShare = 0.3;

// The green mark the game draws near the minimized bar's left end.
bool IsOverlayGreen(const uint8_t* p) {
  return p[1] >= 140 && p[1] - p[0] >= 70 && p[1] - p[2] >= 70;
}

// The buttons right of the title are the bar's only strongly coloured pixels.
bool IsSaturated(const uint8_t* p) {
  return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) >= 80;
}

// Paints columns [from, to) of every row with the bar's grey, alpha kept;
// columns counted from the crop's left edge.
void PaintColumns(const img::Image& crop, int from, int to) {
  const img::Rect b = crop.Bounds();
  from = std::max(from, 0);
  to = std::min(to, b.Dx());
  for (int y = b.y0; y < b.y1; ++y) {
    uint8_t* p = crop.PixelAt(b.x0 + from, y);
    for (int x = from; x < to; ++x, p += 4) p[0] = kBarGrey.r, p[1] = kBarGrey.g, p[2] = kBarGrey.b;
  }
}

// Where an output column or row samples the crop: the two neighbours and the
// weight of the second.
struct Tap {
  int first, second;
  double frac;
};

std::vector<Tap> Taps(int n, int s) {
  std::vector<Tap> taps(static_cast<size_t>(n) * s);
  for (int i = 0; i < n * s; ++i) {
    const double src = (i + 0.5) / s - 0.5;
    const double lo = std::floor(src);
    const int l = static_cast<int>(lo);
    taps[i] = {std::max(0, l), std::min(n - 1, l + 1), src - lo};
  }
  return taps;
}

}  // namespace

namespace detail {

double ShareOf(const img::Image& crop, img::RGBA c, int tol) {
  const img::Rect b = crop.Bounds();
  int sampled = 0, near = 0;
  for (int y = b.y0; y < b.y1; y += 2) {
    const uint8_t* p = crop.Row(y);
    for (int x = 0; x < b.Dx(); x += 2, p += 8) {
      ++sampled;
      near +=
          std::abs(p[0] - c.r) <= tol && std::abs(p[1] - c.g) <= tol && std::abs(p[2] - c.b) <= tol;
    }
  }
  return sampled == 0 ? 0 : double(near) / sampled;
}

}  // namespace detail

bool IsMinimizedTitle(const img::Image& crop) {
  return detail::ShareOf(crop, kBarGrey, kBarGreyTolerance) >= kMinimizedShare;
}

bool IsExpandedTitle(const img::Image& crop) {
  return detail::ShareOf(crop, kPanelBlue, kPanelBlueTolerance) >= kExpandedShare;
}

void CleanTitleBar(const img::Image& crop) {
  if (crop.Empty() || !IsMinimizedTitle(crop)) return;
  const img::Rect b = crop.Bounds();
  const int w = b.Dx(), h = b.Dy();

  int mark = -1;
  for (int x = 0; x < w / 4; ++x) {
    for (int y = b.y0; y < b.y1; ++y) {
      if (IsOverlayGreen(crop.PixelAt(b.x0 + x, y))) {
        mark = x;
        break;
      }
    }
  }
  if (mark >= 0) PaintColumns(crop, 0, mark + h / 2 + 1);
  PaintColumns(crop, 0, h / 9);

  for (int x = mark + h / 2 + 1; x < w; ++x) {
    for (int y = h / 4; y < 3 * h / 4; ++y) {
      if (IsSaturated(crop.PixelAt(b.x0 + x, b.y0 + y))) {
        PaintColumns(crop, x - h / 4, w);
        return;
      }
    }
  }
}

img::Gray PrepareSmooth(const img::Image& crop, int scale, ValueOf value) {
  const int s = std::max(scale, 1);
  const int w = crop.Width(), h = crop.Height();
  img::Gray out(img::Rect{0, 0, (w + 2 * detail::kMargin) * s, (h + 2 * detail::kMargin) * s}, 255);
  if (crop.Empty()) return out;

  // Every crop row is first blended across into the output's columns; each
  // output row then blends the two rows it lies between.
  const std::vector<Tap> cols = Taps(w, s), rows = Taps(h, s);
  const size_t W = static_cast<size_t>(w) * s;
  std::vector<uint8_t> values(static_cast<size_t>(w));
  std::vector<double> across(static_cast<size_t>(h) * W);
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = crop.Row(crop.Bounds().y0 + y);
    for (int x = 0; x < w; ++x, p += 4) values[x] = value(p[0], p[1], p[2]);
    double* a = across.data() + y * W;
    for (size_t X = 0; X < W; ++X) {
      const Tap& tx = cols[X];
      a[X] = values[tx.first] * (1 - tx.frac) + values[tx.second] * tx.frac;
    }
  }

  // The values go straight into the picture's inside, which is then
  // thresholded in place.
  const int m = detail::kMargin * s;
  detail::Histogram hist{};
  for (int Y = 0; Y < h * s; ++Y) {
    const Tap& ty = rows[Y];
    const double* upper = across.data() + ty.first * W;
    const double* lower = across.data() + ty.second * W;
    uint8_t* o = out.Row(m + Y) + m;
    // The blend alone, so the compiler can vectorise it; the histogram after.
    const double below = ty.frac, above = 1 - ty.frac;
    for (size_t X = 0; X < W; ++X) {
      const double v = lower[X] * below + upper[X] * above;
      o[X] = static_cast<uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
    }
    for (size_t X = 0; X < W; ++X) ++hist[o[X]];
  }
  const int t = detail::Otsu(hist, uint64_t(w) * uint64_t(h) * uint64_t(s) * uint64_t(s));
  for (int Y = 0; Y < h * s; ++Y) {
    uint8_t* o = out.Row(m + Y) + m;
    for (size_t X = 0; X < W; ++X) o[X] = o[X] > t ? 0 : 255;
  }
  return out;
}

std::vector<img::Rect> TextLines(const img::Gray& pic, int minHeight, int padding) {
  const img::Rect b = pic.Bounds();
  std::vector<img::Rect> lines;
  bool open = false;
  int start = 0;  // the first row of the open run
  for (int y = b.y0; y < b.y1; ++y) {
    const bool ink = std::memchr(pic.Row(y), 0, static_cast<size_t>(b.Dx())) != nullptr;
    if (ink) {
      if (!open) open = true, start = y;
      continue;
    }
    if (!open) continue;
    if (y - start >= minHeight) {
      lines.push_back({b.x0, std::max(b.y0, start - padding), b.x1, std::min(y + padding, b.y1)});
    }
    open = false;
  }
  if (open && b.y1 - start >= minHeight) {
    lines.push_back({b.x0, std::max(b.y0, start - padding), b.x1, b.y1});
  }
  return lines;
}

}  // namespace bd::roi
