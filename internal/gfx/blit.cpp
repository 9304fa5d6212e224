/*
 * Puts pixel pictures onto a cairo context in device pixels. DrawPictureFit turns logical
 * positions into device ones, lets FitInto choose the box, and gives the scaled, premultiplied
 * picture to Blit. Blit does the right-to-left mirroring, so its callers pass unmirrored
 * positions.
 */
#include "gfx/blit.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/pictures.h"

namespace bd::gfx {

void Blit(const Dc& dc, std::span<const uint8_t> pixels, int width, int height, int x, int y) {
  if (width < 1 || height < 1 || pixels.size() != static_cast<size_t>(width) * height * 4) return;
  if (dc.Rtl()) x = dc.DeviceWidth() - x - width;
  cairo_t* cr = dc.Context();
  // Only the pixels drawing can reach now are copied (a part of a window
  // drawn again reaches few of a large picture's): pixel for pixel the same.
  double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const int x0 = std::max(x, static_cast<int>(std::floor(cx0))), y0 = std::max(y, static_cast<int>(std::floor(cy0)));
  const int x1 = std::min(x + width, static_cast<int>(std::ceil(cx1)));
  const int y1 = std::min(y + height, static_cast<int>(std::ceil(cy1)));
  if (x1 <= x0 || y1 <= y0) return;
  const int w = x1 - x0, h = y1 - y0;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * h);
  for (int r = 0; r < h; ++r) {
    // Row r of the copy starts at source row y0 - y + r and column x0 - x: with x = -10 and a clip
    // from 0, x0 is 0 and the first 10 columns are skipped.
    std::copy_n(pixels.data() + (static_cast<size_t>(y0 - y + r) * width + static_cast<size_t>(x0 - x)) * 4, w * 4,
                rows.data() + static_cast<size_t>(r) * stride);
  }
  cairo_surface_t* src = cairo_image_surface_create_for_data(rows.data(), CAIRO_FORMAT_ARGB32, w, h, stride);
  cairo_save(cr);
  cairo_set_source_surface(cr, src, x0, y0);
  cairo_rectangle(cr, x0, y0, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
  // The surface borrows rows instead of copying it, so its last reference must go before rows
  // does; cairo_restore has already dropped the one the source held.
  cairo_surface_destroy(src);
}

FitBox FitInto(int width, int height, int x, int y, int size) {
  if (width < 1 || height < 1 || size < 1) return {x, y, 0, 0};
  // The tighter side sets the scale: 200 × 100 into 50 gives k = 0.25 and a 50 × 25 box, placed
  // (50 - 25) / 2 = 12 below y. A very thin picture keeps at least one pixel per side.
  const double k = std::min(static_cast<double>(size) / width, static_cast<double>(size) / height);
  const int w = std::max(1, static_cast<int>(std::lround(width * k)));
  const int h = std::max(1, static_cast<int>(std::lround(height * k)));
  return {x + (size - w) / 2, y + (size - h) / 2, w, h};
}

void DrawPictureFit(const Dc& dc, const img::Image* picture, int x, int y, int size) {
  if (picture == nullptr || picture->Empty()) return;
  const FitBox b = FitInto(picture->Width(), picture->Height(), dc.Device(x), dc.Device(y), dc.Device(size));
  if (b.w < 1 || b.h < 1) return;
  // A picture that lies wholly outside the part of a window drawn again is
  // neither scaled nor copied.
  const int shownX = dc.Rtl() ? dc.DeviceWidth() - b.x - b.w : b.x;
  if (dc.OutsideClip(shownX, b.y, shownX + b.w, b.y + b.h)) return;
  // b.x goes in unmirrored, since Blit mirrors it; shownX serves the clip test alone.
  Blit(dc, Premultiply(ScaledPicture(*picture, b.w, b.h)), b.w, b.h, b.x, b.y);
}

}  // namespace bd::gfx
