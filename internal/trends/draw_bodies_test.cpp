// The widget bodies' arithmetic, read through a recording pen.
#include <gtest/gtest.h>

#include <set>

#include "trends/draw.h"
#include "trends/fixture.h"
#include "trends/pen_recorder.h"

namespace bd::trends {
namespace {

using Op = RecordingPen::Op;

// Each test sets up the view, details and board it needs here, then draws with Ctx(), which hands
// out pointers into this object. The Fix must therefore outlive the context. Whatever a draw
// leaves in drawn, first or colW is still there for the next draw through the same Fix.
struct Fix {
  protocol::MarketTrends view;
  std::map<std::string, protocol::MarketItemView> items;
  Board board;
  Drawn drawn;
  std::map<std::string, int> first;
  std::map<std::string, std::map<std::string, int64_t>> colW;
  TrendsCtx Ctx() {
    TrendsCtx c;
    c.view = &view;
    c.items = &items;
    // This instant is 2023-11-14 22:13:20 UTC. The chart tests date their sales 2023-11-13 and
    // 2023-11-14 to fall within the seven days ending here, so the two must move together.
    c.now = WallTime{std::chrono::milliseconds(1'700'000'000'000)};
    c.board = &board;
    c.clip = {0, 0, 4000, 4000};
    c.drawn = &drawn;
    c.first = &first;
    c.colW = &colW;
    return c;
  }
};

int Count(const RecordingPen& p, std::string_view what) { return static_cast<int>(p.Of(what).size()); }

// Each row of the table sits on or next to a threshold of the layout: 559 and 560 wide, 95 and 96
// high, 121 and 122 high. Changing a constant in DrawTrendsToday should therefore fail at least
// one row.
TEST(DrawTrendsToday, WideFromFiveSixtyAndShortTilesUpTo95) {
  struct Case {
    int w, h;
    int tileW, tileH;
    bool labelsAbove;
  };
  // 559 wide: the tiles take it all, (559 − 12) / 3 = 182. From 560 they
  // take 45 %, more when the widest label ("Mesos traded, 24 h", 108 here)
  // needs it, up to 60 %: 1000 wide, 45 % = 450 holds 3 × (108 + 12) + 12,
  // (450 − 12) / 3 = 146; 560 wide, 60 % = 336, (336 − 12) / 3 = 108, too
  // narrow for the label on one line: two, and the tiles grow by a line
  // where the body holds both rows (122 high: 2 × 58 + 6; not 121). 95
  // high: tiles of 46 with the value beside the label; 96: 42 high, the
  // label above the value. 300 wide, thirds of 84 too small for the label,
  // and 150 high: two tiles to a row, (300 − 6) / 2 = 147, in three rows.
  for (const Case& k : {Case{559, 300, 182, 42, true}, Case{1000, 300, 146, 42, true}, Case{560, 300, 108, 58, true},
                        Case{560, 122, 108, 58, true}, Case{560, 121, 108, 42, true}, Case{560, 95, 108, 46, false},
                        Case{560, 96, 108, 42, true}, Case{300, 150, 147, 42, true}}) {
    // A new fixture and pen for each case keep one size's ops out of the next one's counts.
    Fix f;
    f.view.today = {.sales = 1234, .mesos = 5'600'000};
    RecordingPen p;
    DrawTrendsToday(p, {0, 0, k.w, k.h}, Widget{.kind = "today"}, f.Ctx());
    const auto tiles = p.Of("fill");
    // The view has no days, so the body stops before its chart. A chart would add its grid lines
    // and bars to the fills, and the six would no longer be the tiles alone.
    ASSERT_EQ(tiles.size(), 6u) << k.w << "×" << k.h;
    EXPECT_EQ(tiles[0].r, (Rect{0, 0, k.tileW, k.tileH})) << k.w << "×" << k.h;
    // Tile 3 is in the second row whether the tiles lie three to a row (first there) or two to a
    // row (second there), so one index serves both layouts.
    EXPECT_EQ(tiles[3].r.y, k.tileH + (k.labelsAbove ? 6 : 2)) << "the row step";
    const Op* label = p.TextOp("Sales, 24 h");
    const Op* value = p.TextOp("1,234");
    ASSERT_TRUE(label && value);
    EXPECT_EQ(value->r.y > label->r.y, k.labelsAbove) << k.w << "×" << k.h;
    // The long label is laid whole: on one line where it fits, else on two.
    const bool two = k.tileH == 58;
    int wrapped = 0;
    for (const Op& o : p.Of("wrapped")) {
      if (o.text == "Mesos traded, 24 h") {
        ++wrapped;
        EXPECT_EQ(o.r.h, 32) << k.w << "×" << k.h;
        // Tile 1 is the one that holds the long label, so its right edge is the limit.
        EXPECT_LE(o.r.x + o.r.w, tiles[1].r.x + tiles[1].r.w) << "inside its tile";
      }
    }
    EXPECT_EQ(wrapped, two ? 1 : 0) << k.w << "×" << k.h;
    // At 560 wide the tile leaves 108 − 12 = 96 for a label of 108, so there it is either wrapped,
    // checked above, or cut at 121 high. The whole width can be asked for only at the other
    // widths.
    if (k.labelsAbove && k.w != 560) {
      const Op* mesos = p.TextOp("Mesos traded, 24 h");
      ASSERT_TRUE(mesos);
      EXPECT_GE(mesos->r.w, p.TextW(mesos->text, Font::kScTiny)) << k.w << "×" << k.h << ": the label's whole width";
    }
    EXPECT_TRUE(p.HasText("5.6M"));
  }
}

TEST(DrawTrendsToday, ChartBesideOrBelow) {
  for (int w : {559, 560}) {
    Fix f;
    f.view.today.days = {{.day = "2026-12-16", .mesos = 100}, {.day = "2026-12-17", .mesos = 200}};
    RecordingPen p;
    DrawTrendsToday(p, {0, 0, w, 300}, Widget{.kind = "today"}, f.Ctx());
    // The tiles register no hits, so both of these belong to the chart's two days.
    ASSERT_EQ(f.drawn.hits.size(), 2u);
    // The first day's column starts 44 into the chart, beside tiles of 60 %
    // (their labels' room) in the wide layout.
    EXPECT_EQ(f.drawn.hits[0].r.x, (w < 560 ? 0 : 336 + 14) + 44) << w;
    // Below 560 the chart starts under two rows of 48 and a gap of 4, at 100, and its plot another
    // 6 down, at 106. Beside the tiles it starts at the body's top.
    EXPECT_EQ(f.drawn.hits[0].r.y, w < 560 ? 2 * 48 + 4 + 6 : 6) << w;
  }
}

// The three cases take the bar width through its floor, its cap and its plain 55 %: a column of 6
// gives 3, raised to 4; one of 60 gives 33, held at 28; one of 30 gives 16. The heights 60 and 80
// lie on both sides of the low plot's limit.
TEST(DrawTrendsColumns, BarWidthsAndPlotHeights) {
  struct Case {
    int g, h;
    int bar;
    int plotTop, plotH, labelH;
  };
  for (const Case& k : {Case{6, 60, 4, 4, 42, 13}, Case{60, 80, 28, 6, 56, 17}, Case{30, 120, 16, 6, 96, 17}}) {
    Fix f;
    RecordingPen p;
    // The width is the 44 of the value labels plus three columns of exactly g, so the division
    // into columns leaves no remainder.
    DrawTrendsColumns(p, {0, 0, 44 + 3 * k.g, k.h}, false, {"a", "b", "c"}, {1, 2, 4}, f.Ctx());
    std::vector<Op> bars;
    for (const Op& o : p.Of("fill")) {
      // Grid lines are fills too; only the ink tells the bars from them.
      if (o.c == p[gfx::kSeries1]) bars.push_back(o);
    }
    ASSERT_EQ(bars.size(), 3u) << k.g;
    EXPECT_EQ(bars[0].r.w, k.bar) << k.g;
    EXPECT_EQ(bars[0].r.x, 44 + (k.g - k.bar) / 2) << k.g;
    EXPECT_EQ(bars[2].r.y + bars[2].r.h, k.plotTop + k.plotH) << "bars stand on the plot's foot";
    // At 6 wide a label of 6 needs every second column, counted from the last: \"a\" and \"c\" are
    // drawn and \"b\" is not. That makes \"a\" the label to look for at all three sizes.
    EXPECT_EQ(p.TextOp("a")->r.h, k.labelH) << k.g;
    ASSERT_EQ(f.drawn.hits.size(), 3u);
    EXPECT_EQ(f.drawn.hits[1].r, (Rect{44 + k.g, k.plotTop, k.g, k.plotH}));
    // The tip names its day even where the label under the column was left out, as \"b\" is at 6
    // wide.
    EXPECT_EQ(f.drawn.hits[1].tip, "b\n2");
  }
}

TEST(DrawTrendsColumns, ShortLabelsFollowTheTopTick) {
  // Three ticks over 9,000 reach 10,000: K labels. Over 7,000 the top is
  // 7,500: labels in full. Counts never take K.
  struct Case {
    double largest;
    bool mesos;
    std::vector<std::string> labels;
  };
  for (const Case& k : {Case{9000, true, {"0", "5K", "10K"}}, Case{7000, true, {"0", "2,500", "5,000", "7,500"}},
                        Case{9000, false, {"0", "5,000", "10,000"}}}) {
    Fix f;
    RecordingPen p;
    // At 120 high the plot is 96, room for three ticks at 28 each, which is what the expected
    // labels rest on.
    DrawTrendsColumns(p, {0, 0, 200, 120}, k.mesos, {"d"}, {k.largest}, f.Ctx());
    std::vector<std::string> labels;
    for (const Op& o : p.Of("text")) {
      // Only the value labels stand in a box 40 wide at the chart's left edge. The day's label
      // \"d\" starts at 44 or further in.
      if (o.r.x == 0 && o.r.w == 40) labels.push_back(o.text);
    }
    EXPECT_EQ(labels, k.labels) << k.largest;
    // The tip gives the amount in full even where the scale is in K.
    EXPECT_EQ(f.drawn.hits[0].tip, k.mesos ? "d\n" + Grouped(static_cast<int64_t>(k.largest)) + " mesos"
                                           : "d\n" + Grouped(static_cast<int64_t>(k.largest)));
  }
}

TEST(DrawTrendsColumns, DayLabelsStayInsideTheChart) {
  // Labels wider than their columns: today's, the last, would reach past
  // the chart's right edge (its left one when mirrored) if centred.
  Fix f;
  RecordingPen p;
  // The chart starts at 10, not 0, so a limit that forgets the chart's own x would show.
  const Rect C{10, 0, 44 + 4 * 20, 120};
  DrawTrendsColumns(p, C, false, {"Dec 8", "Dec 9", "Dec 10", "Dec 11"}, {1, 2, 3, 4}, f.Ctx());
  int days = 0;
  for (const Op& o : p.Of("text")) {
    if (!o.text.starts_with("Dec")) continue;
    ++days;
    EXPECT_GE(o.r.x, C.x) << o.text;
    EXPECT_LE(o.r.x + o.r.w, C.x + C.w) << o.text;
    EXPECT_GE(o.r.w, p.TextW(o.text, Font::kScTiny)) << o.text << " whole";
  }
  // The widest label takes 38 with its padding, and 38 + 4 over columns of 20 means one label
  // every three columns. Counted from the last, that leaves \"Dec 11\" and \"Dec 8\".
  EXPECT_GE(days, 2);
  const Op* today = p.TextOp("Dec 11");
  ASSERT_TRUE(today) << "today's label is always drawn";
  // Centred, the box of 38 would start at 105 and end at 143. The chart ends at 134, so the box is
  // moved back to start at 96.
  EXPECT_EQ(today->r.x + today->r.w, C.x + C.w);
}

// Builds a category whose items and sales are fixed filler; just the name and the values matter to
// the tests. An empty optional stands for a day without an index.
protocol::MarketTrendsIndex Series(std::string name, std::vector<std::optional<double>> v) {
  return {.name = std::move(name), .items = 3, .sales = 10, .index = std::move(v)};
}

TEST(DrawTrendsIndexLines, TicksRoundHalvesToEven) {
  struct Case {
    double lo, hi;
    std::vector<std::string> ticks;
  };
  // The scale runs from floor(lo − 2) to ceil(hi + 2), with a tick at each end and one halfway.
  // 97.3 to 103.8 gives 95 and 106, whose middle 100.5 is written as 100; rounding halves up would
  // write 101.
  for (const Case& k : {Case{98.4, 101.2, {"96", "100", "104"}}, Case{97.3, 103.8, {"95", "100", "106"}}}) {
    Fix f;
    RecordingPen p;
    // The row is made by hand and drawn directly, so IndexOf has no say in what is tested here.
    DrawTrendsIndexLines(p, {0, 0, 400, 200}, {IndexRow{.series = Series("Hats", {k.lo, std::nullopt, k.hi})}},
                         f.Ctx());
    std::vector<std::string> ticks;
    for (const Op& o : p.Of("text")) {
      // The tick labels are the texts in a box 36 wide at the left edge; the legend's name starts
      // at 18.
      if (o.r.x == 0 && o.r.w == 36) ticks.push_back(o.text);
    }
    EXPECT_EQ(ticks, k.ticks) << k.lo;
    // A null breaks the line: two single points, each a dot.
    EXPECT_EQ(Count(p, "circle"), 2);
    EXPECT_EQ(Count(p, "polyline"), 0);
    EXPECT_EQ(f.drawn.hits.size(), 2u) << "one chart hit per day with a value";
  }
}

TEST(DrawTrendsIndex, ChangeBars) {
  Fix f;
  f.view.index = {Series("Hats", {100, 150}), Series("Shoes", {100, 100}), Series("Capes", {100, 100.1})};
  RecordingPen p;
  DrawTrendsIndex(p, {0, 0, 400, 200}, Widget{.id = "wi", .kind = "index"}, f.Ctx());
  std::vector<Op> bars;
  for (const Op& o : p.Of("fill")) {
    if (o.corner == 3) bars.push_back(o);
  }
  // +50 is the largest: the full half track; 0 draws no bar; +0.1 still 2.
  ASSERT_EQ(bars.size(), 2u);
  // These repeat the body's own sums: the name takes 36 %, here 144, then the change text is
  // measured, and the track gets the rest less 16. A change to the layout has to be made in both
  // places.
  const int n = 400 * 36 / 100;
  const int c = p.TextW("\u25B2 +50.0%", Font::kScTiny);
  const int L = 400 - n - c - 16;
  EXPECT_EQ(bars[0].r, (Rect{n + L / 2 + 6, 6, L / 2, 8}));
  EXPECT_EQ(bars[0].c, p[gfx::kGood]);
  // 0.1 of 50 is a fraction of a pixel on the half track and would truncate to 0; the least length
  // of 2 keeps the change visible.
  EXPECT_EQ(bars[1].r.w, 2);
}

// One widget goes through its states in turn: no items at all, items whose details have not come,
// details without a sale, and details with sales. A pen for each draw keeps the messages apart.
TEST(DrawTrendsChart, EmptyLoadingAndFallbacks) {
  Fix f;
  RecordingPen p;
  DrawTrendsChart(p, {0, 0, 400, 300}, Widget{.kind = "chart"}, f.Ctx());
  EXPECT_TRUE(p.HasText("Nothing traded yet to chart."));

  // Neither the period nor the style is one the chart knows, so seven days and candles are
  // expected further down.
  Widget w{.id = "wc", .kind = "chart", .opts = {.period = "fortnight", .style = "bubbles"}};
  w.opts.items = {{.id = "a", .name = "A"}, {.id = "b", .name = "B"}};
  RecordingPen q;
  DrawTrendsChart(q, {0, 0, 400, 300}, w, f.Ctx());
  EXPECT_TRUE(q.HasText("Loading\u2026"));
  // An entry without days counts as an answer that has come: the text changes from loading to no
  // sale.
  f.items["a"] = {};
  f.items["b"] = {};
  RecordingPen r;
  DrawTrendsChart(r, {0, 0, 400, 300}, w, f.Ctx());
  EXPECT_TRUE(r.HasText("No sale of these items in this time."));

  // With sales on two of the seven days: candles (the unknown style), two
  // bands of 150 each under a name row, one chart hit per day.
  for (const char* id : {"a", "b"}) {
    f.items[id].days = {{.day = "2023-11-14", .sales = 2, .units = 2, .median = 100, .min = 90, .max = 110},
                        {.day = "2023-11-13", .sales = 1, .units = 1, .median = 120, .min = 120, .max = 120}};
  }
  RecordingPen s;
  DrawTrendsChart(s, {0, 0, 400, 300}, w, f.Ctx());
  const auto charts = s.Of("pricechart");
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(charts[0].text, "candles");
  // Two bands of 150 are above the 110 a chart needs, so they are stacked. Each gives 16 to its
  // name and 4 to the gap below, which leaves 130.
  EXPECT_EQ(charts[0].r, (Rect{0, 16, 400, 130}));
  EXPECT_EQ(charts[1].r, (Rect{0, 166, 400, 130}));
  EXPECT_TRUE(charts[0].flag) << "units bars from 120 high";
  // Two charts of seven days each: days without a sale get a hit as well. The earlier draws share
  // this list but ended at their message, before registering anything.
  EXPECT_EQ(f.drawn.hits.size(), 14u) << "7 days for an unknown period";
}

// With no items chosen, the chart follows the item from the view and says so in a line at its
// foot. That line takes 18 of the 300, and the gap of 4 leaves a chart of 278.
TEST(DrawTrendsChart, FollowedItemBand) {
  Fix f;
  f.view.items = {{.id = "x", .name = "Most", .sales = 9}};
  f.items["x"].days = {{.day = "2023-11-14", .sales = 2, .units = 5, .median = 100, .min = 90, .max = 110}};
  RecordingPen p;
  DrawTrendsChart(p, {0, 0, 400, 300}, Widget{.id = "wc", .kind = "chart"}, f.Ctx());
  const auto charts = p.Of("pricechart");
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].r, (Rect{0, 0, 400, 278}));
  EXPECT_TRUE(p.HasText("Following the most traded item: Most"));
  // HasText compares whole texts, so the line above does not count as \"Most\". A single followed
  // item gets no name row, as the foot already names it.
  EXPECT_FALSE(p.HasText("Most"));
}

