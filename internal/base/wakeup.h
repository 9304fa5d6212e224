// Wakeup lets one loop wait on several sources at once: each source (a queue, a
// timer, a flag) notifies the same Wakeup, and the loop waits on it alone.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

#include "base/clock.h"

namespace bd {

class Wakeup {
 public:
  // Notify marks a notification and wakes the waiter. Safe from any thread;
  // it only takes a short internal lock. Notifications before a wait are kept
  // (several count as one).
  void Notify();

  // WaitUntil returns true when notified since the last wait, consuming the
  // notification; false at the deadline (on the installed clock) or once st
  // fires. A pending notification is returned even if st has fired.
  bool WaitUntil(MonoTime deadline, std::stop_token st = {});

 private:
  std::mutex mu_;
  std::condition_variable_any cv_;
  bool pending_ = false;
};

}  // namespace bd
