/*
 * Drives a BoardSync against a fake server, with a fake clock and a recording sink, and checks
 * when a changed board is fetched, merged, saved, retried or held back. Each test builds a
 * SyncRig, sets the server's answers, feeds in texts through Changed or asks for a fetch with Due,
 * and moves the clock by hand. The results are read from two sides: the requests the server
 * counted and the calls the recorder kept. Work runs on other threads, so a test waits, with Soon
 * for instance, before it reads them.
 */
#include "trends/boardsync.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>

#include "applog/log.h"
#include "base/wire.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "testkit/server.h"
#include "testkit/soon.h"
#include "trends/board.h"
#include "trends/watch.h"

namespace bd::trends {
namespace {

using namespace std::chrono_literals;
using testkit::Answer;
using testkit::Soon;

constexpr const char* kPath = "/api/account/market-board";

// WatchText is a board text whose watchlist holds one item.
std::string WatchText(const std::vector<std::string>& ids, int64_t at = 1'700'000'000) {
  // The time is fixed by default, so two calls with the same ids give the same bytes and the tests
  // can compare texts directly.
  Board b = Fresh();
  b.widgets.push_back(Widget{.id = "w0watch", .kind = "watch", .w = 1, .h = 2});
  for (const std::string& id : ids) b.widgets.back().opts.items.push_back({id, "Item " + id, at});
  return BoardJSON(b);
}
// Callers with several ids spell out the vector: a braced pair of literals would also match the
// two-iterator constructor of std::string.
std::string WatchText(const std::string& id) { return WatchText(std::vector<std::string>{id}); }

// BoardRecorder records what the controller hands the window.
struct BoardRecorder : BoardSink {
  // Guards the three lists, which the sync's tasks fill while the test's thread reads them.
  std::mutex mu;
  // An account without a board is recorded too, as an entry with nullopt; tests whose server
  // answers null can wait for that entry.
  std::vector<std::pair<std::optional<std::string>, std::string>> boards;
  std::vector<std::pair<std::string, std::string>> sent;
  std::vector<std::string> resends;
  void SetMarketBoard(std::optional<std::string> board, const std::string& account) override {
    std::lock_guard l(mu);
    boards.emplace_back(std::move(board), account);
  }
  void MarketBoardSent(const std::string& text, const std::string& account) override {
    std::lock_guard l(mu);
    sent.emplace_back(text, account);
  }
  void ResendUnsent(const std::string& account) override {
    std::lock_guard l(mu);
    resends.push_back(account);
  }
  // The result is returned by value, so it is copied while the lock is held and stays valid after
  // it. f must not call With or a setter again, since the mutex is not recursive.
  template <class F>
  auto With(F f) {
    std::lock_guard l(mu);
    return f();
  }
};

// SyncRig is a sync on a fake clock, tasks on threads the rig joins, and a fake
// server whose board answers the test sets.
struct SyncRig {
  // The order of the members matters: the fake clock is in place before anything that may read the
  // time, and the sync comes after the sink, host and client it uses, so it is destroyed before
  // them.
  FakeClock clock;
  ScopedClock scope{clock};
  testkit::FakeServer server;
  feature::TestHost host;
  BoardRecorder sink;
  std::shared_ptr<const ctl::Client> client = ctl::Client::New(server.URL(), "tok", "inst");
  std::unique_ptr<BoardSync> sync;
  std::string account = AccountOf(server.URL(), "ann");

