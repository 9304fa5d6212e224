// Drawing the store window: its frame and header, the top section (drawn
// by the widget through a callback), and the list with its marks, texts,
// row buttons, scroll bar, "Fit size" and grip.
#pragma once

#include <functional>
#include <vector>

#include "gfx/dc.h"
#include "shop/storewin.h"
#include "ui/icon_cache.h"

namespace bd::shop {

// StoreWinFrame is what one paint of the window needs.
struct StoreWinFrame {
  const StoreWinList* list = nullptr;
  StoreWinGeometry geometry;
  ControlLayout layout;
  int hover = 0;  // the widget's hovered control
  int hot = 0;    // the control under the pointer in this window
  // section draws the top section with the origin moved down by its offset.
  std::function<void(const gfx::Dc&)> section;
  // icons holds the header picture at the dc's scale, made once; without
  // it the header has no picture.
  ui::IconCache* icons = nullptr;
};

// DrawStoreWin draws the whole window.
void DrawStoreWin(const gfx::Dc& dc, const StoreWinFrame& frame);

// DrawStoreWinList draws the list part.
void DrawStoreWinList(const gfx::Dc& dc, const StoreWinFrame& frame);

// StoreRowMark is a row's state mark and its colour slot.
struct RowMark {
  const char* glyph;
  gfx::Slot colour;
};
RowMark StoreRowMark(const ScanRow& row);

}  // namespace bd::shop