TEST(DrawTrendsFeed, TagsAndCounts) {
  Fix f;
  std::vector<Event> rows = {{.sale = true, .itemId = "a", .name = "Apple", .price = 1000, .units = 5},
                             {.sale = false, .itemId = "b", .name = "Pear", .price = 20, .units = 1}};
  RecordingPen p;
  DrawTrendsFeed(p, {0, 0, 400, 200}, Widget{.id = "wl", .kind = "live"}, f.Ctx(), rows, "none");
  EXPECT_EQ(p.TextOp("Sold")->c, p[gfx::kAccent]);
  EXPECT_EQ(p.TextOp("Listed")->c, p[gfx::kDim]);
  ASSERT_TRUE(p.HasText("\u00D75"));
  EXPECT_EQ(p.TextOp("\u00D75")->c, p[gfx::kBlue]);
  // The count is written only for more than one unit.
  EXPECT_FALSE(p.HasText("\u00D71"));
  // The tag is as wide as the wider of the two words, plus 10.
  EXPECT_EQ(p.TextOp("Sold")->r.w, 6 * 6 + 10);
  // The name starts at the same x on each row, because the tag's width comes from the longer word,
  // \"Listed\", even on a row that says \"Sold\".
  EXPECT_EQ(p.TextOp("Apple")->r.x, 6 * 6 + 16 + 24);
  EXPECT_EQ(f.drawn.hits.back().what, "tip");
  // Rows are 20 high, so the last hit lies on the second one.
  EXPECT_EQ(f.drawn.hits.back().r, (Rect{0, 20, 400, 20}));
}

