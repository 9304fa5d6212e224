// The one lock order of prices: the price lock (the cache, what the window
// shows, the hovered drop), then the widget's lock. The lookup task calls
// the window's setters while it still holds the price lock, so that a late
// answer refreshes only what still shows its key; the window and the UI
// paths call the cache without the widget's lock. Debug builds check the
// order on every take of the price lock.
#pragma once

#include <cassert>

namespace bd::prices::lockorder {

// widgetHeld counts the widget locks this thread holds now.
inline thread_local int widgetHeld = 0;

// WidgetLock marks the widget's lock as held for its scope.
struct WidgetLock {
  WidgetLock() { ++widgetHeld; }
  ~WidgetLock() { --widgetHeld; }
  WidgetLock(const WidgetLock&) = delete;
  WidgetLock& operator=(const WidgetLock&) = delete;
};

// BeforePriceLock is called before the price lock is taken.
inline void BeforePriceLock() { assert(widgetHeld == 0 && "price lock taken under the widget's lock"); }

}  // namespace bd::prices::lockorder
