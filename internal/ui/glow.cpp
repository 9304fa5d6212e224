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
  presenter.Queue({dc.Device(x), dc.Device(y), px, px, *pixels});
}

}  // namespace bd::ui
