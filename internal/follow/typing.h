// The typing watch: a feature window made activatable for typing (the world
// search, the Market search, the Quests search) takes the keyboard from the
// game. Once the player has moved on (the cursor 1 s away from the watched
// windows, or 4 s without a character while the cursor is not on the entry),
// the watch ends and, when the typing began with the game in front, the game
// gets the foreground back. A held mouse button or a running input-method
// composition keeps the watch going.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "platform/platform.h"

namespace bd::follow {

// One record per typing feature; the feature updates lastKey on each
// character and composing on the input method's start and end.
struct TypingIdle {
  bool fromGame = false;
  MonoTime lastKey{};
  std::optional<MonoTime> awaySince{};
  bool composing = false;
};

class TypingWatch {
 public:
  static constexpr std::chrono::milliseconds kEvery{250};
  static constexpr std::chrono::milliseconds kAway{1000};
  static constexpr std::chrono::milliseconds kQuiet{4000};

  TypingWatch(platform::Platform& p, platform::Handle widget, std::function<platform::Handle()> game)
      : platform_(p), widget_(widget), game_(std::move(game)) {}

  // Start resets the record and starts the feature's timer.
  Result<void> Start(TypingIdle& t, uint64_t timer, MonoTime now);

  // Tick is one check on the timer; true when the watch ended (the timer is
  // killed then).
  bool Tick(TypingIdle& t, uint64_t timer, platform::Handle entry, const std::vector<platform::Handle>& others,
            MonoTime now);

 private:
  bool Under(platform::Handle h, platform::Point p);

  platform::Platform& platform_;
  platform::Handle widget_;
  std::function<platform::Handle()> game_;
};

}  // namespace bd::follow
