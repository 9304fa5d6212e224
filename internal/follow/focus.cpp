/*
 * Foreground events enter through OnForeground, which updates lastApp_ and, when the widget comes
 * up with the game as last application, posts a hand-back. GiveBackToGame later carries it out,
 * drops it, or puts it off while the left button is down. Beside this, the periodic KeepAboveGame
 * lifts the client's windows when the game has covered one of them. Both paths take the game's
 * window from the actions, and the hand-back depends on lastApp_ being kept free of own and shell
 * windows.
 */
#include "follow/focus.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace bd::follow {

using namespace std::chrono_literals;

// The match is exact and case-sensitive. "Progman" is not listed, so the wallpaper coming to the
// front does replace the last application.
bool IsShellClass(std::string_view className) {
  static constexpr std::array<std::string_view, 9> kShell{
      "MultitaskingViewFrame",
      "XamlExplorerHostIslandWindow",
      "ForegroundStaging",
      "TaskSwitcherWnd",
      "Shell_TrayWnd",
      "Shell_SecondaryTrayWnd",
      "NotifyIconOverflowWindow",
      "TopLevelWindowForOverflowXamlIsland",
      "Windows.UI.Core.CoreWindow",
  };
  return std::ranges::find(kShell, className) != kShell.end();
}

Result<void> Focus::Start() {
  // The result is held back instead of returned at once, so the timer is set even when the watch
  // fails.
  auto watched = platform_.Windows().WatchEvents(widget_);
  BD_TRY(platform_.Windows().SetTimer(widget_, kTimer, kEvery));
  return watched;
}

// Compares process ids, so dialogs and feature windows count as well as the widget. A window that
// cannot be looked up counts as not own.
bool Focus::OwnWindow(Handle h) {
  if (h == Handle::kNone) return false;
  auto info = platform_.Desktop().Window(h);
  return info && info->pid == platform_.System().ProcessId();
}

bool Focus::IsShellWindow(Handle h) {
  if (h == Handle::kNone) return false;
  auto info = platform_.Desktop().Window(h);
  return info && IsShellClass(info->className);
}

bool Focus::GameFocused() {
  const Handle game = GameWindow();
  return game != Handle::kNone && game == platform_.Desktop().Foreground();
}

void Focus::OnForeground(Handle window) {
  const Handle game = GameWindow();
  const bool own = OwnWindow(window);
  const bool shell = IsShellWindow(window);
  const bool gameNow = game != Handle::kNone && window == game;
  // Own and shell windows leave lastApp_ alone, so the sequence game, taskbar, widget still counts
  // as coming from the game, while game, browser, widget does not.
  const bool backToGame = !gameNow && window == widget_ && game != Handle::kNone && game == lastApp_;
  if (window != Handle::kNone && !own && !shell) lastApp_ = window;
  if (actions_.setOwnFront) actions_.setOwnFront(own);
  if (game != Handle::kNone && actions_.setGameFront) actions_.setGameFront(window == game);
  if (actions_.checkHidden) actions_.checkHidden();
  if (gameNow) {
    if (actions_.placeVeil) actions_.placeVeil();
    RaiseOverGame();
  }
  if (backToGame && actions_.postGiveBack) actions_.postGiveBack();
}

std::optional<int64_t> Focus::MouseActivate() {
  if (GameFocused() && !(actions_.needsKeys && actions_.needsKeys())) return platform::kNoActivate;
  return std::nullopt;
}

void Focus::TakeKeyboard() {
  (void)platform_.Input().SetForeground(widget_);
  (void)platform_.Input().SetFocus(widget_);
}

void Focus::Wait(bool on) {
  // Setting a running timer again would restart its interval, so a repeated wait leaves it
  // untouched.
  if (on == giveBackWait_) return;
  giveBackWait_ = on;
  if (on) {
    (void)platform_.Windows().SetTimer(widget_, kRetryTimer, kRetryEvery);
  } else {
    (void)platform_.Windows().KillTimer(widget_, kRetryTimer);
  }
}

void Focus::GiveBackToGame() {
  const Handle game = GameWindow();
  const bool cameFromGame = game != Handle::kNone && game == lastApp_;
  if (!cameFromGame || (actions_.needsKeys && actions_.needsKeys())) {
    Wait(false);
    return;
  }
  if (platform_.Input().AsyncKeyState(platform::key::kLeftButton)) {
    // Retried when the button comes up: a press or a drag is never cut
    // short. The release message or the retry timer, whichever comes first.
    Wait(true);
    return;
  }
  Wait(false);
  // This runs from a posted message or a retry, so another window may have come to the front
  // since; the game then must not take the foreground from it.
  if (platform_.Desktop().Foreground() != widget_) return;
  auto info = platform_.Desktop().Window(game);
  if (!info || info->minimized) return;
  (void)platform_.Input().SetForeground(game);
}

void Focus::ButtonReleased() {
  if (giveBackWait_) GiveBackToGame();
}

void Focus::RaiseOverGame() {
  const bool onTop = actions_.onTop && actions_.onTop();
  const platform::PositionFlags keep{.noSize = true, .noMove = true, .noActivate = true};
  if (actions_.shown) {
    // Lowest first, through the topmost band: each lands on top of the normal
    // band in turn, so the client's own order is kept.
    for (Handle h : actions_.shown()) {
      (void)platform_.Windows().SetPosition(h, {platform::ZPlace::kTopmost}, {}, keep);
      if (!onTop) (void)platform_.Windows().SetPosition(h, {platform::ZPlace::kNotTopmost}, {}, keep);
    }
  }
  if (actions_.raiseExtras) actions_.raiseExtras();
}

bool Focus::Covers(Handle game, Handle own) {
  Handle h = own;
  for (int i = 0; i < kWalk; ++i) {
    h = platform_.Desktop().Above(h);
    if (h == Handle::kNone) return false;
    if (h == game) return true;
  }
  return false;
}

void Focus::KeepAboveGame(MonoTime now) {
  const Handle game = GameWindow();
  if (game == Handle::kNone) {
    gameTop_ = 0;
    return;
  }
  if (platform_.Desktop().Foreground() != game) return;
  auto info = platform_.Desktop().Window(game);
  if (!info) return;
  const int top = info->style.topmost ? 1 : -1;
  if (top != gameTop_) {
    // The first reading is logged only when it is topmost: 0 to -1 passes silently, while 0 to 1
    // and later flips between 1 and -1 write a line.
    if ((gameTop_ != 0 || top == 1) && actions_.info) {
      actions_.info(fmt::format("widget: the game's window is topmost: {}", top == 1));
    }
    gameTop_ = top;
  }
  if (!actions_.shown) return;
  for (Handle h : actions_.shown()) {
    if (!Covers(game, h)) continue;
    if (!coverLogged_ || now - *coverLogged_ >= 60s) {
      if (actions_.info) actions_.info("widget: the game's window went above the client's windows: raised them again");
      coverLogged_ = now;
    }
    // One call lifts the whole shown list, so the first covered window found is enough and the
    // walk ends.
    RaiseOverGame();
    return;
  }
}

}  // namespace bd::follow
