// The store's windows decide when they show and how they answer: the store
// mode switch (the store window stands in for the EXP meter and the other
// windows while the own store is open), the store button's size and place,
// the widget's four store rows with their masks, the wheel over a list, the
// grip's size, the Push label and the channel digits typed in the window.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gfx/dc.h"
#include "platform/types.h"
#include "shop/live.h"

namespace bd::shop {

// StoreFacts are the switches the store windows follow.
struct StoreFacts {
  bool storeMode = false;  // the own store is open
  bool hidden = false;     // the user closed the store window
  bool safeMap = false;    // the map has no monsters
  bool away = false;       // the game is away
  bool uiHidden = false;   // the hide-UI switch is on
  bool tucked = false;     // the widget's windows are tucked away
};

// StoreWinVisible: the store window shows.
bool StoreWinVisible(const StoreFacts& f);
// StoreAside: the store is open but set aside: its window was closed on a
// map with monsters, so the EXP meter and the other windows come back.
bool StoreAside(const StoreFacts& f);
// StoreModeInEffect: the store window replaces the other windows.
bool StoreModeInEffect(const StoreFacts& f);
// StoreButtonWanted: the store button stands in for the closed window.
bool StoreButtonWanted(const StoreFacts& f);

// StoreButtonStep is the button's size step for the stored value: one of
// 50..200 in steps of 25; anything else (0 included) is 100.
int StoreButtonStep(int64_t stored);
// StoreButtonSize is the button's size in device pixels at the control
// widget's scale.
platform::Point StoreButtonSize(int64_t stored, double widgetScale);
// FirstPlace is the first saved place whose rectangle of the given size
// touches a monitor; nullopt when none does (the caller puts it beside the
// widget).
std::optional<platform::Point> FirstPlace(const std::vector<std::optional<platform::Point>>& saved, int width,
                                          int height, const std::function<bool(platform::Rect)>& onScreen);

// ListWheel is the first visible index after one wheel step over a list of
// n rows showing rows at a time: up for a positive delta, down for a
// negative one, kept within the list.
int ListWheel(int n, int rows, int first, int delta);

// GripSize is the dragged size from the size at the drag's start and the
// movement: never narrower than 400, never lower than 1.
platform::Point GripSize(platform::Point start, double dx, double dy);


// StorePushLabel is the Push button's text.
std::string StorePushLabel(int unpushed, const std::vector<ScanRow>& rows);

// The widget shows at most this many store rows.
inline constexpr int kWidgetStoreRows = 4;

// WidgetStoreRows are the widget's store rows as atomics: the thread that
// hands the widget its client data writes them, the UI thread reads them.
class WidgetStoreRows {
 public:
  // Follow takes a new store list; true when the shown rows or their masks
  // changed (the widget then resizes).
  bool Follow(const std::vector<ScanRow>& rows);
  // First is the first shown index of a list of n rows as scrolled.
  int First(int n) const;
  // Wheel scrolls by one row (delta as the wheel's); true when it moved.
  bool Wheel(int delta);

  // Shown is a consistent reading of the rows shown and their masks.
  struct Shown {
    int rows = 0;
    uint32_t readMask = 0;  // bit i: shown row i can be read again
    uint32_t goneMask = 0;  // bit i: shown row i was taken off
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  Shown Read() const;

  std::atomic<int32_t> items{0};
  std::atomic<int32_t> scroll{0};

 private:
  // The rows and both masks share one word, so that a reader never pairs
  // the masks of one list with the rows of another.
  std::atomic<uint32_t> shown_{0};
};

// CanReadAgain tells whether a row has a description to read again.
bool CanReadAgain(const ScanRow& row);

}  // namespace bd::shop
