#include "tooltips/tipfind.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tooltips/window.h"

namespace bd::tooltips {
namespace {

constexpr uint64_t kInkBasis = 0xcbf29ce484222325ULL;
constexpr uint64_t kInkPrime = 0x100000001b3ULL;

// Tooltip geometry, in units.
constexpr double kTipDotWidth = 5;
constexpr double kTipHalfLine = 7.5;    // a text line reaches this far above and below its centre
constexpr double kInkHalf = 5;       // the rows of a line that hold its letters
constexpr double kTipTextLeft = 3.5;    // the name starts this far right of the dot
constexpr double kTipTextRight = 214;   // the tooltip's text column ends here
constexpr double kNameReach = 330;   // a long name reaches this far
constexpr double kBulletsReach = 420;
constexpr double kBulletGap = 40;

struct Extremes {
  int mx, mn;
};
Extremes ExtremesOf(img::RGBA c) {
  return {std::max({c.r, c.g, c.b}), std::min({c.r, c.g, c.b})};
}

}  // namespace

bool DotColour(img::RGBA c) { return c.r >= 60 && c.r <= 110 && c.g >= 180 && c.g <= 225 && c.b >= 235; }

bool InkColour(img::RGBA c) {
  const Extremes p = ExtremesOf(c);
  return p.mx >= 200 || (p.mn >= 90 && p.mx - p.mn <= 30);
}

bool IconGrey(img::RGBA c) {
  const Extremes p = ExtremesOf(c);
  return p.mn >= 180 && p.mx - p.mn <= 30;
}

bool BulletColour(img::RGBA c) { return c.r >= 200 && c.g >= 75 && c.g <= 125 && c.b <= 45; }

bool Bluish(img::RGBA c) { return c.b >= c.r + 25 && c.b >= c.g + 15; }

bool Dark(img::RGBA c) { return ExtremesOf(c).mx <= 150; }

std::vector<img::Point> FindDots(const img::Image& frame, img::Rect area, const Accept& accept, double s) {
  std::vector<img::Point> dots;
  const img::Rect r = area.Intersect(frame.Bounds());
  if (r.Empty()) return dots;
  const double five = kTipDotWidth * s;
  // At least one pixel: at tiny scales a run of none would be a candidate
  // at every pixel.
  const int minRun = std::max(1, static_cast<int>(0.6 * five));
  const int maxRun = static_cast<int>(std::ceil(1.4 * five));
  const int step = std::max(1, static_cast<int>(s));
  for (int y = r.y0; y < r.y1; y += step) {
    // The whole frame is walked on every price look. A run long enough to be
    // a dot holds one of every minRun-th pixels, so only those are probed;
    // a hit is widened to its whole run, and runs are taken left to right as
    // a walk of every pixel would meet them. Inside R the bytes are read
    // directly, blue first, which most pixels fail.
    const uint8_t* row = frame.PixelAt(r.x0, y);
    auto dotAt = [&](int x) {
      const uint8_t* px = row + 4 * (x - r.x0);
      return px[2] >= 235 && DotColour({px[0], px[1], px[2], px[3]});
    };
    for (int p = r.x0 + minRun - 1; p < r.x1;) {
      if (!dotAt(p)) {
        p += minRun;
        continue;
      }
      int first = p, x = p + 1;
      while (first > r.x0 && dotAt(first - 1)) --first;
      while (x < r.x1 && dotAt(x)) ++x;
      p = x + minRun;  // x ends the run; the next run starts after it
      const int n = x - first;
      if (n < minRun || n > maxRun) continue;
      const int mx = x - n / 2 - 1;
      if (DotColour(At(frame, {mx, y + maxRun}))) continue;  // part of a taller blob
      auto known = std::find_if(dots.begin(), dots.end(), [&](img::Point d) {
        return std::abs(d.x - mx) <= maxRun && std::abs(d.y - y) <= 3 * maxRun;
      });
      if (known == dots.end()) {
        if (accept(mx, y)) dots.push_back(CentreOf(frame, {mx, y}));
      } else if (mx < known->x - maxRun / 2 && accept(mx, y)) {
        *known = CentreOf(frame, {mx, y});
      }
    }
  }
  std::stable_sort(dots.begin(), dots.end(), [](img::Point a, img::Point b) { return a.x < b.x; });
  return dots;
}

std::vector<img::Point> FindTooltipsIn(const img::Image& frame, img::Rect area, double s) {
  return FindDots(frame, area, [&](int x, int y) { return InBox(frame, x, y, s); }, s);
}

std::vector<img::Point> FindTooltips(const img::Image& frame, double s) {
  return FindTooltipsIn(frame, frame.Bounds(), s);
}

std::optional<img::Point> HoveredTooltip(const std::vector<img::Point>& dots, int cursorX, int cursorY, double s) {
  auto inBand = [&](img::Point d) {
    const int dy = d.y - cursorY;
    return dy >= -UnitPx(15, s) && dy <= UnitPx(60, s);
  };
  for (img::Point d : dots) {
    const int dx = d.x - cursorX;
    if (inBand(d) && dx >= -UnitPx(25, s) && dx <= UnitPx(45, s)) return d;
  }
  std::optional<img::Point> left;
  bool rightOfCursor = false;
  for (img::Point d : dots) {
    if (!inBand(d)) continue;
    const int dx = d.x - cursorX;
    if (dx > UnitPx(45, s)) rightOfCursor = true;
    if (-dx > UnitPx(150, s) && -dx <= UnitPx(260, s) && (!left || d.x > left->x)) left = d;
  }
  // A tooltip flips left only when there is no room on the right; a dot
  // there means the left one belongs to something else.
  if (rightOfCursor) return std::nullopt;
  return left;
}

bool IconGreyAt(const img::Image& frame, int x, int y) {
  return frame.Bounds().Contains({x, y}) && IconGrey(frame.At(x, y));
}

bool InBox(const img::Image& frame, int x, int y, double s) {
  const int ix = x + static_cast<int>(s + s);
  std::optional<int> top;
  for (int t = y + UnitPx(10, s); t <= y + UnitPx(40, s); ++t) {
    if (IconGreyAt(frame, ix, t)) {
      top = t;
      break;
    }
  }
  if (!top) return false;
  const int n = UnitPx(60, s), side = UnitPx(62, s), lift = static_cast<int>(s);
  int left = 0, right = 0, upper = 0, lower = 0;
  for (int j = 0; j < n; ++j) {
    left += IconGreyAt(frame, ix, *top + j);
    right += IconGreyAt(frame, ix + side, *top + j);
    upper += IconGreyAt(frame, ix + j, *top + lift);
    lower += IconGreyAt(frame, ix + j, *top + side);
  }
  int edges = 0;
  for (int hits : {left, right, upper, lower}) edges += hits * 10 >= n * 6;
  return edges >= 2 && NameInk(frame, x, y, s);
}

bool NameInk(const img::Image& frame, int x, int y, double s) {
  const img::Rect area =
      img::Rect{x + UnitPx(kTipTextLeft, s), y - UnitPx(kInkHalf, s), x + UnitPx(40, s), y + UnitPx(kInkHalf, s)}
          .Intersect(frame.Bounds());
  int ink = 0, background = 0, bluish = 0, dark = 0;
  for (int yy = area.y0; yy < area.y1; ++yy) {
    for (int xx = area.x0; xx < area.x1; ++xx) {
      const img::RGBA c = frame.At(xx, yy);
      if (InkColour(c)) {
        ++ink;
        continue;
      }
      ++background;
      bluish += Bluish(c);
      dark += Dark(c);
    }
  }
  return ink >= s * (20 * s) && (bluish >= 0.45 * background || dark >= 0.8 * background);
}

img::Point CentreOf(const img::Image& frame, img::Point p) {
  int top = p.y, bottom = p.y;
  while (DotColour(At(frame, {p.x, top - 1}))) --top;
  while (DotColour(At(frame, {p.x, bottom + 1}))) ++bottom;
  return {p.x, (top + bottom) / 2};
}

img::Rect NameArea(const img::Image& frame, img::Point dot, double s) {
  const int left = dot.x + UnitPx(kTipTextLeft, s);
  int right = dot.x + UnitPx(kTipTextRight, s);
  const img::Rect scan = img::Rect{left, dot.y - UnitPx(kInkHalf, s), dot.x + UnitPx(kNameReach, s),
                                   dot.y + UnitPx(kInkHalf, s)}
                             .Intersect(frame.Bounds());
  const int gap = UnitPx(8, s);
  std::optional<int> last;
  for (int x = scan.x0; x < scan.x1; ++x) {
    if (last && x > *last + gap) break;
    for (int y = scan.y0; y < scan.y1; ++y) {
      if (InkColour(frame.At(x, y))) {
        last = x;
        break;
      }
    }
  }
  if (last) right = std::max(right, *last + UnitPx(3, s) + 1);
  return img::Rect{left, dot.y - UnitPx(kTipHalfLine, s), right, dot.y + UnitPx(kTipHalfLine, s)}.Intersect(
      frame.Bounds());
}

std::vector<int> Bullets(const img::Image& frame, int dotX, int dotY, double s) {
  std::vector<int> rows;
  const int c = UnitPx(3, s), w = std::max(1, static_cast<int>(s));
  const int limit = dotY + UnitPx(kBulletsReach, s);
  const int bottomEdge = frame.Bounds().y1;
  int end = limit;
  for (int r = dotY + UnitPx(kTipHalfLine, s); r < end && r < bottomEdge;) {
    std::optional<int> fx;
    for (int x = dotX - w; x <= dotX + w && !fx; ++x) {
      if (BulletColour(At(frame, {x, r}))) fx = x;
    }
    if (!fx) {
      ++r;
      continue;
    }
    int b = r;
    while (b + 1 < bottomEdge && BulletColour(At(frame, {*fx, b + 1}))) ++b;
    const int m = r + (b - r) / 2;
    // A bullet is small both ways: an orange bar or a tall stripe is not one.
    const bool bullet = b - r <= c + 1 && !BulletColour(At(frame, {*fx + c + 1, m})) &&
                        !BulletColour(At(frame, {*fx - c - 1, m}));
    if (bullet) {
      rows.push_back((r + b) / 2);
      end = std::min((r + b) / 2 + UnitPx(kBulletGap, s), limit);
    }
    r = b + 1;
  }
  return rows;
}

uint64_t InkHash(const img::Image& frame, img::Rect rect, uint64_t seed) {
  const img::Rect r = rect.Intersect(frame.Bounds());
  uint64_t h = seed;
  for (int y = r.y0; y < r.y1; ++y) {
    const uint8_t* px = frame.PixelAt(r.x0, y);
    for (int x = r.x0; x < r.x1; ++x, px += 4) {
      h = (h ^ (InkColour({px[0], px[1], px[2], px[3]}) ? 1u : 0u)) * kInkPrime;
    }
  }
  return h;
}

uint64_t NameHash(const img::Image& frame, img::Point dot, double s) {
  return InkHash(frame, NameArea(frame, dot, s), kInkBasis);
}

uint64_t TextHash(const img::Image& frame, img::Point dot, double s) {
  uint64_t h = NameHash(frame, dot, s);
  for (int y : Bullets(frame, dot.x, dot.y, s)) {
    h = InkHash(frame,
                {dot.x, y - UnitPx(kTipHalfLine, s), dot.x + UnitPx(kTipTextRight, s), y + UnitPx(kTipHalfLine, s)}, h);
  }
  return h;
}

}  // namespace bd::tooltips
