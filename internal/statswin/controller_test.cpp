/*
 * Runs the controller against a fake server, host and clock, and records each setter call as a
 * line of text. Tests call host.Wait() to let fetch tasks finish before they look at the events or
 * the request counts. Goal writes happen on the saver's own writer instead, so those tests move
 * the clock and then poll with Soon, or use AsleepAgain before checking that nothing was sent.
 */
#include "statswin/controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "testkit/server.h"
#include "testkit/soon.h"

namespace bd::statswin {
namespace {
namespace controller_test {

using namespace std::chrono_literals;
using testkit::Answer;
using testkit::Soon;

// Got is what the windows were handed, in order.
struct Got {
  // Setters are called from host tasks, the goal writer and the test itself, so the events need a
  // lock.
  mutable std::mutex mu;
  std::vector<std::string> events;
  std::optional<protocol::ExpGoal> goal;

  void Add(std::string e) {
    std::lock_guard lock(mu);
    events.push_back(std::move(e));
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(mu);
    return events;
  }
  // Matches by prefix, so "goal" counts the goals of all characters while "goal Ann 70" counts one
  // exact value.
  size_t Count(std::string_view prefix) const {
    std::lock_guard lock(mu);
    size_t n = 0;
    for (const auto& e : events) n += e.starts_with(prefix) ? 1 : 0;
    return n;
  }
};

// The setters keep a reference to got, which must outlive the controller. A list for Ann with one
// map becomes "maps Ann 1", and an answer with a note carries the note's text in its line.
StatsSink SinkInto(Got& got) {
  return {
      .setStatsMaps = [&got](std::string live, auto, auto maps) {
        got.Add("maps " + live + " " + std::to_string(maps.size()));
      },
      .setMapStats = [&got](protocol::MapStatsBundle b, std::string note) { got.Add("bundle " + b.mapId + note); },
      .setMapStatsNote = [&got](std::string id, std::string note) { got.Add("note " + id + ": " + note); },
      .setAllStats = [&got](AllStatsAnswer a) {
        got.Add("all " + a.character + (a.note.empty() ? "" : ": " + a.note) + " rows " + std::to_string(a.rows.size()));
      },
      .setExpGoal = [&got](std::string c, std::optional<protocol::ExpGoal> g) {
        got.Add("goal " + c + " " + (g ? std::to_string(g->level) : "none"));
      },
      .goalSaved = [&got](std::string c) { got.Add("saved " + c); },
      .cleared = [&got] { got.Add("cleared"); },
  };
}

// The members outlive the controller, which each test makes as a local, so its host and its sink's
// target are still there when its destructor stops the writer.
class StatsControllerTest : public ::testing::Test {
 protected:
  FakeClock clock;
  ScopedClock scoped{clock};
  testkit::FakeServer srv;
  feature::TestHost host;
  Got got;
  std::shared_ptr<const ctl::Client> client = ctl::Client::New(srv.URL(), "token", "i");