// 29.9 and 30 around a minimum of 30 show that the limit itself is let in and that the comparison
// uses the unrounded value. 23.46 then shows the one decimal of the text, 23.5.
TEST(DrawTrendsDeals, MinimumKeptAtExactly) {
  Fix f;
  f.view.deals = {{.itemId = "a", .name = "A", .unit = 10, .below = 29.9, .kind = "equip"},
                  {.itemId = "b", .name = "B", .unit = 10, .below = 30, .kind = "use"},
                  {.itemId = "c", .name = "C", .unit = 10, .below = 23.46, .kind = "use"}};
  Widget w{.id = "wd", .kind = "deals", .opts = {.min = 30}};
  RecordingPen p;
  DrawTrendsDeals(p, {0, 0, 400, 200}, w, f.Ctx());
  EXPECT_FALSE(p.HasText("A"));
  EXPECT_TRUE(p.HasText("B"));
  w.opts.min = 0;
  w.opts.kind = "use";
  RecordingPen q;
  DrawTrendsDeals(q, {0, 0, 400, 200}, w, f.Ctx());
  EXPECT_FALSE(q.HasText("A"));
  ASSERT_TRUE(q.HasText("\u25BC 23.5%"));
  EXPECT_EQ(q.TextOp("\u25BC 23.5%")->c, q[gfx::kPriceUp]);
  w.opts.kind = "equip";
  // The only equip deal is 29.9 under its price, so with both filters on nothing is left and the
  // body shows its empty text.
  w.opts.min = 50;
  RecordingPen r;
  DrawTrendsDeals(r, {0, 0, 400, 200}, w, f.Ctx());
  EXPECT_TRUE(r.HasText("No clean listing is that far under its price right now."));
}

