// Real-time bounds for tests of waiting code: how long "at once" may take on
// a busy machine, and whether a waiter is still blocked.
#pragma once

#include <chrono>
#include <cstddef>
#include <future>

#include "base/clock.h"
#include "testkit/soon.h"

namespace bd {

// Generous, so a busy machine does not fail a test, while a hang still does.
inline constexpr std::chrono::seconds kPrompt{5};

// StillWaiting tells whether a waiter on the fake clock c has not finished:
// it waits until the waiter has ended or the waiting threads (waiters of
// them) have looked at c's latest step and gone back to sleep, so a waiter
// that should have ended is caught however slow the machine is.
template <class T>
bool StillWaiting(const FakeClock& c, std::future<T>& f, size_t waiters = 1) {
  const uint64_t gen = c.Generation();
  auto ended = [&] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  (void)testkit::Soon([&] { return ended() || c.WaitingSince(gen) >= waiters; });
  return !ended();
}

// StillWaiting on the real clock can only give the waiter a short real
// pause: for the tests of the real clock's own waits.
template <class T>
bool StillWaiting(std::future<T>& f) {
  return f.wait_for(std::chrono::milliseconds(30)) == std::future_status::timeout;
}

}  // namespace bd
