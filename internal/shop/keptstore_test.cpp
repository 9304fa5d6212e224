// The kept store: the file's form, its keeper, the take-up after a restart,
// the looks that confirm or replace it, and a crash between a heartbeat and
// its answer.
#include "shop/keptstore.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "shop/watcher_test_support.h"
#include "testkit/filemode.h"
#include "testkit/tempdir.h"
#include "testkit/zone.h"

namespace bd::shop {
namespace {

using namespace testing;
using std::chrono::hours;
using std::chrono::seconds;


// placeMap and place stay unset here, so Golden also shows that their keys are left out. The odd
// nanoseconds make a time cut to seconds or milliseconds fail the comparison.
KeptStore Sample() {
  KeptStore k;
  k.character = "Brannock";
  k.mapID = "910000001";
  k.channel = 3;
  k.saved.title = "Cheap pots";
  SavedItem it;
  it.slot = 0;
  it.name = "Red Potion";
  it.price = 50;
  it.qty = 1;
  it.bundle = 1;
  it.row = "Red Potion";
  it.sold = true;
  it.soldAt = 1772716029000;
  k.saved.items = {it};
  // Given out of order on purpose of the check: Golden expects "blue potion" before "elixir",
  // sorted by key.
  k.saved.blocked = {{"elixir|1|900", 1}, {"blue potion|1|120", 2}};
  k.saved.slotTop = 2;
  k.saved.sales = {{0, 1, 5001, 1772716029000, false, std::nullopt}};
  k.area = {200, 150, 700, 600};
  k.at = kT0 + std::chrono::nanoseconds(123456789);
  return k;
}

TEST(KeptFile, Golden) {
  testkit::ScopedZone zone("UTC-2");  // two hours east of Greenwich
  // Compared byte for byte, so key order counts too. The sale time 1772716029000 is 13:07:09 UTC,
  // the same second as the 15:07:09+02:00 in "at".
  const std::string want =
      R"({"character":"Brannock","mapId":"910000001","channel":3,"title":"Cheap pots",)"
      R"("items":[{"slot":0,"itemId":"","name":"Red Potion","type":"","price":50,"qty":1,"bundle":1,)"
      R"("row":"Red Potion","sold":true,"soldAt":1772716029000}],)"
      R"("blocked":{"blue potion|1|120":2,"elixir|1|900":1},"slotTop":2,)"
      R"("sales":[{"slot":0,"qty":1,"id":5001,"seenAt":1772716029000}],)"
      R"("area":[200,150,700,600],"at":"2026-03-05T15:07:09.123456789+02:00"})";
  EXPECT_EQ(EncodeKept(Sample()), want);
  Result<KeptStore> back = DecodeKept(want);
  ASSERT_TRUE(back) << back.error().Message();
  // The defaulted comparison covers every field of KeptStore, so a field that is written but not
  // read back fails here.
  EXPECT_EQ(*back, Sample());

  // The optional keys have fixed positions as well: placeMap between mapId and channel, place
  // between the sales and the area.
  KeptStore placed = Sample();
  placed.placeMap = "910000002";
  placed.place = std::array<double, 2>{0.25, 0.5};
  const std::string text = EncodeKept(placed);
  EXPECT_NE(text.find(R"("mapId":"910000001","placeMap":"910000002","channel":3,"title")"), std::string::npos);
  EXPECT_NE(text.find(R"("slotTop":2,"sales":[{"slot":0,"qty":1,"id":5001,"seenAt":1772716029000}],"place":[0.25,0.5],"area")"),
            std::string::npos);
}

TEST(KeptFile, BadRecordsAreRefusedWithAReason) {
  const struct {
    std::string text, error;
  } cases[] = {
      {"[1]", "kept store: not an object"},
      {R"({"character":7})", "kept store: character is not a text"},
      {R"({"area":[1,2,3]})", "kept store: area is not four numbers"},
      {R"({"at":"yesterday"})", "kept store: at: "},
      // Times the clock can hold, yet no kept store's: ages made from them
      // overflowed.
      {R"({"at":"1677-09-22T00:00:00Z"})", "kept store: at: 1677-09-22T00:00:00Z is no plausible time"},
      {R"({"at":"2262-04-11T00:00:00Z"})", "kept store: at: 2262-04-11T00:00:00Z is no plausible time"},
      {R"({"items":{}})", "saved store: "},
  };
  // Only the start of each message is compared, since some of them end in the wording of the
  // parser that failed.
  for (const auto& c : cases) {
    Result<KeptStore> k = DecodeKept(c.text);
    ASSERT_FALSE(k) << c.text;
    EXPECT_TRUE(k.error().Message().starts_with(c.error)) << k.error().Message();
  }
}

// Places and areas are bounded as they are read: a place is a share of the
// map's picture, an area frame pixels, and sale times plausible ones.
TEST(KeptFile, PlacesAreasAndSaleTimesAreBoundedAsRead) {
  // Out-of-range numbers are pulled to the nearest bound and the record is still accepted, unlike
  // an implausible "at", which fails the whole decode.
  Result<KeptStore> k = DecodeKept(
      R"({"place":[1e300,-5],"area":[-9223372036854775808,0,9223372036854775807,10],)"
      R"("sales":[{"slot":0,"qty":1,"seenAt":-9223372036854775808},{"slot":1,"qty":1,"seenAt":9223372036854775807}],"items":[]})");
  ASSERT_TRUE(k) << k.error().Message();
  // 1e300 is held to 1 and -5 to 0.
  EXPECT_EQ(k->place, (std::array<double, 2>{1, 0}));
  // The two extremes become -1048576 and 1048576; 0 and 10 lie within the bounds and pass
  // unchanged.
  EXPECT_EQ(k->area, (std::array<int64_t, 4>{-(1 << 20), 0, 1 << 20, 10}));
  ASSERT_EQ(k->saved.sales.size(), 2u);
  // Sale times are bounded at both ends, the lowest being 0 and not a negative time.
  EXPECT_EQ(k->saved.sales[0].seenAt, 0);
  EXPECT_EQ(k->saved.sales[1].seenAt, kLastPlausibleUnixMs);
}

// Both limits are inclusive, so each is tested exactly on the limit and one second beyond it.
TEST(KeptFile, FitsForTwelveHoursAndAMinuteAhead) {
  const WallTime now = kT0 + std::chrono::hours(100);
  const struct {
    const char* what;
    WallTime at;
    bool want;
  } cases[] = {
      {"kept now", now, true},
      {"12 hours ago", now - hours(12), true},
      {"a second longer ago", now - hours(12) - seconds(1), false},
      {"a minute ahead", now + seconds(60), true},
      {"further ahead", now + seconds(61), false},
      {"never", WallTime{}, false},
  };
  for (const auto& c : cases) {
    KeptStore k = Sample();
    k.at = c.at;
    EXPECT_EQ(KeptFits(k, now), c.want) << c.what;
  }
  KeptStore none = Sample();
  none.character.clear();
  // Read at the record's own time, its age is zero, so only the missing character can be the
  // reason for the refusal.
  EXPECT_FALSE(KeptFits(none, Sample().at)) << "no character";
}

TEST(FileKeeper, WritesPrivatelyReadsBackAndClears) {
  testkit::TempDir dir;
  std::vector<std::string> logs;
  // Only the folder of this path is used; client.json itself is never created in the test.
  auto keeper = KeeperBeside(dir.path / "client.json", [&](std::string_view l) { logs.emplace_back(l); });
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->Load(), std::nullopt) << "a missing file is no store";
  EXPECT_TRUE(logs.empty()) << "and no word about it";
  keeper->Save(Sample());
  const auto path = dir.path / "store-kept.json";
  EXPECT_TRUE(testkit::HasMode(path, 0600));
  EXPECT_EQ(keeper->Load(), Sample());
  keeper->Clear();
  EXPECT_FALSE(std::filesystem::exists(path));
  // The second Clear finds no file. The log must still be empty after it, which also covers the
  // Save, Load and first Clear before.
  keeper->Clear();
  EXPECT_TRUE(logs.empty()) << "clearing a missing file is fine";