  SyncRig() {
    host.SetServer(client);
    sync = std::make_unique<BoardSync>(BoardSync::Setup{
        .sink = &sink,
        .server = [this] { return host.Server(); },
        .startTask = [this](std::string name, std::function<void()> fn) { host.StartTask(name, std::move(fn)); },
    });
    // The sync must know the user before a test starts, because a text is sent only when its owner
    // is the account signed in. The GET answer is left to each test.
    sync->SetUser(client, "ann");
    server.Handle("PUT", kPath, Answer::JSON("{}"));
  }
  ~SyncRig() {
    // The timer's task has to be told to end before the host waits for its tasks. Both happen
    // while the sink still exists, as the tasks reach it through a plain pointer.
    sync->Stop();
    host.Wait();
  }
  size_t Count(const char* method) const { return server.Count(method, kPath); }
  // Puts are the boards the server received, in order.
  std::vector<std::string> Puts() const {
    std::vector<std::string> out;
    for (const auto& r : server.Requests()) {
      // The board is parsed out of the request body and written again, so comparing it with a
      // BoardJSON text relies on the dump keeping that text's member order and spacing.
      if (r.method == "PUT") out.push_back((*wire::ParseJSON(r.body))["board"].dump());
    }
    return out;
  }
  // Step moves the clock on in small steps until done holds.
  template <class F>
  bool StepUntil(F done) {
    // done is checked before each step, so the clock stops moving once it holds. This is for
    // events whose exact time the test does not know.
    return Soon([&] {
      if (done()) return true;
      clock.Advance(50ms);
      return false;
    });
  }
};

// The changes come at 0, 400 and 800 ms, so the save is due at 1800 ms. The clock stops at 1799 ms
// first, where a timer counted from the first change would already have fired, at 1000 ms.
TEST(BoardSync, ABurstIsOneSaveOfTheLastText) {
  SyncRig r;
  r.server.Handle("GET", kPath, Answer::JSON(R"({"board":null})"));
  const std::string a = WatchText("1"), b = WatchText("2"), c = WatchText("3");
  r.sync->Changed(a, r.account);
  r.clock.Advance(400ms);
  r.sync->Changed(b, r.account);
  r.clock.Advance(400ms);
  r.sync->Changed(c, r.account);
  EXPECT_EQ(r.sync->Gen(), 3u);
  r.clock.Advance(999ms);
  // The timer must have seen the new time and gone back to sleep; otherwise a count of zero could
  // just mean that it had not woken yet.
  ASSERT_TRUE(testkit::AsleepAgain(r.clock, 1));
  EXPECT_EQ(r.Count("PUT"), 0u) << "saved before a second had passed since the last change";
  r.clock.Advance(1ms);
  ASSERT_TRUE(Soon([&] { return r.sink.With([&] { return r.sink.sent.size(); }) == 1; }));
  EXPECT_EQ(r.Count("GET"), 1u) << "the first save fetches the account's board first";
  EXPECT_EQ(r.Puts(), std::vector<std::string>{c});
  EXPECT_EQ(r.sink.With([&] { return r.sink.sent[0]; }), std::make_pair(c, r.account));
  // The accepted text becomes the known board, in place of the null that the fetch gave.
  EXPECT_EQ(r.sync->Known(), c);
}

TEST(BoardSync, FetchBeforeSaveOnlyWhenTheLastIs15sOld) {
  struct Case {
    std::chrono::seconds since;
    size_t gets;
  };
  // At 10 s the fetch is younger than 15 s and serves the save too, so there is one GET; at 20 s
  // the save fetches again, which makes two.
  for (const Case& tc : {Case{10s, 1}, Case{20s, 2}}) {
    SyncRig r;
    r.server.Handle("GET", kPath, Answer::JSON(R"({"board":null})"));
    r.sync->Due(r.client);  // the trends ask fetches
    ASSERT_TRUE(Soon([&] { return r.sink.With([&] { return r.sink.boards.size(); }) == 1; }));
    // The change comes one second early so that the pause before a save ends exactly tc.since
    // after the fetch, as in 9 s + 1 s = 10 s.
    r.clock.Advance(tc.since - 1s);
    r.sync->Changed(WatchText("1"), r.account);
    r.clock.Advance(1s);
    ASSERT_TRUE(Soon([&] { return r.Count("PUT") == 1; }));
    EXPECT_EQ(r.Count("GET"), tc.gets) << tc.since.count() << " s since the fetch";
  }
}

TEST(BoardSync, AChangeDuringASaveIsSavedAfterIt) {
  SyncRig r;
  r.server.Handle("GET", kPath, Answer::JSON(R"({"board":null})"));
  std::atomic<int> puts{0};
  std::atomic<bool> release{false};
  r.server.Handle("PUT", kPath, [&](const testkit::Request&) {
    // The first PUT is held in the server until the test releases it, so the second save comes due
    // while the first is still running.
    if (++puts == 1) Soon([&] { return release.load(); });
    return Answer::JSON("{}");
  });
  // The second text keeps the first's item: the merge has nothing to add.
  const std::string a = WatchText("1"), b = WatchText(std::vector<std::string>{"2", "1"});
  r.sync->Changed(a, r.account);
  r.clock.Advance(1s);
  ASSERT_TRUE(Soon([&] { return puts == 1; }));
  r.sync->Changed(b, r.account);
  r.clock.Advance(1s);  // the save's timer finds the first save running
  ASSERT_TRUE(testkit::AsleepAgain(r.clock, 1));
  release = true;
  // When the waiting text is tried again is up to the sync, so the clock is stepped until the
  // second save is accepted.
  ASSERT_TRUE(r.StepUntil([&] { return r.sink.With([&] { return r.sink.sent.size(); }) == 2; }));
  EXPECT_EQ(r.Puts(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(r.Count("GET"), 1u);
  EXPECT_TRUE(r.sink.With([&] { return r.sink.boards.empty(); })) << "nothing merged in: nothing handed back";
}

TEST(BoardSync, AStaleFetchReachesKnownButNotTheWindow) {
  SyncRig r;
  // Here account is the board text the account holds, not the account's name as in r.account.
  const std::string account = WatchText("9");
  std::atomic<bool> release{false};
  r.server.Handle("GET", kPath, [&](const testkit::Request&) {
    Soon([&] { return release.load(); });
    return Answer::JSON(R"({"board":)" + account + "}");
  });
  r.sync->Due(r.client);
  // The fetch must have reached the server before the change is made; only then is its answer
  // older than the window's board.
  ASSERT_TRUE(r.server.WaitForRequests(1, 30s));
  r.sync->Changed(WatchText("1"), r.account);
  // The clock does not move in this test, so the pause of the change never ends and no save takes
  // part.
  release = true;
  ASSERT_TRUE(Soon([&] { return r.sync->Known() == account; }));
  EXPECT_TRUE(r.sink.With([&] { return r.sink.boards.empty(); }));
}

TEST(BoardSync, TheMergedWatchlistGoesBackToTheWindow) {
  SyncRig r;
  const std::string mine = WatchText("1");
  r.server.Handle("GET", kPath, Answer::JSON(R"({"board":)" + WatchText("2") + "}"));
  r.sync->Changed(mine, r.account);
  r.clock.Advance(1s);
  ASSERT_TRUE(Soon([&] { return r.sink.With([&] { return r.sink.boards.size(); }) == 1; }));
  const auto [board, from] = r.sink.With([&] { return r.sink.boards[0]; });
  ASSERT_TRUE(board);
  EXPECT_EQ(from, r.account);
  const Board merged = BoardFrom(*board).board;
  EXPECT_TRUE(Watching(merged, "1") && Watching(merged, "2"));
  // The window gets the very text that was sent, so its board and the account's hold the same
  // merged list.
  EXPECT_EQ(r.Puts(), std::vector<std::string>{*board});
}

// A kept board that breaks the account's size rule (edited by hand,
// imported) went to the account as it stood: it is cleaned first, and the
// window takes the board as sent.
TEST(BoardSync, ABoardPastTheSizeRuleIsCleanedBeforeItIsSent) {
  SyncRig r;
  r.server.Handle("GET", kPath, Answer::JSON(R"({"board":null})"));
  Board big = Fresh();
  // The widget count stops at its limit, which Fits still allows, while full lists of the longest
  // names push the weight over. The text therefore breaks the rule by weight alone.
  for (int w = 0; big.widgets.size() < static_cast<std::size_t>(kMaxWidgets); ++w) {
    Widget watch{.id = fmt::format("w{:06}", w), .kind = "watch", .w = 1, .h = 2};
    for (std::size_t i = 0; i < kMaxWatched; ++i) {
      watch.opts.items.push_back({fmt::format("{}{}", w, i), std::string(kMaxNameChars, 'n'), 1'700'000'000});
    }
    big.widgets.push_back(std::move(watch));
  }
  const std::string text = BoardJSON(big);
  ASSERT_GT(Weight(text), kMaxWeight);
  ASSERT_FALSE(BoardFrom(text).board.Fits()) << "the kept text breaks the rule as it is read";
  r.sync->Changed(text, r.account);
  r.clock.Advance(1s);
  ASSERT_TRUE(Soon([&] { return r.sink.With([&] { return r.sink.sent.size(); }) == 1; }));
  ASSERT_EQ(r.Puts().size(), 1u);
  const std::string sent = r.Puts()[0];
  EXPECT_LE(Weight(sent), kMaxWeight);
  const BoardRead read = BoardFrom(sent);
  EXPECT_EQ(read.fallback, Fallback::kNo);
  EXPECT_TRUE(read.board.Fits());
  // The cleaning brings the weight down at the cost of whole widgets, so fewer come out than went
  // in.
  EXPECT_LT(read.board.widgets.size(), big.widgets.size());
  const auto [board, from] = r.sink.With([&] { return r.sink.boards.at(0); });
  EXPECT_EQ(board, std::optional<std::string>(sent)) << "the window takes the board as sent";

  // A kept text that is no board is not sent at all, and nothing is armed
  // to try it again (the timer's task ends rather than sleeping).
  applog::ScopedLogCapture log;
  // This is valid JSON but no board. The log capture starts after the first save, so the line
  // waited for can only come from this one.
  r.sync->Changed("[1]", r.account);
  r.clock.Advance(1s);
  ASSERT_TRUE(Soon([&] { return log.Text().find("the kept board is no board and is not sent") != std::string::npos; }));
  EXPECT_EQ(r.Count("PUT"), 1u);
}

TEST(BoardSync, QuietRefusalsAreDebugLinesWithoutRetry) {
  SyncRig r;
  applog::ScopedLogCapture log;
  r.server.Handle("GET", kPath, Answer::JSON(R"({"error":"no"})", 404));
  r.sync->Changed(WatchText("1"), r.account);
  r.clock.Advance(1s);
  ASSERT_TRUE(Soon([&] { return r.Count("GET") == 1 && !r.sync->Saving(); }));
  r.host.Wait();  // the save's task has ended
  r.sync->Due(r.client);
  // 46 s is past both the 45 s between fetches and the 5 s after which a failed save would ask the
  // window to resend.
  r.clock.Advance(46s);
  r.sync->Due(r.client);
  r.host.Wait();
  // The refused fetch ends the save before anything is sent.
  EXPECT_EQ(r.Count("PUT"), 0u);
  // The three are the save's own fetch, the Due right after it at the same clock time, and the Due
  // 46 s later. A refused fetch within a save thus does not hold back the next Due.
  EXPECT_EQ(r.Count("GET"), 3u);
  EXPECT_EQ(log.Text().find("market board"), std::string::npos) << log.Text();
  EXPECT_TRUE(r.sink.With([&] { return r.sink.resends.empty() && r.sink.boards.empty(); }));
}

TEST(BoardSync, AFailedSaveIsRetriedAfter5s) {
  SyncRig r;
  r.server.Handle("GET", kPath, Answer::JSON(R"({"board":null})"));
  r.server.Handle("PUT", kPath, Answer::JSON(R"({"error":"busy"})", 503));
  r.sync->Changed(WatchText("1"), r.account);
  r.clock.Advance(1s);
  // The clock stands still until the save has ended, because the 5 s count from the failure:
  // nothing may happen at 4.9 s, and the request comes at 5 s.
  ASSERT_TRUE(Soon([&] { return r.Count("PUT") == 1 && !r.sync->Saving(); }));
  r.clock.Advance(4900ms);
  ASSERT_TRUE(testkit::AsleepAgain(r.clock, 1));
  EXPECT_TRUE(r.sink.With([&] { return r.sink.resends.empty(); }));
  r.clock.Advance(100ms);
  ASSERT_TRUE(Soon([&] { return r.sink.With([&] { return r.sink.resends.size(); }) == 1; }));
  // A retry is no PUT by the sync itself: it asks the window for its board, naming the account the
  // failed text belonged to.
  EXPECT_EQ(r.sink.With([&] { return r.sink.resends[0]; }), r.account);
  EXPECT_EQ(RetryAfter(2), 30s);
  EXPECT_EQ(RetryAfter(3), 120s);
  // Past the listed steps the wait stays at 5 minutes.
  EXPECT_EQ(RetryAfter(9), 300s);
}

TEST(BoardSync, AnotherAccountsBoardIsNeverSent) {
  SyncRig r;
  r.server.Handle("GET", kPath, Answer::JSON(R"({"board":null})"));
  // ann is signed in on the same server, so only the user part of the account differs.
  r.sync->Changed(WatchText("1"), AccountOf(r.server.URL(), "bob"));
  r.clock.Advance(1s);
  ASSERT_TRUE(Soon([&] { return r.sync->Gen() == 1 && !r.sync->Saving(); }));
  r.host.Wait();
  EXPECT_EQ(r.Count("PUT"), 0u);
  EXPECT_TRUE(r.sink.With([&] { return r.sink.sent.empty(); }));
}

TEST(BoardSync, ASwitchFetchesAtOnceAndDropsOldAnswers) {
  SyncRig r;
  r.server.Handle("GET", kPath, Answer::JSON(R"({"board":null})"));
  r.sync->Due(r.client);
  ASSERT_TRUE(Soon([&] { return r.sink.With([&] { return r.sink.boards.size(); }) == 1; }));
  r.sync->Due(r.client);  // within 45 s: nothing
  r.host.Wait();
  EXPECT_EQ(r.Count("GET"), 1u);
  // The client stays the same and the clock has not moved, so the second fetch can come only from
  // the change of user, which lifts the 45 s limit.
  r.sync->SetUser(r.client, "bob");  // another account on the same server
  r.sync->Due(r.client);
  ASSERT_TRUE(Soon([&] { return r.sink.With([&] { return r.sink.boards.size(); }) == 2; }));
  EXPECT_EQ(r.sink.With([&] { return r.sink.boards[1].second; }), AccountOf(r.server.URL(), "bob"));
}

}  // namespace
}  // namespace bd::trends
