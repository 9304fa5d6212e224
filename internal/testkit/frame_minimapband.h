// A band of a map's picture shown in the expanded minimap's view: the
// picture scaled to cover the view and cut at an offset along its longer
// side, as the game shows a map wider (or taller) than the minimap.
#pragma once

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"

namespace bd::testkit {

struct MinimapBandLook {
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
                                            const MinimapBandLook& frameLook);

// MinimapBandFrameLook is a plain game frame whose minimap holds only the
// band and the player: a bright one-pixel border around the view, the band of
// the picture inside it, and the player's yellow dot at (u, v) of the view.
// A frame without a picture shows the view's bare ground.
struct MinimapBandFrameLook {
  int width = 1366;
  int height = 768;
  img::Rect view = img::Rect::XYWH(12, 40, 220, 110);
  MinimapBandLook band;  // an empty picture: none
  double u = 0.5, v = 0.5;
};

struct MinimapBandFrame {
  img::Image image;
  MinimapBandGeometry geometry;  // area only, without a picture
  img::Point dot;                // the dot's centre
};

// DrawMinimapBandFrame paints it. Fails for a view outside the frame or a
// dot outside the view.
Result<MinimapBandFrame> DrawMinimapBandFrame(const MinimapBandFrameLook& frameLook);

}  // namespace bd::testkit