  // The file reads well but its text does not parse, so this reaches the decoding branch of Load
  // and not the reading one.
  ASSERT_TRUE(WriteFileAtomic(path, "{not json", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write));
  EXPECT_EQ(keeper->Load(), std::nullopt);
  // Nothing was logged up to here, so the single line belongs to the bad text.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_TRUE(logs[0].starts_with("the kept store does not read: ")) << logs[0];
  EXPECT_EQ(KeeperBeside("", [](std::string_view) {}), nullptr) << "no configuration path, no keeper";
}

// A store kept by a rig's open store, for take-up tests.
KeptStore KeptOpen(WallTime at) {
  KeptStore k;
  k.character = "Brannock";
  k.mapID = "100000000";
  // Built from the same kPots rows that the rig shows, so a look at kPots matches the record row
  // by row.
  for (const tooltips::Item& row : kPots) {
    SavedItem it;
    it.slot = row.row;
    it.name = row.name;
    it.row = row.name;
    it.price = row.price;
    it.bundle = row.bundle;
    it.qty = 1;
    k.saved.items.push_back(it);
  }
  k.saved.slotTop = 3;
  k.area = {700, 600, 200, 150};  // corners in either order
  k.at = at;
  return k;
}

// Each case starts from a record that fits, 30 seconds old, and spoils or stretches one thing, so
// a refusal can have just that one cause.
TEST(TakeUp, AgeAndCompleteness) {
  const std::chrono::nanoseconds ns(1);
  const struct {
    std::string name;
    std::function<void(KeptStore&)> edit;
    bool taken;
  } cases[] = {
      {"12 h old to the nanosecond", [](KeptStore& k) { k.at = kT0 - hours(12); }, true},
      {"a nanosecond older", [&](KeptStore& k) { k.at = kT0 - hours(12) - ns; }, false},
      {"60 s ahead", [](KeptStore& k) { k.at = kT0 + seconds(60); }, true},
      {"61 s ahead", [](KeptStore& k) { k.at = kT0 + seconds(61); }, false},
      {"no character", [](KeptStore& k) { k.character.clear(); }, false},
      {"no map", [](KeptStore& k) { k.mapID.clear(); }, false},
      {"no item", [](KeptStore& k) { k.saved.items.clear(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    KeptStore k = KeptOpen(kT0 - seconds(30));
    c.edit(k);
    r.keeper.kept = k;
    // No store has been shown to the rig, so an open store after this call can come only from the
    // kept record.
    ASSERT_TRUE(r.watch.Due(r.now));
    EXPECT_EQ(r.watch.LiveStore().GetState() == tooltips::State::kOwnOpen, c.taken);
    // The clear matters because a refused record would otherwise lie there for the next start to
    // read again.
    EXPECT_EQ(r.keeper.clears, c.taken ? 0 : 1) << "a refused record is cleared";
    const StoreSnapshot s = r.watch.Snapshot(r.now, false);
    EXPECT_EQ(s.found, c.taken);
    // False in the taken cases too: the store is found, but it stays unverified until keptSeen has
    // judged a look at it.
    EXPECT_FALSE(s.mode) << "an unverified store is no store mode";
    if (c.taken) {
      EXPECT_EQ(s.character, "Brannock");
      EXPECT_EQ(s.items, 3);
      EXPECT_TRUE(s.unseen) << "it counts as unseen at once";
    }
  }
}

TEST(TakeUp, LooksConfirmOrReplaceTheKeptStore) {
  // These rows name two of the kept pots but are marked unclear, so they neither match nor differ.
  const std::vector<tooltips::Item> unclear = {R(0, "Red Potion", 1, 50, "u"), R(1, "Blue Potion", 1, 120, "u")};
  const std::vector<tooltips::Item> strange = {R(0, "Orange Mushroom Cap", 1, 7000)};
  const struct {
    std::string name;
    std::vector<std::vector<tooltips::Item>> looks;
    bool confirmed;  // after the looks: the store is the kept one, verified
    bool replaced;   // the store started over as a new one
  } cases[] = {
      {"a known row confirms at once", {kPots}, true, false},
      {"two looks without clear rows wait", {unclear, unclear}, false, false},
      {"three looks without clear rows confirm", {unclear, unclear, unclear}, true, false},
      {"one differing look then a matching one keeps it", {strange, kPots}, true, false},
      {"two differing looks in a row start anew", {strange, strange}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.keeper.kept = KeptOpen(kT0 - seconds(30));
    for (const auto& rows : c.looks) {
      r.Show(tooltips::State::kOwnOpen, rows);
      // One step after each Show gives one look per entry, which the counts in the cases rely on.
      r.Run(1);
    }
    // Store mode is on both for a confirmed store and for one started anew, so the log line and
    // the number of clears below tell the two apart.
    EXPECT_EQ(r.watch.Mode(r.now, false), c.confirmed);
    const bool replaced = std::find(r.env.infos.begin(), r.env.infos.end(),
                                    "store: the store shown is not the one kept before the restart: it starts as a "
                                    "new store") != r.env.infos.end();
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_EQ(r.keeper.clears, c.replaced ? 1 : 0) << "a replaced store's file is dropped";
  }
}

TEST(Keep, RewrittenEvery300SecondsWhileUnchanged) {
  Rig r;
  r.Show(tooltips::State::kOwnOpen, kPots, "Cheap pots");
  r.Run(15);
  // The first writes depend on the start-up, so the later counts are taken relative to this one.
  const int saves = r.keeper.saves;
  ASSERT_GT(saves, 0);
  // The last write falls late enough in the first 15 seconds that 290 more do not complete its
  // 300.
  r.Run(290);
  EXPECT_EQ(r.keeper.saves, saves);
  // At 620 seconds in all, the rewrites due 300 and 600 seconds after that last write have both
  // happened, and a third would need 900.
  r.Run(315);
  EXPECT_EQ(r.keeper.saves, saves + 2);
  ASSERT_TRUE(r.keeper.kept);
  EXPECT_FALSE(r.keeper.kept->place) << "no place known: no place key";
  EXPECT_EQ(r.keeper.kept->area, (std::array<int64_t, 4>{r.Over().x0, r.Over().y0, r.Over().x1, r.Over().y1}));
}

// The client stops after a mode-1 heartbeat left with a sale and before its
// answer; after the restart the same sale goes again, none is lost.
TEST(Keep, ASaleInFlightAtACrashIsSentAgain) {
  // Run against both kinds of market: one that names the sales it took by id, and one that knows
  // only slot and quantity.
  for (bool saleIds : {false, true}) {
    SCOPED_TRACE(saleIds ? "the market takes ids" : "slot and quantity");
    // Declared outside the block so that it outlives the first rig. The end of that block stands
    // for the crash: only this record and the sale's id pass to the second rig.
    std::optional<KeptStore> file;
    int64_t id = 0;
    {
      Rig before;
      before.Show(tooltips::State::kOwnOpen, kPots, "Cheap pots");
      before.Run(10);  // answered: mode 1 from now on
      // Held tasks do not run, so the heartbeat with the sale stays unanswered and the sale stays
      // in flight.
      before.hold = true;
      before.Show(tooltips::State::kOwnOpen, kRedSold, "Cheap pots");
      while (before.env.tasks.empty() || before.watch.LiveStore().InFlight().empty()) before.Run(1);
      ASSERT_EQ(before.watch.LiveStore().InFlight().size(), 1u);
      id = before.watch.LiveStore().InFlight()[0].id;
      file = before.keeper.kept;  // the task never runs: the client is gone
    }
    ASSERT_TRUE(file);
    ASSERT_EQ(file->saved.sales.size(), 1u) << "the sale in flight is kept";
    EXPECT_EQ(file->saved.sales[0].id, id);

    Rig after;
    // Well within the 12 hours, so the record is taken up.
    after.now = file->at + seconds(20);
    after.keeper.kept = file;
    // Names each id it received as taken. A sale sent without an id carries 0 and is left out.
    after.env.reply = [&](const protocol::StoreHeartbeat& hb) {
      protocol::StoreReply a;
      a.saleIds = saleIds;
      for (const auto& s : hb.sold)
        if (s.id != 0) a.taken.push_back(s.id);
      return Result<protocol::StoreReply>(a);
    };
    // The screen still shows the sold row, so the look confirms the kept store, and the sale must
    // not be counted a second time from it.
    after.Show(tooltips::State::kOwnOpen, kRedSold, "Cheap pots");
    after.Run(1);
    ASSERT_EQ(after.Sent(), 1);
    EXPECT_TRUE(after.env.sent[0].sold.empty()) << "held until the market answers";
    after.Run(10);
    // Gathered over all heartbeats, so a sale that went out twice would show as two.
    std::vector<protocol::StoreSale> carried;
    for (const auto& hb : after.env.sent) carried.insert(carried.end(), hb.sold.begin(), hb.sold.end());
    ASSERT_EQ(carried.size(), 1u) << "sent again once";
    EXPECT_EQ(carried[0].slot, 0);
    EXPECT_EQ(carried[0].qty, 1);
    // A market that takes ids gets the very id made before the crash, by which it can tell a
    // repeat from a new sale; the other gets 0.
    EXPECT_EQ(carried[0].id, saleIds ? id : 0);
    EXPECT_NE(std::find(after.env.infos.begin(), after.env.infos.end(),
                        "store: 1 sales from before the restart sent again"),
              after.env.infos.end());
    after.Run(1);
    EXPECT_EQ(after.watch.LiveStore().Pending(), 0);
    EXPECT_TRUE(after.watch.LiveStore().InFlight().empty());
    ASSERT_TRUE(after.keeper.kept);
    // If the answered sale stayed in the file, another restart would send it yet again.
    EXPECT_TRUE(after.keeper.kept->saved.sales.empty()) << "once answered, the file forgets it";
  }
}

}  // namespace
}  // namespace bd::shop
