#include "applog/task.h"

#include <atomic>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "base/clock.h"
#include "base/error.h"
#include "testkit/soon.h"

namespace bd::applog {

// The frame that the panic's stack must show: where the failure happened,
// not where it was caught. Outside the unnamed namespace so that its name is
// in the dynamic symbol table.
[[gnu::noinline]] void FailingStepOfTheTask(int n) {
  if (n > 0) throw std::runtime_error("index " + std::to_string(n) + " out of range");
}

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testkit::Soon;

TEST(Guard, CatchesAFailureAndLogsItWithTheStackOfTheThrow) {
  ScopedLogCapture log;
  bool failed = Guard("capture tick", [] { FailingStepOfTheTask(7); });
  EXPECT_TRUE(failed);
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u) << "one log entry, the stack inside it";
  EXPECT_THAT(lines[0], StartsWith("ERROR panic in capture tick: index 7 out of range\n"));
  EXPECT_THAT(lines[0], HasSubstr("FailingStepOfTheTask(int)"));
}

TEST(Guard, DescribesWhateverWasThrown) {
  struct Case {
    std::function<void()> fn;
    std::string first;
  } cases[] = {
      {[] { throw 42; }, "ERROR panic in job: a thrown int"},
      {[] { throw std::string("a text"); }, "ERROR panic in job: a text"},
      {[] { throw "a literal"; }, "ERROR panic in job: a literal"},
      {[] { throw Error("config: broken"); }, "ERROR panic in job: config: broken"},
      {[] { std::vector<int>().at(3); }, "ERROR panic in job: vector::_M_range_check"},
  };
  for (const Case& c : cases) {
    ScopedLogCapture log;
    EXPECT_TRUE(Guard("job", c.fn));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0], StartsWith(c.first));
  }
}

TEST(Guard, WorkThatReturnsIsNoFailure) {
  ScopedLogCapture log;
  int runs = 0;
  EXPECT_FALSE(Guard("job", [&] {
    runs++;
    try {
      FailingStepOfTheTask(1);
    } catch (const std::exception&) {
    }
  }));
  EXPECT_EQ(runs, 1);
  EXPECT_THAT(log.Lines(), IsEmpty());
}

class RunTest : public ::testing::Test {
 protected:
  FakeClock clock;
  ScopedClock scoped{clock};
  ScopedLogCapture log;

  // AdvanceUntil steps the fake clock 100 ms at a time, and after each step
  // waits until cond holds or the task has looked at the new time and gone
  // back to sleep, until cond holds or limit has passed.
  bool AdvanceUntil(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
    for (auto passed = 0ms; passed <= limit; passed += 100ms) {
      if (cond()) return true;
      clock.Advance(100ms);
      const uint64_t gen = clock.Generation();
      if (!Soon([&] { return cond() || clock.WaitingSince(gen) >= 1; })) return false;
    }
    return cond();
  }
};

TEST_F(RunTest, StartsAgainFiveSecondsAfterAFailure) {
  std::atomic<int> runs{0};
  std::atomic<int64_t> secondRunAt{0};
  MonoTime start = clock.Mono();
  std::stop_source stop;
  std::jthread t = applog::Run("server poll", stop.get_token(), [&](std::stop_token) {
    if (++runs == 1) FailingStepOfTheTask(1);
    secondRunAt = (clock.Mono() - start).count();
  });

  ASSERT_TRUE(Soon([&] { return runs == 1 && log.Lines().size() == 1; }));
  ASSERT_TRUE(testkit::AsleepAgain(clock, 1)) << "the task waits before it starts again";
  ASSERT_TRUE(AdvanceUntil([&] { return runs == 2; }, 7s));
  t.join();
  EXPECT_EQ(std::chrono::nanoseconds(secondRunAt.load()), 5s);
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], StartsWith("ERROR panic in server poll: index 1 out of range"));
  EXPECT_EQ(lines[1], "WARN server poll: starting again after a panic");
  EXPECT_EQ(runs, 2) << "a run that returns is not repeated";
}

// GCC 12 takes std::stop_source's constructor, which hands the new object
// to its own state, for a read of an uninitialised value when it is inlined
// at -Og; the warning is about the standard library's header, not this test.
#pragma GCC diagnostic push
#ifndef __clang__  // a GCC warning clang does not have
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST_F(RunTest, StopDuringTheWaitEndsTheTask) {
  std::atomic<int> runs{0};
  std::stop_source stop;
  std::jthread t = applog::Run("map titles", stop.get_token(), [&](std::stop_token) {
    runs++;
    throw std::runtime_error("always");
  });
  ASSERT_TRUE(Soon([&] { return runs == 1 && log.Lines().size() == 1; }));
  clock.Advance(4s);
  stop.request_stop();
  t.join();  // returns without the clock reaching the five seconds
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(log.Lines().size(), 1u) << "no restart warning";
}
#pragma GCC diagnostic pop

// GCC 12 takes std::stop_source's constructor, which hands the new object
// to its own state, for a read of an uninitialised value when it is inlined
// at -Og; the warning is about the standard library's header, not this test.
#pragma GCC diagnostic push
#ifndef __clang__  // a GCC warning clang does not have
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST_F(RunTest, WorkSeesTheStopOfTheOwnerAndOfTheThread) {
  std::stop_source owner;
  std::atomic<bool> running{false};
  auto wait = [&](std::stop_token st) {
    running = true;
    SleepFor(24h, st);
  };
  {
    std::jthread t = applog::Run("poll", owner.get_token(), wait);
    ASSERT_TRUE(Soon([&] { return running.load(); }));
    owner.request_stop();
    t.join();
  }
  running = false;
  std::stop_source other;
  {
    std::jthread t = applog::Run("poll", other.get_token(), wait);
    ASSERT_TRUE(Soon([&] { return running.load(); }));
  }  // dropping the handle stops and joins the task
  EXPECT_THAT(log.Lines(), IsEmpty());
}
#pragma GCC diagnostic pop

TEST_F(RunTest, GoRunsOnceAndAFailureIsOnlyLogged) {
  std::atomic<int> runs{0};
  std::jthread t = Go("worldmap preload", [&](std::stop_token) {
    runs++;
    throw std::logic_error("bad map");
  });
  t.join();
  clock.Advance(10s);
  EXPECT_EQ(runs, 1);
  EXPECT_THAT(log.Lines(), ElementsAre(StartsWith("ERROR panic in worldmap preload: bad map\n")));
}

}  // namespace
}  // namespace bd::applog
