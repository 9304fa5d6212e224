// Tooltips on tracked items and the details derived from them.
#include <gtest/gtest.h>

#include "shop/live.h"
#include "shop/live_test_support.h"

namespace bd::shop {
namespace {

using namespace testing;

// Stat columns are name, total, base and bonus, so DEX 5 is base 2 plus bonus 3. Weapon Defense
// has bonus 0, which keeps it out of the extra text the tests expect.
const tooltips::Tooltip kGloves = Tip("Work Gloves", {{"DEX", 5, 2, 3}, {"Weapon Defense", 4, 4, 0}}, {{"Slots", "5"}});
const tooltips::Tooltip kGlovesOther =
    Tip("Work Gloves", {{"DEX", 6, 2, 4}, {"Weapon Defense", 4, 4, 0}}, {{"Slots", "5"}});

// cursorRow counts rows from 1, and 0 stands for no cursor. The highlighted row is given by the
// "h" flag on the item itself.
tooltips::Store Hovering(std::vector<tooltips::Item> rows, int cursorRow = 0) {
  return Read(tooltips::State::kOwnOpen, std::move(rows), {}, cursorRow);
}

Live GlovesAndHat() {
  return Listed(tooltips::State::kOwnOpen, {R(0, "Work Gloves", 1, 12000), R(1, "Brown Hat", 1, 900)});
}

TEST(Tooltips, TakingReplacingAndPushing) {
  Live l = GlovesAndHat();
  const tooltips::Store hover = Hovering({R(0, "Work Gloves", 1, 12000, "h"), R(1, "Brown Hat", 1, 900)});
  EXPECT_TRUE(l.Observe(hover, &kGloves, At(10)));
  // Refers to the item itself, not to a copy, so the checks below see what later Observe, Push and
  // Rescan calls do to it.
  const LiveItem& gloves = *l.Items()[0];
  ASSERT_TRUE(gloves.tip.has_value());
  EXPECT_EQ(l.TakeScanned(), "Work Gloves");
  EXPECT_EQ(l.Hovered(At(10))->extra, "DEX +3");

  // The same reading again changes nothing but the hover.
  const int64_t v = l.Version();
  // False means that no tooltip was taken. The hover time still moves on to At(11), while the
  // version stays, so a steady hover does not count as a change.
  EXPECT_FALSE(l.Observe(hover, &kGloves, At(11)));
  EXPECT_EQ(l.Version(), v);
  EXPECT_EQ(l.Hovered(At(11))->at, At(11));

  // Another reading replaces it while the item is not pushed.
  EXPECT_TRUE(l.Observe(hover, &kGlovesOther, At(12)));
  EXPECT_EQ(gloves.tip->stats[0].bonus, 4);

  // Once pushed, only a rescan lets a new reading in.
  EXPECT_EQ(l.Push(), std::vector<int64_t>{0});
  // Push has marked the gloves, so the reading with bonus 3 is turned away and bonus 4 stays.
  EXPECT_FALSE(l.Observe(hover, &kGloves, At(13)));
  EXPECT_EQ(gloves.tip->stats[0].bonus, 4);
  ASSERT_TRUE(l.Rescan(0, At(14)));
  // The store holds slots 0 and 1, so there is no item in slot 5 to open a window for.
  EXPECT_FALSE(l.Rescan(5, At(14)));
  // At(20) lies inside the window opened at At(14), so the pushed item takes a reading again.
  EXPECT_TRUE(l.Observe(hover, &kGloves, At(20)));
  EXPECT_EQ(gloves.tip->stats[0].bonus, 3);
  EXPECT_FALSE(gloves.pushed) << "a changed reading goes to the market again";
  EXPECT_EQ(gloves.rescanUntil, WallTime{}) << "the first tooltip taken ends the rescan";

  // A rescan window runs out after 120 s.
  ASSERT_EQ(l.Push(), std::vector<int64_t>{0});
  ASSERT_TRUE(l.Rescan(0, At(30)));
  // The window opened at At(30) is over by At(150), so At(151) is too late: the item keeps bonus 3
  // and stays pushed.
  EXPECT_FALSE(l.Observe(hover, &kGlovesOther, At(151)));
  EXPECT_EQ(gloves.tip->stats[0].bonus, 3);
  EXPECT_TRUE(gloves.pushed);
}

// A rescan that brings the same stats still counts as a tooltip taken, so Observe returns true,
// but pushed stays set because the market has nothing new to learn. A changed reading clears it.
TEST(Tooltips, AnUnchangedRescanKeepsThePush) {
  Live l = GlovesAndHat();
  const tooltips::Store hover = Hovering({R(0, "Work Gloves", 1, 12000, "h"), R(1, "Brown Hat", 1, 900)});
  l.Observe(hover, &kGloves, At(10));
  l.Push();
  ASSERT_TRUE(l.Rescan(0, At(11)));
  EXPECT_TRUE(l.Observe(hover, &kGloves, At(12)));
  EXPECT_TRUE(l.Items()[0]->pushed);
}

TEST(Tooltips, NoScanMarks) {
  Live l = GlovesAndHat();
  const tooltips::Store hoverGloves = Hovering({R(0, "Work Gloves", 1, 12000, "h"), R(1, "Brown Hat", 1, 900)});
  const tooltips::Store hoverHat = Hovering({R(0, "Work Gloves", 1, 12000), R(1, "Brown Hat", 1, 900, "h")});
  l.Observe(hoverGloves, &kGloves, At(10));
  const tooltips::Tooltip hat = Tip("Brown Hat");
  l.Observe(hoverHat, &hat, At(11));
  l.Push();  // both pushed
  // The gloves are pushed and have no rescan open, so this other reading does not replace their
  // tooltip.
  l.Observe(hoverGloves, &kGlovesOther, At(12));
  // Leaves the two states that the marks treat differently: slot 0 has a tooltip but is not
  // pushed, slot 1 has one and is pushed.
  l.Unpush({0});  // the gloves' push failed
  const int64_t v = l.Version();
  l.SetNoScan({0, 1});
  EXPECT_EQ(l.Version(), v);
  EXPECT_FALSE(l.Items()[0]->tip.has_value()) << "an unpushed item loses its tooltip";
  EXPECT_TRUE(l.Items()[1]->tip.has_value()) << "a pushed item keeps it";
  EXPECT_TRUE(l.HoveredNoScan(hoverHat));
  EXPECT_TRUE(l.RowNoScan(0, hoverHat));
  EXPECT_FALSE(l.Observe(hoverGloves, &kGloves, At(13))) << "no new tooltip is read";
  // The list passed in replaces the earlier marks, so an empty one clears both.
  l.SetNoScan({});
  EXPECT_FALSE(l.HoveredNoScan(hoverHat));
  EXPECT_EQ(l.GetCounts().noScan, 0);
}

TEST(Tooltips, WhichHighlightedRowIsHovered) {
  struct Case {
    const char* what;
    int cursorRow;
    const tooltips::Tooltip* tip;
    int64_t wantSlot;
  };
  const tooltips::Tooltip hat = Tip("Brown Hat");
  // In the first case cursor row 2, counted from 1, is slot 1, and it wins although the tooltip
  // names the gloves in slot 0.
  const Case cases[] = {
      {"the cursor's row wins", 2, &kGloves, 1},
      {"without a cursor, the row matching the tooltip", 0, &hat, 1},
      {"without either, the first", 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    // A new store per case, so that no hover is left over from the case before.
    Live l = GlovesAndHat();
    l.Observe(Hovering({R(0, "Work Gloves", 1, 12000, "h"), R(1, "Brown Hat", 1, 900, "h")}, c.cursorRow), c.tip,
              At(10));
    ASSERT_TRUE(l.Hovered(At(10)).has_value()) << c.what;
    EXPECT_EQ(l.Hovered(At(10))->slot, c.wantSlot) << c.what;
  }
}

// Both slots carry the tooltip's name and differ in price alone, so the name cannot tell them
// apart. A guess could put one item's stats on the other, so both must stay without a tooltip.
TEST(Tooltips, ATooltipOfTwoItemsGoesToNeither) {
  Live l = Listed(tooltips::State::kOwnOpen, {R(0, "Work Gloves", 1, 12000), R(1, "Work Gloves", 1, 15000)});
  // The highlighted row is cut and a row is covered (so the read goes by
  // name): the item must come from the tooltip's name.
  tooltips::Store read = Hovering({R(0, "", 0, 0, "hc"), R(1, "Work Gloves", 1, 15000)}, 1);
  read.covered = {2};
  l.Observe(read, &kGloves, At(10));
  for (const ItemRef& it : l.Items()) EXPECT_FALSE(it->tip.has_value());
  // ObserveRow meets the same doubt, as row 0 has no readable name to settle it.
  EXPECT_FALSE(l.ObserveRow(0, At(11), Hovering({R(0, "", 0, 0, "hc")}), kGloves));
}

// ObserveRow is told the row, counted from 0, and needs no highlight in the read. The tooltip is
// taken if it fits that row's item: the gloves' tooltip is accepted for row 0 and refused for the
// hat in row 1, and there is no row 4.
TEST(Tooltips, ObserveRowTakesTheRowsItem) {
  Live l = GlovesAndHat();
  const tooltips::Store plain = Hovering({R(0, "Work Gloves", 1, 12000), R(1, "Brown Hat", 1, 900)});
  EXPECT_TRUE(l.ObserveRow(0, At(10), plain, kGloves));
  EXPECT_FALSE(l.ObserveRow(1, At(10), plain, kGloves)) << "an untrusted tooltip only moves the hover";
  EXPECT_FALSE(l.Items()[1]->tip.has_value());
  EXPECT_FALSE(l.ObserveRow(4, At(10), plain, kGloves));
}

TEST(Details, StatsText) {
  struct Case {
    const char* what;
    tooltips::Tooltip tip;
    const char* want;
  };
  // The expected texts show the rules: upgrades appear once there are stats, plus is read from the
  // (+3) in the name, and Remaining Enhancements moves out of stats into left. Byte order puts B
  // (0x42) before a (0x61).
  const Case cases[] = {
      {"nothing to write", Tip("Red Potion"), ""},
      {"only props", Tip("Scroll", {}, {{"Success", "60%"}, {"Effect", "DEX +2"}}),
       R"({"props":{"Effect":"DEX +2","Success":"60%"}})"},
      {"remaining enhancements without a mark",
       Tip("Work Gloves", {{"Remaining Enhancements", 5, 5, 0}, {"DEX", 5, 2, 3}}),
       R"({"stats":{"DEX":{"base":2,"bonus":3}},"upgrades":{"left":5,"plus":0}})"},
      {"an upgrade mark", Tip("Work Gloves (+3)", {{"STR", 1, 1, 0}}),
       R"({"stats":{"STR":{"base":1,"bonus":0}},"upgrades":{"plus":3}})"},
      {"keys in byte order", Tip("Hat", {{"b", 1, 1, 0}, {"B", 2, 2, 0}, {"a", 3, 3, 0}}),
       R"({"stats":{"B":{"base":2,"bonus":0},"a":{"base":3,"bonus":0},"b":{"base":1,"bonus":0}},"upgrades":{"plus":0}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatsJSON(c.tip), c.want) << c.what;
  // -1 tells a missing plus or unreadable text from a real plus of 0.
  EXPECT_EQ(StatsPlus(R"({"upgrades":{"left":5,"plus":2}})"), 2);
  EXPECT_EQ(StatsPlus(R"({"upgrades":{"left":5}})"), -1);
  EXPECT_EQ(StatsPlus("not json"), -1);
  EXPECT_EQ(StatsPlus(""), -1);
}

TEST(Details, TiersPairsAndScrolls) {
  auto pair = [](const char* name, wire::Raw v) { return Pair{wire::Raw(name), std::move(v)}; };
  struct Case {
    std::vector<Pair> pairs;
    int tier;
    int64_t total;
    const char* text;
  };
  // Totals leave MaxHP and Weapon Def. out, so the first case gives 3 + 2 = 5. Fractions are cut
  // per pair: 2.9 and 2.9 make 2 + 2 = 4. A name that is no string becomes empty text, and a value
  // that is no number counts as 0.
  const Case cases[] = {
      {{pair("STR", 3), pair("DEX", 2), pair("MaxHP", 100)}, 2, 5, "STR +3, DEX +2, MaxHP +100"},
      {{pair("INT", 2.9), pair("LUK", 2.9), pair(" Weapon Def. ", 5)}, 2, 4, "INT +2, LUK +2,  Weapon Def.  +5"},
      {{pair("Speed", -1)}, 0, -1, "Speed -1"},
      {{pair("Jump", 8)}, 4, 8, "Jump +8"},
      {{Pair{wire::Raw(3), wire::Raw("x")}}, 0, 0, " +0"},
  };
  for (const Case& c : cases) {
    const Tier t = TierOf(c.pairs);
    EXPECT_EQ(t.tier, c.tier) << c.text;
    EXPECT_EQ(t.total, c.total) << c.text;
    EXPECT_EQ(PairsText(c.pairs), c.text);
  }
  // A readable name without a mark gives 0, while a blank name or no tooltip gives -1.
  const tooltips::Tooltip mark = Tip("Sword (+12)"), plain = Tip("Sword"), blank = Tip(" ");
  EXPECT_EQ(ScrollsOf(&mark), 12);
  EXPECT_EQ(ScrollsOf(&plain), 0);
  EXPECT_EQ(ScrollsOf(&blank), -1);
  EXPECT_EQ(ScrollsOf(nullptr), -1);
  EXPECT_EQ(ExtraText(&kGloves), "DEX +3");
}

TEST(Details, ListAndCards) {
  Live l = Listed(tooltips::State::kOwnOpen,
                  {R(0, "Work Gloves", 1, 12000), R(1, "Brown Hat", 1, 900), R(2, "Elixir", 1, 500)});
  l.Observe(Hovering({R(0, "Work Gloves", 1, 12000, "h"), R(1, "Brown Hat", 1, 900), R(2, "Elixir", 1, 500)}), &kGloves,
            At(10));
  // The removed hat still shows up in List and DetailCards(true), but not in DetailCards(false),
  // hence the sizes 3, 3 and 2 below.
  ASSERT_TRUE(l.Remove(1));
  const std::vector<ScanRow> rows = l.List();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].slot, 1);
  EXPECT_TRUE(rows[1].removed) << "removed items sit among the listed by slot";
  EXPECT_EQ(rows[0].extra, "DEX +3");
  EXPECT_EQ(rows[0].tier, 1);
  EXPECT_EQ(rows[0].plus, 0);
  // The Elixir's tooltip was not read. List says -1 for that, while the full cards leave plus
  // empty.
  EXPECT_EQ(rows[2].plus, -1);

  const auto cards = l.DetailCards(false);
  ASSERT_EQ(cards.size(), 2u);
  // Weapon Defense has no bonus key here because its bonus is 0.
  EXPECT_EQ(wire::Marshal(cards[0]),
            R"({"slot":0,"name":"Work Gloves","price":12000,"bundle":1,"qty":1,"scanned":true,"extra":[["DEX",3]],)"
            R"("stats":[{"name":"DEX","total":5,"base":2,"bonus":3},{"name":"Weapon Defense","total":4,"base":4}]})");
  const auto full = l.DetailCards(true);
  ASSERT_EQ(full.size(), 3u);
  EXPECT_TRUE(full[1].removed);
  EXPECT_EQ(full[0].plus, std::optional<int64_t>(0));
  EXPECT_EQ(full[0].tier, 1);
  EXPECT_EQ(full[2].plus, std::nullopt);
}

}  // namespace
}  // namespace bd::shop
