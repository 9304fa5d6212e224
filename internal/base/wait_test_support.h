// Real-time bounds for tests of waiting code: how long "at once" may take on
// a busy machine, and whether a waiter is still blocked.
#pragma once

#include <chrono>
#include <future>

namespace bd {

// Generous, so a busy machine does not fail a test, while a hang still does.
inline constexpr std::chrono::seconds kPrompt{5};

// StillWaiting tells whether a waiter has not finished after a short real pause.
template <class T>
bool StillWaiting(std::future<T>& f) {
  return f.wait_for(std::chrono::milliseconds(30)) == std::future_status::timeout;
}

}  // namespace bd
