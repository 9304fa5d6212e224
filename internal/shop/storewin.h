// The store window's logic: its geometry (pure functions of the item list
// and the saved size), its control layout, the row under a point, the row
// texts and the hover hints. The top section (the control widget's store
// line: status, channel, "Place…", Push) is laid out and drawn by the
// widget; the window takes its layout and height as they are.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gfx/dc.h"
#include "shop/live.h"

namespace bd::shop {

// The store window's own controls; the row controls count up from their
// base by visible row position.
inline constexpr int kStoreWinClose = 207;
inline constexpr int kStoreWinRescan = 262;
inline constexpr int kStoreWinRemove = 280;
inline constexpr int kStoreWinFit = 298;
inline constexpr int kStoreWinGrip = 299;
inline constexpr int kStoreWinMaxRows = 18;

// The height of the store view's top section and how far it is moved down.
inline constexpr int kStoreSectionHeight = 158;
inline constexpr int kStoreSectionOffset = 2;
// Every list row is this high.
inline constexpr int kStoreRowHeight = 24;

// StoreWinList is the window's input: the rows, the scrolled position and
// the saved or dragged size (0: fit to the items).
struct StoreWinList {
  std::vector<ScanRow> rows;
  int first = 0;
  int width = 0;
  int height = 0;
};

// StoreWinGeometry is where the list stands and how big the window is.
struct StoreWinGeometry {
  int listX = 14;
  int listY = 0;
  int listW = 0;
  int listH = 0;
  int first = 0;   // the first visible index, clamped
  int rows = 0;    // rows shown
  int width = 0;   // the window, W
  int height = 0;  // the window, H
};

// Geometry lays the window out under a top section sectionHeight high.
StoreWinGeometry Geometry(const StoreWinList& list, int sectionHeight = kStoreSectionHeight);

using ControlLayout = std::map<int, gfx::Rect>;

// ListControls adds the row buttons, "Fit size" and the grip.
void ListControls(ControlLayout& layout, const StoreWinList& list, const StoreWinGeometry& g);

// StoreWinLayout is the whole window's layout: the section's controls moved
// down by the section offset, the close control at the right edge, the
// channel field between the channel buttons, and the list's controls.
// section is the store view's layout for a window 400 wide; its close
// control (any id) is given as closeId and replaced by the window's own.
ControlLayout StoreWinLayout(const StoreWinList& list, const ControlLayout& section, int closeId,
                             const StoreWinGeometry& g);

// ScrollTrack and ScrollThumb are the scroll bar's rectangles; the thumb
// is empty when the list does not scroll (n rows).
gfx::Rect ScrollTrack(const StoreWinGeometry& g);
gfx::Rect ScrollThumb(const StoreWinGeometry& g, int n);

// RowText is the text of a row and whether it is drawn dimmed.
struct RowText {
  std::string text;
  bool dimmed = false;
};
RowText StoreRowText(const ScanRow& row);

// RowAt is the list index under a point (logical window pixels), -1 for none.
int StoreWinRowAt(const StoreWinList& list, const StoreWinGeometry& g, int x, int y);
// ListHolds tells whether the point lies over a list that can scroll.
bool StoreListHolds(const StoreWinList& list, const StoreWinGeometry& g, int x, int y);

// Hint is a hover text over a rectangle of the window.
struct StoreHint {
  gfx::Rect rect;
  std::string text;
};
// StoreWinTips are the hints of the list part, in their order.
std::vector<StoreHint> StoreWinTips(const ControlLayout& layout, const StoreWinList& list, const StoreWinGeometry& g);
// The close control's hint.
extern const char* const kStoreCloseHint;

}  // namespace bd::shop
