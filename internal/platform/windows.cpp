#include "platform/windows.h"

#include <algorithm>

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

Bitmap BitmapPart(const Bitmap& b, Rect source) {
  if (b.Empty() || b.bgra.size() != static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4) return {};
  const Rect r = source.Intersect(Rect::XYWH(0, 0, b.width, b.height));
  if (r.Empty()) return {};
  Bitmap out{r.Dx(), r.Dy(), {}};
  out.bgra.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  const size_t row = static_cast<size_t>(out.width) * 4;
  for (int y = 0; y < out.height; ++y) {
    const size_t from = (static_cast<size_t>(r.y0 + y) * static_cast<size_t>(b.width) + static_cast<size_t>(r.x0)) * 4;
    std::copy_n(&b.bgra[from], row, &out.bgra[static_cast<size_t>(y) * row]);
  }
  return out;
}

}  // namespace bd::platform
