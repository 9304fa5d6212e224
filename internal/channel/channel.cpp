#include "channel/channel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bd::channel {
namespace {

// Pixel classes of the Change Channel dialog.
enum Class : int {
  kOther = 0,
  kLight = 1,     // a plain button
  kDark = 2,      // the current channel
  kBlue = 3,      // the picked button, the left button below the grid
  kGap = 4,       // near white between buttons
  kBand = 5,      // the deep blue world band
  kOrange = 6,    // the right button below the grid
};

int Classify(img::RGBA p) {
  const int r = p.r, g = p.g, b = p.b;
  const bool grey = std::abs(r - g) <= 10 && std::abs(g - b) <= 10;
  if (grey && r >= 160 && r <= 195) return kLight;
  if (grey && r >= 92 && r <= 120) return kDark;
  if (grey && r >= 225) return kGap;
  if (b >= 195 && r <= 110 && g >= 140 && g <= 200) return kBlue;
  if (b >= 150 && b <= 215 && b - g >= 30 && g - r >= 35 && r <= 110) return kBand;
  if (r >= 200 && g >= 100 && g <= 175 && b <= 110) return kOrange;
  return kOther;
}

// Grid reads one frame; points outside it have no class.
struct Grid {
  const img::Image& f;
  bool In(int x, int y) const { return f.Bounds().Contains({x, y}); }
  int At(int x, int y) const { return In(x, y) ? Classify(f.At(x, y)) : -1; }
  bool Button(int x, int y) const {
    int c = At(x, y);
    return c == kLight || c == kDark || c == kBlue;
  }
};

// The cheap prefilter of the dialog search: only dark grey and blue matter.
int Prefiltered(img::RGBA p) {
  auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (in(p.r, 92, 120) && in(p.g, 92, 120) && in(p.b, 92, 120)) return Classify(p);
  if (p.b >= 195 && p.r <= 110 && in(p.g, 140, 200)) return Classify(p);
  return kOther;
}

// SkipUnlikely returns the first column from x on (of n RGBA pixels) that
// Prefiltered may take (every channel 92..120, or blue from 195 with red up
// to 110 and green 140..200), or n. Four pixels are tested at once where the
// processor can: most of a frame is neither.
int SkipUnlikely(const uint8_t* row, int x, int n) {
#if defined(__SSE2__)
  auto atLeast = [](__m128i v, int k) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(static_cast<char>(k))), v));
  };
  auto atMost = [](__m128i v, int k) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(static_cast<char>(k))), v));
  };
  for (; x + 4 <= n; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
    // One bit a byte; a pixel's red, green and blue are bytes 0, 1 and 2,
    // moved onto the red bit to be combined.
    const int grey = atLeast(v, 92) & atMost(v, 120);
    const int dark = grey & grey >> 1 & grey >> 2;
    const int blue = atMost(v, 110) & (atLeast(v, 140) & atMost(v, 200)) >> 1 & atLeast(v, 195) >> 2;
    const int maybe = (dark | blue) & 0x1111;
    if (maybe != 0) return x + __builtin_ctz(static_cast<unsigned>(maybe)) / 4;
  }
#endif
  auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  for (; x < n; ++x) {
    const uint8_t* p = row + 4 * x;
    if (in(p[0], 92, 120) && in(p[1], 92, 120) && in(p[2], 92, 120)) return x;
    if (p[2] >= 195 && p[0] <= 110 && in(p[1], 140, 200)) return x;
  }
  return x;
}

// Pitch walks from (x, y) by (dx, dy) for up to size / 2 steps: past the
// button it starts on, over the near-white gap, to the next button.
bool Pitch(const Grid& g, int x, int y, int dx, int dy, int size, int& out) {
  bool gap = false;
  for (int k = 0; k <= size / 2; ++k) {
    int px = x + k * dx, py = y + k * dy;
    if (!g.In(px, py)) return false;
    int c = g.At(px, py);
    if (c == kGap) {
      gap = true;
    } else if (gap && (c == kLight || c == kDark || c == kBlue)) {
      out = size + k;
      return true;
    } else if (gap && c == kBand) {
      return false;
    }
  }
  return false;
}

int CountButtons(const Grid& g, int x, int y, int dx, int dy) {
  int last = 0, misses = 0;
  for (int d = 1; misses < 2; ++d) {
    if (g.Button(x + d * dx, y + d * dy)) {
      last = d;
      misses = 0;
    } else {
      ++misses;
    }
  }
  return last;
}

