#include "testkit/frame_layout.h"

#include <algorithm>
#include <cmath>

namespace bd::testkit {

int RoundHalfAway(double v) { return static_cast<int>(std::round(v)); }

img::Rect UnitMap::Place(double u, double v, double w, double h) const {
  int ax = X(u), bx = RoundHalfAway(x0 + (u + w) * scale);
  int ay = Y(v), by = RoundHalfAway(y0 + (v + h) * scale);
  return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

Result<VirtualScreen> PlaceVirtualScreen(img::Rect client, double scale, bool letterbox) {
  if (client.Empty()) {
    return Failf("testkit: empty client area {}x{}", client.Dx(), client.Dy());
  }
  if (!std::isfinite(scale) || scale < 0) return Failf("testkit: bad interface scale {}", scale);
  VirtualScreen vs;
  vs.scale = scale > 0 ? scale : std::max(1.0, client.Dy() / double(kVirtualHeight));
  vs.x = client.x0 + (client.Dx() - kVirtualWidth * vs.scale) / 2;
  vs.y = client.y1 - kVirtualHeight * vs.scale;
  vs.client = client;
  vs.game = client;
  if (letterbox) {
    // The game blacks out what lies beside its picture; above and below it
    // the picture always reaches the client's edges at the default scale.
    vs.game.x0 = std::max(client.x0, RoundHalfAway(vs.x));
    vs.game.x1 = std::min(client.x1, RoundHalfAway(vs.x + kVirtualWidth * vs.scale));
  }
  return vs;
}

}  // namespace bd::testkit
