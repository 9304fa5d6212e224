#include "testkit/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace bd::testkit {
namespace {

using namespace std::chrono_literals;

TEST(Thread, JoinWaitsForTheBodyAndAnotherTakesItsPlace) {
  std::promise<void> go;
  std::atomic<int> ran = 0;
  Thread t([&, gate = go.get_future()] {
    gate.wait();
    ++ran;
  });
  EXPECT_TRUE(t.Joinable());
  EXPECT_FALSE(t.Done());
  go.set_value();
  t.Join();
  EXPECT_TRUE(t.Done());
  EXPECT_EQ(ran.load(), 1);
  EXPECT_FALSE(t.Joinable());
  t.Join();  // joined already: nothing to do

  // A fixture's thread assigned anew: the first is joined before the second
  // takes its place.
  t = Thread([&] { ++ran; });
  t = Thread([&] { ++ran; });
  t.Join();
  EXPECT_EQ(ran.load(), 3);
  Thread never;
  EXPECT_TRUE(never.Done());
  never.Join();
}

TEST(Thread, AThreadThatDoesNotEndFailsAndEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::promise<void> never;
        Thread stuck([gate = never.get_future()] { gate.wait(); }, "the stuck window");
        stuck.Join(50ms);
      },
      ::testing::ExitedWithCode(3), "the stuck window did not end within");
}

}  // namespace
}  // namespace bd::testkit
