// Observe scenarios: sequences of reads of the own store window and the
// listed items, sales and decisions they lead to.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "shop/live.h"
#include "shop/live_test_support.h"

namespace bd::shop {
namespace {

using namespace testing;

// Step is one read observed `times` times in a row.
struct Step {
  tooltips::Store read;
  // Repeats matter because the streaks count consecutive reads.
  int times = 1;
};

// Summary of a live store: "name[slot]" per listed item, "*" for sold, "qN"
// for a quantity; sales as "slot:qty" ("w" for whole).
std::string ItemsOf(const Live& l) {
  std::string out;
  for (const ItemRef& it : l.Items()) {
    if (!out.empty()) out += ", ";
    // A quantity of 0 prints nothing, so "Arrow[0]" means listed with no quantity taken yet,
    // unlike "Arrow[0] q10".
    out += fmt::format("{}[{}]{}{}", it->name, it->slot, it->sold ? "*" : "", it->qty ? fmt::format(" q{}", it->qty) : "");
  }
  return out;
}
// Shows the sales still on record, so a whole sale that was taken back disappears here while its
// decisions stay logged.
std::string SalesOf(const Live& l) {
  std::string out;
  for (const Sale& s : l.Sales()) {
    if (!out.empty()) out += ", ";
    // "0:1w" is slot 0 sold whole as one unit; "0:3" is three units off a stack that remains
    // listed.
    out += fmt::format("{}:{}{}", s.slot, s.qty, s.whole ? "w" : "");
  }
  return out;
}

struct Scenario {
  // Printed when a check fails, to tell which case it was.
  const char* what;
  std::vector<Step> steps;
  const char* items;
  const char* sales;
  std::vector<std::string> decisions;  // the last ones logged, in order
};

// The state selects the rules: partial sales and relisting need the open store, while dropping a
// missing item needs setup.
constexpr auto kOpen = tooltips::State::kOwnOpen;
constexpr auto kSetup = tooltips::State::kOwnSetup;

// The rows are numbered 0 and 1 without a gap, so once both items are listed, further reads of
// this list go by place.
std::vector<tooltips::Item> Potions() { return {R(0, "Red Potion", 1, 50), R(1, "Blue Potion", 1, 120)}; }

// Many cases come in pairs on either side of a threshold: 1 and 2 reads to list, 29 and 30 for an
// unsure row, 9 and 10 to relist, 2 and 3 to drop. A changed streak length therefore fails here. A
// covered row, the last argument of Read in some cases, forces the name path.
TEST(Observe, Scenarios) {
  std::vector<tooltips::Item> eighteen;
  // In "greyed twice sells" the first two reads go by name, as nothing is listed yet, and fill
  // slots 0 and 1. The next two go by place: the grey streak of slot 0 reaches 1, then 2, and the
  // item is sold. In the Arrow cases the second read lists the item and starts its quantity run,
  // so the quantity is taken on the third.
  const Scenario cases[] = {
      {"one read lists nothing", {{Read(kOpen, Potions()), 1}}, "", "", {}},
      {"the second read lists", {{Read(kOpen, Potions()), 2}}, "Red Potion[0], Blue Potion[1]", "", {}},
      {"an unsure row waits for its 30th read",
       {{Read(kOpen, {R(0, "Red Potion", 1, 50, "u")}), 29}}, "", "", {}},
      {"an unsure row on its 30th read",
       {{Read(kOpen, {R(0, "Red Potion", 1, 50, "u")}), 30}}, "Red Potion[0]", "", {}},
      {"an implausible name is never listed", {{Read(kOpen, {R(0, "1x 2", 1, 50)}), 5}}, "", "", {}},
      {"greyed once then plain sells nothing",
       {{Read(kOpen, Potions()), 2},
        {Read(kOpen, {R(0, "Red Potion", 1, 50, "s"), R(1, "Blue Potion", 1, 120)}), 1},
        {Read(kOpen, Potions()), 1}},
       "Red Potion[0], Blue Potion[1]", "", {}},
      {"greyed twice sells",
       {{Read(kOpen, Potions()), 2}, {Read(kOpen, {R(0, "Red Potion", 1, 50, "s"), R(1, "Blue Potion", 1, 120)}), 2}},
       "Red Potion[0]*, Blue Potion[1]", "0:1w",
       {"Red Potion (50 mesos, slot 0) sold: its row is greyed"}},
      {"greyed rows by name sell as many items of the key as greyed rows beyond the sold",
       {{Read(kOpen, {R(0, "Hat", 1, 10), R(1, "Hat", 1, 10), R(2, "Hat", 1, 10)}), 2},
        {Read(kOpen, {R(0, "Hat", 1, 10, "s"), R(1, "Hat", 1, 10, "s"), R(2, "Hat", 1, 10)}, {3}), 2}},
       "Hat[0]*, Hat[1]*, Hat[2]", "0:1w, 1:1w",
       {"Hat (10 mesos, slot 0) sold: its row is greyed", "Hat (10 mesos, slot 1) sold: its row is greyed"}},
      {"a second row of a listed item joins with the next slot",
       {{Read(kOpen, {R(0, "Elixir", 1, 900)}), 2}, {Read(kOpen, {R(0, "Elixir", 1, 900), R(1, "Elixir", 1, 900)}), 2}},
       "Elixir[0], Elixir[1]", "", {}},
      {"a first quantity is taken on the second read that shows it (the first lists the item)",
       {{Read(kOpen, {R(0, "Arrow", 100, 300, "", 10)}), 2}}, "Arrow[0]", "", {}},
      {"a stack that falls in the open store sells part of it after three reads",
       {{Read(kOpen, {R(0, "Arrow", 100, 300, "", 10)}), 3}, {Read(kOpen, {R(0, "Arrow", 100, 300, "", 7)}), 3}},
       "Arrow[0] q7", "0:3", {"Arrow (300 mesos, slot 0) 3 sold: its stack went from 10 to 7"}},
      {"two reads of a fall are not enough",
       {{Read(kOpen, {R(0, "Arrow", 100, 300, "", 10)}), 3}, {Read(kOpen, {R(0, "Arrow", 100, 300, "", 7)}), 2}},
       "Arrow[0] q10", "", {}},
      {"a stack that rises sells nothing",
       {{Read(kOpen, {R(0, "Arrow", 100, 300, "", 7)}), 3}, {Read(kOpen, {R(0, "Arrow", 100, 300, "", 10)}), 2}},
       "Arrow[0] q10", "", {}},
      {"a sold item shown for sale ten times is listed again",
       {{Read(kOpen, Potions()), 2},
        {Read(kOpen, {R(0, "Red Potion", 1, 50, "s"), R(1, "Blue Potion", 1, 120)}), 2},
        {Read(kOpen, Potions()), 10}},
       "Red Potion[0], Blue Potion[1]", "",
       {"Red Potion (50 mesos, slot 0) sold: its row is greyed",
        "Red Potion (50 mesos, slot 0) not sold after all, listed again: its row shows it for sale"}},
      {"nine reads for sale are not enough",
       {{Read(kOpen, Potions()), 2},
        {Read(kOpen, {R(0, "Red Potion", 1, 50, "s"), R(1, "Blue Potion", 1, 120)}), 2},
        {Read(kOpen, Potions()), 9}},
       "Red Potion[0]*, Blue Potion[1]", "0:1w", {"Red Potion (50 mesos, slot 0) sold: its row is greyed"}},
      {"the third time a sold item shows for sale it stays sold",
       {{Read(kOpen, Potions()), 2},
        {Read(kOpen, {R(0, "Red Potion", 1, 50, "s"), R(1, "Blue Potion", 1, 120)}), 2},
        {Read(kOpen, Potions()), 10},
        {Read(kOpen, {R(0, "Red Potion", 1, 50, "s"), R(1, "Blue Potion", 1, 120)}), 2},
        {Read(kOpen, Potions()), 10},
        {Read(kOpen, {R(0, "Red Potion", 1, 50, "s"), R(1, "Blue Potion", 1, 120)}), 2},
        {Read(kOpen, Potions()), 10}},
       "Red Potion[0]*, Blue Potion[1]", "0:1w",
       {"Red Potion (50 mesos, slot 0) sold: its row is greyed",
        "Red Potion (50 mesos, slot 0) not sold after all, listed again: its row shows it for sale",
        "Red Potion (50 mesos, slot 0) sold: its row is greyed",
        "Red Potion (50 mesos, slot 0) not sold after all, listed again: its row shows it for sale",
        "Red Potion (50 mesos, slot 0) sold: its row is greyed"}},
      {"in setup an item missing from three whole reads is dropped",
       {{Read(kSetup, Potions()), 2}, {Read(kSetup, {R(0, "Red Potion", 1, 50)}), 3}}, "Red Potion[0]", "", {}},
      {"two whole reads are not enough",
       {{Read(kSetup, Potions()), 2}, {Read(kSetup, {R(0, "Red Potion", 1, 50)}), 2}},
       "Red Potion[0], Blue Potion[1]", "", {}},
      {"a covered row keeps the missing item",
       {{Read(kSetup, Potions()), 2}, {Read(kSetup, {R(0, "Red Potion", 1, 50)}, {1}), 5}},
       "Red Potion[0], Blue Potion[1]", "", {}},
      {"the open store drops nothing that is not shown",
       {{Read(kOpen, Potions()), 2}, {Read(kOpen, {R(0, "Red Potion", 1, 50)}), 5}},
       "Red Potion[0], Blue Potion[1]", "", {}},
      {"a misread highlighted row is placed on the most similar item",
       {{Read(kOpen, Potions()), 2},
        {Read(kOpen, {R(0, "Red Potion", 1, 50), R(1, "Blue Pction", 1, 120, "h")}), 3}},
       "Red Potion[0], Blue Potion[1]", "", {}},
      {"an item first listed from a highlighted row takes the plain reading",
       {{Read(kOpen, {R(0, "Red Potlon", 1, 80, "h")}), 2}, {Read(kOpen, {R(0, "Red Potion", 1, 50)}, {1}), 1}},
       "Red Potion[0]", "", {}},
  };
  for (const Scenario& c : cases) {
    // A fresh store for each case, so no streak or slot carries over.
    Live l;
    CountIds(l);
    // The time runs on across the steps, one unit per read, so a later step never observes at an
    // earlier time.
    int t = 0;
    for (const Step& s : c.steps) {
      ObserveTimes(l, s.read, s.times, t);
      t += s.times;
    }
    // Items, sales and decisions are compared separately, because a relisted item looks like one
    // that never sold and only the decisions show the difference.
    EXPECT_EQ(ItemsOf(l), c.items) << c.what;
    EXPECT_EQ(SalesOf(l), c.sales) << c.what;
    EXPECT_EQ(DecisionTexts(l), c.decisions) << c.what;
  }
}

// Four rounds offer 20 different items. Three rounds list 15, and the last adds three more before
// the limit stops it.
TEST(Observe, EighteenItemsTakeNoMore) {
  Live l;
  CountIds(l);
  // Each round is read twice, just enough for its rows to join.
  for (int round = 0; round < 4; ++round) {
    std::vector<tooltips::Item> rows;
    // The prices differ as well as the names: KindOf needs an equal price, so "Glove 1" and "Glove
    // 2" cannot merge however alike they read.
    for (int i = 0; i < 5; ++i) rows.push_back(R(i, fmt::format("Glove {}", round * 5 + i), 1, 100 + round * 5 + i));
    // Row 5 covered: the reads go by name, as a scrolled list does.
    ObserveTimes(l, Read(kOpen, rows, {5}), 2, round * 10);
  }
  // Items of earlier rounds stay listed although they are no longer shown, since a read with a
  // covered row never counts as whole.
  EXPECT_EQ(l.Items().size(), 18u);
  EXPECT_TRUE(l.Full());
  // Rows join in order, so "Glove 18" and "Glove 19" are the ones left out.
  EXPECT_EQ(l.Items().back()->name, "Glove 17");
}

TEST(Observe, PartialSalesEarnTheirShareOfThePrice) {
  Live l;
  CountIds(l);
  // Three reads are needed before the fall: the second lists the item, the third takes 250.
  // Without a quantity taken, 150 would just be the first one and sell nothing.
  ObserveTimes(l, Read(kOpen, {R(0, "Arrow", 100, 300, "", 250)}), 3);
  // These reads fall at 10, 11 and 12. The fall counts on the third, hence the sale time of At(12)
  // below.
  ObserveTimes(l, Read(kOpen, {R(0, "Arrow", 100, 300, "", 150)}), 3, 10);
  EXPECT_EQ(l.PartMesos(), 300);  // 100 of 250 sold at 300 per 100
  ASSERT_EQ(l.Sales().size(), 1u);
  // The item in the sale carries the units sold, 250 - 150 = 100, not the 150 left in the stack.
  EXPECT_EQ(l.Sales()[0].item->qty, 100);
  EXPECT_EQ(l.Sales()[0].seenAt, UnixMillis(At(12)));
}

// Covers both sides of the resume check: an item missing while it runs is sold, one missing after
// it ended stays listed.
TEST(Observe, AfterAResumeMissingItemsSoldWhileAway) {
  Live l;
  CountIds(l);
  SavedItem a, b;
  a.slot = 0, a.name = "Red Potion", a.price = 50, a.bundle = 1;
  b.slot = 1, b.name = "Blue Potion", b.price = 120, b.bundle = 1;
  l.ResumeSaved("", {a, b}, {}, {}, 0, {}, 0);
  ASSERT_TRUE(l.Resumed());
  // One row against two listed items rules out the place path, and with nothing covered the read
  // counts as whole, so Blue Potion is missing.
  const tooltips::Store onlyRed = Read(kOpen, {R(0, "Red Potion", 1, 50)});
  // The third read brings the gone streak to 3 and sells the item, and only then ends the check.
  ObserveTimes(l, onlyRed, 3);
  EXPECT_EQ(ItemsOf(l), "Red Potion[0], Blue Potion[1]*");
  EXPECT_EQ(DecisionTexts(l),
            std::vector<std::string>{"Blue Potion (120 mesos, slot 1) sold: it sold while the client was away"});
  EXPECT_FALSE(l.Resumed()) << "three full reads end the check";

  // Once the check ended, a missing item no longer counts as sold.
  Live later;
  CountIds(later);
  later.ResumeSaved("", {a, b}, {}, {}, 0, {}, 0);
  // Both rows are present, so these reads go by place, which also counts them as full reads.
  ObserveTimes(later, Read(kOpen, {R(0, "Red Potion", 1, 50), R(1, "Blue Potion", 1, 120)}), 3);
  EXPECT_FALSE(later.Resumed());
  // Five reads would be more than enough for a gone streak; nothing happens because the open store
  // only looks for missing items while resumed.
  ObserveTimes(later, onlyRed, 5, 10);
  EXPECT_EQ(ItemsOf(later), "Red Potion[0], Blue Potion[1]");
}

TEST(Observe, ThePlacePathNeedsRowsWithoutGaps) {
  // Rows 0 and 2 (a gap) with two listed items go the name path: a row of
  // another name there is a new item, not the second listed one.
  Live l = Listed(kOpen, Potions());
  // Green Potion has the bundle and price of Blue Potion, so only the name keeps them apart. It
  // joins on the second read, and the open store keeps the unseen Blue Potion.
  ObserveTimes(l, Read(kOpen, {R(0, "Red Potion", 1, 50), R(2, "Green Potion", 1, 120)}), 2, 10);
  EXPECT_EQ(ItemsOf(l), "Red Potion[0], Blue Potion[1], Green Potion[2]");
  // Rows 0 and 1 with two listed items: by place, a greyed row 1 sells slot 1
  // even though its name reads differently.
  Live p = Listed(kOpen, Potions());
  ObserveTimes(p, Read(kOpen, {R(0, "Red Potion", 1, 50), R(1, "Blu Potion", 1, 120, "s")}), 2, 10);
  // The item keeps its listed name; the greyed row's different reading is not copied.
  EXPECT_EQ(ItemsOf(p), "Red Potion[0], Blue Potion[1]*");
}

}  // namespace
}  // namespace bd::shop
