// The steady-clock start the watches' tests count from: far enough from the
// clock's zero that "never" (a zero time) is never mistaken for a real one.
#pragma once

#include <chrono>

#include "base/clock.h"

namespace bd::reader {

inline const MonoTime t0 = MonoTime{} + std::chrono::hours(1000);

}  // namespace bd::reader
