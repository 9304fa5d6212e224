// Queue is the program's bounded queue ("a queue of 8 entries"): senders never
// wait, receivers wait with a deadline, and closing wakes everyone.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

#include "base/clock.h"
#include "base/wakeup.h"

namespace bd {

template <class T>
class Queue {
 public:
  enum class SendResult { Sent, Full, Closed };

  // A queue of capacity entries (at least 1). Every value sent, and the close,
  // also notify notify when given, so a loop can wait on several queues at once.
  explicit Queue(std::size_t capacity, Wakeup* notify = nullptr)
      : capacity_(capacity == 0 ? 1 : capacity), notify_(notify) {}

  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  // TrySend adds v unless the queue is full or closed; it never waits. A value
  // that is not sent is dropped.
  SendResult TrySend(T v) {
    {
      std::lock_guard g(mu_);
      if (closed_) return SendResult::Closed;
      if (items_.size() >= capacity_) return SendResult::Full;
      items_.push_back(std::move(v));
      cv_.notify_all();
    }
    if (notify_ != nullptr) notify_->Notify();
    return SendResult::Sent;
  }

  // TryReceive takes the oldest value, or nullopt when there is none.
  std::optional<T> TryReceive() {
    std::lock_guard g(mu_);
    return PopLocked();
  }

  // ReceiveUntil takes the oldest value, waiting on the installed clock until
  // one comes; nullopt at the deadline, once st fires, or when the queue is
  // closed and drained.
  std::optional<T> ReceiveUntil(MonoTime deadline, std::stop_token st = {}) {
    Clock& clock = GetClock();
    // Before the lock: it may run at once; it takes mu_ so that its wake-up
    // cannot fall between the check of st and the wait.
    std::stop_callback wake(st, [this] {
      std::lock_guard g(mu_);
      cv_.notify_all();
    });
    std::unique_lock lock(mu_);
    for (;;) {
      if (!items_.empty()) return PopLocked();
      if (closed_ || st.stop_requested()) return std::nullopt;
      if (clock.WaitUntil(cv_, lock, deadline) == std::cv_status::timeout) return PopLocked();
    }
  }

  // Close refuses further sends and wakes every waiter; values already queued
  // can still be received. Closing twice is harmless.
  void Close() {
    {
      std::lock_guard g(mu_);
      closed_ = true;
      cv_.notify_all();
    }
    if (notify_ != nullptr) notify_->Notify();
  }

  bool Closed() const {
    std::lock_guard g(mu_);
    return closed_;
  }

  std::size_t Size() const {
    std::lock_guard g(mu_);
    return items_.size();
  }

 private:
  std::optional<T> PopLocked() {
    if (items_.empty()) return std::nullopt;
    std::optional<T> v(std::move(items_.front()));
    items_.pop_front();
    return v;
  }

  // Lock order: mu_, then the clock's own lock while waiting. The attached
  // Wakeup is notified after mu_ is released.
  mutable std::mutex mu_;
  std::condition_variable_any cv_;
  std::deque<T> items_;
  const std::size_t capacity_;
  bool closed_ = false;
  Wakeup* const notify_;
};

}  // namespace bd
