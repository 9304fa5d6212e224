// Store earnings from the meso box and the sales totals, and the web view's
// status words.
#include <gtest/gtest.h>

#include "base/wire.h"
#include "shop/watcher.h"
#include "shop/watcher_test_support.h"

namespace bd::shop {
namespace {

using namespace testing;
using std::chrono::seconds;

TEST(StoreEarned, OnlyReadingsHeldThreeSecondsCountAndOnlyRisesAdd) {
  struct Case {
    std::string name;
    std::vector<std::pair<int, int64_t>> reads;  // second, reading
    bool known;
    int64_t total;
  };
  // In the drop case 1000 is the base at second 3, 1500 adds 500 at second 7, 200 becomes the base
  // at second 11 and 700 adds another 500 at second 15. In the flickering case each switch between
  // 1500 and 1600 restarts the hold, so the base stays 1000 and the total 0.
  const std::vector<Case> cases = {
      {"a first reading held 3 s is the base", {{0, 1000}, {1, 1000}, {2, 1000}, {3, 1000}}, true, 0},
      {"2 s are not enough", {{0, 1000}, {1, 1000}, {2, 1000}}, false, 0},
      {"a rise held 3 s adds", {{0, 1000}, {3, 1000}, {4, 1500}, {7, 1500}}, true, 500},
      {"a drop adds nothing, a rise after it adds",
       {{0, 1000}, {3, 1000}, {4, 1500}, {7, 1500}, {8, 200}, {11, 200}, {12, 700}, {15, 700}}, true, 1000},
      {"a flickering reading is never taken",
       {{0, 1000}, {3, 1000}, {4, 1500}, {5, 1600}, {6, 1500}, {7, 1600}, {8, 1500}, {9, 1600}}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreEarned e;
    for (auto [s, v] : c.reads) e.Feed(v, At(s));
    EXPECT_EQ(e.known, c.known);
    EXPECT_EQ(e.total, c.total);
  }
}

// Starts with an open store whose box has shown 1000 for 5 s, longer than the 3 s hold, so 1000 is
// already the accepted base when a test changes the amount.
struct MoneyRig : Rig {
  MoneyRig() {
    sight.meso = 1000;
    Show(tooltips::State::kOwnOpen, kPots, "Cheap pots");
    Run(5);
  }
};

TEST(StoreEarnings, ACoveredMesoBoxIsNotRead) {
  MoneyRig r;
  ASSERT_EQ(r.watch.Earnings().last, 1000);
  const int reads = r.sight.mesoReads;
  r.look.covers = {r.sight.window->MesoBoxArea()};
  r.sight.meso = 5000;
  // The hash must change along with the amount: the watcher re-reads the box only for a new hash
  // and would otherwise keep feeding the cached 1000 once the box is uncovered.
  ++r.sight.mesoHash;
  r.Run(5);
  EXPECT_EQ(r.sight.mesoReads, reads);
  EXPECT_EQ(r.watch.Earnings().last, 1000);
  r.look.covers.clear();
  // This goes through the other half of the cover check: no cover rectangle is set, but the
  // tooltip box worked out from a dot 20 above the meso box reaches down over it.
  r.sight.dots = {{r.sight.window->MesoBoxArea().x0 + 5, r.sight.window->MesoBoxArea().y0 - 20}};
  r.Run(5);
  EXPECT_EQ(r.sight.mesoReads, reads) << "a tooltip over the box hides it too";
  r.sight.dots.clear();
  r.Run(5);
  EXPECT_EQ(r.sight.mesoReads, reads + 1) << "an unchanged box is read once";
  // One read is enough for the hold, because the cached 5000 is fed again on each tick. The rise
  // from the base is 5000 - 1000 = 4000.
  EXPECT_EQ(r.watch.Earnings().total, 4000);
}

TEST(StoreEarnings, ALowerSalesTotalIsIgnoredAndADifferenceLoggedOnce) {
  MoneyRig r;
  r.sight.soldOpen = true;
  r.sight.sold = tooltips::SoldTotals{10000, 9500};
  // Unlike the meso box, the sold totals need no hold, so one second is enough to take them.
  r.Run(1);
  ASSERT_TRUE(r.watch.Earnings().hasTotals);
  r.sight.sold = tooltips::SoldTotals{8000, 7600};
  // The new hash forces a second read; without it the lower total would never reach the check that
  // rejects it.
  ++r.sight.soldHash;
  r.Run(1);
  EXPECT_EQ(r.watch.Earnings().sales, 10000) << "the game's total never falls";
  // The lower reading is refused as a whole, so received stays 9500 too. The meso box has not
  // risen, which leaves 9500 as the larger figure.
  EXPECT_EQ(r.watch.Earnings().Earned(), 9500);
  // Long enough for several heartbeats, each of which compares the same pair of totals again.
  r.Run(40);
  const std::string diff = "store: the game's Total Sales 10000, the sales known 0 (+10000)";
  EXPECT_EQ(std::count(r.env.logs.begin(), r.env.logs.end(), diff), 1) << "once per pair, not per heartbeat";
  ASSERT_GT(r.Sent(), 0);
  EXPECT_EQ(r.Last().sales, 10000);
  EXPECT_EQ(r.Last().earned, 9500);
}

TEST(StoreView, StatusWords) {
  struct Case {
    std::string name;
    std::function<void(Rig&)> set;
    std::string status;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"off", [](Rig& r) { r.watch.SetOn(false); }, "off", ""},
      {"nothing seen", [](Rig& r) { r.sight.shown = false; r.Run(2); }, "none", ""},
      {"a setup window", [](Rig& r) { r.Show(tooltips::State::kOwnSetup, kPots); r.Run(2); }, "setup", ""},
      {"just missed: gone at once",
       [](Rig& r) {
         // Nothing covers the store when it vanishes, so it counts as gone within a second. The
         // cases below set a cover over it, which makes it merely unseen.
         r.Show(tooltips::State::kOwnOpen, kPots);
         r.Run(3);
         r.sight.shown = false;
         r.Run(1);
       },
       "gone", ""},
      {"unseen with phantoms allowed",
       [](Rig& r) {
         // Phantoms are allowed by the market's answer, so the store has to stay open long enough
         // for a heartbeat to be answered before it is hidden.
         r.env.reply = [](const protocol::StoreHeartbeat&) {
           protocol::StoreReply a;
           a.phantomOk = true;
           return Result<protocol::StoreReply>(a);
         };
         r.Show(tooltips::State::kOwnOpen, kPots);
         r.Run(3);
         r.sight.shown = false;
         r.look.covers = {r.Over()};
         r.Run(70);
       },
       "phantom", ""},
      {"unseen with an error is open with the error",
       [](Rig& r) {
         int calls = 0;
         // The counter is captured by copy in a mutable lambda, so it lives inside the stored
         // callback rather than referring to a local of this setup function. The first answer
         // allows phantoms and every later one fails, which leaves both the permission and an
         // error in place.
         r.env.reply = [calls](const protocol::StoreHeartbeat&) mutable -> Result<protocol::StoreReply> {
           if (++calls > 1) return std::unexpected(Error("no server"));
           protocol::StoreReply a;
           a.phantomOk = true;
           return a;
         };
         r.Show(tooltips::State::kOwnOpen, kPots);
         r.Run(3);
         r.sight.shown = false;
         r.look.covers = {r.Over()};
         r.Run(70);
       },
       "open", "market: no server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps permissions, errors and sightings from leaking into the next
    // one.
    Rig r;
    c.set(r);
    const protocol::LiveStore v = r.watch.View(r.now, false, "client", 7);
    EXPECT_EQ(v.status, c.status);
    EXPECT_EQ(v.error, c.error);
    EXPECT_EQ(v.capturer, "client");
    EXPECT_EQ(v.acked, 7);
  }
}

TEST(StoreView, AnUnknownMapIsNeverSent) {
  Rig r;
  r.env.mapID = "";
  r.Show(tooltips::State::kOwnOpen, kPots);
  r.Run(3);
  const protocol::LiveStore v = r.watch.View(r.now, false, "client", 0);
  EXPECT_EQ(r.watch.Snapshot(r.now, false).mapID, "unknown");
  // The marshalled text is searched because the field has to be absent altogether, not sent as an
  // empty string or as the snapshot's placeholder.
  EXPECT_EQ(wire::Marshal(v).find("mapId"), std::string::npos);
  r.env.mapID = "100000000";
  // No tick runs in between: the view picks up the new map at the moment it is asked for.
  EXPECT_EQ(r.watch.View(r.now, false, "client", 0).mapId, "100000000");
}

TEST(StoreView, TheSnapshotPublishesThePlaceAndFillsTheStoreData) {
  Rig r;
  r.env.channel = 6;
  r.sight.place = MapPlace{0.3, 0.7};
  r.Show(tooltips::State::kOwnOpen, kPots);
  r.Run(3);
  EXPECT_EQ(r.watch.PlaceSeen(), std::nullopt) << "published by a snapshot only";
  // The order matters here: taking the snapshot is what publishes the place, so PlaceSeen is
  // checked once before this line and once after it.
  const StoreData d = r.watch.Snapshot(r.now, false).Data();
  EXPECT_EQ(r.watch.PlaceSeen(), (MapPlace{0.3, 0.7}));
  EXPECT_TRUE(d.storeMode);
  EXPECT_TRUE(d.storeOpen);
  EXPECT_EQ(d.rows.size(), 3u);
  EXPECT_EQ(d.channel, 6);
  EXPECT_EQ(d.place, "100000000");
}

}  // namespace
}  // namespace bd::shop
