// The live store's records, list edits and accessors.
#include "shop/live.h"

#include <gtest/gtest.h>

#include "shop/live_test_support.h"

namespace bd::shop {
namespace {

using namespace testing;

protocol::StoreItem Record(int64_t slot, std::string name, int64_t bundle, int64_t price, int64_t qty = 1) {
  protocol::StoreItem r;
  r.slot = slot;
  r.name = std::move(name);
  r.bundle = bundle;
  r.price = price;
  r.qty = qty;
  return r;
}

// Both Red Potion rows have the same name, bundle and price, so they share one key and the blocked
// count must follow each of them: 2 after both removals, 1 after the first restore, and no entry
// at all, rather than a 0, after the second.
TEST(LiveList, RemoveAndRestoreKeepTheBlockedCounts) {
  Live l =
      Listed(tooltips::State::kOwnOpen, {R(0, "Red Potion", 1, 50), R(1, "Red Potion", 1, 50), R(2, "Elixir", 1, 900)});
  ASSERT_EQ(l.Items().size(), 3u);
  const int64_t v = l.Version();
  EXPECT_FALSE(l.Remove(99));
  EXPECT_EQ(l.Version(), v) << "removing an unlisted slot changes nothing";
  ASSERT_TRUE(l.Remove(0));
  ASSERT_TRUE(l.Remove(1));
  const std::string key = ItemKey("Red Potion", 1, 50);
  EXPECT_EQ(l.Blocked().at(key), 2);
  // 2 is one past slot 1, the highest slot removed here.
  EXPECT_EQ(l.SlotTop(), 2);
  ASSERT_TRUE(l.Restore(1));
  EXPECT_EQ(l.Blocked().at(key), 1);
  ASSERT_TRUE(l.Restore(0));
  EXPECT_FALSE(l.Blocked().contains(key));
  EXPECT_EQ(Names(l), (std::vector<std::string>{"Red Potion", "Red Potion", "Elixir"}));
  EXPECT_EQ(l.Items()[0]->slot, 0) << "restored items go back in slot order";
  EXPECT_FALSE(l.Restore(0)) << "only removed items are restored";
}

TEST(LiveList, RestoreWaitsWhileEighteenAreListed) {
  Live l;
  CountIds(l);
  std::vector<tooltips::Item> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(R(i, "Scroll " + std::to_string(i), 1, 1000 + i));
  ObserveTimes(l, Read(tooltips::State::kOwnOpen, rows), 2);
  ASSERT_TRUE(l.Remove(0));
  // Fill the list up to 18 with other items, read a few at a time (an open
  // store drops nothing that is not shown).
  for (int round = 0; round < 4; ++round) {
    std::vector<tooltips::Item> more;
    // Four items are listed after the removal, so the rounds bring the list to 9, 14 and 18; the
    // third adds only four rows and the fourth reads an empty list.
    for (int i = 0; i < 5 && l.Items().size() + more.size() < 18; ++i) {
      more.push_back(R(i, "Cape " + std::to_string(round * 5 + i), 1, 500 + round * 5 + i));
    }
    ObserveTimes(l, Read(tooltips::State::kOwnOpen, more), 2, 10 + round * 10);
  }
  ASSERT_EQ(l.Items().size(), 18u);
  EXPECT_FALSE(l.Restore(0));
  ASSERT_EQ(l.Removed().size(), 1u) << "the item stays removed";
  ASSERT_TRUE(l.Remove(l.Items().back()->slot));
  EXPECT_TRUE(l.Restore(0));
}

// Eight rounds of five make 40 removals against a limit of 36, so the first four fall out and
// index 4 of the slots noted here becomes the oldest one kept.
TEST(LiveList, TheThirtySeventhRemovalDropsTheOldest) {
  Live l;
  CountIds(l);
  std::vector<int64_t> removedSlots;
  for (int round = 0; round < 8; ++round) {
    std::vector<tooltips::Item> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(R(i, "Scroll " + std::to_string(round * 5 + i), 1, 1000 + round * 5 + i));
    ObserveTimes(l, Read(tooltips::State::kOwnSetup, rows), 2, round * 10);
    ASSERT_EQ(l.Items().size(), 5u) << round;
    // The loop walks a copy because Remove changes the list itself, which would invalidate the
    // iterators.
    for (const ItemRef& it : std::vector<ItemRef>(l.Items())) {
      removedSlots.push_back(it->slot);
      ASSERT_TRUE(l.Remove(it->slot));
    }
  }
  ASSERT_EQ(removedSlots.size(), 40u);
  ASSERT_EQ(l.Removed().size(), 36u);
  EXPECT_EQ(l.Removed().front()->slot, removedSlots[4]);
  EXPECT_EQ(l.Removed().back()->slot, removedSlots.back());
}

// The version must count on instead of going back to zero, or a caller that compares versions
// could miss the reset. The removal beforehand gives the removed list and the blocked counts
// something to clear.
TEST(LiveList, ResetRaisesTheVersionAndEmptiesTheRest) {
  Live l = Listed(tooltips::State::kOwnOpen, {R(0, "Red Potion", 1, 50)});
  ASSERT_TRUE(l.Remove(0));
  const int64_t v = l.Version();
  l.Reset();
  EXPECT_EQ(l.Version(), v + 1);
  EXPECT_TRUE(l.Items().empty());
  EXPECT_TRUE(l.Removed().empty());
  EXPECT_TRUE(l.Blocked().empty());
  EXPECT_EQ(l.SlotTop(), 0);
  EXPECT_EQ(l.GetState(), tooltips::State::kUnknown);
  EXPECT_EQ(l.Pending(), 0);
}

TEST(LiveList, ResumeTakesTheMarketsRecord) {
  Live l;
  protocol::StoreItem withStats = Record(7, "Work Gloves", 0, 12000);
  withStats.type = "equip";
  withStats.stats = wire::Raw::parse(R"({"stats":{"DEX":{"base":2,"bonus":3}}})");
  // The records come out of slot order, so the indexes below follow the sorted list: 0 is the
  // Elixir, 1 the gloves, 2 the potion.
  l.Resume({Record(9, "Red Potion", 100, 5000, 300), withStats, Record(2, "Elixir", 1, 900, 0)});
  ASSERT_EQ(l.Items().size(), 3u);
  EXPECT_EQ(l.Items()[0]->slot, 2) << "sorted by slot";
  EXPECT_EQ(l.Items()[1]->bundle, 1) << "a bundle of 0 is 1";
  EXPECT_TRUE(l.Items()[1]->pushed);
  ASSERT_TRUE(l.Items()[1]->kept.has_value());
  EXPECT_EQ(l.Items()[1]->kept->stats, R"({"stats":{"DEX":{"base":2,"bonus":3}}})");
  EXPECT_FALSE(l.Items()[2]->pushed) << "a record without stats or extra is not pushed";
  EXPECT_EQ(l.Items()[2]->qty, 300);
  // One past 9, the highest resumed slot.
  EXPECT_EQ(l.SlotTop(), 10);
  EXPECT_EQ(l.GetState(), tooltips::State::kOwnOpen);
}

// The five seconds include their last instant: a hover seen at second 10 still answers at 15 and
// is gone one nanosecond later. No tooltip is needed, since the row's hovered flag is enough.
TEST(LiveList, HoveredAnswersForFiveSeconds) {
  Live l = Listed(tooltips::State::kOwnOpen, {R(0, "Red Potion", 1, 50)});
  l.Observe(Read(tooltips::State::kOwnOpen, {R(0, "Red Potion", 1, 50, "h")}), nullptr, At(10));
  ASSERT_TRUE(l.Hovered(At(15)).has_value());
  EXPECT_EQ(l.Hovered(At(15))->name, "Red Potion");
  EXPECT_FALSE(l.Hovered(At(15) + std::chrono::nanoseconds(1)).has_value());
}

// ObserveNamed has only the tooltip's name to go by, and the two rows differ in price alone, so
// giving the tooltip to either would be a guess.
TEST(LiveList, ItemNamedRefusesTwoSimilarItems) {
  Live l = Listed(tooltips::State::kOwnOpen, {R(0, "Red Potion", 1, 50), R(1, "Red Potion", 1, 60)});
  l.ObserveNamed(At(20), Tip("Red Potion"));
  for (const ItemRef& it : l.Items()) EXPECT_FALSE(it->tip.has_value());
}

TEST(LiveDecision, LogLines) {
  struct Case {
    Decision d;
    const char* want;
  };
  // A count of 5 is written out, while 1 and 0 give the plain wording; a minus sign stays outside
  // the digit groups.
  const Case cases[] = {
      {{3, "Red Potion", 1200, 5, true, "its stack went from 10 to 5"},
       "Red Potion (1,200 mesos, slot 3) 5 sold: its stack went from 10 to 5"},
      {{1, "Hat", 1234567, 1, true, "its row is greyed"}, "Hat (1,234,567 mesos, slot 1) sold: its row is greyed"},
      {{1, "Hat", 123, 0, true, "x"}, "Hat (123 mesos, slot 1) sold: x"},
      {{2, "Hat", -1234, 0, false, "its row shows it for sale"},
       "Hat (-1,234 mesos, slot 2) not sold after all, listed again: its row shows it for sale"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.d.String(), c.want);
}

TEST(LiveNames, SameItemTakesCutNamesIntoAccount) {
  struct Case {
    const char* full;
    const char* row;
    bool same;
  };
  // A cut name is compared by the part before its dots, so the different start of Blue Mushroom
  // Cap rules it out although the rest agrees. A single misread letter, as in Potlon, is
  // tolerated.
  const Case cases[] = {
      {"Orange Mushroom Cap", "Orange Mushroom C..", true},
      {"Orange Mushroom Cap", "Orange Mushroom Cap", true},
      {"Blue Mushroom Cap", "Orange Mushroom C..", false},
      {"Red Potion", "Red Potlon", true},
      {"Red Potion", "Elixir", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameItem(c.full, c.row), c.same) << c.full << " / " << c.row;
}

}  // namespace
}  // namespace bd::shop