TEST(DrawTrendsMoves, OutsideWithoutACreditPagesOverTheWholeBody) {
  Fix f;
  for (int i = 0; i < 12; ++i) {
    f.view.outMoves.push_back({.itemId = "o" + std::to_string(i), .name = "O" + std::to_string(i), .price = 100,
                               .before = 90, .change = 11.1, .samples = 5});
  }
  Widget w{.id = "wm", .kind = "moves", .opts = Defaults("moves")};
  w.opts.source = "outside";
  RecordingPen p;
  DrawTrendsMoves(p, {0, 0, 400, 200}, w, f.Ctx());
  EXPECT_FALSE(p.HasText("Prices: "));
  // The pair holds all the rows and how many fit on a page. 184 / 20 is 9, the remainder being
  // dropped.
  EXPECT_EQ(f.drawn.lines["wm"], (std::pair{12, 9})) << "(200 − 16) / 20";
  f.view.outside = {{.source = "s", .title = "Src", .link = "https://s.example/"}};
  // Without this the hits of the first draw would be counted among the second one's below.
  f.drawn = {};
  RecordingPen q;
  DrawTrendsMoves(q, {0, 0, 400, 200}, w, f.Ctx());
  EXPECT_TRUE(q.HasText("Prices: "));
  EXPECT_EQ(f.drawn.lines["wm"], (std::pair{12, 8})) << "(200 − 18 − 16) / 20";
  int befores = 0;
  // Each row on show has one such tip, so their number has to match the page size of 8, not the 12
  // rows there are.
  for (const TrendsHit& h : f.drawn.hits) befores += h.tip == "Before: 90 mesos";
  EXPECT_EQ(befores, 8);
}

