/*
 * Paints a scaled cut of a map picture into a minimap view, and can build a whole plain frame
 * around it. The frame drawer checks its input, paints ground, border and view from the outside
 * in, then hands the same canvas to the band drawer if there is a picture. The dot goes on last,
 * so it lies over the band.
 */
#include "testkit/frame_minimapband.h"

#include <algorithm>
#include <cmath>

#include "img/scale.h"

namespace bd::testkit {

Result<MinimapBandGeometry> DrawMinimapBand(Canvas& c, img::Rect view,
                                            const MinimapBandLook& frameLook) {
  // The range test is negated so that a NaN offset fails too.
  if (view.Empty() || frameLook.picture.Empty() || !(frameLook.offset >= 0 && frameLook.offset <= 1)) {
    return Failf("testkit: minimap band needs a view, a picture and an offset in 0..1");
  }
  const int w = view.Dx(), h = view.Dy();
  // The larger ratio makes the picture cover the view on both sides. A 400x100 picture in a
  // 220x110 view gives max(0.55, 1.1) = 1.1, so 440x110, with 220 pixels of slack across and none
  // down; offset 0.5 then skips 110 pixels.
  const double m = std::max(double(w) / frameLook.picture.Width(), double(h) / frameLook.picture.Height());
  MinimapBandGeometry g;
  g.area = view;
  g.scaledW = int(std::lround(frameLook.picture.Width() * m));
  g.scaledH = int(std::lround(frameLook.picture.Height() * m));
  const img::Image scaled = img::ScaleBilinear(frameLook.picture, g.scaledW, g.scaledH);
  g.across = g.scaledW - w > g.scaledH - h;
  g.offset = int(std::lround(frameLook.offset * std::max(g.scaledW - w, g.scaledH - h)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int px = x + (g.across ? g.offset : 0), py = y + (g.across ? 0 : g.offset);
      img::RGBA p = scaled.At(scaled.Bounds().x0 + px, scaled.Bounds().y0 + py);
      c.Fill(img::Rect::XYWH(view.x0 + x, view.y0 + y, 1, 1), p);
    }
  }
  return g;
}

Result<MinimapBandFrame> DrawMinimapBandFrame(const MinimapBandFrameLook& frameLook) {
  const img::Rect bounds = img::Rect::XYWH(0, 0, frameLook.width, frameLook.height);
  const img::Rect v = frameLook.view;
  if (v.Empty() || v.x0 < 1 || v.y0 < 1 || v.x1 + 1 > bounds.x1 || v.y1 + 1 > bounds.y1) {
    return Failf("testkit: the minimap view must lie inside the frame with room for its border");
  }
  if (!(frameLook.u >= 0 && frameLook.u <= 1 && frameLook.v >= 0 && frameLook.v <= 1)) {
    return Failf("testkit: the dot must lie inside the minimap view");
  }
  Canvas c = BD_TRY(Canvas::Make(bounds));
  c.Fill(bounds, {34, 40, 52, 255});
  // The border MinimapPlaceIn looks for, one pixel around the view.
  c.Fill(img::Rect{v.x0 - 1, v.y0 - 1, v.x1 + 1, v.y1 + 1}, {240, 240, 240, 255});
  // Covers all of the border's rectangle but its outer ring.
  c.Fill(v, {70, 86, 60, 255});
  MinimapBandFrame out;
  out.geometry.area = v;
  if (!frameLook.band.picture.Empty()) out.geometry = BD_TRY(DrawMinimapBand(c, v, frameLook.band));
  // The dot: a small round yellow blob, kept a pixel inside the view.
  const int x = std::clamp(v.x0 + int(std::lround(frameLook.u * v.Dx())), v.x0 + 3, v.x1 - 4);
  // For rows 40 to 149 and v = 1, 150 is clamped to 146; the blob fills rows 144 to 148.
  const int y = std::clamp(v.y0 + int(std::lround(frameLook.v * v.Dy())), v.y0 + 3, v.y1 - 4);
  c.Fill(img::Rect{x - 2, y - 2, x + 3, y + 3}, {255, 230, 40, 255});
  out.dot = {x, y};
  out.image = c.ToImage();
  return out;
}

}  // namespace bd::testkit
