// Front holds who is in front, for every thread: the game's window (set by
// the capture loop after each tick and by the foreground events) and one of
// the client's own windows. The shortcuts are registered only while either
// is in front; a change is reported once, for the UI thread to re-decide.
#pragma once

#include <atomic>
#include <functional>

#include "platform/types.h"

namespace bd::follow {

class Front {
 public:
  // changed runs (from the setting thread) once per change of either flag;
  // the widget posts its front-changed message there.
  explicit Front(std::function<void()> changed) : changed_(std::move(changed)) {}

  void SetGame(bool on) {
    if (game_.exchange(on) != on && changed_) changed_();
  }
  void SetOwn(bool on) {
    if (own_.exchange(on) != on && changed_) changed_();
  }
  bool Game() const { return game_.load(); }
  bool Own() const { return own_.load(); }
  // Keys: the game or an own window is in front, so shortcuts may be held.
  bool Keys() const { return Game() || Own(); }

  // The game's window as the capture loop last found it; kNone when none.
  void SetGameWindow(platform::Handle h) { window_.store(h); }
  platform::Handle GameWindow() const { return window_.load(); }

 private:
  std::function<void()> changed_;
  std::atomic<bool> game_{false};
  std::atomic<bool> own_{false};
  std::atomic<platform::Handle> window_{platform::Handle::kNone};
};

}  // namespace bd::follow