bool ReadGrid(const Grid& g, int x0, int x1, int y, int c, Dialog& out) {
  const int w = x1 - x0;
  const int px = x0 + std::max(2, w / 10);
  int top = y, bottom = y;
  while (g.At(px, top - 1) == c) --top;
  while (g.At(px, bottom + 1) == c) ++bottom;
  const int h = bottom - top + 1;
  if (h < w / 6 || h > w / 2) return false;
  const int t = (top + bottom) / 2;

  int u = 0, v = 0;
  if (!Pitch(g, x1, t, 1, 0, w, u) && !Pitch(g, x0 - 1, t, -1, 0, w, u)) return false;
  if (!Pitch(g, px, bottom + 1, 0, 1, h, v) && !Pitch(g, px, top - 1, 0, -1, h, v)) return false;

  const int py = top + std::max(1, h / 5);
  const int cx = (x0 + x1) / 2;
  const int C = CountButtons(g, cx, py, -u, 0);
  const int E = CountButtons(g, cx, py, u, 0);
  const int G = CountButtons(g, cx, py, 0, -v);
  const int I = CountButtons(g, cx, py, 0, v);
  if (C + E != 7 || G + I + 1 > 5) return false;

  int greys = 0, blues = 0, others = 0, grey = 0, blue = 0;
  for (int i = 0; i <= G + I; ++i) {
    for (int m = 0; m < 8; ++m) {
      const int qx = cx + (m - C) * u, qy = py + (i - G) * v;
      if (!g.In(qx, qy)) return false;
      const int k = g.At(qx, qy);
      const int ch = 8 * i + m + 1;
      if (k == kLight) continue;
      if (k == kDark) {
        ++greys;
        grey = ch;
      } else if (k == kBlue) {
        ++blues;
        blue = ch;
      } else {
        ++others;
      }
    }
  }
  if (others > 1 || blues > 1) return false;
  Dialog d;
  if (greys == 1) {
    d.current = grey;
    d.selected = blue;
  } else if (greys == 0 && blues == 1 && others == 0) {
    d.current = blue;
  } else {
    return false;
  }

  // The OK (blue) and Cancel (orange) buttons below the grid's last two
  // columns.
  const int gx = x0 - C * u + std::max(2, w / 10);
  const int lastMid = t + I * v;
  bool ok = false, cancel = false;
  for (int r = lastMid + v; r < lastMid + 2 * v; ++r) {
    ok = ok || g.At(gx + 6 * u, r) == kBlue;
    cancel = cancel || g.At(gx + 7 * u, r) == kOrange;
  }
  if (!ok || !cancel) return false;

  // The world band just above the grid.
  const int top0 = (t - G * v) - h / 2;
  const int bx = gx + 6 * u;
  int r = top0 - 1, passed = 0;
  while (r > g.f.Bounds().y0 && g.At(bx, r) != kBand && passed < v) {
    --r;
    ++passed;
  }
  if (g.At(bx, r) != kBand) return false;
  const int b = r;
  int a = b;
  while (g.At(bx, a - 1) == kBand || g.At(bx, a - 1) == kBlue) --a;
  const int left = x0 - C * u;
  d.world = img::Rect{left, a, left + 8 * u, b + 1}.Intersect(g.f.Bounds());
  if (d.world.Empty()) return false;
  out = d;
  return true;
}

// ScreenUnits places points given in units of a 2160-row screen: across
// from the frame's centre column, down from its top, cut toward zero.
struct ScreenUnits {
  double s;
  int cx0, top;
  explicit ScreenUnits(const img::Rect& b)
      : s(b.Dy() / 2160.0), cx0(b.x0 + b.Dx() / 2), top(b.y0) {}
  int X(double u) const { return cx0 + int(u * s); }
  int Y(double v) const { return top + int(v * s); }
};

img::RGBA Sample(const img::Image& f, int x, int y) {
  return f.Bounds().Contains({x, y}) ? f.At(x, y) : img::RGBA{0, 0, 0, 255};
}

// The reference points of the title artwork that are known (see
// TitleTable): too few for the 80 that a title screen needs, so IsTitle
// recognises no title screen until the table is completed from the game's
// own title screens.
constexpr TitlePoint kTitlePoints[] = {
    {-1888, 72, 81, 45, 14},
    {-1376, 616, 218, 211, 183},
    {936, 1768, 249, 77, 28},
    {-1264, 2040, 6, 3, 0},
};

}  // namespace

