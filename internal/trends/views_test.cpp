/*
 * Checks the view functions against small answers built by hand, with no server or window
 * involved. Most tests run a table of cases through one loop, which prints the case's inputs or
 * name on failure so that the row can be found. Item and Realm build the items, and the tests then
 * set the fields that matter to them. Results are often reduced to ids or names, which shows both
 * the choice of entries and their order in one comparison.
 */
#include "trends/views.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace bd::trends {
namespace {

using protocol::MarketTrendsItem;

// Item is a realm item with a change and its sales.
MarketTrendsItem Item(std::string id, std::optional<double> change, int64_t sales = 1) {
  MarketTrendsItem it;
  it.id = id;
  // The name follows the id, so a tie settled by name can be read off the ids.
  it.name = "Item " + id;
  it.change = change;
  it.sales = sales;
  return it;
}

// Realm has `up` risers and `down` fallers, their changes all different.
protocol::MarketTrends Realm(int up, int down) {
  protocol::MarketTrends t;
  // Changes run upwards from 1, so u29 is the largest of 30 risers; the fallers mirror this from
  // -1 downwards. Without equal changes, no tie-break takes part in the counts.
  for (int i = 0; i < up; ++i) t.items.push_back(Item(fmt::format("u{:02}", i), 1.0 + i));
  for (int i = 0; i < down; ++i) t.items.push_back(Item(fmt::format("d{:02}", i), -1.0 - i));
  return t;
}

TEST(Numbers, Texts) {
  struct Case {
    std::string got, want;
  };
  // The pairs sit at the edges of each rule. 10,499 and 10,500 lie on either side of a half
  // thousand, and the half rounds up to 11K. The slugs cover apostrophes of both kinds, separators
  // at the ends and in runs, a letter beyond ASCII, and a name that leaves nothing.
  const Case cases[] = {
      {Pct(12.345), "+12.3%"},
      {Pct(-3), "\u22123.0%"},
      {Pct(0), "0.0%"},
      {Pct(-0.04), "\u22120.0%"},
      {Compact(-5), "-5"},
      {Compact(9'999), "9,999"},
      {Compact(10'499), "10K"},
      {Compact(10'500), "11K"},
      {Compact(999'999), "1000K"},
      {Compact(1'000'000), "1.0M"},
      {Compact(2'345'000'000), "2.3B"},
      {Slug("Knight's Helm +7"), "knights-helm-7"},
      {Slug("  --Élan  Vital\u2019s-- "), "élan-vitals"},
      {Slug("+ - +"), ""},
      {FlashKey("EU|Luna", 5, 7), "EU|Luna#5#7"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Numbers, AgainstTypical) {
  struct Case {
    int64_t price, bundle, typical;
    bool shown;
    double pct;
  };
  // The expected percentages are worked per unit: 300 for three is 100 each, half of the typical
  // 200, hence -50.
  const Case cases[] = {
      {100, 1, 0, false, 0},         // no typical price
      {100, 1, 100, false, 0},       // exactly typical
      {1001, 1, 1000, true, 0.1},    // a tenth of a percent off shows
      {1000, 1, 1001, true, -0.1},   // -0.0999 % rounds to -0.1 %
      {10000, 1, 10004, false, 0},   // -0.04 % rounds to 0
      {300, 3, 200, true, -50},      // one unit of a bundle of three
      {50, 0, 100, true, -50},       // a bundle of 0 counts as 1
  };
  for (const Case& c : cases) {
    const VsTyp v = VsTypical(c.price, c.bundle, c.typical);
    EXPECT_EQ(v.shown, c.shown) << c.price << "/" << c.bundle << " vs " << c.typical;
    // Compares as doubles with a tolerance of a few last digits, since the percentage comes from a
    // division by 10.
    EXPECT_DOUBLE_EQ(v.pct, c.pct) << c.price << "/" << c.bundle << " vs " << c.typical;
  }
}

TEST(Numbers, NameOrderFoldsCaseThenBytes) {
  // By plain bytes 'B' comes before 'a', so this holds only when case is folded first.
  EXPECT_EQ(ByName("apple", "Banana"), -1);
  EXPECT_EQ(ByName("Apple", "apple"), -1);  // equal folded, then as written
  EXPECT_EQ(ByName("apple", "apple"), 0);
  // Both names start with é once folded, so the second letters, b and l, decide.
  EXPECT_EQ(ByName("Ébène", "élan"), -1);   // folded beyond ASCII
}

TEST(Moves, RisersThenFallers) {
  struct Case {
    const char* name;
    int up, down, n;
    std::string dir;
    int wantUp, wantDown;
  };
  // With 40 rows each direction may first claim 20. Five risers leave 35 rows, more than the 30
  // fallers there are. A single row goes to a riser, and to a faller only when nothing rises.
  const Case cases[] = {
      {"30/30 both", 30, 30, 40, "", 20, 20},
      {"5/30 both", 5, 30, 40, "", 5, 30},
      {"one row, risers", 3, 3, 1, "", 1, 0},
      {"one row, no risers", 0, 3, 1, "", 0, 1},
      {"up only", 30, 30, 40, "up", 30, 0},
      {"down only", 30, 30, 10, "down", 0, 10},
  };
  for (const Case& c : cases) {
    Opts o;
    o.dir = c.dir;
    const std::vector<Row> rows = Moves(Realm(c.up, c.down), c.n, o);
    int up = 0, down = 0;
    // Once a faller has been seen, a later riser means the two groups were mixed.
    bool fallerSeen = false;
    for (const Row& r : rows) {
      if (*r.change > 0) {
        EXPECT_FALSE(fallerSeen) << c.name << ": a riser after a faller";
        ++up;
      } else {
        fallerSeen = true;
        ++down;
      }
    }
    EXPECT_EQ(up, c.wantUp) << c.name;
    EXPECT_EQ(down, c.wantDown) << c.name;
  }
}

TEST(Moves, LargestChangeFirstAndFilters) {
  protocol::MarketTrends t;
  // The unchanged "c" and the "d" without a change must give no row. "b" moved most of those with
  // enough sales, yet comes last, because fallers follow the risers whatever their size.
  t.items = {Item("a", 5.0, 3), Item("b", -20.0, 3), Item("c", 0.0, 3), Item("d", std::nullopt, 3),
             Item("e", 50.0, 1), Item("f", 5.0, 3)};
  Opts o;
  o.min = 2;  // sales of at least 2: "e" is left out
  std::vector<std::string> ids;
  for (const Row& r : Moves(t, 40, o)) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "f", "b"}));  // equal changes by name

  // The minimum of 2 still applies, now to samples, so "x" with its single sample is left out.
  protocol::MarketTrendsOut few{.itemId = "x", .name = "X", .change = 9, .samples = 1};
  protocol::MarketTrendsOut many{.itemId = "y", .name = "Y", .price = 7, .change = -9, .samples = 5,
                                 .link = "https://out/y"};
  t.outMoves = {few, many};
  o.source = "outside";
  const std::vector<Row> out = Moves(t, 40, o);
  // Stops the test here on a wrong size, as the lines below read the first row.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].id, "y");
  EXPECT_EQ(out[0].link, "https://out/y");
  EXPECT_EQ(out[0].price, 7);
}

TEST(Traded, MeasureAndPeriod) {
  protocol::MarketTrends t;
  // Mesos and the week's sales are left unset, which is what makes the mesos case come out empty.
  auto it = [](std::string id, int64_t sales, int64_t units, int64_t units7) {
    MarketTrendsItem i = Item(id, std::nullopt, sales);
    i.units = units;
    i.units7 = units7;
    i.typical = 10;
    return i;
  };
  // "b" and "c" tie on units to bring in the name order. "d" traded only within the week and "a"
  // not at all in its weekly units, so changing the period swaps one for the other.
  t.items = {it("a", 9, 1, 0), it("b", 1, 5, 7), it("c", 1, 5, 3), it("d", 0, 0, 9)};
  struct Case {
    std::string by, period;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"", "", {"a", "b", "c"}},                 // sales, 24 h; "d" sold nothing
      {"units", "", {"b", "c", "a"}},            // equal units by name
      {"units", "7d", {"d", "b", "c"}},          // "a" sold nothing in 7 days
      {"mesos", "", {}},                         // a realm without mesos traded
  };
  for (const Case& c : cases) {
    Opts o;
    o.by = c.by;
    o.period = c.period;
    std::vector<std::string> ids;
    for (const Row& r : Traded(t, 60, o)) ids.push_back(r.id);
    EXPECT_EQ(ids, c.want) << c.by << " " << c.period;
  }
}

TEST(Live, NewestFirstSaleBeforeListingOfTheSameTime) {
  protocol::MarketTrends t;
  // L1 and S1 share the time 100, so their order shows the rule for ties. Neither list is given
  // newest first throughout, so the sort is tested too.
  t.feed = {{.id = 1, .name = "L1", .listedAt = 100}, {.id = 2, .name = "L2", .listedAt = 300}};
  t.sold = {{.name = "S1", .soldAt = 100}, {.name = "S2", .soldAt = 50}};
  struct Case {
    std::string show;
    int n;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"", 30, {"L2", "S1", "L1", "S2"}},
      {"", 2, {"L2", "S1"}},
      {"sales", 30, {"S1", "S2"}},
      {"listings", 30, {"L2", "L1"}},
  };
  for (const Case& c : cases) {
    Opts o;
    o.show = c.show;
    std::vector<std::string> names;
    for (const Event& e : Live(t, c.n, o)) names.push_back(e.name);
    EXPECT_EQ(names, c.want) << c.show;
  }
}

TEST(Listings, CategoryAndUnderTypical) {
  protocol::MarketTrends t;
  // One listing for each outcome: no typical price, exactly at it, just under it for one unit, and
  // one of another category. The wanted lists follow the feed's order, as nothing is sorted here.
  t.feed = {{.name = "none", .cat = "Use", .price = 5},                                    // no typical
            {.name = "at", .cat = "Use", .price = 200, .bundle = 2, .typical = 100},       // exactly typical
            {.name = "under", .cat = "Use", .price = 199, .bundle = 2, .typical = 100},
            {.name = "etc", .cat = "Etc", .price = 1, .typical = 100}};
  struct Case {
    std::string cat, under;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"", "", {"none", "at", "under", "etc"}},
      {"Use", "", {"none", "at", "under"}},
      {"", "typical", {"under", "etc"}},
      {"Use", "typical", {"under"}},
  };
  for (const Case& c : cases) {
    Opts o;
    o.cat = c.cat;
    o.under = c.under;
    std::vector<std::string> names;
    for (const Event& e : Listings(t, o)) names.push_back(e.name);
    EXPECT_EQ(names, c.want) << c.cat << " " << c.under;
  }
}

TEST(Table, SortsAndRows) {
  protocol::MarketTrends t;
  // Sales fall from 30 to 1 while the typical price climbs from 0 to 29, so the default order and
  // the price order run in opposite directions and cannot be mistaken for each other.
  for (int i = 0; i < 30; ++i) {
    MarketTrendsItem it = Item(fmt::format("i{:02}", i), std::nullopt, 30 - i);
    it.cat = i % 2 ? "Odd" : "Even";
    it.typical = i;
    t.items.push_back(it);
  }
  // i05 sold 25 and i06 sold 24. The opposite signs also show that the table ranks by the size of
  // a change.
  t.items[5].change = -40;
  t.items[6].change = 40;  // the same change: sales decide (5 sold more)
  auto ids = [](const std::vector<MarketTrendsItem>& rows, size_t n) {
    std::vector<std::string> out;
    for (size_t i = 0; i < n && i < rows.size(); ++i) out.push_back(rows[i].id);
    return out;
  };
  Opts o;
  EXPECT_EQ(Table(t, o).size(), 25u);  // rows 0 keeps 25
  EXPECT_EQ(ids(Table(t, o), 2), (std::vector<std::string>{"i00", "i01"}));
  o.sort = "change";
  // Without a change an item counts as 0 and its sales decide.
  EXPECT_EQ(ids(Table(t, o), 4), (std::vector<std::string>{"i05", "i06", "i00", "i01"}));
  // The options build up on the same object, so this case combines the price order, a category and
  // a row count.
  o.sort = "price";
  o.cat = "Odd";
  // More rows than the 15 odd items, so all of them come back, sorted in full.
  o.rows = 50;
  const auto odd = Table(t, o);
  EXPECT_EQ(odd.size(), 15u);
  EXPECT_EQ(odd.front().id, "i29");
}

TEST(ChartItems, PicksElseTheMostSold) {
  protocol::MarketTrends t;
  MarketTrendsItem week = Item("w", std::nullopt, 0);
  // Sold in the week but not in the last 24 hours, so it can only be found by the second try.
  week.sales7 = 4;
  t.items = {week};
  std::vector<Pick> five;
  // Two more picks than a chart draws, to show that the first three are kept in order.
  for (int i = 0; i < 5; ++i) five.push_back({fmt::format("p{}", i), fmt::format("P{}", i), 0});
  const auto picked = ChartItems(t, five);
  ASSERT_EQ(picked.size(), 3u);
  EXPECT_EQ(picked[2], (ChartItem{"p2", "P2", false}));
  EXPECT_EQ(ChartItems(t, {}), (std::vector<ChartItem>{{"w", "Item w", true}}));  // the week's most sold
  // One sale in 24 hours wins over four in the week, because the week is asked only when the day
  // is empty.
  t.items.push_back(Item("d", std::nullopt, 1));
  EXPECT_EQ(ChartItems(t, {}), (std::vector<ChartItem>{{"d", "Item d", true}}));
  EXPECT_TRUE(ChartItems(protocol::MarketTrends{}, {}).empty());
}

TEST(IndexOf, ChosenOrFirstFive) {
  protocol::MarketTrends t;
  // Eight series are more than the five shown without a choice.
  for (int i = 0; i < 8; ++i) t.index.push_back({.name = fmt::format("c{}", i), .index = {100.0, 112.34}});
  t.index[1].index = {std::nullopt, 90.0};  // one value: no change
  EXPECT_EQ(IndexOf(t, {}).size(), 5u);
  // c7 is named before c1 and "gone" matches no series, so the result must have two rows in the
  // answer's order.
  const auto rows = IndexOf(t, {"c7", "c1", "gone"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].series.name, "c1");  // the answer's order
  EXPECT_FALSE(rows[0].change);
  ASSERT_TRUE(rows[1].change);
  EXPECT_DOUBLE_EQ(*rows[1].change, 12.3);
}

TEST(SparkPoints, BridgesGapsAndPositions) {
  using L = std::vector<Polyline>;
  // The gap keeps its width: the third of four days stands at 42, not halfway between 2 and 62.
  EXPECT_EQ(SparkPoints({5, 0, 5, 7}, 64, 24), (L{{{2, 22}, {42, 22}, {62, 2}}})) << "the day without a price bridged";
  // Five days make steps of 15 pixels, so the second day lies at 17 and the last at 62. Days
  // without a price before, between and after add no points.
  EXPECT_EQ(SparkPoints({0, 6, 0, 0, 3}, 64, 24), (L{{{17, 2}, {62, 22}}})) << "no lone dot";
  EXPECT_EQ(SparkPoints({9}, 64, 24), (L{{{2, 12}}}));
  // Equal prices share the middle height, 9 / 2 = 4, and the x places stay 2 pixels inside the
  // box.
  EXPECT_EQ(SparkPoints({4, 4}, 10, 9), (L{{{2, 4}, {8, 4}}}));
  // A negative value counts as no price, just as 0 does.
  EXPECT_TRUE(SparkPoints({0, -1}, 64, 24).empty());
  EXPECT_TRUE(SparkPoints({}, 64, 24).empty());
}

TEST(Links, OutsideSource) {
  protocol::MarketTrends t;
  EXPECT_EQ(ItemLink(t, "Red Potion"), "");
  // The doubled slash shows that all trailing slashes go before the slug is joined.
  t.outside = {{.source = "msclassic", .link = "https://ms.example/items//"}};
  EXPECT_EQ(ItemLink(t, "Red Potion"), "https://ms.example/items/red-potion");
  // The name leaves an empty slug, so the link comes back exactly as given.
  EXPECT_EQ(ItemLink(t, "+++"), "https://ms.example/items//");
  t.outside[0].source = "other";
  EXPECT_EQ(ItemLink(t, "Red Potion"), "https://ms.example/items//");
  // The categories are set in reverse order, so the result also proves the sorting.
  t.items = {Item("a", 1), Item("b", 1)};
  t.items[0].cat = "Use";
  t.items[1].cat = "Etc";
  EXPECT_EQ(Categories(t), (std::vector<std::string>{"Etc", "Use"}));
}

TEST(Tips, Texts) {
  // A fixed time makes the ages in the texts the same on each run.
  const WallTime now = FromUnixMillis(10'000'000);
  // One piece, no typical price and no time: every optional part is left out and only the name
  // with its colon remains.
  protocol::MarketTrendsDeal bare{.name = "Bare", .qty = 1};
  EXPECT_EQ(DealTip(now, bare), "Bare: ");
  // The typical price of 9 is set on purpose and must not show up next to the NPC's price.
  protocol::MarketTrendsDeal npc{.name = "Ore", .qty = 3, .listedAt = 10'000'000, .typical = 9, .npc = 12'000,
                                 .kind = "npc"};
  EXPECT_EQ(DealTip(now, npc), "Ore: an NPC pays 12,000 mesos · 3 in the store · listed just now");

  // Listed 600,000 ms before now, which is the 10 minutes in the text. 150 against 100 gives the
  // +50.0%.
  Event listing{.at = 10'000'000 - 600'000, .name = "Hat", .price = 150, .bundle = 1, .typical = 100,
                .mapName = "FM 1", .channel = 3};
  EXPECT_EQ(FeedTip(now, listing), "Hat: listed 10 min ago · FM 1 · Ch 3 · +50.0% against typical");
  // 40 for four is 10 each, exactly typical, so no comparison is written.
  Event sale{.sale = true, .at = 10'000'000, .name = "Ore", .price = 40, .bundle = 4, .typical = 10};
  EXPECT_EQ(FeedTip(now, sale), "Ore: sold just now · bundles of 4");

  WatchRow quiet{.quiet = true};
  quiet.item.name = "Cap";
  EXPECT_EQ(WatchTip(quiet), "Cap: no sale or listing in this realm lately");
  WatchRow none;
  none.item.name = "Cap";
  EXPECT_EQ(WatchTip(none), "Cap: too few sales to tell a price yet");
  WatchRow full;
  // No price for the last 24 hours is set, so that part is missing between the typical price and
  // the lowest ask.
  full.item = Item("c", -2.5);
  full.item.typical = 1200;
  full.item.lowAsk = 900;
  EXPECT_EQ(WatchTip(full), "Item c: typical 1,200 mesos · lowest ask 900 mesos · \u22122.5% against the week before");
}

}  // namespace
}  // namespace bd::trends
