// Soon: waiting in a test for another thread (a UI thread on the simulated
// desktop, a task) to get something done.
#pragma once

#include <chrono>
#include <thread>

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

}  // namespace bd::testkit
