#include "platform/windows.h"

namespace bd::platform {

bool Region::Contains(Point p) const {
  if (!rect.Contains(p)) return false;
  const double rx = cornerWidth / 2.0, ry = cornerHeight / 2.0;
  if (rx <= 0 || ry <= 0) return true;
  // The pixel's centre against the corner's ellipse, in the corner zones only.
  const double px = p.x + 0.5, py = p.y + 0.5;
  double cx = px, cy = py;
  if (px < rect.x0 + rx) cx = rect.x0 + rx;
  if (px > rect.x1 - rx) cx = rect.x1 - rx;
  if (py < rect.y0 + ry) cy = rect.y0 + ry;
  if (py > rect.y1 - ry) cy = rect.y1 - ry;
  const double dx = (px - cx) / rx, dy = (py - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

}  // namespace bd::platform
