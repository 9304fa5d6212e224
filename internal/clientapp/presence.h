// The game's presence across ticks, so that a game missed for a moment (a
// loading screen, a restart of its window) is not reported gone.
#pragma once

#include <chrono>
#include <optional>

#include "base/clock.h"

namespace bd::clientapp {

// The presence watch holds the game as gone after it was missed this long.
inline constexpr std::chrono::seconds kPresenceHold{3};

class Presence {
 public:
  enum Result { kNothing = 0, kGone = 1, kBack = 2 };
  explicit Presence(std::chrono::nanoseconds holdAfter = kPresenceHold) : holdAfter_(holdAfter) {}

  // Observe gives one tick's sighting; kGone once the game was missing for the
  // hold, kBack on its first sighting after that.
  Result Observe(bool present, WallTime now);
  bool Held() const { return held_; }
  bool Back() const { return back_; }
  // Resume makes the watch ready to hold the game again.
  void Resume();

 private:
  std::chrono::nanoseconds holdAfter_;
  std::optional<WallTime> missingSince_;
  bool held_ = false;
  bool back_ = false;
};

}  // namespace bd::clientapp
