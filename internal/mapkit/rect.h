// The rectangles of the world map's windows: logical pixels, corner, width
// and height, and whether one holds a point.
#pragma once

#include "gfx/dc.h"

namespace bd::mapkit {

using gfx::Rect;

// Inside tells whether r holds (x, y): from its corner up to, not including,
// its far edges.
inline bool Inside(Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

}  // namespace bd::mapkit
