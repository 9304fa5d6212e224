#include "testkit/frame_minimapband.h"

#include <algorithm>
#include <cmath>

#include "img/scale.h"

namespace bd::testkit {

Result<MinimapBandGeometry> DrawMinimapBand(Canvas& c, img::Rect view,
                                            const MinimapBandSpec& frameSpec) {
  if (view.Empty() || frameSpec.picture.Empty() || !(frameSpec.offset >= 0 && frameSpec.offset <= 1)) {
    return Failf("testkit: minimap band needs a view, a picture and an offset in 0..1");
  }
  const int w = view.Dx(), h = view.Dy();
  const double m = std::max(double(w) / frameSpec.picture.Width(), double(h) / frameSpec.picture.Height());
  MinimapBandGeometry g;
  g.area = view;
  g.scaledW = int(std::lround(frameSpec.picture.Width() * m));
  g.scaledH = int(std::lround(frameSpec.picture.Height() * m));
  const img::Image scaled = img::ScaleBilinear(frameSpec.picture, g.scaledW, g.scaledH);
  g.across = g.scaledW - w > g.scaledH - h;
  g.offset = int(std::lround(frameSpec.offset * std::max(g.scaledW - w, g.scaledH - h)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int px = x + (g.across ? g.offset : 0), py = y + (g.across ? 0 : g.offset);
      img::RGBA p = scaled.At(scaled.Bounds().x0 + px, scaled.Bounds().y0 + py);
      c.Fill(img::Rect::XYWH(view.x0 + x, view.y0 + y, 1, 1), p);
    }
  }
  return g;
}

}  // namespace bd::testkit
