/*
 * Reads the count drawn on an item icon, starting from a given point. StrokeMask marks light
 * pixels with dark ones beside them, DigitBoxes finds the digits' baseline in that mask and cuts
 * the columns into boxes, and ShapeOf and Classify turn each box into the nearest known digit.
 * IconQty joins the digits and gives up on the whole number when one of them is doubtful, rather
 * than returning part of it.
 */
#include "tooltips/qty.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bd::tooltips {
namespace {

// The farthest a box may lie from its digit's nearest shape.
constexpr double kMaxDistance = 0.25;

// Accepted box widths in units per digit, with the slack a box may lie outside.
constexpr double kLeast[10] = {5.69, 0.71, 5.69, 5.34, 5.69, 5.69, 5.69, 3.56, 5.69, 5.69};
constexpr double kMost[10] = {6.05, 2.85, 6.4, 5.69, 6.05, 6.05, 6.05, 4.27, 5.69, 6.05};
constexpr double kWidthSlack = 0.5;

int Trunc(double v) { return static_cast<int>(v); }
int Nearest(double v) { return static_cast<int>(std::round(v)); }

// A stroke pixel is bright, not reddish (red at most 4 above green and blue), and has a dark pixel
// within reach on at least two of its four sides. Places outside the frame do not count as dark.
bool Stroke(const img::Image& frame, int x, int y, int reach) {
  const img::RGBA c = frame.At(x, y);
  if ((3 * c.r + 6 * c.g + c.b) / 10 < 150) return false;
  if (c.r > c.g + 4 || c.r > c.b + 4) return false;
  const img::Rect& b = frame.Bounds();
  auto dark = [&](int px, int py) {
    if (!b.Contains({px, py})) return false;
    const img::RGBA d = frame.At(px, py);
    return std::max({d.r, d.g, d.b}) <= 70;
  };
  static constexpr int kDirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  int sides = 0;
  for (const auto& d : kDirs) {
    for (int step = 1; step <= reach; ++step) {
      if (dark(x + d[0] * step, y + d[1] * step)) {
        ++sides;
        break;
      }
    }
  }
  return sides >= 2;
}

}  // namespace

