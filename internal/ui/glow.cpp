#include "ui/glow.h"

namespace bd::ui {

void DrawGlowButton(const gfx::Dc& dc, IconCache& cache, Presenter& presenter, const Picture& picture, int x, int y,
                    int size, uint8_t glow) {
  if (glow == kGlowNone) {
    DrawIconAt(dc, cache.Glow(picture, size, kGlowNone), x, y, size);
    return;
  }
  const gfx::Pixels* pixels = cache.GlowPixels(picture, size, glow);
  if (pixels == nullptr) return;
  const int px = cache.DevicePx(size);
  // The glow is blended over the finished drawing in device pixels: in a
  // mirrored context it goes where the button was drawn, mirrored.
  const int dx = dc.Rtl() ? dc.DeviceWidth() - dc.Device(x) - px : dc.Device(x);
  presenter.Queue({dx, dc.Device(y), px, px, *pixels});
}

}  // namespace bd::ui