  void SetUp() override {
    host.SetServer(client);
    srv.Handle("GET", "/api/stats/maps", Answer::JSON(R"({"live":"Ann","characters":["Ann"],"maps":[{"id":"100","chars":[0]}]})"));
    // The prefix route answers for whatever map is asked and echoes its id, so a test can use new
    // ids without adding routes.
    srv.Handle("GET", "/api/stats/maps/", [](const testkit::Request& r) {
      const std::string id = r.path.substr(std::string("/api/stats/maps/").size());
      return Answer::JSON(R"({"mapId":")" + id + R"(","mapName":"M"})");
    }, testkit::Match::kPrefix);
    srv.Handle("GET", "/api/stats/history",
               Answer::JSON(R"({"character":"Ann","since":1,"maps":[],"rows":[[1,0,30,1,1,60,100,0,0,1,0]]})"));
    srv.Handle("GET", "/api/stats/goal", Answer::JSON(R"({"character":"Ann","goal":{"level":70,"date":"2026-04-01"}})"));
    srv.Handle("PUT", "/api/stats/goal", Answer::JSON(R"({"character":"Ann","goal":null})"));
    srv.Handle("DELETE", "/api/stats/goal", Answer::JSON(R"({"character":"Ann","goal":null})"));
  }
  size_t Asked(std::string_view method, std::string_view path) const { return srv.Count(method, path); }
};

// The list stays fresh for 600 seconds, counted from the last fetch. The second fetch happens at
// 599 s because of Changed(), so the third is due at 1199 s, exactly 600 s later.
TEST_F(StatsControllerTest, TheMapsListIsAskedOnceUntilDueOrChanged) {
  StatsController c(host, SinkInto(got));
  c.RefreshStatsMaps();
  host.Wait();
  c.RefreshStatsMaps();  // a second opening within ten minutes
  host.Wait();
  EXPECT_EQ(Asked("GET", "/api/stats/maps"), 1u);
  EXPECT_EQ(got.Events(), (std::vector<std::string>{"maps Ann 1"}));
  clock.Advance(599s);
  c.RefreshStatsMaps();
  host.Wait();
  EXPECT_EQ(Asked("GET", "/api/stats/maps"), 1u);
  c.Changed();  // a run was stored: the next opening asks at once
  c.RefreshStatsMaps();
  host.Wait();
  EXPECT_EQ(Asked("GET", "/api/stats/maps"), 2u);
  clock.Advance(600s);
  c.RefreshStatsMaps();
  host.Wait();
  EXPECT_EQ(Asked("GET", "/api/stats/maps"), 3u);
}

TEST_F(StatsControllerTest, AFailedListIsAskedAgainButAMissingOneNever) {
  struct Case {
    int status;
    size_t asks;  // after three openings
  } cases[] = {{500, 3}, {404, 1}, {405, 1}};
  for (const Case& k : cases) {
    // Each case gets its own server, host and controller, because a missing route is remembered
    // and would spoil the next case.
    testkit::FakeServer s;
    s.Handle("GET", "/api/stats/maps", Answer::JSON("{}", k.status));
    feature::TestHost h;
    h.SetServer(ctl::Client::New(s.URL(), "token", "i"));
    Got g;
    StatsController c(h, SinkInto(g));
    for (int i = 0; i < 3; ++i) {
      c.RefreshStatsMaps();
      h.Wait();
    }
    EXPECT_EQ(s.Count("GET", "/api/stats/maps"), k.asks) << k.status;
    EXPECT_EQ(g.Count("maps"), 0u) << k.status;
  }
}

// A bundle fetched at 0 s is served at 119 s and fetched anew at 120 s, so the limit itself
// already counts as stale.
TEST_F(StatsControllerTest, BundlesAreServedForTwoMinutes) {
  StatsController c(host, SinkInto(got));
  c.MapStats("100");
  host.Wait();
  clock.Advance(119s);
  c.MapStats("100");  // from the cache, at once
  // No host.Wait() is needed before this: a cached bundle is handed over within the MapStats call.
  EXPECT_EQ(Asked("GET", "/api/stats/maps/100"), 1u);
  EXPECT_EQ(got.Count("bundle 100"), 2u);
  clock.Advance(1s);
  c.MapStats("100");
  host.Wait();
  EXPECT_EQ(Asked("GET", "/api/stats/maps/100"), 2u);
  c.Changed();  // drops every bundle
  c.MapStats("100");
  host.Wait();
  EXPECT_EQ(Asked("GET", "/api/stats/maps/100"), 3u);
}

// Sixteen bundles fit. Storing the seventeenth, map 300, first empties the cache and leaves only
// itself, so map 200 has to be fetched a second time.
TEST_F(StatsControllerTest, SixteenBundlesAreDroppedAtTheNextStore) {
  StatsController c(host, SinkInto(got));
  for (int i = 0; i < 16; ++i) {
    c.MapStats(std::to_string(200 + i));
    host.Wait();
  }
  EXPECT_EQ(c.Cache().Bundles(), 16u);
  c.MapStats("300");
  host.Wait();
  EXPECT_EQ(c.Cache().Bundles(), 1u);
  c.MapStats("200");
  host.Wait();
  EXPECT_EQ(Asked("GET", "/api/stats/maps/200"), 2u);
}

// The server answers the question for "old" with map "new", and the bundle is stored under "new".
// Asking for "new" is then a cache hit without a request, while "old" misses again and makes a
// second one.
TEST_F(StatsControllerTest, ABundleIsCachedUnderTheAnswersMap) {
  srv.Handle("GET", "/api/stats/maps/old", Answer::JSON(R"({"mapId":"new","mapName":"M"})"));
  StatsController c(host, SinkInto(got));
  c.MapStats("old");
  host.Wait();
  c.MapStats("new");
  c.MapStats("old");
  host.Wait();
  EXPECT_EQ(Asked("GET", "/api/stats/maps/new"), 0u);
  EXPECT_EQ(Asked("GET", "/api/stats/maps/old"), 2u);
}

// Covers both notes: a failed fetch gives the unread note, a null client the offline one.
TEST_F(StatsControllerTest, NotesInPlaceOfStatistics) {
  srv.Handle("GET", "/api/stats/maps/bad", Answer::JSON("{}", 500));
  srv.Handle("GET", "/api/stats/history", Answer::JSON("{}", 503));
  StatsController c(host, SinkInto(got));
  c.MapStats("bad");
  c.AllStats();
  host.Wait();
  // Signing out shows at the next question: MapStats reports the switch with "cleared" before its
  // own note. AllStats then sees null again, which is no new switch.
  host.SetServer(nullptr);
  c.MapStats("x");
  c.AllStats();
  host.Wait();
  const auto events = got.Events();
  ASSERT_EQ(events.size(), 5u);
  std::vector<std::string> first(events.begin(), events.begin() + 2);
  // The two fetches are separate tasks and may finish in either order, so their events are sorted
  // before comparing.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{
                       "all : The EXP Stats could not be read. Try again in a moment. rows 0",
                       "note bad: The EXP Stats could not be read. Try again in a moment.",
                   }));
  EXPECT_EQ(events[2], "cleared");
  EXPECT_EQ(events[3], "note x: Not connected to the server.");
  EXPECT_EQ(events[4], "all : Not connected to the server. rows 0");
  // A failed history returns before the goal is read.
  EXPECT_EQ(Asked("GET", "/api/stats/goal"), 0u);
}

