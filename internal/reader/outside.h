// The outside-map watch: whether the player is outside any map (the status
// bar has been gone a while: the login screens, or the game just came back).
//
// Runs on the capture loop's thread only; no lock. The zero value is the
// starting state (inside a map).
#pragma once

#include <chrono>
#include <optional>

#include "base/clock.h"

namespace bd::reader {

// The bar gone this long puts the player outside; this many reads in a row
// bring them back in.
inline constexpr std::chrono::seconds kOutsideAfter{3};
inline constexpr int kInsideReads = 2;

class OutsideWatch {
 public:
  // Step gives whether the status bar was read on this tick.
  void Step(bool barRead, MonoTime now);

  // GameBack starts the watch outside when the game window comes back after
  // the game was gone: outside until the bar has been read twice.
  void GameBack();

  bool Outside() const { return outside_; }

 private:
  bool outside_ = false;
  std::optional<MonoTime> noBarSince_;
  int reads_ = 0;
};

}  // namespace bd::reader
