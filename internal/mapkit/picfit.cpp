/*
 * Draws icons and fitted pictures at logical positions, scaling to device pixels only for the icon
 * cache and the blit.
 */
#include "mapkit/picfit.h"

#include <algorithm>
#include <cstdint>

#include "gfx/blit.h"

namespace bd::mapkit {

using gfx::Dc;
using gfx::Round;

void DrawIcon(const Dc& dc, const ui::Icon& icon, int x, int y) {
  if (!icon) return;
  gfx::Blit(dc, icon->bgra, icon->width, icon->height, dc.Device(x), dc.Device(y));
}

bool WorldPicFit(const Dc& dc, ui::IconCache& icons, const std::shared_ptr<const img::Image>& picture, int x, int y,
                 int n) {
  if (!picture || n <= 0) return false;
  int fw = n, fh = n;
  const int pw = picture->Width(), ph = picture->Height();
  if (pw > 0 && ph > 0) {
    // The longer side becomes n.
    if (pw >= ph) {
      // A 200x50 picture with n = 32 gets fh = 32 * 50 / 200 = 8; a very flat one keeps at least
      // one pixel.
      fh = std::max(1, static_cast<int>(static_cast<int64_t>(n) * ph / pw));
    } else {
      fw = std::max(1, static_cast<int>(static_cast<int64_t>(n) * pw / ph));
    }
  }
  const ui::Icon icon = icons.Sized(picture, Round(fw * dc.Scale()), Round(fh * dc.Scale()));
  if (!icon) return false;
  // Half the spare room goes before the picture: (32 - 8) / 2 = 12.
  DrawIcon(dc, icon, x + (n - fw) / 2, y + (n - fh) / 2);
  return true;
}

}  // namespace bd::mapkit