TEST(DrawTrendsWatchRows, SparklineFrom186In) {
  for (int w : {191, 192}) {
    Fix f;
    // The item has a sparkline but no price, which makes the value run as short as it can be and
    // the limit easy to place: 191 − 6 = 185 is too little, 192 − 6 = 186 is enough.
    f.view.items = {{.id = "i", .name = "Ilbi", .spark = {5, 6, 7}}};
    RecordingPen p;
    DrawTrendsWatchRows(p, "~watch", {{.id = "i", .name = "Ilbi"}}, {0, 0, w, 100}, f.Ctx());
    // The value run is "—" alone (6 wide): it begins w − 6 in.
    EXPECT_EQ(Count(p, "polyline"), w - 6 > 185 ? 1 : 0) << w;
  }
}

// The item is on the watchlist but not in the view's items, so the row has no figures to show and
// falls back to a dim dash.
TEST(DrawTrendsWatchRows, QuietRowsAndTheSidePanelsHits) {
  Fix f;
  // The eye's state comes from the board's watch widget, not from the list of rows passed in;
  // without this widget the item would not count as watched.
  f.board.widgets.push_back({.id = "wwatch", .kind = "watch", .opts = {.items = {{.id = "gone", .name = "Gone"}}}});
  std::vector<TrendsHit> panel;
  TrendsCtx c = f.Ctx();
  // With its own list set, the context sends hits there and leaves the board's list alone, as the
  // two checks on them below show.
  c.hits = &panel;
  RecordingPen p;
  DrawTrendsWatchRows(p, "~watch", {{.id = "gone", .name = "Gone"}}, {0, 0, 300, 100}, c);
  ASSERT_TRUE(p.HasText("\u2014"));
  EXPECT_EQ(p.TextOp("\u2014")->c, p[gfx::kDim]);
  ASSERT_EQ(p.Of("eye").size(), 1u);
  EXPECT_TRUE(p.Of("eye")[0].flag) << "a watched item's eye is open";
  EXPECT_TRUE(f.drawn.hits.empty());
  EXPECT_EQ(panel.size(), 3u);
  const auto rules = p.Of("fill");
  ASSERT_FALSE(rules.empty());
  EXPECT_EQ(rules.back().r, (Rect{0, 25, 300, 1}));
  RecordingPen q;
  DrawTrendsWatchRows(q, "~watch", {}, {0, 0, 300, 100}, c);
  EXPECT_EQ(Count(q, "wrapped"), 1);
}

