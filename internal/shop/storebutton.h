// The store button's picture and the widget's three store window rows (the
// show/hide button, "Pin" and the button's size slider).
#pragma once

#include <map>
#include <string>

#include "gfx/dc.h"
#include "gfx/pictures.h"

namespace bd::shop {

// The widget's store window rows.
inline constexpr int kStorePin = 301;
inline constexpr int kStoreButtonSize = 302;
inline constexpr int kStoreWinShow = 303;

// StoreButtonPixels is the button's picture, premultiplied BGRA of
// width × height device pixels: the store picture fitted inside a margin,
// with a warm glow around it while hovered.
gfx::Pixels StoreButtonPixels(int width, int height, bool hovered, double scale);

// StoreWinRows is what the three rows show.
struct StoreWinRows {
  bool storeOpen = false;    // the show/hide button works only then
  bool windowShown = false;  // "Hide window" then, else "Show window"
  bool pinned = false;
  int step = 100;  // the button's size step in per cent
  int hot = 0;
};

// DrawStoreWinRows draws the rows at their rectangles in layout.
void DrawStoreWinRows(const gfx::Dc& dc, const std::map<int, gfx::Rect>& layout, const StoreWinRows& rows);

}  // namespace bd::shop
