// The one lock order of the Market: the controller's market lock, then the
// window's lock (its setters are called by tasks that still hold the market
// lock, so that only the newest answer is ever stored). No code takes them
// the other way round: the window calls the controller without its lock.
// Debug builds check the order on every take of the market lock.
#pragma once

#include <cassert>

namespace bd::market::lockorder {

// WindowHeld counts the window locks this thread holds now.
inline thread_local int windowHeld = 0;

// WindowLock marks the window's lock as held for its scope.
struct WindowLock {
  WindowLock() { ++windowHeld; }
  ~WindowLock() { --windowHeld; }
  WindowLock(const WindowLock&) = delete;
  WindowLock& operator=(const WindowLock&) = delete;
};

// BeforeMarketLock is called before the market lock is taken.
inline void BeforeMarketLock() { assert(windowHeld == 0 && "market lock taken under the window's lock"); }

}  // namespace bd::market::lockorder
