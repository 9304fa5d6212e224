/*
 * Cloaks this process's visible windows while the game is out of sight, and keeps the display's
 * state in atomics for other threads. Check is made to be called repeatedly: it compares ReasonNow
 * with hidden_ and calls Cloak when the two disagree. FromTray uncloaks early and sets override_,
 * which stops Check from hiding again until a pass finds no reason to.
 */
#include "follow/hide.h"

#include <vector>

#include <fmt/format.h>

namespace bd::follow {

bool IsDesktopClass(std::string_view className) { return className == "WorkerW" || className == "Progman"; }

std::string GameHide::ReasonNow() {
  const Handle game = actions_.gameWindow();
  // An empty reason means nothing is to be hidden. A missing or unreadable game window gives the
  // same answer, so the client's windows then come back.
  if (game == Handle::kNone) return "";
  auto info = platform_.Desktop().Window(game);
  if (!info) return "";
  if (info->minimized) return "minimized";
  auto front = platform_.Desktop().Window(platform_.Desktop().Foreground());
  // A click on the wallpaper gives the desktop the foreground but leaves the
  // game above it: only a desktop lying over the game hides it.
  if (front && IsDesktopClass(front->className) && DesktopAbove(game)) return "desktop shown";
  return "";
}

// Climbs from the game one window at a time, passing over those that are invisible or unreadable.
// Reaching the top, or kWalk steps without a desktop window, counts as not covered.
bool GameHide::DesktopAbove(Handle game) {
  Handle h = game;
  for (int i = 0; i < kWalk; ++i) {
    h = platform_.Desktop().Above(h);
    if (h == Handle::kNone) return false;
    auto info = platform_.Desktop().Window(h);
    if (!info || !info->visible) continue;
    if (IsDesktopClass(info->className)) return true;
  }
  return false;
}

void GameHide::Check() {
  const std::string reason = ReasonNow();
  if (!reason.empty()) {
    if (!hidden_ && !override_) {
      hidden_ = true;
      reason_ = reason;
      if (actions_.info) {
        actions_.info(fmt::format("widget: the game is out of sight ({}): the client's windows hide with it", reason));
      }
      Cloak(true);
      return;
    }
  } else {
    override_ = false;
    if (hidden_) {
      hidden_ = false;
      reason_.clear();
      if (actions_.info) actions_.info("widget: the game is back: the client's windows show again");
      Cloak(false);
      if (actions_.raiseOverGame) actions_.raiseOverGame();
      return;
    }
  }
  // Windows opened since the last pass are cloaked within a second.
  if (hidden_) Cloak(true);
}

void GameHide::FromTray() {
  if (!hidden_) return;
  hidden_ = false;
  override_ = true;
  reason_.clear();
  if (actions_.info) actions_.info("widget: the tray brought the client's windows back while the game is out of sight");
  Cloak(false);
}

void GameHide::Cloak(bool on) {
  if (!on) {
    // Only windows cloaked here are uncloaked. A failure is ignored and the set emptied all the
    // same.
    for (Handle h : cloaked_) (void)platform_.Windows().SetCloaked(h, false);
    cloaked_.clear();
    return;
  }
  const uint32_t self = platform_.System().ProcessId();
  for (Handle h : platform_.Desktop().Windows()) {
    if (cloaked_.contains(h)) continue;
    auto info = platform_.Desktop().Window(h);
    // Hidden windows keep their own show and hide logic.
    if (!info || info->pid != self || !info->visible) continue;
    // Only a success is remembered, so a window that could not be cloaked is tried again on the
    // next pass.
    if (platform_.Windows().SetCloaked(h, true)) cloaked_.insert(h);
  }
}

void Display::Power(platform::DisplayPower p, WallTime now) {
  const bool off = p == platform::DisplayPower::kOff;
  // A repeated report stops here and leaves the time of the last change as it was.
  if (off_.exchange(off) == off) return;
  at_.store(UnixMillis(now));
  if (info_) {
    info_(off ? "widget: display off (Windows turned the display off): nothing on the screen is read, the store stays "
                "listed"
              : "widget: display on");
  }
}

void Display::ScreensChanged(WallTime now, size_t monitors) {
  at_.store(UnixMillis(now));
  if (info_) info_(fmt::format("widget: the screens changed ({} monitors)", monitors));
}

Display::State Display::Now() const {
  State s{.off = off_.load()};
  const int64_t at = at_.load();
  if (at != 0) s.changedAt = FromUnixMillis(at);
  return s;
}

}  // namespace bd::follow
