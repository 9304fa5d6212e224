/*
 * Runs table sorting, drawing and column dragging against settings held in memory, with a counter
 * in place of the file. Sort tests click a key of the form table|column, then compare the sort in
 * force and the row order by ref. Drag tests must construct Drawn first, because a press takes
 * hold only of a table the TableDrag recorded in the current frame; press, moves and release then
 * share that TableDrag and the Store.
 */
#include "widget/statstable.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "widget/columns.h"

namespace bd::widget {
namespace {
namespace sorttable_test {

using namespace std::chrono_literals;

// With nothing saved, all.maps runs descending by exp, so a first click on exp flips it to
// ascending.
const TableDefaults kDefaults = {
    {"stats.trend", {"when", true}},
    {"all.maps", {"exp", false}},
};

// Store is the live settings as the table service reaches them, with a
// count of the file's writes.
struct Store {
  settingsfile::Settings s;
  int saves = 0;
  // Both callbacks capture this, so a copied Store still changes and counts in the original until
  // its callbacks are bound again.
  TableStore store{
      .update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(s); },
      .save = [this] { ++saves; },
  };
};

// A row of the trend table: when, map, EXP per hour (NaN: no number).
TableRow Row(int ref, double when, std::string map, double perHour) {
  // The map has no number, so its order must come from the cell text; the other two columns sort
  // by vals.
  return {.cells = {std::to_string(ref), std::move(map), std::to_string(perHour)},
          .vals = {when, kNoValue, perHour},
          .ref = ref};
}

// Two rows tie at 500 and one has no number. By perHour, highest first gives refs 2, 0, 3, 1 and
// lowest first 0, 3, 2, 1: the tied 0 and 3 keep their given order both ways.
SortTable Trend() {
  return {.name = "stats.trend",
          .cols = {{"when", "Day", 200}, {"map", "Map", 120}, {"perHour", "EXP / hour", 60}},
          .rows = {Row(0, 3, "banana Grove", 500), Row(1, 1, "Apple Hill", kNoValue), Row(2, 2, "apricot", 900),
                   Row(3, 4, "Cherry", 500)}};
}

std::vector<int> Refs(const std::vector<TableRow>& rows) {
  std::vector<int> out;
  for (const TableRow& r : rows) out.push_back(r.ref);
  return out;
}

std::vector<int> SortedBy(const settingsfile::Settings& s, const SortTable& t) {
  const TableSort sort = TableSortFor(s, t, kDefaults);
  return Refs(SortedRows(t, sort.key, sort.asc));
}

TEST(StatsTableTest, HeadClicksSortAndFlip) {
  Store st;
  const SortTable t = Trend();
  struct Step {
    const char* name;
    std::string click;  // empty: none, only the order in force
    TableSort sort;
    std::vector<int> order;
  } steps[] = {
      {"the default: by day, earliest first", "", {"when", true}, {1, 2, 0, 3}},
      {"a number column starts highest first", "stats.trend|perHour", {"perHour", false}, {2, 0, 3, 1}},
      {"the same column flips; no number stays last", "stats.trend|perHour", {"perHour", true}, {0, 3, 2, 1}},
      {"map starts ascending, case ignored", "stats.trend|map", {"map", true}, {1, 2, 0, 3}},
      {"map flipped", "stats.trend|map", {"map", false}, {3, 0, 2, 1}},
  };
  // The steps share one Store, so each click acts on the sort the step before left, and their
  // order matters.
  int saves = 0;
  for (const Step& step : steps) {
    if (!step.click.empty()) {
      TableSortClick(st.store, step.click, kDefaults);
      EXPECT_EQ(st.saves, ++saves) << step.name;
    }
    // Ascending by map gives the same rows as by day, 1, 2, 0, 3, so the order alone would not
    // show that the click took effect.
    EXPECT_EQ(TableSortFor(st.s, t, kDefaults), step.sort) << step.name;
    EXPECT_EQ(SortedBy(st.s, t), step.order) << step.name;
  }
  // Stored per table: another table's sort is left as it was.
  TableSortClick(st.store, "all.maps|exp", kDefaults);
  EXPECT_EQ(TableSortSaved(st.s, "all.maps"), (TableSort{"exp", true}));
  EXPECT_EQ(TableSortSaved(st.s, "stats.trend"), (TableSort{"map", false}));
}

TEST(StatsTableTest, MalformedKeysDoNothing) {
  Store st;
  for (std::string_view key : {"stats.trend", "stats.trend|", ""}) TableSortClick(st.store, key, kDefaults);
  EXPECT_FALSE(st.s.tableSort.has_value());
  EXPECT_EQ(st.saves, 0);
  // A sort key splits at its first bar, an edge key at its last.
  EXPECT_EQ(TableSortOf("a|b|c"), (std::pair<std::string, std::string>{"a", "b|c"}));
  EXPECT_EQ(TableEdgeOf("a|b|12"), (std::pair<std::string, int>{"a|b", 12}));
  // In turn: no index, a negative one, trailing text, no bar, and a number too large for a 32-bit
  // int.
  for (std::string_view key : {"t|", "t|-1", "t|1x", "t", "t|99999999999"})
    EXPECT_FALSE(TableEdgeOf(key).has_value()) << key;
}

TEST(StatsTableTest, NonNumbersLastBothWays) {
  SortTable t{.name = "x", .cols = {{"k", "K", 10}}, .rows = {}};
  // The values run 0, none, 2, none, 4, none. Flipping reverses just the numbers; NaN compares
  // false both ways under <, so a plain comparison could not keep such rows last.
  for (int i = 0; i < 6; ++i) {
    const double v = i % 2 ? kNoValue : i;
    t.rows.push_back({.cells = {}, .vals = {v}, .ref = i});
  }
  t.rows.push_back({.cells = {}, .vals = {}, .ref = 6});  // a missing value
  EXPECT_EQ(Refs(SortedRows(t, "k", true)), (std::vector<int>{0, 2, 4, 1, 3, 5, 6}));
  EXPECT_EQ(Refs(SortedRows(t, "k", false)), (std::vector<int>{4, 2, 0, 1, 3, 5, 6}));
  // An unknown key keeps the caller's order.
  EXPECT_EQ(Refs(SortedRows(t, "gone", false)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(StatsTableTest, ASavedSortOfAGoneColumnFallsBackToTheDefault) {
  Store st;
  SetTableSort(st.s, "stats.trend", {"deaths", false});
  const SortTable t = Trend();
  EXPECT_EQ(TableSortFor(st.s, t, kDefaults), (TableSort{"when", true}));
  // A click moves on from the saved sort, not from the default.
  EXPECT_EQ(TableSortAfter(st.s, "stats.trend", "when", kDefaults), (TableSort{"when", false}));
  // No default and nothing usable saved: the caller's order.
  EXPECT_EQ(TableSortFor(st.s, SortTable{.name = "other", .cols = t.cols, .rows = t.rows}, kDefaults), TableSort{});
}

TEST(StatsTableTest, SortsAreReplacedNeverChangedInPlace) {
  Store st;
  SetTableSort(st.s, "a", {"x", true});
  // Snapshots of the settings are handed to readers and compared to decide whether to save. If
  // copies share the sorts, a change in place would alter the old snapshot too and hide the
  // difference.
  const settingsfile::Settings before = st.s;
  const settingsfile::TableSorts copy = CloneTableSort(st.s.tableSort);
  SetTableSort(st.s, "a", {"y", false});
  EXPECT_EQ(TableSortSaved(before, "a"), (TableSort{"x", true}));
  EXPECT_EQ(copy->at("a"), (TableSort{"x", true}));
  // An empty sort removes the table's entry, and with the last entry gone the whole setting is
  // unset.
  SetTableSort(st.s, "a", {});
  EXPECT_FALSE(st.s.tableSort.has_value());
  EXPECT_FALSE(CloneTableSort({}).has_value());
}

// Drawn is a table drawn on a canvas, with the hot rectangles it recorded.
struct Drawn {
  std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1);
  gfx::Canvas canvas{400, 200};
  std::vector<std::tuple<gfx::Rect, std::string, std::string>> hits;
  std::pair<int, std::vector<TableRowAt>> out;

  // NewFrame comes first: it forgets the tables drawn earlier, and DrawSortTable then records this
  // one in drag for a later press.
  Drawn(TableDrag& drag, const SortTable& t, const settingsfile::Settings& s, int y = 10) {
    gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
    NewFrame(drag);
    out = DrawSortTable(
        dc, {0, 0, 380, 200}, y, drag,
        [this](gfx::Rect r, std::string_view kind, const std::string& key) { hits.emplace_back(r, kind, key); }, t,
        s, kDefaults);
  }
  // First is the kind and key a first-match lookup finds at (x, y).
  std::string First(int x, int y) const {
    // Rectangles are half-open and the first recorded wins, so edges have to be recorded before
    // the heads they overlap.
    for (const auto& [r, kind, key] : hits)
      if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return kind + " " + key;
    return "";
  }
};

TEST(StatsTableTest, DrawsHeadsRowsAndHotRectangles) {
  Store st;
  TableDrag drag;
  const Drawn d(drag, Trend(), st.s);
  // Top 10, heads 22, four rows of 22 and 8 below make 128. The first row starts at 10 + 22 = 32,
  // the fourth at 32 + 3 * 22 = 98.
  EXPECT_EQ(d.out.first, 10 + 22 + 4 * 22 + 8);
  ASSERT_EQ(d.out.second.size(), 4u);
  EXPECT_EQ(d.out.second[0], (TableRowAt{1, {0, 32, 380, 22}}));
  EXPECT_EQ(d.out.second[3], (TableRowAt{3, {0, 98, 380, 22}}));
  // Edges win over the heads they overlap.
  EXPECT_EQ(d.First(198, 15), "tedge stats.trend|0");
  // The first column ends at 200 and its edge is hot from 196. The last column's right side, at
  // 380, has no edge.
  EXPECT_EQ(d.First(196, 15), "tedge stats.trend|0");
  EXPECT_EQ(d.First(195, 15), "tsort stats.trend|when");
  EXPECT_EQ(d.First(250, 15), "tsort stats.trend|map");
  EXPECT_EQ(d.First(323, 15), "tedge stats.trend|1");
  EXPECT_EQ(d.First(379, 15), "tsort stats.trend|perHour");
  EXPECT_EQ(d.First(250, 40), "");
  EXPECT_EQ(drag.drawn.at("stats.trend").widths, (std::vector<int>{200, 120, 60}));

  SortTable empty = Trend();
  empty.rows.clear();
  TableDrag drag2;
  const Drawn e(drag2, empty, st.s, 50);
  EXPECT_EQ(e.out.first, 80);
  EXPECT_TRUE(e.out.second.empty());
  EXPECT_EQ(e.First(10, 55), "tsort stats.trend|when");
}

TEST(StatsTableTest, EdgeDragsWithinBounds) {
  Store st;
  const SortTable t = Trend();
  struct Case {
    const char* name;
    std::vector<int> widths;  // the caller's
    std::string edge;
    std::vector<int> moves;
    ColumnMap saved;  // after the moves; empty: none
    bool moved;
  } cases[] = {
      {"2 px is no move", {200, 120, 60}, "stats.trend|1", {302}, {}, false},
      {"100 px right, the right column stops at 28", {200, 120, 60}, "stats.trend|1", {304, 400},
       {{"when", 200}, {"map", 152}, {"perHour", 28}}, true},
      {"back past the press point", {200, 120, 60}, "stats.trend|1", {310, 290},
       {{"when", 200}, {"map", 110}, {"perHour", 70}}, true},
      {"two columns under 56 do not move", {330, 25, 25}, "stats.trend|1", {310, 330},
       {{"when", 330}, {"map", 25}, {"perHour", 25}}, true},
  };
  for (const Case& c : cases) {
    st.s = {};
    st.saves = 0;
    SortTable tc = t;
    for (size_t i = 0; i < tc.cols.size(); ++i) tc.cols[i].w = c.widths[i];
    TableDrag drag;
    const Drawn d(drag, tc, st.s);
    // Widths follow the distance from the press at 300, applied to the widths at the press, not to
    // the last move. Map and perHour share 180, so 100 right leaves 28 and 152; 310 then 290 ends
    // 10 left, giving 110 and 70.
    ASSERT_TRUE(TablePress(drag, st.store, c.edge, 300, MonoTime{}));
    for (int x : c.moves) TableDragTo(drag, st.store, x);
    EXPECT_EQ(drag.moved, c.moved) << c.name;
    if (c.saved.empty()) {
      EXPECT_FALSE(st.s.colW.has_value()) << c.name;
    } else {
      ASSERT_TRUE(st.s.colW.has_value()) << c.name;
      EXPECT_EQ(st.s.colW->at("stats.trend"), c.saved) << c.name;
    }
    EXPECT_EQ(st.saves, 0) << c.name << ": written only at the release";
    TableRelease(drag, st.store);
    // A press that never became a move writes nothing. The 25-pixel columns keep their widths yet
    // count as moved, so they are written.
    EXPECT_EQ(st.saves, c.moved ? 1 : 0) << c.name;
    EXPECT_FALSE(drag.held);
  }
}

TEST(StatsTableTest, ADragReportsOnlyChangesAndHoldsTheTableWidth) {
  Store st;
  TableDrag drag;
  const SortTable t = Trend();
  const Drawn d(drag, t, st.s);
  ASSERT_TRUE(TablePress(drag, st.store, "stats.trend|0", 200, MonoTime{}));
  // 10 left turns 200 and 120 into 190 and 130. The result tells whether a width changed, so the
  // same x again gives false.
  EXPECT_TRUE(TableDragTo(drag, st.store, 190));
  EXPECT_FALSE(TableDragTo(drag, st.store, 190));
  // Drawn again, the first column takes what the fixed ones leave.
  EXPECT_EQ(TableWidths(t, st.s), (std::vector<int>{190, 130, 60}));
  TableRelease(drag, st.store);
  EXPECT_FALSE(TableDragTo(drag, st.store, 100)) << "released";
}

TEST(StatsTableTest, ASecondPressWithinHalfASecondResetsTheWidths) {
  Store st;
  const SortTable t = Trend();
  SetColW(st.s, "stats.trend", ColumnMap{{"map", 150}, {"perHour", 30}});
  const MonoTime t0{};
  struct Case {
    const char* name;
    std::chrono::milliseconds apart;
    bool secondDrags;
  } cases[] = {{"400 ms apart", 400ms, false}, {"600 ms apart", 600ms, true}};
  for (const Case& c : cases) {
    Store s2 = st;
    // Without this the copy's changes would land in st, and the second case would start from the
    // first one's reset.
    s2.store = {.update = [&s2](const auto& f) { f(s2.s); }, .save = [&s2] { ++s2.saves; }};
    TableDrag drag;
    const Drawn d(drag, t, s2.s);
    ASSERT_TRUE(TablePress(drag, s2.store, "stats.trend|1", 340, t0)) << c.name;
    TableRelease(drag, s2.store);
    // The time is passed in, so the test need not wait. A second press that resets returns false,
    // as it starts no drag.
    EXPECT_EQ(TablePress(drag, s2.store, "stats.trend|1", 340, t0 + c.apart), c.secondDrags) << c.name;
    if (c.secondDrags) {
      EXPECT_TRUE(drag.held) << c.name;
      EXPECT_EQ(TableWidths(t, s2.s), (std::vector<int>{200, 150, 30})) << c.name;
    } else {
      EXPECT_FALSE(s2.s.colW.has_value()) << c.name;
      EXPECT_EQ(TableWidths(t, s2.s), (std::vector<int>{200, 120, 60})) << c.name;
      // The first press and release moved nothing and wrote nothing, so this one save is the
      // reset's.
      EXPECT_EQ(s2.saves, 1) << c.name;
      // The reset is forgotten: a third press starts a drag.
      EXPECT_TRUE(TablePress(drag, s2.store, "stats.trend|1", 340, t0 + c.apart + 100ms)) << c.name;
    }
  }
}

TEST(StatsTableTest, PressesOnTablesNotDrawnThisFrameDoNothing) {
  Store st;
  TableDrag drag;
  const Drawn d(drag, Trend(), st.s);
  EXPECT_FALSE(TablePress(drag, st.store, "stats.trend|2", 0, MonoTime{})) << "past the last edge";
  EXPECT_FALSE(TablePress(drag, st.store, "all.maps|0", 0, MonoTime{}));
  EXPECT_FALSE(TablePress(drag, st.store, "stats.trend|x", 0, MonoTime{}));
  NewFrame(drag);
  // This edge could be pressed before NewFrame; until the table is drawn again there are no
  // recorded widths to drag from.
  EXPECT_FALSE(TablePress(drag, st.store, "stats.trend|0", 0, MonoTime{}));
  EXPECT_FALSE(drag.held);
}

}  // namespace sorttable_test
}  // namespace
}  // namespace bd::widget
