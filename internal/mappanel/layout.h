// The map panel's geometry: the rectangles of its title, head bars, small
// buttons and two lists for a size, and what lies under a point. Logical
// pixels; computed afresh by every caller, nothing cached.
#pragma once

#include "gfx/dc.h"
#include "img/image.h"

namespace bd::mappanel {

// The right side's width when none is stored, and the bounds of a stored one.
inline constexpr int kPanelDefaultW = 300;
inline constexpr int kPanelMinW = 270;
inline constexpr int kPanelMaxW = 600;
// Where only the lists' widths matter, the lines are built for this height.
inline constexpr int kLinesH = 400;

struct PanelLayout {
  gfx::Rect panel, close, pin, title;
  gfx::Rect monBar, monList, itemBar, itemList;
  int monLines = 0, itemLines = 0;
  gfx::Rect monSort, monDir, itemShow, itemSort, itemDir;
};

// PanelLineRect is an item's visible rows in a side panel's list, in
// screen pixels: the panel's window rectangle, how far its picture is
// shifted up (srcY), the list's top, the first visible row, the visible
// rows, the row height, the item's first and last row, the widget scale.
img::Rect PanelLineRect(img::Rect window, int srcY, int top, int scroll, int rows, int rowH, int first, int last,
                        double scale);

// LayoutPanel lays out a panel at (x, y) of w × h: the two lists share the
// height equally. Given how many lines each list holds (a count below 0:
// not known), a list shorter than its half takes only its lines (one at
// the least, for its note) and leaves the rest to the other, so that no
// empty band lies under it while the other scrolls.
PanelLayout LayoutPanel(int x, int y, int w, int h, int monCount = -1, int itemCount = -1);
// PanelWidth is the panel's width for the right side's stored width.
int PanelWidth(int stored);

// What a point of the panel hits.
enum PanelHit : int {
  kHitNone = 0,
  kHitClose = 1,
  kHitPin = 2,
  kHitMonSort = 3,
  kHitMonDir = 4,
  kHitItemShow = 5,
  kHitItemSort = 6,
  kHitItemDir = 7,
  kHitMonList = 8,
  kHitItemList = 9,
};
struct PanelHitResult {
  int kind = kHitNone;
  int index = -1;  // a line of the whole list for the lists; may lie past its end
  bool operator==(const PanelHitResult&) const = default;
};
PanelHitResult PanelHitAt(int x, int y, int monScroll, int itemScroll, const PanelLayout& l);

}  // namespace bd::mappanel