// The widths add up to the table's own: 174 + 96 + 76 + 84 = 430. The item column takes what the
// others leave.
TEST(TableCols, AdmittedByRank) {
  auto keys = [](const std::vector<TableCol>& cols) {
    std::string s;
    for (const TableCol& c : cols) s += c.key + ":" + std::to_string(c.w) + " ";
    return s;
  };
  EXPECT_EQ(keys(TableCols(430, "")), "item:174 typical:96 sales:76 change:84 ");
  // More width does not simply add columns. At 600, sources and trend come in and sales goes: its
  // 76 would leave the item column 88 instead of 164.
  EXPECT_EQ(keys(TableCols(600, "")), "item:164 typical:96 change:84 sources:132 trend:124 ");
  EXPECT_EQ(keys(TableCols(1000, "Src")),
            "item:182 typical:96 sales:76 median:100 change:84 ask:96 sources:132 trend:124 outside:110 ");
  EXPECT_EQ(TableCols(1000, "Src").back().head, "Src");
  // Without a title for it the outside column stays away however wide the table is.
  EXPECT_EQ(keys(TableCols(2000, "")).find("outside"), std::string::npos);
}

TEST(TableColsFit, SavedWidths) {
  const std::vector<TableCol> cols = TableCols(430, "");
  std::map<std::string, int64_t> saved{{"typical", 10}};
  auto fit = TableColsFit(cols, &saved);
  // A saved width below the least of 28 is raised to it.
  EXPECT_EQ(fit[1].w, 28);
  int total = 0;
  for (const TableCol& c : fit) total += c.w;
  // What the one column gives up goes to the item column, 174 + 96 − 28 = 242, so the total does
  // not change.
  EXPECT_EQ(total, 430);
  saved = {{"typical", 0}};
  // A saved 0 counts as no saved width, and the column keeps its own 96.
  EXPECT_EQ(TableColsFit(cols, &saved)[1].w, 96);
  // With sales at 76 these ask for 776 of the 430 there are.
  saved = {{"typical", 400}, {"change", 300}};
  fit = TableColsFit(cols, &saved);
  EXPECT_GE(fit[0].w, 28) << "the item column keeps at least 28";
  EXPECT_EQ(TableColsFit(cols, nullptr), cols);
}