namespace qty {

Mask StrokeMask(const img::Image& frame, img::Rect rect, double scale) {
  Mask m;
  m.rect = rect.Intersect(frame.Bounds());
  m.on.assign(static_cast<std::size_t>(m.rect.Dx()) * static_cast<std::size_t>(std::max(0, m.rect.Dy())), false);
  const int reach = std::max(1, static_cast<int>(std::ceil(1.6 * scale)));
  for (int y = m.rect.y0; y < m.rect.y1; ++y) {
    for (int x = m.rect.x0; x < m.rect.x1; ++x) {
      m.on[static_cast<std::size_t>((y - m.rect.y0) * m.rect.Dx() + (x - m.rect.x0))] = Stroke(frame, x, y, reach);
    }
  }
  return m;
}

Boxes DigitBoxes(const img::Image& frame, img::Point point, double scale) {
  const img::Rect search{point.x + Trunc(-3 * scale), point.y + Trunc(-11 * scale), point.x + Trunc(26 * scale),
                         point.y + Trunc(1.5 * scale)};
  Boxes out;
  out.mask = StrokeMask(frame, search, scale);
  const Mask& m = out.mask;
  if (m.rect.Empty()) return out;
  const int w = m.rect.Dx(), h = m.rect.Dy();
  auto on = [&](int col, int row) { return m.on[static_cast<std::size_t>(row * w + col)]; };
  auto rowInk = [&](int row) {
    for (int col = 0; col < w; ++col)
      if (on(col, row)) return true;
    return false;
  };

  // The baseline is the lowest inked row near the point that has enough inked rows just above it,
  // so a lone speck below the digits is passed over. At scale 1 it is sought from one row below
  // the point to three above, and one of the three rows over it must have ink.
  const int need = std::max(1, Nearest(0.7 * scale));
  const int p = point.y - m.rect.y0;
  const int spread = Nearest(1.5 * scale);
  int baseline = -1;
  for (int row = std::min(p + spread - 1, h - 1); row >= p - spread - 1 && row >= need + 2; --row) {
    if (row < 0 || !rowInk(row)) continue;
    int above = 0;
    for (int r = row - need - 2; r < row; ++r)
      if (r >= 0 && rowInk(r)) ++above;
    if (above >= need) {
      baseline = row;
      break;
    }
  }
  if (baseline < 0) return out;

  const int top = std::max(0, baseline - Nearest(8.6 * scale) + 1);
  const int edge = Nearest(1.4 * scale);
  // Ink in the middle rows is enough for a column; ink at the edges counts only when both top and
  // bottom have it, so a stray mark along one edge does not join two digits.
  auto inkColumn = [&](int col) {
    bool high = false, low = false;
    for (int row = top; row <= baseline; ++row) {
      if (!on(col, row)) continue;
      if (row >= top + edge && row <= baseline - edge) return true;
      if (row < top + edge) high = true;
      if (row > baseline - edge) low = true;
    }
    return high && low;
  };
  // At scale 1 a single blank column separates two digits; at scale 2 one blank column is bridged
  // and two separate.
  const int gap = std::max(1, Nearest(scale));
  int first = -1, last = -1;
  auto close = [&] {
    if (first < 0) return;
    const double units = (last + 1 - first) / scale;
    if (units < 0.6 || units > 7) {
      // A run too narrow or too wide, such as two digits grown together, keeps its place as an
      // empty box, so that IconQty refuses the number instead of skipping a digit.
      out.boxes.push_back(img::Rect{});
    } else {
      out.boxes.push_back({m.rect.x0 + first, m.rect.y0 + top, m.rect.x0 + last + 1, m.rect.y0 + baseline + 1});
    }
  };
  for (int col = 0; col < w; ++col) {
    if (!inkColumn(col)) continue;
    if (first >= 0 && col - last > gap) {
      close();
      first = -1;
    }
    if (first < 0) first = col;
    last = col;
  }
  close();
  return out;
}

QtyShape ShapeOf(const Mask& mask, img::Rect box) {
  QtyShape s{};
  const int w = box.Dx(), h = box.Dy();
  if (w <= 0 || h <= 0) return s;
  const img::Rect in = box.Intersect(mask.rect);
  for (int y = in.y0; y < in.y1; ++y) {
    for (int x = in.x0; x < in.x1; ++x) {
      if (!mask.At(x, y)) continue;
      const int col = std::min(Trunc(static_cast<double>(x - box.x0) / w * 5), 4);
      const int row = std::min(Trunc(static_cast<double>(y - box.y0) / h * 7), 6);
      s[static_cast<std::size_t>(row * 5 + col)] += 1;
    }
  }
  const double cell = static_cast<double>(w) * h / 35;
  // Cells cover uneven numbers of pixels, hence the cap: in a 6 by 9 box a cell averages 1.54
  // pixels, but the first can hold 4.
  for (int i = 0; i < 35; ++i) s[static_cast<std::size_t>(i)] = std::min(1.0, s[static_cast<std::size_t>(i)] / cell);
  // The grid stretches every digit to the same size; this last value keeps the proportions that
  // would otherwise be lost.
  s[35] = 2.0 * w / h;
  return s;
}

Match Classify(const QtyShape& shape, std::span<const QtyTemplate> shapes) {
  Match best;
  double bestSquares = std::numeric_limits<double>::infinity();
  for (const QtyTemplate& t : shapes) {
    double sum = 0;
    for (std::size_t i = 0; i < shape.size(); ++i) sum += (shape[i] - t.shape[i]) * (shape[i] - t.shape[i]);
    // Of equally near shapes the first wins. With no shapes the match keeps its default digit,
    // which IconQty tests for.
    if (sum < bestSquares) {
      bestSquares = sum;
      best.digit = t.digit;
    }
  }
  if (best.digit >= 0) best.distance = std::sqrt(bestSquares / static_cast<double>(shape.size()));
  return best;
}

bool WidthFits(int digit, double units) {
  if (digit < 0 || digit > 9) return false;
  // Digit 1 may measure 0.21 to 3.35 units. The 1e-9 keeps a width exactly on a limit from failing
  // through rounding.
  return units >= kLeast[digit] - kWidthSlack - 1e-9 && units <= kMost[digit] + kWidthSlack + 1e-9;
}

}  // namespace qty

std::optional<int> IconQty(const img::Image& frame, img::Point point, double scale) {
  const qty::Boxes found = qty::DigitBoxes(frame, point, scale);
  int value = 0, digits = 0;
  for (std::size_t i = 0; i < found.boxes.size(); ++i) {
    const img::Rect& box = found.boxes[i];
    if (i > 0) {
      if (box.Empty()) return std::nullopt;
      // A gap of more than 4 units ends the number, and what lies beyond is ignored.
      if (box.x0 - found.boxes[i - 1].x1 > 4 * scale) break;
    } else if (box.Empty() || box.x0 - point.x > 6 * scale) {
      return std::nullopt;
    }
    const qty::Match m = qty::Classify(qty::ShapeOf(found.mask, box));
    // A leading zero is refused, as a count does not start with one.
    if (m.digit < 0 || m.distance > kMaxDistance || (digits == 0 && m.digit == 0)) return std::nullopt;
    if (!qty::WidthFits(m.digit, box.Dx() / scale)) return std::nullopt;
    // A fifth digit refuses the number rather than cutting it, so 9999 is the largest result.
    if (++digits > 4) return std::nullopt;
    value = value * 10 + m.digit;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

}  // namespace bd::tooltips
