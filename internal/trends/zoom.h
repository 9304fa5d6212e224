// The board's zoom and the conversions between the Market window's units and
// board units. The board is drawn at 1.25 times the Market window's scale,
// times the Insights size step over the Market window's own, so its size
// follows the Insights step whatever the window's own.
#pragma once

#include <cstdint>

#include "trends/grid.h"
#include "trends/layout.h"

namespace bd::trends {

// SizeStep is a window size step in per cent: 50 to 200 by 25; any other
// value reads 100.
int SizeStep(int64_t step);
// SideZoom is the Insights size step over the Market window's.
double SideZoom(int64_t insightsStep, int64_t marketStep);
// Zoom is the board's zoom z: 1.25 × SideZoom.
double Zoom(int64_t insightsStep, int64_t marketStep);

// Each conversion gives its input back when z is exactly 1 or not above 0.

// ToBoard divides a rectangle's edges by z, each rounded, so rectangles that
// touch stay touching; FromBoard multiplies them.
Rect ToBoard(const Rect& r, double z);
Rect FromBoard(const Rect& r, double z);
// PointToBoard rounds down, so a point is in the cell it was over.
gfx::Point PointToBoard(int x, int y, double z);
// BoardLayout is the tab's layout in board units (the slider stays in window
// units: the footer is drawn at the window's scale).
TabLayout BoardLayout(double z, const TabLayout& l);

// Halo is the rectangles of a hover halo: its own and an optional second one
// (none when its width is 0).
struct Halo {
  Rect r{};
  Rect r2{};
  friend bool operator==(const Halo&, const Halo&) = default;
};
// HaloToWindow converts a halo from board to window units.
Halo HaloToWindow(double z, const Halo& h);

}  // namespace bd::trends
