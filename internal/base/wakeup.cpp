#include "base/wakeup.h"

namespace bd {

void Wakeup::Notify() {
  std::lock_guard g(mu_);
  pending_ = true;
  // Notified under the lock: a waiter that returns and destroys this Wakeup
  // cannot do so before the notification is done.
  cv_.notify_all();
}

bool Wakeup::WaitUntil(MonoTime deadline, std::stop_token st) {
  Clock& clock = GetClock();
  // Built before the lock is taken: it runs at once when the stop is already
  // requested, and takes mu_ so that it cannot slip in between the check of
  // the token and the wait.
  std::stop_callback wake(st, [this] {
    std::lock_guard g(mu_);
    cv_.notify_all();
  });
  std::unique_lock lock(mu_);
  for (;;) {
    if (pending_) {
      pending_ = false;
      return true;
    }
    if (st.stop_requested()) return false;
    if (clock.WaitUntil(cv_, lock, deadline) == std::cv_status::timeout) {
      bool notified = pending_;
      pending_ = false;
      return notified;
    }
  }
}

}  // namespace bd
