/*
 * Checks the store's display lines, its log and its fight sensing, mostly through tables of cases
 * that pair an input with the expected result. The display functions keep no state, so each of
 * their cases stands alone. StoreTrack, ExpGain and CombatSense remember earlier calls, so their
 * tests feed sequences in which the order of the steps matters. The expected lines are the English
 * texts, compared whole with separators and thousands commas.
 */
#include "shop/livestore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bd::shop {
namespace {

using namespace std::chrono_literals;

TEST(StoreItemsLine, CountsScansOverTheEquipmentAndAppendsEarningsAndHeldSales) {
  struct Case {
    int n, sold, scanned, plain, held;
    std::optional<int64_t> earned;
    std::string want;
  };
  // 12 items with 4 plain ones leave 8 pieces of equipment, hence "5 of 8". When all 4 items are
  // plain the scan part goes, and earnings of 0 in the last case add nothing.
  const Case cases[] = {
      {12, 2, 5, 0, 0, {}, "12 items · 2 sold · 5 of 12 scanned"},
      {12, 2, 5, 4, 0, {}, "12 items · 2 sold · 5 of 8 equipment scanned"},
      {4, 1, 0, 4, 0, {}, "4 items · 1 sold"},
      {12, 3, 8, 4, 0, 1234567, "12 items · 3 sold · 8 of 8 equipment scanned · +1,234,567"},
      {12, 3, 8, 4, 2, 1234567, "12 items · 3 sold · 8 of 8 equipment scanned · +1,234,567 · 2 not verified"},
      {3, 0, 0, 0, 1, 0, "3 items · 0 sold · 0 of 3 scanned · 1 not verified"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoreItemsLine(c.n, c.sold, c.scanned, c.plain, c.held, c.earned), c.want) << c.want;
  }
}

// Sets only the five fields that choose the state. The counts stay 0 and the error stays empty
// unless a test fills them in.
StoreSnapshot Snap(bool on, bool gone, bool open, tooltips::State state, bool found = false) {
  StoreSnapshot s;
  s.on = on, s.gone = gone, s.open = open, s.state = state, s.found = found;
  return s;
}

// Several snapshots meet more than one condition on purpose, so moving a check in StoreStatus
// changes which line they get.
TEST(StoreStatus, TheFirstConditionThatHoldsNamesTheLine) {
  struct Case {
    StoreSnapshot snap;
    std::string want;
  };
  StoreSnapshot err = Snap(true, false, true, tooltips::State::kOwnOpen);
  err.error = "tracking taken";
  StoreSnapshot phantom = Snap(true, false, true, tooltips::State::kOwnOpen);
  phantom.unseen = phantom.phantomOK = true;
  StoreSnapshot kept = Snap(true, false, true, tooltips::State::kOwnOpen);
  kept.unseen = true;
  // A copy of the open store with an error, now switched off: being off has to win over both.
  StoreSnapshot offWithError = err;
  offWithError.on = false;
  StoreSnapshot goneWithError = Snap(true, true, false, tooltips::State::kOwnOpen);
  goneWithError.error = "boom";
  // The two setup cases differ only in found: without a found window the setup state does not
  // count, and the last line of StoreStatus is used.
  const Case cases[] = {
      {offWithError, "Live Store is off"},
      {goneWithError, "Store window gone · reported closed"},
      {err, "Store open · tracking taken"},
      {phantom, "Store out of sight · shown as phantom on the market"},
      {kept, "Store out of sight · kept on the market"},
      {Snap(true, false, true, tooltips::State::kOwnOpen), "Store open · listed on the market"},
      {Snap(true, false, false, tooltips::State::kOwnSetup, true), "Setting up the store · listed once it opens"},
      {Snap(true, false, false, tooltips::State::kOwnSetup, false), "No store window · open your store in the game"},
      {Snap(true, false, false, tooltips::State::kUnknown), "No store window · open your store in the game"},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreStatus(c.snap), c.want);
}

// The note and the OK flag must agree: a row still being read is the one case that is not OK. The
// item line is the same for every case, since it depends on the name and the price alone.
TEST(LiveData, HoverLinesTellScannedPlainAndUnreadRows) {
  struct Case {
    bool scanned, noScan;
    std::string extra;
    bool ok;
    std::string note;
  };
  const Case cases[] = {
      {false, true, "", true, "No equipment · nothing to scan"},
      {true, false, "STR +3", true, "Scanned · STR +3"},
      {true, false, "", true, "Scanned · no bonus stats"},
      {false, false, "", false, "Reading the description…"},
  };
  for (const Case& c : cases) {
    StoreSnapshot s = Snap(true, false, true, tooltips::State::kOwnOpen);
    s.hovered = true;
    s.hover = {.slot = 1, .name = "Maple Kandayo", .price = 1500000, .scanned = c.scanned, .noScan = c.noScan,
               .extra = c.extra};
    const StoreData d = LiveData(s);
    EXPECT_EQ(d.hover, "Maple Kandayo · 1,500,000 mesos");
    EXPECT_EQ(d.hoverOK, c.ok) << c.note;
    EXPECT_EQ(d.hoverNote, c.note);
    EXPECT_TRUE(d.items.empty()) << "no items, no items line";
  }
}

// Collects the log lines. The callback points back to this object, so it has to outlive the
// tracker that holds the callback. Each line is copied into a string, because the view passed in
// need not last beyond the call.
struct Lines {
  std::vector<std::string> got;
  StoreTrack::Log Log() {
    return [this](std::string_view l) { got.emplace_back(l); };
  }
};

TEST(StoreTrack, LogsStateChangesButNotAStartWithTheStoreOff) {
  Lines l;
  StoreTrack t(l.Log());
  // Logs nothing but is still remembered, which is why the first expected line starts from "off".
  t.Track(Snap(false, false, false, tooltips::State::kUnknown));
  EXPECT_TRUE(l.got.empty());
  StoreSnapshot open = Snap(true, false, true, tooltips::State::kOwnOpen);
  open.items = 3, open.sold = 1, open.scanned = 2, open.unpushed = 1;
  t.Track(open);
  // The same snapshot again must add no line.
  t.Track(open);
  open.error = "no server";
  t.Track(open);
  open.error.clear();
  t.Track(open);
  // This snapshot comes fresh from Snap with no items, so the last log line shows zeros and not
  // the counts of the open store.
  t.Track(Snap(true, true, false, tooltips::State::kOwnOpen));
  EXPECT_THAT(l.got, ::testing::ElementsAre("store off → open (3 items, 1 sold, 2 scanned, 1 waiting for Push)",
                                            "store not listed: no server", "store listed again",
                                            "store open → gone (reported closed) (0 items, 0 sold, 0 scanned, 0 waiting for Push)"));
}

TEST(StoreTrack, AHoldIsLoggedOnceAndItsEndOnlyAfterFiveSeconds) {
  // One case on each side of the limit: 4 seconds end without a line, and exactly 5 seconds are
  // logged.
  for (const auto& [lasted, ended] : {std::pair{4s, false}, std::pair{5s, true}}) {
    Lines l;
    StoreTrack t(l.Log());
    const WallTime t0 = FromUnixMillis(1'700'000'000'000);
    t.HoldNote("the game minimized", t0, true);
    // The repeated reason adds no log line but is counted, so TakeHeld gives 2 below.
    t.HoldNote("the game minimized", t0 + 1s, true);
    t.HoldEnd(t0 + lasted);
    // The first call has already ended the hold, so this one must log nothing, although 10 more
    // seconds have passed.
    t.HoldEnd(t0 + lasted + 10s);
    std::vector<std::string> want{"store kept listed without a look: the game minimized"};
    if (ended) want.push_back("store looked at again after 5s (the game minimized)");
    EXPECT_EQ(l.got, want) << lasted.count();
    EXPECT_EQ(t.TakeHeld(), 2);
    // Reading the count also clears it, so a second call finds 0.
    EXPECT_EQ(t.TakeHeld(), 0);
  }
  Lines quiet;
  StoreTrack closed(quiet.Log());
  closed.HoldNote("Paused", {}, false);
  EXPECT_TRUE(quiet.got.empty()) << "a store not open is kept quietly";
}

TEST(ExpGain, ANewAmountCountsOnlyWhenReadTwiceInARow) {
  struct Step {
    int level;
    int64_t exp;
    bool ok, gain;
  };
  const std::vector<Step> steps{
      {30, 1000, true, false},  // the first reading is taken
      {30, 1200, true, false},  // once higher: a candidate
      {30, 1000, true, false},  // back: no gain
      {30, 1200, true, false},  // candidate again
      {30, 1200, false, false}, // not ok: ignored
      {30, 1200, true, true},   // twice in a row: a gain
      {30, 1200, true, false},
      {31, 5, true, false},     // a level-up, read once
      {31, 5, true, true},      // a level-up counts whatever the amount
      {31, 1, true, false},
      {31, 1, true, false},     // a confirmed fall is taken without a gain
  };
  // One object runs through all the steps, so each expectation depends on the ones before it.
  // After the gain at 1200 the base is level 30 with 1200, and level 31 with 5 still counts
  // because the level is compared first.
  ExpGain g;
  for (size_t i = 0; i < steps.size(); i++) {
    EXPECT_EQ(g.Step(steps[i].level, steps[i].exp, steps[i].ok), steps[i].gain) << "step " << i;
  }
}

TEST(CombatSense, DropsOfHPAndMPAndGainsOfEXPAreFights) {
  using Bar = std::optional<CombatSense::Bar>;
  // Makes a reading given in numbers, the current value and the maximum, with no gauge; the next
  // helper makes one given only as a filled share of the bar.
  const auto nums = [](int64_t c, int64_t m) { return Bar(CombatSense::Bar{false, {c, m, true, 0, false}}); };
  const auto gauge = [](double f) { return Bar(CombatSense::Bar{false, {0, 0, false, f, true}}); };
  const Bar covered = CombatSense::Bar{true, {}};
  struct Case {
    const char* name;
    std::vector<Bar> hp;  // one reading a tick
    bool fight;           // on the last tick
  };
  // From 0.80 the gauge may fall to 0.79 without a fight, but 0.78 is one. Numbers are compared
  // only under the same maximum: 480 of 900 after 500 of 800 is no drop. A covered tick forgets
  // the reading before it, while a tick without a frame keeps it.
  const Case cases[] = {
      {"HP numbers drop", {nums(500, 800), nums(480, 800)}, true},
      {"the maximum changed", {nums(500, 800), nums(480, 900)}, false},
      {"the gauge within 1.2 %", {gauge(0.80), gauge(0.79)}, false},
      {"the gauge drops", {gauge(0.80), gauge(0.78)}, true},
      {"a window over the bar between", {nums(500, 800), covered, nums(480, 800)}, false},
      {"no frame on a tick keeps the last reading", {nums(500, 800), std::nullopt, nums(480, 800)}, true},
  };
  for (const Case& c : cases) {
    for (const bool onMP : {false, true}) {
      CombatSense s;
      bool fight = false;
      // The level and the EXP stay the same on every tick, so a fight can only come from the bar
      // under test. Each tick overwrites the result, which leaves the last tick's answer to
      // compare.
      for (const Bar& b : c.hp) fight = onMP ? s.Step(30, 100, true, std::nullopt, b) : s.Step(30, 100, true, b, std::nullopt);
      EXPECT_EQ(fight, c.fight) << c.name << (onMP ? " (MP)" : " (HP)");
    }
  }
  CombatSense s;
  EXPECT_FALSE(s.Step(30, 100, true, nums(500, 800), std::nullopt));
  // Without this call the 480 below would follow the 500 above and count as a drop.
  s.Reset();
  EXPECT_FALSE(s.Step(30, 100, true, nums(480, 800), std::nullopt)) << "a reset forgets the last reading";
}

TEST(RoomsOf, RoomsOfTheStreetAndBaseNameByNumber) {
  // The order is mixed so that sorting shows: room 10 comes first here but last in the result. The
  // same base name in another street and a name without a number must both be left out of the
  // Hidden Street rooms.
  const std::vector<protocol::MapTitle> titles{
      {"910000010", "Hidden Street", "Free Market <10>"},
      {"910000002", "Hidden Street", "Free Market <2>"},
      {"100000000", "Victoria Road", "Henesys"},
      {"910000001", "Hidden Street", "Free Market <1>"},
      {"920000001", "Other Street", "Free Market <3>"},
      {"930000001", "Hidden Street", "Free Market Entrance"},
  };
  struct Case {
    std::string current;
    std::vector<std::string> ids;
    int index;
  };
  const Case cases[] = {
      {"910000002", {"910000001", "910000002", "910000010"}, 1},
      {"100000000", {"100000000"}, 0},                       // no room number: that map alone
      {"", {"910000001", "910000002", "910000010"}, -1},     // unknown: the default street's rooms
      {"920000001", {"920000001"}, 0},                       // its own street only
  };
  for (const Case& c : cases) {
    auto [rooms, index] = RoomsOf(titles, c.current);
    std::vector<std::string> ids;
    for (const PlaceRoom& r : rooms) ids.push_back(r.id);
    EXPECT_EQ(ids, c.ids) << c.current;
    EXPECT_EQ(index, c.index) << c.current;
  }
  // With no titles the default street has no rooms either, so the list is empty.
  EXPECT_TRUE(RoomsOf({}, "").first.empty());
}

// Covers each way to a map id: a cancelled answer gives no place at all, a valid room gives its
// own map, and any other room number falls back to the current map, where "unknown" becomes an
// empty id.
TEST(PlaceAnswer, TheAnsweredRoomElseTheStoresMapAndNeverUnknown) {
  const std::vector<PlaceRoom> rooms{{"910000001", "Free Market <1>"}, {"910000002", "Free Market <2>"}};
  struct Case {
    bool ok;
    int room;
    std::string current;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {false, 1, "910000001", std::nullopt},   // cancelled: nothing changes
      {true, 1, "910000001", "910000002"},     // the room picked
      {true, -1, "910000001", "910000001"},    // no room: the store's map
      {true, 7, "910000001", "910000001"},     // a room outside the list
      {true, -1, "unknown", ""},               // the place alone
  };
  for (const Case& c : cases) {
    PlaceQuestions::Answer a;
    a.edit.rooms = rooms;
    a.edit.room = c.room;
    // 0.25 and 0.75 have exact binary values, so the checks below can compare them for equality.
    a.edit.x = 0.25;
    a.edit.y = 0.75;
    a.ok = c.ok;
    const std::optional<PlaceChoice> got = PlaceAnswer(a, c.current);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.room;
    if (!got) continue;
    EXPECT_EQ(got->mapID, *c.want) << c.room;
    EXPECT_EQ(got->x, 0.25);
    EXPECT_EQ(got->y, 0.75);
  }
  EXPECT_EQ(PlaceMapOf("unknown"), "");
  EXPECT_EQ(PlaceMapOf("910000001"), "910000001");
}

}  // namespace
}  // namespace bd::shop
