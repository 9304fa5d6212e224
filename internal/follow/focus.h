// Focus follows which window of the desktop is in front: it remembers the
// last outside application, tells the widget whether the game or one of the
// client's own windows is in front (the shortcuts follow that), keeps a click
// on the control widget from taking the keyboard from the game, hands the
// keyboard back to the game after the client needed it, and lifts the
// client's windows again when the game climbs above them. UI thread only,
// apart from the atomics.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "platform/platform.h"

namespace bd::follow {

using platform::Handle;

// What the focus needs from the widget.
struct FocusActions {
  std::function<Handle()> gameWindow{};          // the game's window as the capture loop found it
  std::function<void(bool)> setGameFront{};      // the widget's SetGameFront (Front::SetGame)
  std::function<void(bool)> setOwnFront{};       // an own window in front or not (Front::SetOwn)
  std::function<bool()> needsKeys{};             // typing, a capture, the editor or the tray menu wants keys
  std::function<bool()> onTop{};                 // the always-on-top setting
  std::function<std::vector<Handle>()> shown{};  // the client's shown windows, lowest first
  std::function<void()> raiseExtras{};           // the open dialog and the tooltip back on top
  std::function<void()> checkHidden{};           // whether the game went out of sight
  std::function<void()> placeVeil{};             // Shades over the game
  std::function<void()> postGiveBack{};          // a hand-back after the click is handled
  std::function<void(std::string_view)> info{};  // a line for the log
};

// The window classes of the shell: never remembered as the last application.
bool IsShellClass(std::string_view className);

class Focus {
 public:
  // The keep-above check's timer on the control widget's window.
  static constexpr uint64_t kTimer = 16;
  static constexpr std::chrono::milliseconds kEvery{1000};
  // The most windows walked upwards looking for the game.
  static constexpr int kWalk = 64;
  // While a hand-back waits for the left button, this timer on the control
  // widget's window retries it: the release that ends the wait may never
  // reach the widget (the button let go over another window, or before the
  // wait began, the release already handled).
  static constexpr uint64_t kRetryTimer = 46;
  static constexpr std::chrono::milliseconds kRetryEvery{100};

  Focus(platform::Platform& p, Handle widget, FocusActions actions)
      : platform_(p), widget_(widget), actions_(std::move(actions)) {}

  // Start asks for the desktop's foreground and minimize events and starts
  // the keep-above timer. A failed watch leaves the timer to do its part.
  Result<void> Start();

  void OnForeground(Handle window);
  // MouseActivate answers a click's activation request: no activation while
  // the game has the keyboard and the client needs none.
  std::optional<int64_t> MouseActivate();
  void TakeKeyboard();
  void GiveBackToGame();
  void RaiseOverGame();
  void KeepAboveGame(MonoTime now);
  // A left button release, the end of a drag or the retry timer retries a
  // waiting hand-back.
  void ButtonReleased();

  // The game's window now, and a source of it for others.
  Handle GameWindow() const { return actions_.gameWindow ? actions_.gameWindow() : Handle::kNone; }
  std::function<Handle()> GameWindowSource() const {
    return [this] { return GameWindow(); };
  }

  bool OwnWindow(Handle h);
  bool IsShellWindow(Handle h);
  bool GameFocused();
  Handle LastApp() const { return lastApp_; }
  bool GiveBackWaiting() const { return giveBackWait_; }
  int GameTop() const { return gameTop_; }

 private:
  bool Covers(Handle game, Handle own);
  void Wait(bool on);

  platform::Platform& platform_;
  Handle widget_;
  FocusActions actions_;
  Handle lastApp_ = Handle::kNone;
  bool giveBackWait_ = false;
  int gameTop_ = 0;  // 1 topmost, -1 not, 0 not known
  std::optional<MonoTime> coverLogged_;
};

}  // namespace bd::follow
