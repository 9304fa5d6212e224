// Store heartbeats against a scripted environment: their pace, the push,
// the market's refusals, the sale modes and the short error texts.
#include <gtest/gtest.h>

#include "shop/watcher.h"
#include "shop/watcher_test_support.h"

namespace bd::shop {
namespace {

using namespace testing;
using std::chrono::seconds;


// OpenStore opens the store and lets the heartbeats settle: the first
// goes at once, the second when the list is complete 5 s later.
void OpenSettled(Rig& r) {
  r.Show(tooltips::State::kOwnOpen, kPots, "Cheap pots");
  r.Run(7);
}

// UntilBeat ticks until a heartbeat is sent (30 s at most) and answers the
// seconds it took.
int UntilBeat(Rig& r) {
  const std::size_t n = r.env.sentAt.size();
  for (int s = 1; s <= 30; ++s) {
    r.Run(1);
    if (r.env.sentAt.size() > n) return s;
  }
  return -1;
}

// SinceBeat is the time since the last heartbeat.
auto SinceBeat(const Rig& r) { return r.now - r.env.sentAt.back(); }

Result<protocol::StoreReply> Answer(bool saleIds = false, std::vector<int64_t> taken = {}) {
  protocol::StoreReply a;
  a.saleIds = saleIds;
  a.taken = std::move(taken);
  return a;
}

TEST(StoreHeartbeat, PaceOfAnUnchangedStoreAndOfAChange) {
  Rig r;
  OpenSettled(r);
  const std::size_t first = r.env.sentAt.size() - 1;
  UntilBeat(r);
  r.Run(25);
  EXPECT_EQ(r.Gaps(first), (std::vector<int>{10, 10, 10})) << "with nothing changed, every 10 s";
  while (SinceBeat(r) != seconds(2)) r.Run(1);
  const std::size_t n = r.env.sentAt.size();
  r.Show(tooltips::State::kOwnOpen, kPots, "Cheaper pots");  // the title changes the version
  r.Run(1);
  EXPECT_EQ(r.env.sentAt.size(), n) << "3 s after one, a change waits";
  r.Run(2);
  ASSERT_EQ(r.env.sentAt.size(), n + 1);
  EXPECT_EQ(r.Gaps(n - 1), (std::vector<int>{5}));
  EXPECT_EQ(r.Last().title, "Cheaper pots");
}

TEST(StoreHeartbeat, APushWaitsForTheHeartbeatInFlight) {
  Rig r;
  OpenSettled(r);
  r.hold = true;
  r.Run(10);  // one heartbeat starts and stays in flight
  ASSERT_TRUE(r.watch.Sending());
  const std::size_t tasks = r.env.tasks.size();
  ASSERT_EQ(tasks, 1u);
  r.watch.RequestPush();
  r.Run(12);
  EXPECT_EQ(r.env.tasks.size(), tasks) << "nothing starts while one is in flight";
  EXPECT_FALSE(r.watch.View(r.now, false, "client", 0).pushEnabled);
  r.env.RunTasks();
  EXPECT_FALSE(r.watch.Sending());
  r.Run(1);
  EXPECT_EQ(r.env.tasks.size(), 1u) << "the push goes at the next look: 5 s have passed";
}

TEST(StoreHeartbeat, RefusalsOfTheMarket) {
  struct Case {
    std::string name;
    std::string error;  // the request error of the second heartbeat
    std::string shown;
    bool logged;
    int mode;  // the sale mode afterwards: 0 sales held, 1 slot and quantity
  };
  const std::vector<Case> cases = {
      {"slow down", "POST /api/market/heartbeat: 429 too many heartbeats", "", false, 1},
      {"bad request", "POST /api/market/heartbeat: 400 bad request: no such map", "market: no such map", true, 0},
      {"no server", "no server", "market: no server", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    OpenSettled(r);  // the first heartbeat is answered
    int calls = 0;
    r.env.reply = [&](const protocol::StoreHeartbeat&) -> Result<protocol::StoreReply> {
      if (++calls == 1) return std::unexpected(Error(c.error));
      return Answer();
    };
    ASSERT_GT(UntilBeat(r), 0);
    const StoreSnapshot s = r.watch.Snapshot(r.now, false);
    EXPECT_EQ(s.error, c.shown);
    EXPECT_EQ(!r.env.logs.empty() && r.env.logs.back() == "store heartbeat: " + c.error, c.logged);
    // A failed heartbeat is followed 5 s later, whatever the cause.
    r.Show(tooltips::State::kOwnOpen, kRedSold, "Cheap pots");
    EXPECT_EQ(UntilBeat(r), 5);
    EXPECT_EQ(r.Last().sold.size(), c.mode == 0 ? 0u : 1u);
  }
}

TEST(StoreHeartbeat, SalesBeforeTheFirstAnswerAreHeldThenSent) {
  Rig r;
  int calls = 0;
  r.env.reply = [&](const protocol::StoreHeartbeat&) -> Result<protocol::StoreReply> {
    if (++calls <= 2) return std::unexpected(Error("no server"));
    return Answer();
  };
  r.Show(tooltips::State::kOwnOpen, kRedSold, "Cheap pots");
  r.Run(2);
  ASSERT_EQ(r.watch.LiveStore().Pending(), 1);
  while (calls < 3) ASSERT_GT(UntilBeat(r), 0);
  for (const auto& hb : r.env.sent) EXPECT_TRUE(hb.sold.empty()) << "no answer yet: the sale is held";
  EXPECT_EQ(UntilBeat(r), 5) << "the first answer lets the held sale go at once";
  ASSERT_EQ(r.Last().sold.size(), 1u);
  EXPECT_EQ(r.Last().sold[0].slot, 0);
  EXPECT_EQ(r.Last().sold[0].id, 0) << "mode 1: slot and quantity only";
}

TEST(StoreHeartbeat, TheUnseenStoreIsAPhantomOnlyWhereTheMarketAllows) {
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    Rig r;
    r.env.reply = [&](const protocol::StoreHeartbeat&) {
      protocol::StoreReply a;
      a.phantomOk = allowed;
      return Result<protocol::StoreReply>(a);
    };
    OpenSettled(r);
    r.sight.shown = false;
    r.look.covers = {r.Over()};
    r.Run(66);  // 60 s hidden, and at most 5 s more for the heartbeat gap
    EXPECT_EQ(r.Last().phantom, allowed);
    EXPECT_EQ(r.watch.View(r.now, false, "client", 0).status, allowed ? "phantom" : "open");
    r.sight.shown = true;
    const int took = UntilBeat(r);
    EXPECT_TRUE(took > 0 && took <= 5) << took;
    EXPECT_FALSE(r.Last().phantom) << "seen again, it says so at once";
  }
}

TEST(StoreHeartbeat, TakenCharacterAndUnknownMapSendNothing) {
  struct Case {
    std::string name;
    std::function<void(Rig&)> set;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"taken", [](Rig& r) { r.env.tracking = "taken"; },
       "this character is linked to another Brannockdale account"},
      {"no map", [](Rig& r) { r.env.mapID = ""; }, "waiting for the character name and the map"},
      {"placeholder map", [](Rig& r) { r.env.mapID = "unknown"; }, "waiting for the character name and the map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    c.set(r);
    OpenSettled(r);
    EXPECT_EQ(r.Sent(), 0);
    EXPECT_EQ(r.watch.Snapshot(r.now, false).error, c.shown);
  }
}

TEST(StoreHeartbeat, APlaceholderPlaceMapFallsBackToTheStatusMap) {
  Rig r;
  r.watch.SetPlace({"unknown", 0.5, 0.5});
  OpenSettled(r);
  ASSERT_GT(r.Sent(), 0);
  EXPECT_EQ(r.Last().mapId, "100000000");
  EXPECT_EQ(r.Last().posX, 0.5);
}

TEST(StoreHeartbeat, AChangeOfChannelSendsOne) {
  Rig r;
  r.env.channel = 3;
  OpenSettled(r);
  const std::size_t n = r.env.sentAt.size();
  r.Run(6);
  EXPECT_EQ(r.env.sentAt.size(), n);
  r.env.channel = 4;
  r.Run(1);
  ASSERT_EQ(r.env.sentAt.size(), n + 1);
  EXPECT_EQ(r.Last().channel, 4);
}

TEST(ShortErr, Texts) {
  const std::string longPlain(70, 'x');
  std::string multi(59, 'a');
  multi += "ééé";  // é is two bytes: byte 60 falls inside the first
  const struct {
    std::string in, want;
  } cases[] = {
      {"POST /api/market/heartbeat: 400 bad request: no such map", "no such map"},
      {"POST /api/market/heartbeat: 502  market: down for maintenance ", "down for maintenance"},
      {"dial tcp 10.0.0.1:443: connect: connection refused", "connection refused"},
      {"no server", "no server"},
      {longPlain, std::string(60, 'x') + "…"},
      {multi, std::string(59, 'a') + "…"},
      {std::string(60, 'y'), std::string(60, 'y')},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortErr(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace bd::shop
