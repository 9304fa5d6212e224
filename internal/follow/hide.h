// The client's windows follow the game out of sight: when the game is
// minimized or the desktop is shown over it, every visible window of the
// client is cloaked (neither hidden nor moved) and comes back with the game;
// a tray click brings them back early. The display's power and the screens'
// changes are recorded for the capture loop, which stops reading meanwhile;
// the away state (the game not running) is handed to the UI thread once per
// change.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "platform/platform.h"

namespace bd::follow {

using platform::Handle;

// "WorkerW" and "Progman": the desktop's own windows.
bool IsDesktopClass(std::string_view className);

struct HideActions {
  std::function<Handle()> gameWindow;
  std::function<void()> raiseOverGame;
  std::function<void(std::string_view)> info;
};

class GameHide {
 public:
  // The most windows walked upwards from the game looking for the desktop.
  static constexpr int kWalk = 256;

  GameHide(platform::Platform& p, HideActions actions) : platform_(p), actions_(std::move(actions)) {}

  // Check decides whether the game is out of sight and cloaks or uncloaks.
  void Check();
  // FromTray brings cloaked windows back while the game stays out of sight.
  void FromTray();

  bool Hidden() const { return hidden_; }
  bool Override() const { return override_; }
  const std::string& Reason() const { return reason_; }
  const std::set<Handle>& Cloaked() const { return cloaked_; }

 private:
  std::string ReasonNow();
  bool DesktopAbove(Handle game);
  void Cloak(bool on);

  platform::Platform& platform_;
  HideActions actions_;
  bool hidden_ = false;
  bool override_ = false;
  std::string reason_;
  std::set<Handle> cloaked_;
};

// Display keeps the display's power and the last change of it or of the
// screens, for the capture loop on its own thread.
class Display {
 public:
  explicit Display(std::function<void(std::string_view)> info) : info_(std::move(info)) {}

  // Power takes a power report: dimmed counts as on.
  void Power(platform::DisplayPower p, WallTime now);
  void ScreensChanged(WallTime now, size_t monitors);

  struct State {
    bool off = false;
    std::optional<WallTime> changedAt{};  // none while nothing changed this run
  };
  // Any thread.
  State Now() const;

 private:
  std::function<void(std::string_view)> info_;
  std::atomic<bool> off_{false};
  std::atomic<int64_t> at_{0};
};

// Away is the game not running. Set from the capture loop; the change is
// applied on the UI thread (apply), once per change.
class Away {
 public:
  // Set swaps the flag; true when it changed (post the apply then).
  bool Set(bool away) { return away_.exchange(away) != away; }
  bool Get() const { return away_.load(); }

 private:
  std::atomic<bool> away_{false};
};

}  // namespace bd::follow
