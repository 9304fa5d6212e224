// The minimap in the game picture's top-left corner, in the two forms whose
// title bar carries the current map's title: expanded (a window with a bluish
// title panel holding street and map name on two lines) and minimized (a
// light grey bar with a green mark, the title on one line and coloured
// buttons after it).
#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"
#include "testkit/frame_layout.h"

namespace bd::testkit {

enum class MinimapForm { kAbsent, kExpanded, kMinimized };

// What the minimap shows.
struct MinimapLook {
  MinimapForm form = MinimapForm::kExpanded;
  std::string street = "Victoria Road";
  std::string name = "Henesys";
};

// The one-line title of the minimized bar: "street : name" (just the name
// when the street is empty).
std::string MinimizedTitle(const MinimapLook& frameLook);

// Where the minimap's parts landed, in screen pixels; all empty when absent.
struct MinimapGeometry {
  img::Rect window;                   // expanded: the window; minimized: the bar
  img::Rect titlePanel;               // expanded: the bluish panel; minimized: the grey inside
  img::Rect mark;                     // expanded: the map icon; minimized: the green mark
  img::Rect buttons;                  // the small buttons, both of them
  std::vector<img::Rect> titleLines;  // ink of each title line, top to bottom
  img::Rect view;                     // expanded: the map picture area; minimized: empty
};

// DrawMinimap paints the minimap of frameLook into the game picture's top-left
// corner of vs.
Result<MinimapGeometry> DrawMinimap(Canvas& canvas, const VirtualScreen& vs,
                                    const MinimapLook& frameLook);

}  // namespace bd::testkit
