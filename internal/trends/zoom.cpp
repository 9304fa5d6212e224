/*
 * Converts points, rectangles and whole layouts between window units and board units. One factor
 * z, built from two size steps, drives it all: dividing by it goes to the board, multiplying comes
 * back. Rectangles go through Edges, which rounds; points are floored instead.
 */
#include "trends/zoom.h"

#include <algorithm>
#include <cmath>

namespace bd::trends {
namespace {

constexpr double kBoardZoom = 1.25;

// Steps 100 and 125 give 1.25 × 0.8, exactly 1. Catching z <= 0 here keeps the callers from
// dividing by zero.
bool Same(double z) { return z == 1 || z <= 0; }

int RoundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

// Edges converts a rectangle's four edges with f, each rounded.
template <class F>
Rect Edges(const Rect& r, F f) {
  const int x0 = RoundHalfAway(f(r.x));
  const int y0 = RoundHalfAway(f(r.y));
  // The far edge is converted, not the width: 13 wide at x 13 with z 1.5 runs from 9 to 17.
  const int x1 = RoundHalfAway(f(r.x + r.w));
  const int y1 = RoundHalfAway(f(r.y + r.h));
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

int SizeStep(int64_t step) { return step >= 50 && step <= 200 && step % 25 == 0 ? static_cast<int>(step) : 100; }

double SideZoom(int64_t insightsStep, int64_t marketStep) {
  return static_cast<double>(SizeStep(insightsStep)) / SizeStep(marketStep);
}

double Zoom(int64_t insightsStep, int64_t marketStep) { return kBoardZoom * SideZoom(insightsStep, marketStep); }

Rect ToBoard(const Rect& r, double z) {
  return Same(z) ? r : Edges(r, [z](int v) { return v / z; });
}

Rect FromBoard(const Rect& r, double z) {
  return Same(z) ? r : Edges(r, [z](int v) { return v * z; });
}

gfx::Point PointToBoard(int x, int y, double z) {
  if (Same(z)) return {x, y};
  // A plain cast would turn -0.8 into 0, the neighbouring cell.
  return {static_cast<int>(std::floor(x / z)), static_cast<int>(std::floor(y / z))};
}

TabLayout BoardLayout(double z, const TabLayout& l) {
  if (Same(z)) return l;
  TabLayout b = l;
  b.w = RoundHalfAway(l.w / z);
  b.h = RoundHalfAway(l.h / z);
  b.footerTop = RoundHalfAway(l.footerTop / z);
  b.list = ToBoard(l.list, z);
  for (auto& [number, r] : b.controls) r = ToBoard(r, z);
  return b;
}

Halo HaloToWindow(double z, const Halo& h) {
  Halo w = h;
  w.r = FromBoard(h.r, z);
  if (h.r2.w > 0) w.r2 = FromBoard(h.r2, z);
  return w;
}

}  // namespace bd::trends
