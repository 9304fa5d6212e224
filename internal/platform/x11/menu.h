// The popup menu of the x11 backend: an own translucent window drawn with
// Pango, run in a nested loop with the pointer and keyboard grabbed, so that
// a click elsewhere or Escape dismisses it.
#pragma once

#include <optional>
#include <vector>

#include "platform/shell.h"

namespace bd::platform::x11 {

// MenuLayout is where each item of a menu lies, in the menu window's pixels,
// and the window's size.
struct MenuLayout {
  std::vector<Rect> rows;  // one per item, separators included
  int width = 0;
  int height = 0;
};

MenuLayout LayOutMenu(const std::vector<MenuItem>& items);

// DrawMenu paints the menu with the row hovered (-1: none) highlighted, as a
// premultiplied bitmap of the layout's size.
Bitmap DrawMenu(const std::vector<MenuItem>& items, const MenuLayout& layout, int hovered);

// MenuAt places a menu of the given size at p, kept inside work (the work
// area of the monitor nearest p): it opens up or to the left of p where it
// would run past the edge.
Point MenuAt(Point p, int width, int height, Rect work);

}  // namespace bd::platform::x11
