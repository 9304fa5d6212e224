/*
 * Finds the stat window by colour and hashes its rows. Find scans rows for a pink run as long as a
 * label, and Check climbs from that run to the box's corner and tests a few points around it. The
 * corner becomes the anchor from which Rect and RowRect place everything else, so an error there
 * would shift the panel test, the row rectangles and the hash together.
 */
#include "charstat/window.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "img/scan.h"

namespace bd::charstat {
namespace {

constexpr double kLabelW = 47.3;
constexpr img::RGBA kPink{203, 79, 130, 255}, kYellowGreen{184, 199, 77, 255};
constexpr img::RGBA kBlue{93, 138, 183, 255};

// Each channel may be off by up to 14 either way, so a red of 189 to 217 passes for kPink.
bool Near(img::RGBA p, img::RGBA c) {
  return std::abs(p.r - c.r) <= 14 && std::abs(p.g - c.g) <= 14 && std::abs(p.b - c.b) <= 14;
}

// Points off the frame match nothing, so Check can probe around a window that is partly outside.
struct Px {
  const img::Image& f;
  bool Is(int x, int y, img::RGBA c) const {
    return f.Bounds().Contains({x, y}) && Near(f.At(x, y), c);
  }
  bool White(int x, int y) const {
    if (!f.Bounds().Contains({x, y})) return false;
    img::RGBA p = f.At(x, y);
    return p.r >= 250 && p.g >= 250 && p.b >= 250;
  }
};

int Round(double v) { return int(std::lround(v)); }

// Rect places a unit rectangle from the anchor, each corner rounded.
img::Rect Rect(const Window& w, double x0, double y0, double x1, double y1) {
  const double s = w.scale;
  return {w.anchor.x + Round(x0 * s), w.anchor.y + Round(y0 * s), w.anchor.x + Round(x1 * s),
          w.anchor.y + Round(y1 * s)};
}

// Find may hit the label at any height, so this first walks up and then left to its corner. It
// writes out only on success.
bool Check(const Px& px, int x0, int y0, double s, Window& out) {
  const int xe = x0 + std::max(1, int(s));
  int ty = y0;
  while (px.Is(xe, ty - 1, kPink)) --ty;
  int tx = x0;
  const int probe = ty + int(3 * s);
  while (px.Is(tx - 1, probe, kPink)) --tx;
  if (!px.White(tx + int(111 * s), ty - int(21.3 * s))) return false;
  // Puts a probe 5.6 units below a row's top, inside its label. Pink one row higher means this is
  // not the name row; the next two probes are the level row and the first primary row.
  const double c = 5.6 * s;
  if (px.Is(xe, ty + int(-18 * s + c), kPink)) return false;
  if (!px.Is(xe, ty + int(47.3 * s + c), kPink)) return false;
  if (!px.Is(xe, ty + int(143.3 * s + c), kYellowGreen)) return false;
  Window w{{tx, ty}, false, s};
  // One blue hit among ten rows and three columns is enough to call the panel readable.
  for (int i = 0; i <= 9 && !w.detail; ++i) {
    for (int d : {0, 4, 8}) {
      if (px.Is(tx + int((187.7 + d) * s), ty + int((37.8 + 18.05 * i) * s), kBlue)) {
        w.detail = true;
        break;
      }
    }
  }
  out = w;
  return true;
}

}  // namespace

bool Find(const img::Image& frame, double s, Window& out) {
  // The negated comparison also catches NaN, which s <= 0 would let through.
  if (!(s > 0) || !std::isfinite(s)) s = 1;
  if (frame.Empty()) return false;
  const Px px{frame};
  const double w = kLabelW * s;
  // At scale 1 a run of 40 to 53 pixels is accepted.
  const int shortest = int(0.85 * w), longest = int(std::ceil(1.1 * w));
  const img::Rect b = frame.Bounds();
  // Two units a step, so every third row at scale 1.5.
  const int step = std::max(1, int(2 * s));
  // Near pink is a box of colours: the pixels outside it are passed over
  // quickly.
  const img::RGBA pinkLo{uint8_t(kPink.r - 14), uint8_t(kPink.g - 14), uint8_t(kPink.b - 14), 0};
  const img::RGBA pinkHi{uint8_t(kPink.r + 14), uint8_t(kPink.g + 14), uint8_t(kPink.b + 14), 255};
  for (int y = b.y0; y < b.y1; y += step) {
    const uint8_t* row = frame.Row(y);
    int x = b.x0;
    while (x < b.x1) {
      x = b.x0 + img::SkipOutside(row, x - b.x0, b.Dx(), pinkLo, pinkHi);
      if (x >= b.x1) break;
      if (!Near(frame.At(x, y), kPink)) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < b.x1 && Near(frame.At(end, y), kPink)) ++end;
      const int len = end - x;
      if (len >= shortest && len <= longest && Check(px, x, y, s, out)) return true;
      // Goes past the whole run, since no part of it can be a run of its own.
      x = end;
    }
  }
  return false;
}

bool FindIn(const img::Image& frame, std::span<const img::Rect> covers, double s, Window& out) {
  if (!Find(frame, s, out)) return false;
  if (out.detail) {
    const img::Rect panel = Rect(out, 185.7, 34.3, 348.4, 216.8);
    for (img::Rect c : covers) {
      if (!c.Empty() && c.Overlaps(panel)) out.detail = false;
    }
  }
  return true;
}

// For the name row at scale 1.5, t = 1.1 gives 0.15 to 19.95 units of pixels, rounded to 0 and 20
// below the anchor.
img::Rect RowRect(const Window& w, double x0, double x1, double t) {
  return Rect(w, x0, t - 1, x1, t + 12.2);
}

// Only pixels are hashed, not the position, so a moved but otherwise equal window keeps its hash
// while its rows are inside the frame. A change of detail adds or removes ten rows.
uint64_t Hash(const Window& w, const img::Image& frame) {
  std::vector<img::Rect> rows;
  auto row = [&](double x0, double x1, double t) { rows.push_back(RowRect(w, x0, x1, t)); };
  for (double t : {kNameTop, kLevelTop, kFameTop}) row(kLeftX0, kLeftX1, t);
  for (double t : kPrimaryTop) row(kLeftX0, kLeftX1, t);
  if (w.detail) {
    for (int k = 0; k <= 9; ++k) row(kPanelX0, kPanelX1, kAttackTop + kDetailStep * k);
  }
  uint64_t h = 14695981039346656037ull;
  for (img::Rect r : rows) {
    // Clipping keeps the byte loop inside the frame; a row wholly outside adds nothing.
    r = r.Intersect(frame.Bounds());
    for (int y = r.y0; y < r.y1; ++y) {
      const uint8_t* p = frame.PixelAt(r.x0, y);
      for (int i = 0; i < 4 * r.Dx(); ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
      }
    }
  }
  return h;
}

}  // namespace bd::charstat
