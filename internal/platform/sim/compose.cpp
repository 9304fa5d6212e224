// How the simulated screen looks: each window's surface, blended bottom to top.
#include <algorithm>

#include "platform/sim/desktop.h"

namespace bd::platform::sim {
namespace {

// The picture's pixel at offset (dx, dy) from its top-left corner, if any.
std::optional<img::RGBA> PictureAt(const img::Image& pic, int dx, int dy) {
  if (dx < 0 || dy < 0 || dx >= pic.Width() || dy >= pic.Height()) return std::nullopt;
  return pic.At(pic.Bounds().x0 + dx, pic.Bounds().y0 + dy);
}

uint8_t Mix(uint8_t src, uint8_t dst, int a) {
  return static_cast<uint8_t>((src * a + dst * (255 - a) + 127) / 255);
}

}  // namespace

img::RGBA Desktop::SurfaceAt(const Record& r, int x, int y) {
  if (r.own) {
    // An own window shows the bitmap it presented, placed at its corner.
    return PictureAt(r.picture, x - r.window.x0, y - r.window.y0).value_or(r.fill);
  }
  // Another program's window shows its picture in its client area and its
  // plain colour on the frame.
  if (!r.client.Contains({x, y})) return r.fill;
  return PictureAt(r.picture, x - r.client.x0, y - r.client.y0).value_or(r.fill);
}

int Desktop::AlphaAt(const Record& r, int x, int y) {
  // Windows that are not layered are opaque whatever their pixels say.
  if (!r.style.layered) return 255;
  return (SurfaceAt(r, x, y).a * r.alpha + 127) / 255;
}

bool Desktop::InRegion(const Record& r, int x, int y) {
  return !r.region || r.region->Contains({x - r.window.x0, y - r.window.y0});
}

img::Image Desktop::Compose(Rect r, bool forCapture) const {
  std::lock_guard lock(mu_);
  return ComposeLocked(r, forCapture);
}

img::Image Desktop::ComposeLocked(Rect r, bool forCapture) const {
  img::Image out(Rect::XYWH(0, 0, r.Dx(), r.Dy()));
  if (out.Empty()) return out;
  out.Fill(out.Bounds(), {0, 0, 0, 255});
  for (const Monitor& m : monitors_) {
    Rect area = m.bounds.Intersect(r);
    if (area.Empty()) continue;
    out.Fill(area.Translate(-r.x0, -r.y0), background_);
    for (auto it = z_.rbegin(); it != z_.rend(); ++it) {
      const Record& w = *Find(*it);
      if (!w.visible || w.minimized || w.cloaked) continue;
      if (forCapture && w.affinity == Affinity::kExcludeFromCapture) continue;
      Rect part = w.window.Intersect(area);
      for (int y = part.y0; y < part.y1; ++y) {
        for (int x = part.x0; x < part.x1; ++x) {
          if (!InRegion(w, x, y)) continue;
          img::RGBA s = SurfaceAt(w, x, y);
          int a = w.style.layered ? (s.a * w.alpha + 127) / 255 : 255;
          if (a == 0) continue;
          uint8_t* d = out.PixelAt(x - r.x0, y - r.y0);
          d[0] = Mix(s.r, d[0], a);
          d[1] = Mix(s.g, d[1], a);
          d[2] = Mix(s.b, d[2], a);
        }
      }
    }
  }
  return out;
}

}  // namespace bd::platform::sim