bool Find(const img::Image& frame, Dialog& out) {
  const img::Rect b = frame.Bounds();
  const Grid g{frame};
  const int n = b.Dx();
  for (int y = b.y0; y < b.y1; y += 4) {
    const uint8_t* row = frame.Row(y);
    auto at = [row, x0 = b.x0](int x) {
      const uint8_t* p = row + 4 * (x - x0);
      return img::RGBA{p[0], p[1], p[2], p[3]};
    };
    int x = b.x0;
    while (x < b.x1) {
      x = b.x0 + SkipUnlikely(row, x - b.x0, n);
      if (x >= b.x1) break;
      const int c = Prefiltered(at(x));
      if (c != kDark && c != kBlue) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < b.x1 && Prefiltered(at(end)) == c) ++end;
      const int len = end - x;
      if (len >= 24 && len <= b.Dx() / 6 && ReadGrid(g, x, end, y, c, out)) return true;
      // The pixel that broke the run does not start a new one.
      x = end + 1;
    }
  }
  return false;
}

bool Black(const img::Image& frame) {
  if (frame.Empty()) return false;
  const img::Rect b = frame.Bounds();
  int black = 0;
  for (int i = 0; i < 36; ++i) {
    for (int j = 0; j < 64; ++j) {
      const int x = b.x0 + int(int64_t(2 * j + 1) * b.Dx() / 128);
      const int y = b.y0 + int(int64_t(2 * i + 1) * b.Dy() / 72);
      img::RGBA p = frame.At(x, y);
      if (p.r < 24 && p.g < 24 && p.b < 24) ++black;
    }
  }
  return black * 100 >= 97 * 64 * 36;
}

bool FindLogin(const img::Image& frame, Login& out) {
  if (frame.Empty()) return false;
  const ScreenUnits u(frame.Bounds());
  int buttons = 0;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 8; ++j) {
      const double X = j * 190.7 - 635, Y = i * 90 + 1208;
      img::RGBA p = Sample(frame, u.X(X), u.Y(Y + 20));
      if (!(p.r >= 220 && p.g >= 150 && p.g <= 235 && p.b >= 80 && p.b <= 200 && p.g < p.r &&
            p.b < p.g)) {
        continue;
      }
      for (int dx : {-60, 0, 60}) {
        img::RGBA q = Sample(frame, u.X(X + dx), u.Y(Y));
        if (std::max({q.r, q.g, q.b}) - std::min({q.r, q.g, q.b}) >= 100) {
          ++buttons;
          break;
        }
      }
    }
  }
  if (buttons < 32) return false;

  Login login;
  login.world = img::Rect{u.X(-586), u.Y(1008), u.X(-220), u.Y(1085)}.Intersect(frame.Bounds());
  const img::Rect area =
      img::Rect{u.X(-825.7), u.Y(1118), u.X(890.6), u.Y(1658)}.Intersect(frame.Bounds());
  int64_t n = 0, sx = 0, sy = 0;
  for (int y = area.y0; y < area.y1; ++y) {
    for (int x = area.x0; x < area.x1; ++x) {
      img::RGBA p = frame.At(x, y);
      if (p.r >= 150 && p.g <= 70 && p.b <= 70) {
        ++n;
        sx += x;
        sy += y;
      }
    }
  }
  if (n > 0 && double(n) >= 1200 * u.s * u.s) {
    const double mx = double(sx) / double(n), my = double(sy) / double(n);
    const int col = int(((mx - u.cx0) / u.s + 635) / 190.7 + 0.5);
    const int row = int(((my - u.top) / u.s - 1192) / 90 + 0.5);
    if (col >= 0 && col <= 7 && row >= 0 && row <= 4) login.channel = row * 8 + col + 1;
  }
  out = login;
  return true;
}

namespace detail {

std::span<const TitlePoint> TitleTable() { return kTitlePoints; }

bool MatchTitle(const img::Image& frame, std::span<const TitlePoint> table) {
  if (frame.Empty()) return false;
  const ScreenUnits u(frame.Bounds());
  int inside = 0, match = 0;
  for (const TitlePoint& t : table) {
    const int x = u.X(t.dx), y = u.Y(t.row);
    if (!frame.Bounds().Contains({x, y})) continue;
    ++inside;
    img::RGBA p = frame.At(x, y);
    if (std::abs(p.r - t.r) <= 24 && std::abs(p.g - t.g) <= 24 && std::abs(p.b - t.b) <= 24) {
      ++match;
    }
  }
  return inside >= 80 && match * 5 >= inside * 4;
}

}  // namespace detail

bool IsTitle(const img::Image& frame) { return detail::MatchTitle(frame, detail::TitleTable()); }

}  // namespace bd::channel
