#include "roi/layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace bd::roi {

BD_WIRE_FIELDS(Region,
               BD_FIELD(anchor, "anchor"),
               BD_FIELD(x, "x"),
               BD_FIELD(y, "y"),
               BD_FIELD(w, "w"),
               BD_FIELD(h, "h"),
               BD_FIELD(maskLeft, "maskLeft", wire::OmitEmpty));
namespace {

// The status bar's landmarks, virtual units: the Cash Shop button's red
// begins at x 859 with its top at y 735; on the same row the Menu button's
// blue begins one button pitch further right, and so does the next button's.
constexpr int kCashShopX = 859;
constexpr int kCashShopTop = 735;
constexpr int kButtonPitch = 74;
constexpr int kTopSearch = 36;  // how far up the button's top is looked for
// The pitch in pixels that can belong to the game: scales of 0.5 to 6.
constexpr int kMinPitch = 37, kMaxPitch = 444;

bool IsCashShop(const uint8_t* p) { return p[0] >= 190 && p[1] <= 20 && p[2] >= 25 && p[2] <= 60; }

bool IsMenuBlue(const uint8_t* p) {
  return p[0] <= 40 && p[1] >= 95 && p[1] <= 135 && p[2] >= 170 && p[2] <= 225;
}

// The game fills the window's sides with black where its picture is
// narrower; a level or two above 0 still counts.
bool IsBarBlack(const uint8_t* p) { return p[0] <= 2 && p[1] <= 2 && p[2] <= 2; }

// Rounds half away from zero, kept inside the pixel range a picture can have.
int RoundPx(double v) { return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9)); }

// ExactScale snaps the scale estimated from the button pitch (whole pixels,
// so off by up to 1.5 / d) to the scale of a known client height, or to 1.
double ExactScale(double t, int d, int height) {
  const double tolerance = std::max(0.01, 1.5 / d);
  for (int known : kKnownHeights) {
    const double s = double(height) / known;
    if (std::abs(t / s - 1) < tolerance) return s;
  }
  return std::abs(t - 1) < tolerance ? 1 : t;
}

// WithoutBars returns the picture's bounds without the black bars at its
// sides. A column is a bar column when it is black on the row 13 units below
// the top and at each eighth of the height; black that would leave less than
// half the width is a dark scene, not bars.
img::Rect WithoutBars(const img::Image& pic, double s) {
  const img::Rect b = pic.Bounds();
  std::array<int, 8> rows{};
  rows[0] = b.y0 + static_cast<int>(13 * s);
  for (int k = 1; k <= 7; ++k) rows[k] = b.y0 + b.Dy() * k / 8;
  auto barColumn = [&](int x) {
    for (int y : rows) {
      if (b.Contains({x, y}) && !IsBarBlack(pic.PixelAt(x, y))) return false;
    }
    return true;
  };
  int left = b.x0;
  while (left < b.x1 && barColumn(left)) ++left;
  int right = b.x1;
  while (right > left && barColumn(right - 1)) --right;
  if (right - left < b.Dx() / 2) return b;
  return {left, b.y0, right, b.y1};
}

// LocateRow measures the layout on one row: the first Cash Shop red, the
// first Menu blue after it, and the next button's blue one pitch further
// (with a gap just before it, so that a long blue area is not taken for
// buttons).
std::optional<Layout> LocateRow(const img::Image& pic, int row) {
  const img::Rect b = pic.Bounds();
  const int width = b.Dx();
  const uint8_t* px = pic.Row(row);
  auto at = [&](int col) { return px + 4 * col; };
  auto blueAt = [&](int col) { return col >= 0 && col < width && IsMenuBlue(at(col)); };

  int c = 0;
  while (c < width && !IsCashShop(at(c))) ++c;
  int blue = c + 1;
  while (blue < width && !IsMenuBlue(at(blue))) ++blue;
  if (c >= width || blue >= width) return std::nullopt;
  const int d = blue - c;
  if (d < kMinPitch || d > kMaxPitch) return std::nullopt;
  const int m = std::max(2, d / 30);
  if (!blueAt(blue + d + 1) || blueAt(blue + d - 2 * m)) return std::nullopt;

  const double t = double(d) / kButtonPitch;
  int top = row;
  const int column = b.x0 + c + d / 8;
  const int highest = row - static_cast<int>(kTopSearch * t);
  for (int y = row - 1; y >= b.y0 && y > highest; --y) {
    if (IsCashShop(pic.PixelAt(column, y))) top = y;
  }

  Layout l;
  l.scale = ExactScale(t, d, b.Dy());
  l.x = b.x0 + c - kCashShopX * l.scale;
  l.y = top - kCashShopTop * l.scale;
  l.client = WithoutBars(pic, l.scale);
  l.measured = true;
  return l;
}

// The virtual point a bottom anchor stands for.
struct Anchor {
  double x, y;
};

Anchor VirtualAnchor(const std::string& anchor) {
  if (anchor == "bl") return {0, kVirtualHeight};
  if (anchor == "bc") return {kVirtualWidth / 2, kVirtualHeight};
  if (anchor == "br") return {kVirtualWidth, kVirtualHeight};
  return {0, 0};
}

}  // namespace

bool Layout::Same(const Layout& o) const {
  return std::abs(scale / o.scale - 1) < 0.01 && std::abs(x - o.x) <= 3 && std::abs(y - o.y) <= 3;
}

img::Rect Region::At(const Layout& l) const {
  double baseX = l.x, baseY = l.y;
  double offX = x, offY = y;
  if (anchor == "tl" || anchor.empty()) {
    baseX = l.client.x0, baseY = l.client.y0;
  } else if (anchor == "tr") {
    baseX = l.client.x1, baseY = l.client.y0;
  } else {
    const Anchor a = VirtualAnchor(anchor);
    offX += a.x, offY += a.y;
  }
  const int x0 = RoundPx(baseX + l.scale * offX), y0 = RoundPx(baseY + l.scale * offY);
  const int x1 = RoundPx(baseX + (offX + w) * l.scale), y1 = RoundPx(baseY + (offY + h) * l.scale);
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

Layout DefaultLayout(img::Rect client) {
  Layout l;
  l.scale = std::max(1.0, double(client.Dy()) / kVirtualHeight);
  l.x = client.x0 + (client.Dx() - kVirtualWidth * l.scale) / 2;
  l.y = client.y1 - kVirtualHeight * l.scale;
  l.client = client;
  return l;
}

std::optional<Layout> Locate(const img::Image& pic) {
  const img::Rect b = pic.Bounds();
  // The status bar lies along the bottom; the buttons are tall enough that
  // every second row will do.
  for (int row = b.y1 - 1; row >= b.y1 - b.Dy() / 4 && row >= b.y0; row -= 2) {
    if (auto l = LocateRow(pic, row)) return l;
  }
  return std::nullopt;
}

std::vector<img::Rect> HudRects(const Layout& l) {
  std::vector<img::Rect> out;
  for (const Region* r : {&hud::kMinimap, &hud::kMinimapBar, &hud::kStatusBar}) {
    const img::Rect at = r->At(l).Intersect(l.client);
    if (!at.Empty()) out.push_back(at);
  }
  return out;
}

}  // namespace bd::roi
