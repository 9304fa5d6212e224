/*
 * Decides on a repeating timer whether typing in a feature window is over, and then hands the
 * foreground back. Start must run while the previous window is still in front, because it records
 * there whether that was the game; Tick measures from the record it filled.
 */
#include "follow/typing.h"

namespace bd::follow {

Result<void> TypingWatch::Start(TypingIdle& t, uint64_t timer, MonoTime now) {
  const platform::Handle game = game_();
  const platform::Handle front = platform_.Desktop().Foreground();
  t = TypingIdle{.fromGame = front != platform::Handle::kNone && front == game, .lastKey = now};
  return platform_.Windows().SetTimer(widget_, timer, kEvery);
}

bool TypingWatch::Under(platform::Handle h, platform::Point p) {
  if (h == platform::Handle::kNone) return false;
  auto info = platform_.Desktop().Window(h);
  return info && info->visible && info->window.Contains(p);
}

bool TypingWatch::Tick(TypingIdle& t, uint64_t timer, platform::Handle entry,
                       const std::vector<platform::Handle>& others, MonoTime now) {
  bool onEntry = false;
  bool onOther = false;
  // A cursor the system will not tell counts as away from every window.
  if (auto cursor = platform_.Desktop().CursorPos()) {
    onEntry = Under(entry, *cursor);
    for (platform::Handle h : others) onOther = onOther || Under(h, *cursor);
  }
  if (onEntry || onOther) {
    t.awaySince.reset();
  } else if (!t.awaySince) {
    t.awaySince = now;
  }
  const auto away = t.awaySince ? now - *t.awaySince : std::chrono::nanoseconds(0);
  const auto quiet = now - t.lastKey;
  auto& input = platform_.Input();
  const bool button =
      input.AsyncKeyState(platform::key::kLeftButton) || input.AsyncKeyState(platform::key::kRightButton);
  // Reaching a limit exactly already ends the watch. On the entry silence does not count, and
  // awaySince is empty, so the watch goes on.
  if (button || t.composing || (away < kAway && (quiet < kQuiet || onEntry))) return false;

  (void)platform_.Windows().KillTimer(widget_, timer);
  const platform::Handle game = game_();
  if (t.fromGame && game != platform::Handle::kNone) {
    auto info = platform_.Desktop().Window(game);
    // A minimized game is left as it is; the watch still ends and Tick still returns true.
    if (info && !info->minimized) (void)platform_.Input().SetForeground(game);
  }
  return true;
}

}  // namespace bd::follow
