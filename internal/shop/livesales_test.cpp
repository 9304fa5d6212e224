// The sales queue and the heartbeats the live store builds for the market.
#include <gtest/gtest.h>

#include "shop/live.h"
#include "shop/live_test_support.h"

namespace bd::shop {
namespace {

using namespace testing;

const tooltips::Tooltip kPushedGloves = Tip("Work Gloves", {{"DEX", 5, 2, 3}}, {{"Slots", "5"}});

// A store with a sold Red Potion (sale 1001, seen at At(4)), pushed Work
// Gloves and an Elixir.
Live ShopWithSale() {
  Live l;
  // Ids count up from 1001, so the tests can name them.
  CountIds(l);
  const std::vector<tooltips::Item> rows = {R(0, "Red Potion", 1, 50), R(1, "Work Gloves", 1, 12000),
                                            R(2, "Elixir", 1, 900)};
  ObserveTimes(l, Read(tooltips::State::kOwnOpen, rows, {}, 0, "Cheap gloves"), 2);
  // The gloves have to be highlighted with their tooltip and then pushed, or the heartbeat would
  // carry them without type, stats and extra.
  l.Observe(Read(tooltips::State::kOwnOpen,
                 {R(0, "Red Potion", 1, 50), R(1, "Work Gloves", 1, 12000, "h"), R(2, "Elixir", 1, 900)}),
            &kPushedGloves, At(2));
  l.Push();
  // The potion's row shows the sold flag in two reads, At(3) and At(4), and the sale bears the
  // time of the second.
  ObserveTimes(l,
               Read(tooltips::State::kOwnOpen,
                    {R(0, "Red Potion", 1, 50, "s"), R(1, "Work Gloves", 1, 12000), R(2, "Elixir", 1, 900)}),
               2, 3);
  return l;
}

// The sold potion is missing, as heartbeats list unsold items. The Elixir has no tooltip, so it
// goes without stats and extra and with an empty type.
constexpr const char* kBeatItems =
    R"("items":[{"slot":1,"itemId":"","name":"Work Gloves","type":"equip",)"
    R"("stats":{"props":{"Slots":"5"},"stats":{"DEX":{"base":2,"bonus":3}},"upgrades":{"plus":0}},)"
    R"("price":12000,"qty":1,"bundle":1,"extra":[["DEX",3]]},)"
    R"({"slot":2,"itemId":"","name":"Elixir","type":"","price":900,"qty":1,"bundle":1}])";
// There is no anonymous key because a false flag is left out of the JSON.
constexpr const char* kBeatHead = R"({"character":"Tamsin","mapId":"910000001","title":"Cheap gloves","state":"open","restarted":true,)";

TEST(Heartbeat, GoldenBodiesByMode) {
  struct Case {
    int mode;
    std::string body;
    int pendingAfter;
  };
  // Mode 0 leaves the sale unmentioned and queued, mode 1 sends slot and quantity and takes it off
  // the queue, and mode 2 sends it with id, time and item but keeps it queued.
  const Case cases[] = {
      {0, std::string(kBeatHead) + kBeatItems + "}", 1},
      {1, std::string(kBeatHead) + kBeatItems + R"(,"sold":[{"slot":0,"qty":1}]})", 0},
      {2,
       std::string(kBeatHead) + kBeatItems +
           R"(,"sold":[{"slot":0,"qty":1,"id":1001,"seenAt":1772716033000,)"
           R"("item":{"slot":0,"itemId":"","name":"Red Potion","type":"","price":50,"qty":1,"bundle":1}}]})",
       1},
  };
  for (const Case& c : cases) {
    // Mode 1 empties the queue, so each case starts with its own store.
    Live l = ShopWithSale();
    ASSERT_EQ(l.Pending(), 1);
    EXPECT_EQ(wire::Marshal(l.HeartbeatFor("Tamsin", "910000001", false, true, c.mode)), c.body) << c.mode;
    EXPECT_EQ(l.Pending(), c.pendingAfter) << c.mode;
  }
}

TEST(Heartbeat, StateAndAnEmptyStore) {
  Live l;
  // A store not yet observed still sends items as [], while the empty title and the false
  // restarted are left out.
  EXPECT_EQ(wire::Marshal(l.HeartbeatFor("Tamsin", "1", true, false, 2)),
            R"({"character":"Tamsin","mapId":"1","anonymous":true,"state":"closed","items":[]})");
  // A store in setup has items too, but its state is not kOwnOpen, so it is told as closed.
  ObserveTimes(l, Read(tooltips::State::kOwnSetup, {R(0, "Elixir", 1, 900)}), 2);
  EXPECT_EQ(l.HeartbeatFor("Tamsin", "1", false, false, 0).state, "closed") << "a store in setup";
}

TEST(Heartbeat, AMode1HeartbeatThatFailsSendsTheSameSalesAgain) {
  Live l = ShopWithSale();
  const protocol::StoreHeartbeat lost = l.HeartbeatFor("Tamsin", "910000001", false, false, 1);
  ASSERT_EQ(lost.sold.size(), 1u);
  EXPECT_EQ(l.Pending(), 0);
  ASSERT_EQ(l.InFlight().size(), 1u) << "kept aside for the kept store and a resend";
  // Unsend finds the sale set aside by slot 0 and quantity 1. Had it built a new one, the id would
  // be 1002.
  l.Unsend(lost);
  ASSERT_EQ(l.Pending(), 1);
  EXPECT_EQ(l.Sales()[0].id, 1001) << "the sale keeps its id";
  EXPECT_EQ(l.Sales()[0].seenAt, 1772716033000);
  EXPECT_TRUE(l.Sales()[0].whole);
  // Sent again and delivered: gone for good.
  const protocol::StoreHeartbeat again = l.HeartbeatFor("Tamsin", "910000001", false, false, 1);
  // The two are equal because the mode 1 form holds neither id nor time.
  EXPECT_EQ(again.sold, lost.sold);
  l.Delivered();
  EXPECT_TRUE(l.InFlight().empty());
  EXPECT_EQ(l.Pending(), 0);
}

TEST(Heartbeat, Mode2SendsTheTwentyOldestUntilTaken) {
  Live l;
  CountIds(l);
  protocol::StoreHeartbeat back;
  // Nothing is in flight, so Unsend hands each of these to SaleOf, which draws the ids 1001 to
  // 1025 in order.
  for (int i = 0; i < 25; ++i) back.sold.push_back({i, 1, 0, 0, false, std::nullopt});
  l.Unsend(back);  // sales not kept aside are made anew, with fresh ids
  ASSERT_EQ(l.Pending(), 25);
  const protocol::StoreHeartbeat hb = l.HeartbeatFor("Tamsin", "1", false, false, 2);
  ASSERT_EQ(hb.sold.size(), 20u);
  EXPECT_EQ(hb.sold.front().id, 1001);
  // Twenty sales from 1001 on end at 1020; the other five wait behind them.
  EXPECT_EQ(hb.sold.back().id, 1020);
  EXPECT_EQ(l.Pending(), 25);
  EXPECT_EQ(l.Taken({}), 0);
  EXPECT_EQ(l.Taken({5, 6, 7}), 0) << "ids not queued remove nothing";
  std::vector<int64_t> ids;
  for (const protocol::StoreSale& s : hb.sold) ids.push_back(s.id);
  EXPECT_EQ(l.Taken(ids), 20);
  EXPECT_EQ(l.Pending(), 5);
  EXPECT_EQ(l.HeartbeatFor("Tamsin", "1", false, false, 2).sold.front().id, 1021);
  // An id-bearing sale in a failed heartbeat never left the queue.
  l.Unsend(hb);
  // If Unsend did not skip sales with ids, the 20 already taken would come back and make 25.
  EXPECT_EQ(l.Pending(), 5);
}

TEST(Heartbeat, StaleSalesAreDropped) {
  Live l;
  CountIds(l);
  protocol::StoreHeartbeat back;
  const int64_t now = UnixMillis(At(0));
  const int64_t twelveHours = 12 * 3600 * 1000;
  // One millisecond past the limit, exactly on it, and no time at all: just the first is dropped.
  back.sold = {{1, 1, 0, now - twelveHours - 1, false, std::nullopt},
               {2, 1, 0, now - twelveHours, false, std::nullopt},
               {3, 1, 0, 0, false, std::nullopt}};
  l.Unsend(back);
  EXPECT_EQ(l.DropStale(At(0)), 1);
  ASSERT_EQ(l.Pending(), 2);
  EXPECT_EQ(l.Sales()[0].slot, 2);
  EXPECT_EQ(l.Sales()[1].slot, 3) << "a sale without a time is never too old";
}

TEST(Heartbeat, PushAndUnpush) {
  Live l = ShopWithSale();
  // Stands for a failed push: the tooltip stays, so the next Push offers slot 1 again. The Elixir
  // has no tooltip and does not count as unpushed.
  l.Unpush({1});
  EXPECT_FALSE(l.Items()[1]->pushed);
  EXPECT_EQ(l.Unpushed().size(), 1u);
  const int64_t v = l.Version();
  EXPECT_EQ(l.Push(), std::vector<int64_t>{1});
  EXPECT_EQ(l.Version(), v + 1);
  // Nothing is left to mark, so the version must not move.
  EXPECT_EQ(l.Push(), std::vector<int64_t>{});
  EXPECT_EQ(l.Version(), v + 1);
}

TEST(Heartbeat, RecoveringSoldItems) {
  Live l = ShopWithSale();
  // The queued sale covers the sold potion: nothing to recover.
  EXPECT_EQ(l.RecoverSold("Tamsin"), 0);
  EXPECT_EQ(l.RecoverSold("Tamsin"), 0);
  // A second store is needed, since l has used up its one recovery.
  Live fresh = ShopWithSale();
  // The sale leaves the queue, but the potion is still marked sold, which is what RecoverSold
  // looks for.
  ASSERT_EQ(fresh.Taken({1001}), 1);
  EXPECT_EQ(fresh.RecoverSold("Tamsin"), 1);
  ASSERT_EQ(fresh.Pending(), 1);
  const Sale& s = fresh.Sales()[0];
  EXPECT_EQ(s.id, 5077796573851455331) << "FNV-1a of the character, slot, row name, price and bundle";
  EXPECT_TRUE(s.recovered);
  EXPECT_TRUE(s.whole);
  // Taken from the item's soldAt, At(4), and not from the time of the recovery.
  EXPECT_EQ(s.seenAt, 1772716033000);
  EXPECT_EQ(fresh.RecoverSold("Tamsin"), 0) << "it runs once";
  EXPECT_EQ(RecoveredID("Tamsin", *fresh.Items()[0]), s.id) << "the same at every restart";
}

TEST(Heartbeat, KnownSales) {
  Live l;
  SavedItem arrows;
  // 250 arrows at 1000 per 100 make 1000 * 250 / 100 = 2500.
  arrows.slot = 0, arrows.name = "Arrow", arrows.price = 1000, arrows.bundle = 100, arrows.qty = 250, arrows.sold = true;
  SavedItem hat;
  // Bundle 0 and quantity 0 both count as 1, which gives 700.
  hat.slot = 1, hat.name = "Hat", hat.price = 700, hat.bundle = 0, hat.qty = 0, hat.sold = true;
  // The last argument is partMesos, which goes into the sum as it is.
  l.ResumeSaved("", {arrows, hat}, {}, {}, 0, {}, 33);
  EXPECT_EQ(l.KnownSales(), 2500 + 700 + 33);
}

}  // namespace
}  // namespace bd::shop

namespace bd::shop {
namespace {

// Numbers from a damaged kept file or a misread price cannot overflow the sums.
TEST(Heartbeat, KnownSalesStayWithin64Bits) {
  Live l;
  SavedItem crown;
  // Three times INT64_MAX is clamped in ShareOf. Adding partMesos then passes the range again, and
  // KnownSales clamps the sum.
  crown.slot = 0, crown.name = "Crown", crown.price = INT64_MAX, crown.bundle = 1, crown.qty = 3, crown.sold = true;
  l.ResumeSaved("", {crown}, {}, {}, 0, {}, INT64_MAX);
  EXPECT_EQ(l.KnownSales(), INT64_MAX);
  // INT64_MAX * 4 / 2 is twice what fits, so the result is cut to the top of the range.
  EXPECT_EQ(ShareOf(INT64_MAX, 4, 2), INT64_MAX);
  // A per of 0 counts as 1, so this is 1000 * 250 / 1 and no division by zero.
  EXPECT_EQ(ShareOf(1000, 250, 0), 250000);
}

}  // namespace
}  // namespace bd::shop