TEST(DrawTrendsTable, HeaderRowsAndNote) {
  Fix f;
  RecordingPen empty;
  DrawTrendsTable(empty, {0, 0, 430, 200}, Widget{.id = "wt", .kind = "table"}, f.Ctx());
  // Without items the message is the only thing drawn: no header and no rules.
  ASSERT_EQ(empty.ops.size(), 1u);
  EXPECT_EQ(empty.ops[0].text, "No item traded in this realm yet.");

  f.view.items = {{.id = "a", .name = "Apple", .typical = 1500, .sales = 1234, .spark = {10, 0, 10}},
                  {.id = "b", .name = "Berry", .typical = 0, .sales = 0, .change = 2.5, .spark = {5}}};
  // Saved widths are kept under \"insights.\" and the widget's id, then by the column's key.
  f.colW["insights.wt"] = {{"typical", 10}};
  // These two name the column edge to be highlighted, the second one of this table. They are set
  // before the draw because the header reads them while it draws.
  f.drawn.colID = "wt";
  f.drawn.colEdge = 1;
  RecordingPen p;
  DrawTrendsTable(p, {0, 0, 430, 200}, Widget{.id = "wt", .kind = "table", .opts = {.sort = "sales"}}, f.Ctx());
  std::vector<TrendsHit> edges;
  for (const TrendsHit& h : f.drawn.hits) {
    if (h.what == "coledge") edges.push_back(h);
  }
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_EQ(edges[1].edge, 1);
  // Each edge carries the widths of all four columns as drawn, after the saved 10 was raised to
  // 28, not the saved ones.
  EXPECT_EQ(edges[1].widths, (std::vector<int>{242, 28, 76, 84}));
  // The area to grab is 9 wide and lies around the boundary at 242, from 7 before it to 2 past it.
  EXPECT_EQ(edges[0].r, (Rect{242 - 7, 0, 9, 20}));
  std::vector<Op> marks;
  for (const Op& o : p.Of("fill")) {
    if (o.r.h == 12) marks.push_back(o);
  }
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].r.w, 1);
  EXPECT_EQ(marks[1].r.w, 2);
  EXPECT_EQ(marks[1].c, p[gfx::kAccent]);
  EXPECT_TRUE(p.HasText("1,234"));
  EXPECT_EQ(p.TextOp("1,234")->c, p[gfx::kBlue]);
  EXPECT_TRUE(p.HasText("\u25B2 +2.5%"));
  // Rules under the header and each row.
  int rules = 0;
  // A rule is 1 high and as wide as the table; the width keeps the marks and other fills out of
  // the sum.
  for (const Op& o : p.Of("fill")) rules += o.r.h == 1 && o.r.w == 430;
  EXPECT_EQ(rules, 3);
}

