// The program's one clock: every reading of the time and every timed wait goes
// through the installed Clock, so a test can install a FakeClock and step it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <vector>

namespace bd {

using WallTime = std::chrono::system_clock::time_point;  // civil time, may jump
using MonoTime = std::chrono::steady_clock::time_point;  // for deadlines and intervals

// Clock is a source of wall and monotonic time. Its methods may be called from
// any thread at once.
class Clock {
 public:
  virtual ~Clock() = default;

  // Now returns the wall time.
  virtual WallTime Now() const = 0;

  // Mono returns the monotonic time; it never goes back.
  virtual MonoTime Mono() const = 0;

  // WaitUntil blocks like cv.wait_until(lock, deadline) with the deadline read
  // on this clock. lock holds the mutex that guards the waited-for state. It
  // returns timeout once Mono() >= deadline, no_timeout when woken by cv (or
  // spuriously): callers loop over their condition, and check it once more
  // after a timeout, since a notification may come together with the deadline.
  virtual std::cv_status WaitUntil(std::condition_variable_any& cv,
                                   std::unique_lock<std::mutex>& lock, MonoTime deadline) const = 0;
};

// RealClock is the system's clock, installed when nothing else is.
Clock& RealClock();

// GetClock returns the installed clock; cheap enough for every reading.
Clock& GetClock();

// Now and Mono read the installed clock.
WallTime Now();
MonoTime Mono();

// FakeClock stands still until a test steps it. Stepping wakes every waiter of
// WaitUntil. A step cannot take the waiters' own locks (that would invert the
// lock order of whoever waits), so a wake-up may race with a waiter just going
// to sleep; FakeClock's WaitUntil therefore also returns after 2 ms of real time
// as a spurious wake-up, and its callers re-check their condition and the time.
class FakeClock : public Clock {
 public:
  // kDefaultStart is 2026-03-05 13:07:09 UTC.
  static const WallTime kDefaultStart;

  explicit FakeClock(WallTime start = kDefaultStart);

  WallTime Now() const override;
  MonoTime Mono() const override;
  std::cv_status WaitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                           MonoTime deadline) const override;

  // Advance moves wall and monotonic time forward by d (d >= 0; a negative step
  // is a bug and throws std::invalid_argument) and wakes every waiter.
  void Advance(std::chrono::nanoseconds d);

  // SetWall sets the wall time only, as a change of the system's time would;
  // the monotonic time stays.
  void SetWall(WallTime t);

  // Generation counts the steps so far: Advance and SetWall each add one.
  uint64_t Generation() const;

  // WaitingSince counts the calls of WaitUntil waiting now that began at
  // generation gen or later: each found its deadline still ahead of the time
  // that step set. A test that steps the clock and waits until every waiting
  // thread is counted knows that each has looked and gone back to sleep.
  size_t WaitingSince(uint64_t gen) const;

 private:
  struct Waiter {
    std::condition_variable_any* cv;
    uint64_t gen;  // the generation when the call began
  };

  void WakeAll() const;  // with mu_ held

  mutable std::mutex mu_;
  WallTime wall_;
  MonoTime mono_;
  uint64_t gen_ = 0;
  mutable std::vector<const Waiter*> waiters_;  // one entry per waiting call
};

// ScopedClock installs a clock for its lifetime and then restores the one that
// was installed before. The clock must outlive every thread that reads it.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& c);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

// SleepFor and SleepUntil wait on the installed clock; they return false when
// the stop token fired first, true when the time has come.
bool SleepFor(std::chrono::nanoseconds d, std::stop_token st = {});
bool SleepUntil(MonoTime deadline, std::stop_token st = {});

// UnixMillis returns the milliseconds since 1970-01-01 UTC, rounded down;
// FromUnixMillis is its inverse, for times within the clock's range (about
// 1678 to 2262); one beyond it is held at the range's end.
int64_t UnixMillis(WallTime t);
WallTime FromUnixMillis(int64_t ms);

// The times an answer or a kept file may plausibly hold, in Unix ms: from
// 1970 to 2200. A time outside counts as none where it is read, so that ages
// and countdowns made from it stay far from the clock's limits (a kept
// "1677-09-22T00:00:00Z" overflowed an age check).
inline constexpr int64_t kLastPlausibleUnixMs = 7'258'118'400'000;
bool PlausibleTime(WallTime t);

}  // namespace bd
