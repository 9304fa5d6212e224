/*
 * Raises real signals in the test process to check that a live watch hands them to its function,
 * and that its end restores the former handler and lets another watch start. The function runs on
 * the watch's thread, so Counter passes the calls to the test thread under a mutex.
 */
#include "platform/posix/interrupt.h"

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace bd::platform::posix {
namespace {

struct Counter {
  std::mutex mu;
  std::condition_variable cv;
  int n = 0;
  void Add() {
    std::lock_guard lock(mu);
    n++;
    cv.notify_all();
  }
  bool WaitFor(int want) {
    std::unique_lock lock(mu);
    // The condition is tested before sleeping, so a call that came earlier counts too.
    return cv.wait_for(lock, std::chrono::seconds(5), [&] { return n >= want; });
  }
};

TEST(InterruptWatch, EachEndRequestReachesTheFunctionInsteadOfEndingTheProcess) {
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  Counter c;
  {
    auto w = WatchInterrupt([&] { c.Add(); });
    ASSERT_TRUE(w) << w.error().Message();
    ASSERT_EQ(raise(SIGINT), 0);
    ASSERT_TRUE(c.WaitFor(1));
    // The watch stores the signal before calling the function, so the name is current once the
    // count is seen.
    EXPECT_EQ(LastInterrupt(), "the terminal asked the process to end (SIGINT)");
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_TRUE(c.WaitFor(2));
    EXPECT_EQ(LastInterrupt(), "the session or another program asked the process to end (SIGTERM)");
  }
  // After the watch the handler in force before it is back.
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(InterruptWatch, OneAtATime) {
  auto a = WatchInterrupt([] {});
  ASSERT_TRUE(a) << a.error().Message();
  auto b = WatchInterrupt([] {});
  EXPECT_FALSE(b);
  a->reset();
  auto c = WatchInterrupt([] {});
  EXPECT_TRUE(c) << (c ? "" : c.error().Message());
}

}  // namespace
}  // namespace bd::platform::posix
