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
  bool storeMode = false;  // the store is being set up or is open in the game
  bool storeOpen = false;  // ... and it is open: the market can list it
  bool safeMap = false;    // the map has no monsters
  std::vector<ScanRow> rows;
  int unpushed = 0;  // scanned descriptions not yet pushed
  bool push = false; // the Push button works
  bool full = false; // every slot of the store holds an item
  bool liveStore = false;   // the store is shown on the market live
  bool anonSeller = false;  // ... without the seller's name
  // manual: the market keeps the store's place as the player set it on the
  // web, so the channel and the place are changed there, not here.
  bool manual = false;
  std::string status;     // the store's status line
  std::string storeNote;  // a note about the store, shown before anything else
  std::string items;      // what the store holds: items, sales, mesos
  std::string hover;      // the store item under the mouse in the game, if any
  bool hoverOK = false;   // ... and its description is read
  std::string hoverNote;  // what the reading of that description says
  std::string place;
  int channel = 0;
  friend bool operator==(const StoreData&, const StoreData&) = default;
};

// StoreTab is what one paint of the tab (or of the minimal store line)
// needs.
struct StoreTab {
  StoreData data;
  std::string clientNote;  // the client's own note line (the meter's)
  int first = 0;  // the first shown row, clamped
  int hover = 0;  // the widget's hovered control
  bool typing = false;  // a channel is being typed into the channel field
  std::string typed;    // ... its digits so far
  StoreWinRows windowRows;
};

// NoteLine is one drawn line of text and its colour.
struct NoteLine {
  std::string text;
  gfx::Slot colour = gfx::kDim;
  friend bool operator==(const NoteLine&, const NoteLine&) = default;
};

// StoreTabNote is the Store tab's line above the list: the store's note,
// else the client's, else the hovered item while its description is read,
// else what the store holds (saying when it is full).
NoteLine StoreTabNote(const StoreData& d, std::string_view clientNote);
// MinimalStoreNote is the minimal store line's second line: the store's
// note, else what the store holds while no item is hovered, else the
// hovered item, checked once its description is read.
NoteLine MinimalStoreNote(const StoreData& d);
// StoreControlEnabled tells whether a store control takes clicks: the
// channel and the place wait for the web while the place was set there,
// Push waits for scanned descriptions, and the store window's show button
// for an open store. Other controls always do.
bool StoreControlEnabled(int control, const StoreData& d);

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

// DrawStoreTab draws the Store tab at the rectangles of layout.
void DrawStoreTab(const gfx::Dc& dc, const widget::Controls& layout, const StoreTab& tab);
// DrawMinimalStore draws the store line that stands for the EXP meter in the
// minimal widget, and tops the store window: its status, its note, the
// channel row, "Place…" and Push when laid out. top moves its fixed lines
// down as far as the layout's controls were moved (the store window's
// offset).
void DrawMinimalStore(const gfx::Dc& dc, const widget::Controls& layout, const StoreTab& tab, int top = 0);

}  // namespace bd::shop
