// The control widget's Store tab: the store's status, channel and place,
// up to four of its items with their buttons, the Push button and the
// store window's rows, drawn at the rectangles of the widget's layout.
#pragma once

#include <string>
#include <vector>

#include "gfx/dc.h"
#include "shop/live.h"
#include "shop/storebutton.h"
#include "shop/storemode.h"
#include "widget/layout.h"
#include "widget/plug.h"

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

// The Store tab's number, which the "tab" setting stores, and its controls
// (the channel row, Place and Push stand in the minimal widget and in the
// store window too).
inline constexpr int kTabStore = 2;
inline constexpr int kStoreTabButton = 59;
inline constexpr int kLiveStore = 60;
inline constexpr int kAnonSeller = 61;
inline constexpr int kPush = 62;
inline constexpr int kStoreHelp = 74;
inline constexpr int kChannelDown = 76;
inline constexpr int kChannelUp = 77;
inline constexpr int kChannelField = 78;  // between the two, where a channel is typed
inline constexpr int kPlace = 79;
inline constexpr int kReadAgainFirst = 254;  // 254..257: read a row's description again
inline constexpr int kTakeOffFirst = 258;    // 258..261: take a row off the list, or put it back

// StoreTabLayout places the Store tab's controls for rows listed rows,
// readMask saying which rows' descriptions may be read again.
void StoreTabLayout(widget::Controls& m, int rows, uint32_t readMask);
// StoreMinimalLayout places the store's controls in the minimal widget (and
// the store window), Push only while descriptions wait for it.
void StoreMinimalLayout(widget::Controls& m, bool push);
// StoreSection is the Store tab's section without its functions: its tab
// button and the controls it owns with their hover texts.
widget::Section StoreSection();

// The widget's store list, where its rows stand and the wheel scrolls them.
inline constexpr gfx::Rect kStoreRowsArea{14, 362, 372, 88};

void DrawStoreTab(const gfx::Dc& dc, const widget::Controls& layout, const StoreTab& tab);

}  // namespace bd::shop