// A 0 among the values is a day without a price, not a price of 0. The change is taken over the
// days that have one, so 10, 0, 10 comes to 0.0%.
TEST(DrawTrendsTrend, ChangeLineAndDash) {
  RecordingPen flat;
  DrawTrendsTrend(flat, {0, 0, 124, 20}, {10, 0, 10});
  EXPECT_TRUE(flat.HasText("0.0%"));
  EXPECT_EQ(flat.TextOp("0.0%")->c, flat[gfx::kDim]);
  EXPECT_EQ(Count(flat, "circle"), 0) << "no lone dots";
  const auto bridged = flat.Of("polyline");
  ASSERT_EQ(bridged.size(), 2u) << "the base line, then one line over the day without a price";
  EXPECT_EQ(bridged[1].points.size(), 2u);
  RecordingPen none;
  // A single price gives no change to tell, so the cell shows the dash and draws no line.
  DrawTrendsTrend(none, {0, 0, 124, 20}, {5});
  EXPECT_TRUE(none.HasText("\u2014"));
  EXPECT_EQ(Count(none, "polyline") + Count(none, "circle"), 0);
  RecordingPen up;
  DrawTrendsTrend(up, {0, 0, 200, 20}, {10, 20});
  const auto lines = up.Of("polyline");
  ASSERT_EQ(lines.size(), 2u) << "the base line, then the values";
  EXPECT_EQ(lines[1].c, up[gfx::kPriceUp]);
  EXPECT_EQ(lines[0].points.back().x, 2 + 56) << "the line is at most 56 wide";
}

}  // namespace
}  // namespace bd::trends

namespace bd::trends {
namespace {

// The default board over the invented fixture: every widget on the board
// draws its body (none falls back to its empty text), and every hit lies
// within the board.
TEST(DrawTrendsBoard, TheDefaultBoardOverTheFixture) {
  auto fx = LoadFixture(std::filesystem::path(BD_TESTDATA) / "trends-fixture.json");
  ASSERT_TRUE(fx.has_value()) << fx.error().Message();
  TabScene sc;
  // The fixture's answer is put straight into the scene, marked as present, so the board draws
  // without asking for anything.
  sc.data = {.region = "NA", .server = "Scania", .view = fx->trends, .items = fx->items, .have = true};
  sc.region = "NA";
  sc.server = "Scania";
  // The time comes from the fixture as well. With the real clock its days would drop out of the
  // charts' periods and the empty texts would appear.
  sc.now = WallTime{std::chrono::milliseconds(fx->now)};
  sc.board = Fresh();
  int scroll = 0;
  std::map<std::string, int> first;
  Drawn drawn;
  RecordingPen p;
  const Rect b{8, 59, 944, 2000};  // tall enough to show every widget
  DrawTrendsBoard(p, b, sc, {.scroll = &scroll, .first = &first, .drawn = &drawn});
  for (std::string_view empty :
       {"No item had enough sales to tell a move yet.", "Nothing sold in this time yet.",
        "No clean listing is that far under its price right now.", "Nothing sold or listed in this realm lately.",
        "No new listing matches.", "Nothing traded yet to chart.", "No item traded in this realm yet.",
        "Too few sales per category yet: an index needs 2 items with sales.", "\u2026"}) {
    // Whole texts are compared, so the last entry matches a lone ellipsis, not texts that merely
    // end in one.
    EXPECT_FALSE(p.HasText(empty)) << empty;
  }
  std::set<std::string> kinds;
  for (const TrendsHit& h : drawn.hits) {
    kinds.insert(h.what);
    // Only the vertical extent is checked.
    EXPECT_GE(h.r.y, b.y);
    EXPECT_LE(h.r.y + h.r.h, b.y + b.h);
  }
  // Each kind has to turn up at least once. \"pgnext\" needs a widget with more rows than it can
  // show, so the fixture has to stay large enough for that.
  for (const char* k : {"name", "eye", "tip", "link", "pgnext", "chart"}) EXPECT_TRUE(kinds.contains(k)) << k;
  // The content fits the height given, so no widget is missing from the checks for lack of room.
  EXPECT_LE(drawn.total, b.h);
  EXPECT_EQ(p.Of("grip").size(), drawn.frames.size());
}

}  // namespace
}  // namespace bd::trends