// History and goal are fetched one after the other in the same task, so the order of the events is
// fixed and the goal request is the server's last.
TEST_F(StatsControllerTest, TheHistoryThenTheGoal) {
  StatsController c(host, SinkInto(got));
  c.AllStats();
  host.Wait();
  EXPECT_EQ(got.Events(), (std::vector<std::string>{"all Ann rows 1", "goal Ann 70"}));
  EXPECT_EQ(srv.Last().query, "character=Ann");
  // An empty character reads no goal.
  srv.Handle("GET", "/api/stats/history", Answer::JSON(R"({"character":"","since":0,"maps":[],"rows":[]})"));
  c.AllStats();
  host.Wait();
  EXPECT_EQ(Asked("GET", "/api/stats/goal"), 1u);
}

// Each change restarts the one-second wait. The changes come at 0, 500 and 1000 ms, so nothing is
// sent at 1999 ms and the single write, with level 52, goes out at 2000 ms.
TEST_F(StatsControllerTest, ABurstOfChangesIsOneWriteOfTheLast) {
  StatsController c(host, SinkInto(got));
  c.ExpGoalChanged("Ann", 50, "2026-04-01");
  clock.Advance(500ms);
  c.ExpGoalChanged("Ann", 51, "2026-04-01");
  clock.Advance(500ms);
  c.ExpGoalChanged("Ann", 52, "2026-04-02");
  clock.Advance(999ms);
  // Lets the writer handle the clock's move and go back to sleep; otherwise the zero below could
  // just mean it had not run yet.
  ASSERT_TRUE(testkit::AsleepAgain(clock, 1));
  EXPECT_EQ(srv.Requests().size(), 0u);
  clock.Advance(1ms);
  ASSERT_TRUE(Soon([&] { return got.Count("saved Ann") == 1; }));
  const auto reqs = srv.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "PUT");
  EXPECT_EQ(nlohmann::json::parse(reqs[0].body),
            nlohmann::json::parse(R"({"character":"Ann","level":52,"date":"2026-04-02"})"));
  // Level 0 deletes the goal.
  c.ExpGoalChanged("Ann", 0, "");
  clock.Advance(1s);
  ASSERT_TRUE(Soon([&] { return got.Count("saved Ann") == 2; }));
  EXPECT_EQ(srv.Last().method, "DELETE");
  EXPECT_EQ(srv.Last().query, "character=Ann");
}

