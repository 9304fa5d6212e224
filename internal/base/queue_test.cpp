/*
 * Exercises Queue and Wakeup within one thread and across threads: capacity, closing, deadlines,
 * stop tokens and the notification a queue passes to its attached Wakeup. The tests that block on
 * a FakeClock start the wait with std::async, check that it is still waiting, then cause the one
 * event under test and require the future to be ready within kPrompt. Where the deadline is an
 * hour ahead and the clock is not advanced, the result has to come from that event. The last test
 * runs two real producer threads against one consuming loop.
 */
#include "base/queue.h"

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/wakeup.h"
#include "base/wait_test_support.h"

namespace bd {
namespace {

using namespace std::chrono_literals;

using Sent = Queue<int>::SendResult;

TEST(Queue, SendNeverWaitsAndKeepsOrder) {
  Queue<int> q(2);
  EXPECT_EQ(q.TrySend(1), Sent::Sent);
  EXPECT_EQ(q.TrySend(2), Sent::Sent);
  // The refused 3 is dropped, not kept for later, so the receives below go from 2 straight to 4.
  EXPECT_EQ(q.TrySend(3), Sent::Full);
  EXPECT_EQ(q.Size(), 2u);
  EXPECT_EQ(q.TryReceive(), 1);
  EXPECT_EQ(q.TrySend(4), Sent::Sent) << "a freed slot takes the next send";
  EXPECT_EQ(q.TryReceive(), 2);
  EXPECT_EQ(q.TryReceive(), 4);
  EXPECT_EQ(q.TryReceive(), std::nullopt);
  EXPECT_EQ(q.Size(), 0u);

  // The constructor raises 0 to 1; otherwise even an empty queue would count as full and refuse
  // every send.
  Queue<int> zero(0);
  EXPECT_EQ(zero.TrySend(1), Sent::Sent) << "a capacity of 0 holds one entry";
  EXPECT_EQ(zero.TrySend(2), Sent::Full);
}

TEST(Queue, CloseRefusesSendsButDrains) {
  Queue<int> q(8);
  q.TrySend(1);
  q.TrySend(2);
  EXPECT_FALSE(q.Closed());
  q.Close();
  q.Close();
  EXPECT_TRUE(q.Closed());
  EXPECT_EQ(q.TrySend(3), Sent::Closed);
  EXPECT_EQ(q.Size(), 2u);

  MonoTime far = Mono() + 1h;
  // ReceiveUntil looks at items_ before closed_, which is what lets a closed queue drain.
  EXPECT_EQ(q.ReceiveUntil(far), 1);
  EXPECT_EQ(q.TryReceive(), 2);
  // No fake clock is installed here, so a receive that ignored closed_ would really block for the
  // hour.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(q.ReceiveUntil(far), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, kPrompt) << "closed and drained ends at once";
}

TEST(Queue, CloseWakesEveryWaiter) {
  FakeClock c;
  ScopedClock installed(c);
  Queue<int> q(8);
  // Declared after q and the clock: a future from std::async waits for its thread when destroyed,
  // so the threads end before the objects they use.
  std::vector<std::future<std::optional<int>>> waiters;
  for (int i = 0; i < 3; i++) {
    waiters.push_back(std::async(std::launch::async, [&] { return q.ReceiveUntil(Mono() + 1h); }));
  }
  for (auto& w : waiters) EXPECT_TRUE(StillWaiting(c, w, 3));
  // One close has to reach all three waiters, so waking a single one would leave two futures
  // unready.
  q.Close();
  for (auto& w : waiters) {
    ASSERT_EQ(w.wait_for(kPrompt), std::future_status::ready);
    EXPECT_EQ(w.get(), std::nullopt);
  }
}

TEST(Queue, ReceiveGetsAValueSentFromAnotherThread) {
  FakeClock c;
  ScopedClock installed(c);
  Queue<std::unique_ptr<int>> q(1);  // move-only values work too
  auto got = std::async(std::launch::async, [&] { return q.ReceiveUntil(Mono() + 1h); });
  EXPECT_TRUE(StillWaiting(c, got));
  EXPECT_EQ(q.TrySend(std::make_unique<int>(7)), Queue<std::unique_ptr<int>>::SendResult::Sent);
  ASSERT_EQ(got.wait_for(kPrompt), std::future_status::ready);
  // A future gives its result only once, so it is kept for the two checks.
  auto v = got.get();
  ASSERT_TRUE(v.has_value() && *v != nullptr);
  EXPECT_EQ(**v, 7);
}

TEST(Queue, ReceiveEndsAtTheDeadlineOnTheFakeClock) {
  FakeClock c;
  ScopedClock installed(c);
  Queue<int> q(8);
  // Fixed before the thread starts, so the deadline does not depend on when that thread first
  // reads the clock.
  MonoTime deadline = c.Mono() + 1s;
  auto got = std::async(std::launch::async, [&] { return q.ReceiveUntil(deadline); });
  EXPECT_TRUE(StillWaiting(c, got));
  // 999 ms of the 1000 leave the wait just short of its end; the next millisecond reaches the
  // deadline exactly, which already counts as a timeout.
  c.Advance(999ms);
  EXPECT_TRUE(StillWaiting(c, got));
  c.Advance(1ms);
  ASSERT_EQ(got.wait_for(kPrompt), std::future_status::ready);
  EXPECT_EQ(got.get(), std::nullopt);

  q.TrySend(5);
  EXPECT_EQ(q.ReceiveUntil(deadline), 5) << "a queued value beats a past deadline";
}

TEST(Queue, ReceiveEndsAtTheDeadlineOnTheRealClock) {
  Queue<int> q(8);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(q.ReceiveUntil(Mono() + 20ms), std::nullopt);
  // Only a lower bound is checked, since a busy machine may wake the thread late. t0 is read
  // before the deadline is computed, so the full 20 ms fall inside the measured span.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 20ms);
}

TEST(Queue, StopTokenEndsTheReceive) {
  FakeClock c;
  ScopedClock installed(c);
  Queue<int> q(8);
  std::stop_source src;
  auto got = std::async(std::launch::async,
                        [&] { return q.ReceiveUntil(Mono() + 1h, src.get_token()); });
  EXPECT_TRUE(StillWaiting(c, got));
  // This runs the receiver's stop callback, which notifies the condition variable; the woken loop
  // then finds the stop requested.
  src.request_stop();
  ASSERT_EQ(got.wait_for(kPrompt), std::future_status::ready);
  EXPECT_EQ(got.get(), std::nullopt);
  // With a stop already requested the callback runs while it is being constructed, which is why
  // ReceiveUntil creates it before locking the mutex.
  EXPECT_EQ(q.ReceiveUntil(Mono() + 1h, src.get_token()), std::nullopt) << "already stopped";
}

TEST(Wakeup, KeepsOneNotificationUntilConsumed) {
  FakeClock c;
  ScopedClock installed(c);
  Wakeup w;
  w.Notify();
  w.Notify();
  EXPECT_TRUE(w.WaitUntil(c.Mono() + 1s)) << "a notification before the wait is kept";

  // The first wait used up the notification, so this one can only run to its deadline.
  MonoTime deadline = c.Mono() + 1s;
  auto second = std::async(std::launch::async, [&] { return w.WaitUntil(deadline); });
  EXPECT_TRUE(StillWaiting(c, second)) << "several notifications count as one";
  c.Advance(1s);
  ASSERT_EQ(second.wait_for(kPrompt), std::future_status::ready);
  EXPECT_FALSE(second.get());
}

TEST(Wakeup, NotifyFromAnotherThreadEndsTheWait) {
  FakeClock c;
  ScopedClock installed(c);
  Wakeup w;
  auto got = std::async(std::launch::async, [&] { return w.WaitUntil(Mono() + 1h); });
  EXPECT_TRUE(StillWaiting(c, got));
  std::thread([&] { w.Notify(); }).join();
  ASSERT_EQ(got.wait_for(kPrompt), std::future_status::ready);
  EXPECT_TRUE(got.get());
}

TEST(Wakeup, StopTokenEndsTheWait) {
  FakeClock c;
  ScopedClock installed(c);
  Wakeup w;
  std::stop_source src;
  auto got = std::async(std::launch::async, [&] { return w.WaitUntil(Mono() + 1h, src.get_token()); });
  EXPECT_TRUE(StillWaiting(c, got));
  src.request_stop();
  ASSERT_EQ(got.wait_for(kPrompt), std::future_status::ready);
  EXPECT_FALSE(got.get());
}

TEST(Wakeup, SendsAndClosesNotifyTheAttachedWakeup) {
  Wakeup w;
  Queue<int> q(1, &w);
  // This instant has passed by the time of each wait below, so WaitUntil merely polls for a kept
  // notification.
  MonoTime now = Mono();
  EXPECT_FALSE(w.WaitUntil(now)) << "nothing sent yet";
  q.TrySend(1);
  EXPECT_TRUE(w.WaitUntil(now));
  q.TrySend(2);  // full: not sent, no notification
  EXPECT_FALSE(w.WaitUntil(now));
  q.Close();
  EXPECT_TRUE(w.WaitUntil(now)) << "a close is news for the loop too";
}

// One loop waiting on two queues through one Wakeup gets every value, in order
// per queue, while producers retry on Full.
TEST(Wakeup, OneLoopDrainsSeveralQueues) {
  constexpr int kCount = 2000;
  Wakeup w;
  Queue<int> a(8, &w), b(8, &w);
  auto produce = [](Queue<int>& q) {
    // i advances only after Sent, so a value refused with Full is offered again and none is
    // skipped.
    for (int i = 0; i < kCount;) {
      if (q.TrySend(i) == Queue<int>::SendResult::Sent) {
        i++;
      } else {
        std::this_thread::yield();
      }
    }
    q.Close();
  };
  std::thread pa(produce, std::ref(a)), pb(produce, std::ref(b));

  std::vector<int> gotA, gotB;
  auto deadline = std::chrono::steady_clock::now() + 60s;
  // Closed is read before Size: once closed, a queue takes no more values, so a size of 0 seen
  // afterwards is final.
  while (!(a.Closed() && b.Closed() && a.Size() == 0 && b.Size() == 0) &&
         std::chrono::steady_clock::now() < deadline) {
    // One wake-up may stand for many sends to either queue, so both are emptied after it. The
    // result is ignored because draining after a timeout does no harm.
    w.WaitUntil(Mono() + 1s);
    while (auto v = a.TryReceive()) gotA.push_back(*v);
    while (auto v = b.TryReceive()) gotB.push_back(*v);
  }
  pa.join();
  pb.join();
  ASSERT_EQ(gotA.size(), size_t{kCount});
  ASSERT_EQ(gotB.size(), size_t{kCount});
  for (int i = 0; i < kCount; i++) {
    ASSERT_EQ(gotA[i], i);
    ASSERT_EQ(gotB[i], i);
  }
}

}  // namespace
}  // namespace bd
