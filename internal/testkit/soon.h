// Soon: waiting in a test for another thread (a UI thread on the simulated
// desktop, a task) to get something done.
#pragma once

#include <chrono>
#include <cstddef>
#include <thread>

#include "base/clock.h"

namespace bd::testkit {

// Soon looks at done every millisecond until it holds or limit has passed,
// and tells whether it held. The limit is real time, not the program's
// clock: a test may hold that clock still. It is generous, since a loaded
// machine runs the other thread late; a test that passes never waits it out.
template <class F>
bool Soon(F done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// AsleepAgain waits until threads of the code under test wait on clock, each
// in a wait that began after the clock's latest step: every one of them has
// seen the new time, done what was due and gone back to sleep. Then a test
// may assert that nothing more happened. threads counts every thread that
// waits on the clock in the test; a call between two waits is not counted,
// so fewer would let a slow one through.
inline bool AsleepAgain(const FakeClock& clock, size_t threads) {
  const uint64_t gen = clock.Generation();
  return Soon([&] { return clock.WaitingSince(gen) >= threads; });
}

}  // namespace bd::testkit
