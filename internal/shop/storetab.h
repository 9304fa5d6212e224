// The control widget's Store tab: the store's status, channel and place,
// up to four of its items with their buttons, the Push button and the
// store window's rows, drawn at the rectangles of the widget's layout.
#pragma once

#include <string>
#include <vector>

#include "gfx/dc.h"
#include "shop/live.h"
#include "shop/storebutton.h"
#include "widget/layout.h"

namespace bd::shop {

// StoreData is what the store's setter hands in.
struct StoreData {
  bool storeMode = false;  // the own store is open in the game
  bool safeMap = false;    // the map has no monsters
  std::vector<ScanRow> rows;
  int unpushed = 0;  // scanned descriptions not yet pushed
  bool push = false; // the Push button works
  bool liveStore = false;   // the store is shown on the market live
  bool anonSeller = false;  // ... without the seller's name
  std::string note;         // the line above the list: the store's items or a note
  std::string status;
  std::string place;
  int channel = 0;
};

// StoreTab is what one paint of the tab needs.
struct StoreTab {
  StoreData data;
  int first = 0;  // the first shown row, clamped
  int hover = 0;  // the widget's hovered control
  bool typing = false;  // a channel is being typed into the channel field
  std::string typed;    // ... its digits so far
  StoreWinRows windowRows;
};

// The channel field between the channel buttons, where a channel is typed.
inline constexpr int kChannelField = 78;

// The widget's store list, where its rows stand and the wheel scrolls them.
inline constexpr gfx::Rect kStoreRowsArea{14, 362, 372, 88};

void DrawStoreTab(const gfx::Dc& dc, const widget::Controls& layout, const StoreTab& tab);

}  // namespace bd::shop
