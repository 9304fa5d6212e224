// The EXP refusal watch: tells the tick when the EXP line has been unreadable
// for a while (its text is there and well formed, yet fits no level near the
// character's) and when it reads right again, so that the user learns why no
// EXP is counted without a log line on every tick.
//
// Runs on the capture loop's thread only; no lock. The zero value is the
// starting state.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace bd::reader {

// A refused EXP line is reported once it has been refused this long.
inline constexpr std::chrono::seconds kRefuseAfter{10};

// Refusal is one step's answer: whether the EXP counts as refused for the
// user, and a text to log (empty: nothing to log).
struct Refusal {
  bool refusing = false;
  std::string text;
};

class ExpRefusal {
 public:
  // Step gives whether this tick's EXP line was refused, the line as read,
  // the level the tick reports and the time.
  Refusal Step(bool refused, std::string_view line, int level, MonoTime now);

 private:
  MonoTime since_{};  // the start of the current stretch of refusals; zero: none
  bool noted_ = false;
};

}  // namespace bd::reader
