// The game's Change Channel dialog: a deep blue band with the world's name
// over a grid of channel buttons (eight per row, five rows for 40 channels)
// on a near-white ground, the current channel dark grey and a picked one
// blue, and a blue OK and an orange Cancel button below the last two columns.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"
#include "testkit/frame_layout.h"

namespace bd::testkit {

struct ChangeChannelLook {
  std::vector<int> greyCells{1};  // channels drawn dark grey (the current one)
  std::vector<int> blueCells;     // channels drawn blue (a picked one)
  std::string world = "Bera";
  int columns = 8;
  int rows = 5;
  bool band = true;     // the world band above the grid
  bool buttons = true;  // OK and Cancel below the grid
  double x = 420;       // interface units from the game picture's top-left
  double y = 180;
};

// Where the dialog landed, in screen pixels.
struct ChangeChannelGeometry {
  img::Rect dialog;
  img::Rect band;  // empty without the band
  img::Rect grid;  // from the first button's corner to the last one's
};

// DrawChangeChannel paints the dialog of frameLook. Fails for a cell outside the
// grid or a grid of no rows or columns.
Result<ChangeChannelGeometry> DrawChangeChannel(Canvas& canvas, const VirtualScreen& vs,
                                                const ChangeChannelLook& frameLook);

}  // namespace bd::testkit