// The first read does reach the server, but its answer is dropped because the change to level 80
// still waits. ReadExpGoal runs in the calling thread, so the events can be checked right after
// it.
TEST_F(StatsControllerTest, AGoalReadIsDroppedWhileAChangeWaits) {
  StatsController c(host, SinkInto(got));
  c.ExpGoalChanged("Ann", 80, "2026-05-01");
  c.ReadExpGoal(client, "Ann");
  EXPECT_EQ(got.Count("goal"), 0u);
  EXPECT_EQ(Asked("GET", "/api/stats/goal"), 1u);
  clock.Advance(1s);
  ASSERT_TRUE(Soon([&] { return got.Count("saved") == 1; }));
  c.ReadExpGoal(client, "Ann");  // nothing waits now
  EXPECT_EQ(got.Count("goal Ann 70"), 1u);
}

// The server refuses the first two writes and takes the third. The first comes after the quiet
// second, the second is set off by AllStats without moving the clock, and the third follows after
// the 60-second retry wait.
TEST_F(StatsControllerTest, AFailedWriteIsTriedAgainUntilTaken) {
  std::atomic<int> puts = 0;
  srv.Handle("PUT", "/api/stats/goal", [&puts](const testkit::Request&) {
    return ++puts <= 2 ? Answer::JSON("{}", 500) : Answer::JSON(R"({"character":"Ann","goal":null})");
  });
  StatsController c(host, SinkInto(got), 1s, 60s);
  c.ExpGoalChanged("Ann", 60, "2026-04-01");
  clock.Advance(1s);
  ASSERT_TRUE(Soon([&] { return puts == 1; }));
  ASSERT_TRUE(testkit::AsleepAgain(clock, 1));
  // While the failed write waits, the server's goal is not shown.
  c.ReadExpGoal(client, "Ann");
  // A failed write still counts as waiting, so the read answer of level 70 must not replace the
  // player's 60.
  EXPECT_EQ(got.Count("goal"), 0u);
  c.AllStats();  // the next look at the history tries at once
  ASSERT_TRUE(Soon([&] { return puts == 2; }));
  host.Wait();
  ASSERT_TRUE(testkit::AsleepAgain(clock, 1));
  clock.Advance(60s);  // at the latest a minute later
  ASSERT_TRUE(Soon([&] { return got.Count("saved Ann") == 1; }));
  EXPECT_EQ(puts, 3);
}

// The goal change is queued under the first client and falls due under the second, so write()
// drops it and neither server receives it.
TEST_F(StatsControllerTest, ASwitchEmptiesEverythingAndDropsTheOldAccountsWrites) {
  StatsController c(host, SinkInto(got));
  c.RefreshStatsMaps();
  c.MapStats("100");
  host.Wait();
  c.ExpGoalChanged("Ann", 90, "2026-06-01");
  // Signed out: a new client of the same server.
  testkit::FakeServer other;
  other.Handle("GET", "/api/stats/maps", Answer::JSON(R"({"live":"Bo","characters":["Bo"],"maps":[]})"));
  other.Handle("GET", "/api/stats/maps/100", Answer::JSON(R"({"mapId":"100"})"));
  host.SetServer(ctl::Client::New(other.URL(), "", "i"));
  clock.Advance(1s);  // the queued write fires under the new client
  ASSERT_TRUE(testkit::AsleepAgain(clock, 1));
  EXPECT_EQ(Asked("PUT", "/api/stats/goal"), 0u);
  // The writer's look at the new client sends nothing and clears nothing; the switch is acted on
  // by RefreshStatsMaps below.
  EXPECT_EQ(other.Requests().size(), 0u);
  c.RefreshStatsMaps();  // at once, though the old list was fresh
  c.MapStats("100");     // not from the old account's cache
  host.Wait();
  // Two questions follow the switch, but only the first finds a different client, so the windows
  // are cleared once.
  EXPECT_EQ(got.Count("cleared"), 1u);
  EXPECT_EQ(other.Count("GET", "/api/stats/maps"), 1u);
  EXPECT_EQ(other.Count("GET", "/api/stats/maps/100"), 1u);
  EXPECT_EQ(got.Count("maps Bo"), 1u);
}

// The clock never moves, so the write comes from Stop() alone. It has finished when Stop()
// returns, which is why the counts are checked without polling.
TEST_F(StatsControllerTest, AChangeWaitingAtTheStopIsWritten) {
  StatsController c(host, SinkInto(got));
  c.ExpGoalChanged("Ann", 75, "2026-07-01");
  c.Stop();
  EXPECT_EQ(Asked("PUT", "/api/stats/goal"), 1u);
  EXPECT_EQ(got.Count("saved Ann"), 1u);
}

}  // namespace controller_test
}  // namespace
}  // namespace bd::statswin
