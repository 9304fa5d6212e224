/*
 * Turns the store window's layout, given in unscaled units from its anchor, into pixel points and
 * rectangles. Pt alone applies scale and anchor, and the row methods all go through it, so RowTop
 * must stay unscaled.
 */
#include "shop/window.h"

#include <cmath>

#include "roi/roi.h"

namespace bd::shop {
namespace {

// Row geometry, units from the anchor.
constexpr double kFirstRowTop = 95.7;
constexpr double kRowStep = 39.84;
constexpr double kRowLeft = -138.4;
constexpr double kIconRight = -102.8;
constexpr double kRowHeight = 34.9;
constexpr double kLineLeft = -101.4;
constexpr double kLineRight = 60.8;
constexpr double kQtyRaise = 3.9;

// Rounds to nearest, also left of the anchor: -138.4 at scale 1.5 is -207.6 and gives -208.
int Units(double v) { return static_cast<int>(std::round(v)); }

}  // namespace

double RowTop(int i) { return kFirstRowTop + kRowStep * i; }

img::Point Window::Pt(double a, double b) const {
  return {anchor.x + Units(a * scale), anchor.y + Units(b * scale)};
}

img::Rect Window::Area(double x0, double y0, double x1, double y1) const {
  const img::Point a = Pt(x0, y0);
  const img::Point b = Pt(x1, y1);
  return {a.x, a.y, b.x, b.y};
}

RowRects Window::Row(int i) const {
  const double y = RowTop(i);
  return {Area(kRowLeft, y, kIconRight, y + kRowHeight), Area(kLineLeft, y + 3, kLineRight, y + 17),
          Area(kLineLeft, y + 19, kLineRight, y + 33)};
}

// Rows are 34.9 high but 39.84 apart, so a point in the gap between two rows can belong to
// neither.
std::optional<int> Window::RowAt(img::Point p) const {
  for (int i = 0; i < kRows; ++i) {
    const double y = RowTop(i);
    if (Area(kRowLeft, y, kLineRight, y + kRowHeight).Contains(p)) return i;
  }
  return std::nullopt;
}

img::Point Window::QtyPoint(int i) const { return Pt(kRowLeft, RowTop(i) + kRowHeight - kQtyRaise); }

// Points outside the frame read as opaque white.
img::RGBA At(const img::Image& frame, img::Point p) {
  if (!frame.Bounds().Contains(p)) return {255, 255, 255, 255};
  return frame.At(p.x, p.y);
}

uint64_t Hash(const img::Image& frame, img::Rect r) { return roi::Hash(frame.View(r)); }

}  // namespace bd::shop
