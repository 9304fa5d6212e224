/*
 * Checks the fake clock, its installation, the sleeps built on it and the conversion to Unix
 * milliseconds. The threaded tests follow one pattern: start a waiter with std::async, make sure
 * it is still waiting, then step the clock, notify or request a stop, and expect the future to be
 * ready within kPrompt of real time. The free functions read whichever clock is installed, so a
 * ScopedClock must be in place before a sleeping thread starts; tests that call WaitUntil on the
 * fake clock itself need none.
 */
#include "base/clock.h"

#include <future>
#include <limits>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "base/wait_test_support.h"
#include "testkit/soon.h"

namespace bd {
namespace {

using namespace std::chrono_literals;

TEST(FakeClock, MovesOnlyWhenStepped) {
  FakeClock c;
  EXPECT_EQ(UnixMillis(c.Now()), 1772716029000) << "2026-03-05 13:07:09 UTC";
  WallTime w0 = c.Now();
  MonoTime m0 = c.Mono();
  // Real time passes here, and the fake time must not follow it.
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(c.Now(), w0);
  EXPECT_EQ(c.Mono(), m0);

  c.Advance(1500ms);
  EXPECT_EQ(c.Now() - w0, 1500ms);
  EXPECT_EQ(c.Mono() - m0, 1500ms);

  c.SetWall(w0 - 1h);
  EXPECT_EQ(c.Now(), w0 - 1h) << "the wall time may jump back";
  EXPECT_EQ(c.Mono() - m0, 1500ms) << "the monotonic time does not follow";

  // The sign is checked before anything is changed, so the refused step leaves the time as it was.
  EXPECT_THROW(c.Advance(-1ns), std::invalid_argument);
  EXPECT_EQ(c.Mono() - m0, 1500ms);

  FakeClock at(FromUnixMillis(42));
  EXPECT_EQ(UnixMillis(at.Now()), 42);
}

TEST(ScopedClock, InstallsAndRestores) {
  ASSERT_EQ(&GetClock(), &RealClock());
  FakeClock a, b(FromUnixMillis(0));
  {
    ScopedClock sa(a);
    EXPECT_EQ(&GetClock(), &a);
    EXPECT_EQ(Now(), a.Now());
    EXPECT_EQ(Mono(), a.Mono());
    {
      // Each ScopedClock remembers the clock it replaced, so nested ones must end in reverse
      // order, as these blocks make them do.
      ScopedClock sb(b);
      EXPECT_EQ(UnixMillis(Now()), 0);
    }
    EXPECT_EQ(&GetClock(), &a);
  }
  EXPECT_EQ(&GetClock(), &RealClock());
  EXPECT_GT(UnixMillis(Now()), 1'600'000'000'000) << "the real wall time is back";
}

TEST(FakeClock, SleepEndsWhenSteppedToTheDeadline) {
  FakeClock c;
  ScopedClock installed(c);
  // Read before the thread starts, so a late start cannot shift the deadline.
  MonoTime deadline = c.Mono() + 5s;
  auto done = std::async(std::launch::async, [&] { return SleepUntil(deadline); });
  auto forDone = std::async(std::launch::async, [&] { return SleepFor(10s); });

  EXPECT_TRUE(StillWaiting(c, done, 2));
  c.Advance(4999ms);
  EXPECT_TRUE(StillWaiting(c, done, 2)) << "one millisecond short";
  // The deadline itself counts as reached: 4999 ms + 1 ms is exactly 5 s.
  c.Advance(1ms);
  ASSERT_EQ(done.wait_for(kPrompt), std::future_status::ready);
  EXPECT_TRUE(done.get());

  // The clock now stands 15 s past its start. That is enough even if SleepFor began only after the
  // first 5 s, as its deadline would then be 15 s.
  c.Advance(10s);
  ASSERT_EQ(forDone.wait_for(kPrompt), std::future_status::ready)
      << "SleepFor measures from the fake time when it started";
  EXPECT_TRUE(forDone.get());

  EXPECT_TRUE(SleepFor(0s)) << "a deadline already reached does not wait";
  EXPECT_TRUE(SleepFor(-1s));
}

TEST(FakeClock, WaitUntilTellsNotificationFromDeadline) {
  FakeClock c;
  std::mutex mu;
  std::condition_variable_any cv;
  bool ready = false;
  MonoTime deadline = c.Mono() + 1min;

  // A notification from another thread ends the wait before the deadline.
  auto notified = std::async(std::launch::async, [&] {
    std::unique_lock lock(mu);
    // WaitUntil also returns no_timeout after a short real wait with no notification, so only the
    // flag tells that the wait is really over.
    while (!ready) {
      if (c.WaitUntil(cv, lock, deadline) == std::cv_status::timeout) return false;
    }
    return true;
  });
  EXPECT_TRUE(StillWaiting(c, notified));
  {
    // The flag is changed under the mutex the waiter holds while it checks, so the two accesses do
    // not race.
    std::lock_guard g(mu);
    ready = true;
  }
  cv.notify_all();
  ASSERT_EQ(notified.wait_for(kPrompt), std::future_status::ready);
  EXPECT_TRUE(notified.get());

  // With nothing notified, a step to the deadline ends it with a timeout.
  ready = false;
  auto timedOut = std::async(std::launch::async, [&] {
    std::unique_lock lock(mu);
    while (!ready) {
      if (c.WaitUntil(cv, lock, deadline) == std::cv_status::timeout) return false;
    }
    return true;
  });
  EXPECT_TRUE(StillWaiting(c, timedOut));
  // The clock has not moved since the deadline was set a minute ahead, so this step reaches it
  // exactly.
  c.Advance(1min);
  ASSERT_EQ(timedOut.wait_for(kPrompt), std::future_status::ready);
  EXPECT_FALSE(timedOut.get());
}

// A test steps the clock and then needs to know that the waiting threads have
// looked at the new time and gone back to sleep: every call waiting now began
// at the step's generation or later.
TEST(FakeClock, TellsWhenEveryWaiterLookedAgainAfterAStep) {
  FakeClock c;
  EXPECT_EQ(c.Generation(), 0u);
  std::mutex mu;
  std::condition_variable_any cv;
  bool done = false;
  // Two calls on one cv, as two threads receiving from one queue.
  auto wait = [&](MonoTime deadline) {
    // The deadline is copied because the parameter is gone once this lambda returns, while the
    // thread still runs. The other captures are locals declared before the futures, whose
    // destructors wait for the threads.
    return std::async(std::launch::async, [&, deadline] {
      std::unique_lock lock(mu);
      while (!done) {
        if (c.WaitUntil(cv, lock, deadline) == std::cv_status::timeout) return false;
      }
      return true;
    });
  };
  auto shortWait = wait(c.Mono() + 1s);
  auto longWait = wait(c.Mono() + 1min);
  // A waiting call returns every 2 ms or so and registers anew, so the count can dip for a moment;
  // hence the repeated look instead of a single reading.
  ASSERT_TRUE(testkit::Soon([&] { return c.WaitingSince(0) == 2; }));
  EXPECT_EQ(c.WaitingSince(1), 0u) << "no call began after a step that has not happened";

  c.Advance(1s);
  const uint64_t g = c.Generation();
  EXPECT_EQ(g, 1u);
  ASSERT_EQ(shortWait.wait_for(kPrompt), std::future_status::ready);
  EXPECT_FALSE(shortWait.get()) << "its deadline came";
  // An entry made before the step carries generation 0 and is not counted, so a count of one
  // proves that the long wait has begun a new call since the step.
  ASSERT_TRUE(testkit::Soon([&] { return c.WaitingSince(g) == 1; })) << "the other one looked and waits again";
  EXPECT_EQ(c.WaitingSince(0), 1u) << "a call that ended is not counted";

  // The monotonic time stays, so the long wait still has 59 s to go and must not time out.
  c.SetWall(c.Now() - 1h);
  EXPECT_EQ(c.Generation(), g + 1) << "a change of the wall time is a step too";
  ASSERT_TRUE(testkit::Soon([&] { return c.WaitingSince(g + 1) == 1; }));
  EXPECT_THROW(c.Advance(-1ns), std::invalid_argument);
  EXPECT_EQ(c.Generation(), g + 1) << "a refused step is none";

  {
    std::lock_guard lock(mu);
    done = true;
  }
  cv.notify_all();
  ASSERT_EQ(longWait.wait_for(kPrompt), std::future_status::ready);
  EXPECT_TRUE(longWait.get());
  // A call removes its entry before it returns, so none is left once both threads have finished.
  EXPECT_EQ(c.WaitingSince(0), 0u);
}

TEST(Sleep, StopTokenEndsTheSleep) {
  for (bool fake : {false, true}) {
    FakeClock c;
    // Declared after c, so the previous clock is back before c is destroyed; when left empty, the
    // sleep runs on the real clock.
    std::optional<ScopedClock> installed;
    if (fake) installed.emplace(c);

    std::stop_source src;
    auto slept = std::async(std::launch::async, [&] { return SleepFor(1h, src.get_token()); });
    EXPECT_TRUE(fake ? StillWaiting(c, slept) : StillWaiting(slept)) << "fake=" << fake;
    // The clock is not stepped: the stop callback alone wakes the sleeper, which finds the stop
    // requested and returns false.
    src.request_stop();
    ASSERT_EQ(slept.wait_for(kPrompt), std::future_status::ready) << "fake=" << fake;
    EXPECT_FALSE(slept.get()) << "fake=" << fake;

    // The stop is checked ahead of the deadline, so the result is false although a sleep of 0 s is
    // already due.
    EXPECT_FALSE(SleepFor(0s, src.get_token())) << "an already stopped token wins";
  }
}

// GCC 12 takes std::stop_source's constructor, which hands the new object
// to its own state, for a read of an uninitialised value when it is inlined
// at -Og; the warning is about the standard library's header, not this test.
#pragma GCC diagnostic push
#ifndef __clang__  // a GCC warning clang does not have
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST(Sleep, RealClockSleepsAtLeastTheTime) {
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(SleepFor(20ms));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 20ms);
  // Adding the longest duration to the present would overflow, so SleepFor holds the deadline at
  // the clock's maximum. The token still reports the stop after its source is gone, which ends the
  // sleep at once.
  EXPECT_FALSE(SleepFor(std::chrono::nanoseconds::max(), [] {
    std::stop_source s;
    s.request_stop();
    return s.get_token();
  }())) << "a sleep for ever neither overflows nor hangs once stopped";
}
#pragma GCC diagnostic pop

// Rounding goes down, not towards zero: -1 ns gives -1 ms, and -1'000'001 ns gives -2 ms.
TEST(UnixMillis, RoundsDownAndRoundTrips) {
  struct Case {
    std::chrono::nanoseconds sinceEpoch;
    int64_t want;
  } cases[] = {
      {0ns, 0},
      {999'999ns, 0},
      {1'000'000ns, 1},
      {-1ns, -1},
      {-1'000'000ns, -1},
      {-1'000'001ns, -2},
      {1772716029042'000'000ns, 1772716029042},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnixMillis(WallTime(c.sinceEpoch)), c.want) << c.sinceEpoch.count();
  }
  for (int64_t ms : {int64_t{0}, int64_t{-1}, int64_t{1772716029042}, int64_t{-62135596800}}) {
    EXPECT_EQ(UnixMillis(FromUnixMillis(ms)), ms);
  }
}

// Milliseconds from outside beyond the clock's nanoseconds are held at its
// ends instead of overflowing; the plausible times are 1970 to 2200.
TEST(UnixMillis, OutsideTheClockIsHeldAndImplausible) {
  // Cut to whole milliseconds, so the held value converts back to the clock's unit without
  // overflow. The low end is held at -edge, which keeps the range symmetrical.
  const int64_t edge = std::chrono::duration_cast<std::chrono::milliseconds>(WallTime::duration::max()).count();
  EXPECT_EQ(UnixMillis(FromUnixMillis(std::numeric_limits<int64_t>::max())), edge);
  EXPECT_EQ(UnixMillis(FromUnixMillis(std::numeric_limits<int64_t>::min())), -edge);
  struct Case {
    int64_t ms;
    bool plausible;
  } cases[] = {{0, true},  {1772716029042, true}, {kLastPlausibleUnixMs, true}, {kLastPlausibleUnixMs + 1, false},
               {-1, false}, {-9'224'000'000'000, false}, {edge, false}};
  // Values beyond the clock's range are held at its ends first, and those ends lie outside the
  // plausible years too, so holding a value never makes it plausible.
  for (const Case& c : cases) EXPECT_EQ(PlausibleTime(FromUnixMillis(c.ms)), c.plausible) << c.ms;
}

}  // namespace
}  // namespace bd
