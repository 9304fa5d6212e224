// The saved store: writing it, taking it up after a restart, and merging the
// market's record into a store taken up from disk.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "shop/live.h"
#include "shop/live_test_support.h"

namespace bd::shop {
namespace {

using namespace testing;

// The DEX line reads total 5, base 2, bonus 3. RoundTrip expects it saved as stats with base 2 and
// bonus 3, and as the extra pair ["DEX",3], so changing these numbers changes the expected text
// there.
const tooltips::Tooltip kSavedGloves = Tip("Work Gloves", {{"DEX", 5, 2, 3}}, {{"Slots", "5"}});

// Builds a listed item with the fields the tests compare and leaves the rest at their defaults,
// the row name, tooltip and sale time among them. The flag letters combine, so "sr" is sold and
// relisted; other letters are ignored.
SavedItem Saved(int64_t slot, std::string name, int64_t price, std::string_view flags = "") {
  SavedItem s;
  s.slot = slot;
  s.name = std::move(name);
  s.price = price;
  s.bundle = 1;
  s.qty = 1;
  for (char f : flags) {
    if (f == 's') s.sold = true;
    if (f == 'r') s.relisted = true;
  }
  return s;
}

// The market's side of the same item. Bundle and quantity are 1 as in Saved, so an item built by
// both helpers with the same slot, name and price agrees on both sides of a merge.
protocol::StoreItem Market(int64_t slot, std::string name, int64_t price) {
  protocol::StoreItem r;
  r.slot = slot;
  r.name = std::move(name);
  r.price = price;
  r.bundle = 1;
  r.qty = 1;
  return r;
}

// The items list is written even when it is empty, while the title, the removed items, the blocked
// keys, the slot top and the sales are left out.
TEST(SavedStoreText, AnEmptyStoreWritesOnlyItsItems) {
  EXPECT_EQ(wire::Marshal(Live().Saved()), R"({"items":[]})");
}

// Drives a store to hold a sold item, a pushed item with a tooltip, a removed item and a sale,
// then checks the text twice: decoded it must equal the saved struct, and a second store resumed
// from it must write the same text again.
TEST(SavedStoreText, RoundTrip) {
  Live l;
  CountIds(l);
  const std::vector<tooltips::Item> rows = {R(0, "Red Potion", 1, 50, "", 0), R(1, "Work Gloves", 1, 12000),
                                            R(2, "Elixir", 1, 900)};
  ObserveTimes(l, Read(tooltips::State::kOwnOpen, rows, {}, 0, "Cheap gloves"), 2);
  // The tooltip is handed in with the read that flags the gloves' row, so it lands on slot 1: the
  // saved text has the tip, the stats and the extra pair there and on no other item.
  l.Observe(Read(tooltips::State::kOwnOpen,
                 {R(0, "Red Potion", 1, 50), R(1, "Work Gloves", 1, 12000, "h"), R(2, "Elixir", 1, 900)}),
            &kSavedGloves, At(2));
  l.Push();
  ObserveTimes(l,
               Read(tooltips::State::kOwnOpen,
                    {R(0, "Red Potion", 1, 50, "s"), R(1, "Work Gloves", 1, 12000), R(2, "Elixir", 1, 900)}),
               2, 3);
  // Removing the elixir moves it from the items to the removed list and blocks its key,
  // "elixir|1|900": the name in lower case, the bundle and the price, with a count of 1.
  ASSERT_TRUE(l.Remove(2));
  const SavedStore saved = l.Saved();
  const std::string text = wire::Marshal(saved);
  // The order of the fields is part of the check, since the text is compared whole. The slot top
  // is 3, one above the elixir's slot 2, although that item is removed. The sale carries its own
  // copy of the potion with quantity 1, while the listed potion keeps its tracked quantity of 0.
  EXPECT_EQ(text,
            R"({"title":"Cheap gloves","items":[)"
            R"({"slot":0,"itemId":"","name":"Red Potion","type":"","price":50,"qty":0,"bundle":1,"row":"Red Potion","sold":true,"soldAt":1772716033000},)"
            R"({"slot":1,"itemId":"","name":"Work Gloves","type":"equip","stats":{"props":{"Slots":"5"},"stats":{"DEX":{"base":2,"bonus":3}},"upgrades":{"plus":0}},)"
            R"("price":12000,"qty":0,"bundle":1,"extra":[["DEX",3]],"row":"Work Gloves",)"
            R"("tip":{"At":{"X":0,"Y":0},"Name":"Work Gloves","Stats":[{"name":"DEX","total":5,"base":2,"bonus":3}],)"
            R"("Props":[{"Name":"Slots","Value":"5"}],"Lines":3},"pushed":true}],)"
            R"("removed":[{"slot":2,"itemId":"","name":"Elixir","type":"","price":900,"qty":0,"bundle":1,"row":"Elixir"}],)"
            R"("blocked":{"elixir|1|900":1},"slotTop":3,)"
            R"("sales":[{"slot":0,"qty":1,"id":1001,"seenAt":1772716033000,)"
            R"("item":{"slot":0,"itemId":"","name":"Red Potion","type":"","price":50,"qty":1,"bundle":1}}]})");
  auto decoded = DecodeSavedStore(text);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().Message();
  EXPECT_EQ(*decoded, saved);

  Live back;
  // The parts go in one by one, so a field added to the saved store must also be passed here, or
  // the text compared below would lose it.
  back.ResumeSaved(decoded->title, decoded->items, decoded->removed, decoded->blocked, decoded->slotTop, decoded->sales,
                   decoded->partMesos);
  EXPECT_EQ(wire::Marshal(back.Saved()), text);
  EXPECT_TRUE(back.Resumed());
  // The saved text holds no window state, so the open state comes from taking up the store itself.
  EXPECT_EQ(back.GetState(), tooltips::State::kOwnOpen);
  EXPECT_EQ(back.Sales()[0].id, 1001);
  EXPECT_TRUE(back.Sales()[0].whole) << "the whole flag comes back from the sold item";
  // A tracked quantity of 0 is saved as 0; the market's form sends 1.
  EXPECT_EQ(back.HeartbeatFor("Tamsin", "1", false, false, 0).items->at(0).qty, 1);
}

// Covers what ResumeSaved fills in or decides by itself: a missing row name, a bundle of 0, a
// tooltip beside a stats text, and an equipment item that has only extra pairs.
TEST(SavedStoreText, TakingUpSavedItems) {
  SavedItem noRow = Saved(0, "Red Potion", 50);
  noRow.bundle = 0;
  SavedItem tipped = Saved(1, "Work Gloves", 12000);
  tipped.tip = SavedTip{{3, 4}, "Work Gloves", {{"DEX", 5, 2, 3}}, {}, 2};
  // Set beside the tooltip on purpose: with both present, the tooltip must be taken and no kept
  // details may remain.
  tipped.stats = wire::Raw::parse(R"({"stats":{}})");
  tipped.pushed = false;
  SavedItem extra = Saved(2, "Brown Hat", 900);
  extra.type = "equip";
  extra.extra = {{wire::Raw("INT"), wire::Raw(2)}};
  Live l;
  // The items are passed as slots 2, 0, 1 and are expected back as 0, 1, 2, so the checks below
  // can index by slot.
  l.ResumeSaved("", {extra, noRow, tipped}, {}, {}, 0, {}, 0);
  ASSERT_EQ(l.Items().size(), 3u);
  const LiveItem& a = *l.Items()[0];
  EXPECT_EQ(a.rowName, "Red Potion") << "an empty row name is the name";
  EXPECT_EQ(a.bundle, 1);
  const LiveItem& b = *l.Items()[1];
  ASSERT_TRUE(b.tip.has_value());
  EXPECT_EQ(b.tip->at, (img::Point{3, 4}));
  EXPECT_FALSE(b.kept.has_value()) << "a tooltip wins over a stats text";
  EXPECT_FALSE(b.pushed) << "pushed as saved";
  const LiveItem& c = *l.Items()[2];
  // This item has no stats text, only a type and one extra pair, and that is enough for kept
  // details. The raw pair INT and 2 reads back as "INT +2".
  ASSERT_TRUE(c.kept.has_value());
  EXPECT_TRUE(c.pushed);
  EXPECT_EQ(PairsText(c.kept->extra), "INT +2");
  // The saved slot top was 0, yet the highest slot taken up is 2, so the top is raised to 3.
  EXPECT_EQ(l.SlotTop(), 3);
}

// SoldBy fills in only missing times. The first item keeps its 1000, while the second item and its
// sale, both at 0, take the time given.
TEST(SavedStoreText, SoldByDatesWhatHasNoTime) {
  SavedItem early = Saved(0, "Red Potion", 50, "s");
  early.soldAt = 1000;
  const SavedItem late = Saved(1, "Blue Potion", 60, "s");
  Live l;
  // The sale is for slot 1, quantity 1, id 77, with seenAt 0 and no item of its own, so both the
  // time and the item have to be filled in.
  l.ResumeSaved("", {early, late}, {}, {}, 0, {{1, 1, 77, 0, false, std::nullopt}}, 0);
  // A zero time is no date: the call must leave the missing time missing, so that the next call
  // can still fill it.
  l.SoldBy(WallTime{});
  EXPECT_EQ(l.Items()[1]->soldAt, 0);
  l.SoldBy(At(0));
  EXPECT_EQ(l.Items()[0]->soldAt, 1000);
  EXPECT_EQ(l.Items()[1]->soldAt, UnixMillis(At(0)));
  EXPECT_EQ(l.Sales()[0].seenAt, UnixMillis(At(0)));
  EXPECT_EQ(l.Sales()[0].id, 77);
  ASSERT_TRUE(l.Sales()[0].item.has_value()) << "a sale without an item gets the listed item's";
  EXPECT_EQ(l.Sales()[0].item->name, "Blue Potion");
}

// Numbers out of range are mended: 9 unsells become 2, a quantity of -3 becomes 0, and a blocked
// key with count 0 is dropped. Text of the wrong shape is refused as a whole.
TEST(SavedStoreText, DecodingMendsAndRefuses) {
  auto mended = DecodeSavedStore(R"({"items":[{"slot":1,"name":"Hat","price":5,"unsells":9,"qty":-3}],"blocked":{"x":0}})");
  ASSERT_TRUE(mended.has_value());
  EXPECT_EQ(mended->items[0].unsells, 2);
  EXPECT_EQ(mended->items[0].qty, 0);
  EXPECT_TRUE(mended->blocked.empty());
  // Empty text, a list at the top, a slot given as text, items that are no list, and a cut-off
  // object: each must give an error instead of a partly filled store.
  for (const char* bad : {"", "[]", R"({"items":[{"slot":"one"}]})", R"({"items":7})", "{"}) {
    EXPECT_FALSE(DecodeSavedStore(bad).has_value()) << bad;
  }
}

// ResumeKept: the market's record merged into a store taken up from disk.
TEST(ResumeKept, Cases) {
  struct Case {
    const char* what;
    std::vector<SavedItem> items;
    std::vector<SavedItem> removed;
    std::map<std::string, int64_t> blocked;
    std::vector<protocol::StoreSale> sales;
    std::vector<protocol::StoreItem> market;
    const char* listed;   // "slot:name" with "*" for sold
    const char* removedOut;
    std::map<std::string, int64_t> blockedOut;
    std::vector<int64_t> salesOut;  // sale slots left
  };
  // In the last case the market lists slot 1 only. The sale of slot 0 has no id and goes, although
  // its sold item stays listed; the sale of slot 1 stays by its slot, and the sale of slot 7 stays
  // by its id 88. A blocked count of 2 is kept as it is while its item stays removed.
  const Case cases[] = {
      {"the market lists every slot", {Saved(0, "Red Potion", 50), Saved(1, "Elixir", 900)}, {}, {}, {},
       {Market(0, "Red Potion", 50), Market(1, "Elixir", 900)}, "0:Red Potion 1:Elixir", "", {}, {}},
      {"a sold slot the market lacks stays listed and sold", {Saved(0, "Red Potion", 50, "s"), Saved(1, "Elixir", 900)},
       {}, {}, {}, {Market(1, "Elixir", 900)}, "0:Red Potion* 1:Elixir", "", {}, {}},
      {"a relisted slot the market lacks counts as sold", {Saved(0, "Red Potion", 50, "r"), Saved(1, "Elixir", 900)}, {},
       {}, {}, {Market(1, "Elixir", 900)}, "0:Red Potion* 1:Elixir", "", {}, {}},
      {"an unsold slot the market lacks is removed and blocked", {Saved(0, "Red Potion", 50), Saved(1, "Elixir", 900)},
       {}, {}, {}, {Market(1, "Elixir", 900)}, "1:Elixir", "0", {{"red potion|1|50", 1}}, {}},
      {"a removed slot the market lists again is unblocked", {Saved(1, "Elixir", 900)}, {Saved(0, "Red Potion", 50)},
       {{"red potion|1|50", 1}}, {}, {Market(0, "Red Potion", 50), Market(1, "Elixir", 900)}, "0:Red Potion 1:Elixir",
       "", {}, {}},
      {"a removed slot the market does not list stays removed", {Saved(1, "Elixir", 900)}, {Saved(0, "Red Potion", 50)},
       {{"red potion|1|50", 2}}, {}, {Market(1, "Elixir", 900)}, "1:Elixir", "0", {{"red potion|1|50", 2}}, {}},
      {"sales without ids need their slot listed",
       {Saved(0, "Red Potion", 50, "s"), Saved(1, "Elixir", 900)}, {}, {},
       {{0, 1, 0, 5, false, std::nullopt}, {1, 1, 0, 5, false, std::nullopt}, {7, 1, 88, 5, false, std::nullopt}},
       {Market(1, "Elixir", 900)}, "0:Red Potion* 1:Elixir", "", {}, {1, 7}},
  };
  for (const Case& c : cases) {
    Live l;
    CountIds(l);
    // The saved store has to be taken up first, because the merge compares the market's record
    // with it. The title and the 12 mesos are not in that record, so both must come through
    // unchanged.
    l.ResumeSaved("Title", c.items, c.removed, c.blocked, 0, c.sales, 12);
    l.ResumeKept(c.market);
    std::string listed, removed;
    for (const ItemRef& it : l.Items()) listed += fmt::format("{}{}:{}{}", listed.empty() ? "" : " ", it->slot, it->name, it->sold ? "*" : "");
    for (const ItemRef& it : l.Removed()) removed += fmt::format("{}{}", removed.empty() ? "" : " ", it->slot);
    std::vector<int64_t> sales;
    for (const Sale& s : l.Sales()) sales.push_back(s.slot);
    EXPECT_EQ(listed, c.listed) << c.what;
    EXPECT_EQ(removed, c.removedOut) << c.what;
    EXPECT_EQ(l.Blocked(), c.blockedOut) << c.what;
    EXPECT_EQ(sales, c.salesOut) << c.what;
    EXPECT_EQ(l.Title(), "Title") << c.what;
    EXPECT_EQ(l.PartMesos(), 12) << c.what;
  }
}

// The market's details decide which description survives: equal ones keep the tooltip, different
// ones replace it with kept details, and missing ones keep the tooltip but clear pushed so that it
// is sent again.
TEST(ResumeKept, TooltipsAgainstTheMarketsDetails) {
  SavedItem gloves = Saved(1, "Work Gloves", 12000);
  gloves.tip = SavedTip{{0, 0}, "Work Gloves", {{"DEX", 5, 2, 3}}, {{"Slots", "5"}}, 3};
  gloves.pushed = true;
  // Differs from the name by one letter, to show that the merge keeps the row's text as it was
  // read and does not overwrite it with the market's name.
  gloves.row = "Work Glovs";
  const std::string stats = StatsJSON(kSavedGloves);

  struct Case {
    const char* what;
    wire::Raw marketStats;
    bool tip, kept, pushed;
  };
  const Case cases[] = {
      {"the market's details match the tooltip byte for byte", wire::Raw::parse(stats), true, false, true},
      {"the market's details differ: they are kept", wire::Raw::parse(R"({"stats":{"DEX":{"base":2,"bonus":9}}})"), false,
       true, true},
      {"the market has no details: the tooltip goes to it again", wire::Raw(), true, false, false},
  };
  for (const Case& c : cases) {
    Live l;
    l.ResumeSaved("", {gloves}, {}, {}, 0, {}, 0);
    protocol::StoreItem m = Market(1, "Work Gloves", 12000);
    m.stats = c.marketStats;
    l.ResumeKept({m});
    const LiveItem& it = *l.Items()[0];
    EXPECT_EQ(it.tip.has_value(), c.tip) << c.what;
    EXPECT_EQ(it.kept.has_value(), c.kept) << c.what;
    EXPECT_EQ(it.pushed, c.pushed) << c.what;
    EXPECT_EQ(it.rowName, "Work Glovs") << c.what;
  }
}

// Both results are false when a read tells nothing. One unknown row outweighs the known ones, and
// a different title outweighs a known row.
TEST(KeptMatch, Cases) {
  Live l;
  l.ResumeSaved("Cheap gloves", {Saved(0, "Work Gloves", 12000), Saved(1, "Elixir", 900)},
                {Saved(2, "Red Potion", 50)}, {}, 0, {}, 0);
  struct Case {
    const char* what;
    tooltips::Store read;
    bool matches, differs;
  };
  // Rows are known by name and price, not by slot: the elixir saved in slot 1 still matches when
  // read in slot 0, but not at 950 instead of 900. In the first case the elixir's row is flagged
  // "u" and so does not count as a match.
  const Case cases[] = {
      {"no readable rows", Read(tooltips::State::kOwnOpen, {R(0, "", 0, 0, "hc"), R(1, "Elixir", 1, 900, "u")}), false,
       false},
      {"known rows", Read(tooltips::State::kOwnOpen, {R(0, "Work Gloves", 1, 12000), R(1, "Elixir", 1, 900)}), true,
       false},
      {"a removed item is known", Read(tooltips::State::kOwnOpen, {R(0, "Red Potion", 1, 50)}), true, false},
      {"one unknown plausible row",
       Read(tooltips::State::kOwnOpen,
            {R(0, "Work Gloves", 1, 12000), R(1, "Elixir", 1, 900), R(2, "Blue Potion", 1, 60)}),
       false, true},
      {"a known name at another price is unknown", Read(tooltips::State::kOwnOpen, {R(0, "Elixir", 1, 950)}), false,
       true},
      {"another title", Read(tooltips::State::kOwnOpen, {R(0, "Elixir", 1, 900)}, {}, 0, "Dragon armour"), false, true},
      {"the same title misread", Read(tooltips::State::kOwnOpen, {R(0, "Elixir", 1, 900)}, {}, 0, "Cheap glovos"), true,
       false},
  };
  for (const Case& c : cases) {
    const KeptMatchResult got = l.KeptMatch(c.read);
    EXPECT_EQ(got.matches, c.matches) << c.what;
    EXPECT_EQ(got.differs, c.differs) << c.what;
  }
}

}  // namespace
}  // namespace bd::shop
