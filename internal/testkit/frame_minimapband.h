// A band of a map's picture shown in the expanded minimap's view: the
// picture scaled to cover the view and cut at an offset along its longer
// side, as the game shows a map wider (or taller) than the minimap.
#pragma once

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"

namespace bd::testkit {

struct MinimapBandSpec {
  img::Image picture;  // the whole map's picture
  double offset = 0;   // share of the slack before the band, 0 to 1
};

// Where the band landed.
struct MinimapBandGeometry {
  img::Rect area;      // the minimap view, screen pixels
  bool across = true;  // the picture slides across (else down)
  int offset = 0;      // pixels of the scaled picture before the band
  int scaledW = 0, scaledH = 0;  // the scaled picture's size
};

// DrawMinimapBand paints the band into view (the expanded minimap's picture
// area). Fails without a view or a picture, or for an offset outside 0 to 1.
Result<MinimapBandGeometry> DrawMinimapBand(Canvas& canvas, img::Rect view,
                                            const MinimapBandSpec& frameSpec);

}  // namespace bd::testkit
