// The map titles task against the fake server, paced by a fake clock, and the
// judge it feeds.
#include "scanner/titles.h"

#include "scanner/scanner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "applog/log.h"
#include "base/clock.h"
#include "ctl/ctl.h"
#include "testkit/server.h"
#include "testkit/soon.h"

namespace bd::scanner {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPath = "/api/kb/titles";
const char* const kTwoTitles = R"([{"id":"100000000","street":"Victoria Road","name":"Henesys"},)"
                               R"({"id":"105040300","street":"Dungeon","name":"Ant Tunnel 2"}])";

class TitlesTask : public ::testing::Test {
 protected:
  TitlesTask() : scope_(clock_) {}
  ~TitlesTask() override { task_ = {}; }

  void Start() {
    auto client = ctl::Client::New(server_.URL(), "", "inst");
    task_ = StartTitles(stop_.get_token(), book_, [client] { return client->MapTitles(); });
  }
  // Waits until the task asked n times in all, took the answer and went
  // back to sleep on the fake clock; false when it did not ask.
  bool Asked(size_t n) { return server_.WaitForRequests(n, 5s) && testkit::AsleepAgain(clock_, 1); }
  // Steps the fake clock and waits for the n-th request.
  bool StepAndExpect(std::chrono::nanoseconds d, size_t n) {
    clock_.Advance(d);
    return Asked(n);
  }
  // The task looked at the time of the latest step, asked no more than n
  // times and sleeps again.
  bool Quiet(size_t n) { return testkit::AsleepAgain(clock_, 1) && server_.Count("GET", kPath) == n; }

  FakeClock clock_;
  ScopedClock scope_;
  testkit::FakeServer server_;
  TitleBook book_;
  std::stop_source stop_;
  std::jthread task_;
};

TEST_F(TitlesTask, RefreshesEverySixHours) {
  server_.Handle("GET", kPath, testkit::Answer::JSON(kTwoTitles));
  Start();
  ASSERT_TRUE(Asked(1));
  ASSERT_TRUE(book_.List());
  EXPECT_EQ(book_.List()->size(), 2u);
  EXPECT_EQ((*book_.List())[1].name, "Ant Tunnel 2");
  EXPECT_GT(book_.Judge("Victoria Road\nHenesys", true), 0.93);

  clock_.Advance(6h - 1s);
  EXPECT_TRUE(Quiet(1));
  EXPECT_TRUE(StepAndExpect(1s, 2));
}

TEST_F(TitlesTask, RetriesEveryThirtySecondsAndWarnsOnlyUntilTheFirstList) {
  applog::ScopedLogCapture logs;
  std::atomic<int> status = 500;
  std::atomic<bool> empty = false;
  server_.Handle("GET", kPath, [&](const testkit::Request&) {
    if (status != 200) return testkit::Answer::JSON(R"({"error":"down"})", status);
    return testkit::Answer::JSON(empty ? "[]" : kTwoTitles);
  });
  Start();
  ASSERT_TRUE(Asked(1));
  clock_.Advance(29s);
  EXPECT_TRUE(Quiet(1));
  ASSERT_TRUE(StepAndExpect(1s, 2));
  // An empty list keeps the judge's fallback and is asked again in 30 s.
  status = 200;
  empty = true;
  ASSERT_TRUE(StepAndExpect(30s, 3));
  EXPECT_FALSE(book_.Titles());
  empty = false;
  ASSERT_TRUE(StepAndExpect(30s, 4));
  ASSERT_TRUE(book_.Titles());
  // Later failures and empty lists keep the held titles, without a line.
  status = 503;
  ASSERT_TRUE(StepAndExpect(6h, 5));
  ASSERT_TRUE(StepAndExpect(30s, 6));
  status = 200;
  empty = true;
  ASSERT_TRUE(StepAndExpect(30s, 7));
  EXPECT_TRUE(book_.Titles());
  EXPECT_EQ(book_.List()->size(), 2u);

  int warnings = 0;
  for (const auto& line : logs.Lines()) {
    if (line.starts_with("WARN client: map titles: ")) ++warnings;
  }
  EXPECT_EQ(warnings, 2);
}

TEST_F(TitlesTask, StopsOnTheStopSignal) {
  server_.Handle("GET", kPath, testkit::Answer::JSON(kTwoTitles));
  Start();
  ASSERT_TRUE(Asked(1));
  stop_.request_stop();
  task_.join();
  EXPECT_EQ(clock_.WaitingSince(0), 0u) << "nothing waits for the clock any more";
  EXPECT_EQ(server_.Count("GET", kPath), 1u);
}

TEST(TitleBook, JudgesByPlausibilityUntilTitlesArrive) {
  TitleBook book;
  // A clean two-line title with a level tag and 20 letters: 20 + 5 + 3.
  const std::string read = "Victoria Road\nHenesy <Lv.10>";
  EXPECT_DOUBLE_EQ(book.Judge(read, true), 0.28);
  book.Store({{"100000000", "Victoria Road", "Henesys"}, {"1", "Victoria Road", "Hunting Ground"}});
  EXPECT_GT(book.Judge("Victoria Road\nHenesys", true), 0.9);
  EXPECT_LT(book.Judge("Victoria Road\nHenesys", true), 1.01);
}

TEST(TitleScore, CountsLettersLinesAndALevelTag) {
  struct Case {
    const char* text;
    int want;
  };
  const Case cases[] = {
      {"Henesys", 7},
      {"Victoria Road\nHenesys", 12 + 7 + 5},
      {"Victoria Road\nHenesys <Lv.10>", 21 + 5 + 3},
      {"Ant Tunnel <10", 9 + 3},        // a tag may end with the line
      {"Ant ~~ Tunnel", 9 - 4},         // odd marks cost 2 each
      {"Ant: Tunnel's - 2.", 10},       // the title's own marks cost nothing
      {"Ellinia\nDeep\nForest", 17},    // three long lines earn no bonus
      {"Ellinia\nab\nForest", 15 + 5},  // a short line does not count
      {"Éllinia", 7},                   // letters of any script
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleScore(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace bd::scanner
