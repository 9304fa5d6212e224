// The all-maps window's geometry and its content's blocks on a canvas: the
// size and place rules, the layout per tab, the Maps tab's table with its
// sorts, edges and title, the bar list, the column chart, the map rows and
// the figures agreeing with the per-map panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "expstats/allmaps.h"
#include "expstats/format.h"
#include "expstats/models.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "statswin/allcontent.h"
#include "statswin/alllayout.h"
#include "statswin/fixture_test.h"
#include "statswin/keys.h"
#include "statswin/texts.h"
#include "widget/columns.h"

namespace bd::statswin {
namespace {
namespace allstats_test {

using fixture::kHour;
using fixture::kNow;

TEST(AllStatsLayout, SizeFloorsWorkAreaAndTheAutomaticSize) {
  struct Case {
    int64_t keptW, keptH;
    int mapW, mapH, workW, workH;
    double scale;
    std::pair<int, int> size;
  };
  const Case cases[] = {
      {0, 0, 1000, 700, 1920, 1040, 1, {660, 600}},    // beside a large map
      {0, 0, 500, 400, 1920, 1040, 1, {584, 384}},     // never narrower than the tabs
      {300, 300, 1000, 700, 1920, 1040, 1, {584, 360}},  // a kept size below the floor
      {3000, 2000, 1000, 700, 1920, 1040, 1, {1920, 1040}},  // cut to the work area
      {3000, 2000, 1000, 700, 1920, 1040, 2, {960, 520}},    // at scale 2
      {800, 500, 1000, 700, 400, 300, 1, {584, 360}},        // a tiny work area keeps the floor
      {0, 0, 1500, 1050, 1920, 1040, 1.5, {660, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AllStatsSize(c.keptW, c.keptH, c.mapW, c.mapH, c.workW, c.workH, c.scale), c.size)
        << c.keptW << "x" << c.keptH << " map " << c.mapW << "x" << c.mapH;
  }
}

TEST(AllStatsLayout, FirstPlaceAndThePullUps) {
  const img::Rect work{0, 0, 1920, 1040};
  const img::Rect map{100, 50, 1100, 750};  // 1000 × 700
  settingsfile::Settings s;
  EXPECT_EQ(AllStatsPlace(map, work, 660, 600, 1, s), std::pair(116, 132)) << "16 right, 82 below";
  // Pulled up so that its bottom meets the map's.
  EXPECT_EQ(AllStatsPlace(map, work, 660, 640, 1, s), std::pair(116, 110));
  // Taller than the map: at the map's top.
  EXPECT_EQ(AllStatsPlace(map, work, 660, 800, 1, s), std::pair(116, 50));
  // The player's offset, scaled, dropped below the map and past the work
  // area's right.
  s.Set(kAllStatsPlaced, true);
  s.Set(kAllStatsX, int64_t{1500});
  s.Set(kAllStatsY, int64_t{900});
  EXPECT_EQ(AllStatsPlace(map, work, 660, 600, 1, s), std::pair(1260, 150));
  EXPECT_EQ(AllStatsPlace(map, work, 660, 600, 0.5, s), std::pair(850, 150));
}

TEST(AllStatsLayout, RangesOnlyWhereTheyCountAndTheHitOrder) {
  for (int tab = 0; tab < kAllTabs; ++tab) {
    const AllStatsLayout l = LayoutAllStats(660, 600, false, tab);
    const bool ranges = tab != kAllTabLevels && tab != kAllTabGoal;
    EXPECT_EQ(l.ranges[0].w > 0, ranges) << tab;
    EXPECT_EQ(l.subject.w, ranges ? 660 - 396 : 660 - 16) << tab;
    EXPECT_EQ(l.ranges[2].x + l.ranges[2].w, ranges ? 652 : 0);
  }
  const AllStatsLayout l = LayoutAllStats(584, 360, false, 0);
  EXPECT_EQ(l.tabs[5].x + l.tabs[5].w + 4 + 44, 584) << "the six tabs fill the least width";
  EXPECT_GT(l.alphaTrack.w, 0);
  struct Case {
    int x, y;
    AllHit kind;
    int index;
  };
  const Case cases[] = {
      {l.close.x + 2, l.close.y + 2, AllHit::kClose, -1},
      {l.tabs[3].x + 5, l.tabs[3].y + 5, AllHit::kTab, 3},
      {l.tabs[0].x + l.tabs[0].w + 1, l.tabs[0].y + 5, AllHit::kNone, -1},  // between two tabs
      {l.ranges[1].x + 3, l.ranges[1].y + 3, AllHit::kRange, 1},
      {l.alphaIcon.x, l.alphaIcon.y + 1, AllHit::kOpacity, -1},
      {l.grip.x + 2, l.grip.y + 2, AllHit::kGrip, -1},
      {20, 20, AllHit::kDrag, -1},
      {l.content.x + 10, l.content.y + 10, AllHit::kContent, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(AllStatsHitAt(c.x, c.y, l), std::pair(c.kind, c.index)) << c.x << "," << c.y;
  // Bare: the drag strip between the tabs and the close button.
  const AllStatsLayout bare = LayoutAllStats(660, 600, true, 0);
  EXPECT_EQ(bare.drag, (gfx::Rect{540, 6, 80, 30}));
  EXPECT_EQ(bare.head.w, 0);
}

// A tab too narrow for its label in the language shown grows to it, the
// tabs after it moving on, as far as the row has room: up to the close
// button when bare (none left at the least width), the margin otherwise.
TEST(AllStatsLayout, TabsGrowToTheirMeasuredLabels) {
  const std::array<int, kAllTabs> german = {40, 99, 80, 103, 50, 30};
  auto widths = [](const AllStatsLayout& l) {
    std::vector<int> out;
    for (const gfx::Rect& r : l.tabs) out.push_back(r.w);
    return out;
  };
  struct Case {
    int w;
    bool bare;
    std::vector<int> want;
  } cases[] = {
      {660, true, {76, 111, 100, 115, 74, 62}},
      {660, false, {76, 111, 100, 115, 74, 62}},
      {584, true, {76, 96, 100, 100, 74, 62}},
      {584, false, {76, 111, 100, 115, 74, 62}},
      {560, false, {76, 111, 100, 100 + 1, 74, 62}},  // the room runs out in the fourth tab
  };
  for (const Case& c : cases) {
    const AllStatsLayout l = LayoutAllStats(c.w, 600, c.bare, 0, german);
    EXPECT_EQ(widths(l), c.want) << c.w << (c.bare ? " bare" : "");
    for (size_t i = 1; i < l.tabs.size(); ++i) EXPECT_EQ(l.tabs[i].x, l.tabs[i - 1].x + l.tabs[i - 1].w + 4);
    const gfx::Rect& last = l.tabs.back();
    EXPECT_LE(last.x + last.w, c.bare ? l.close.x - 8 : c.w - 8) << c.w << (c.bare ? " bare" : "");
  }
  EXPECT_EQ(widths(LayoutAllStats(660, 600, true, 0)), widths(LayoutAllStats(584, 360, true, 0, german)))
      << "unmeasured, the tabs keep their own widths";
}

// Desk draws the all-maps content at scale 1 in the dark theme.
struct AllDesk {
  AllDesk() : zone(LoadZone("UTC")), painter(gfx::Painter::New(1)) {}
  void Draw(int tab = 0) {
    canvas = std::make_unique<gfx::Canvas>(660, 1800);
    const gfx::Dc dc(*canvas, *painter, gfx::ThemeOf(false));
    DrawAllStatsContent(dc, r, hist, s, st, tab, kNow, *zone, world);
    canvas->Flush();
  }
  AllPainting Painting(const gfx::Dc& dc) { return AllPainting{dc, r, st, s, hist, 30, kNow, *zone, world}; }
  widget::TableStore Store() {
    return {.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(s); },
            .save = [this] { ++saves; }};
  }
  const ContentHit* Find(std::string_view kind, std::string_view key) const {
    for (const ContentHit& h : st.hits)
      if (h.kind == kind && h.key == key) return &h;
    return nullptr;
  }
  // Heads is the drawn table's sort mark per column key ("" without).
  std::vector<int> Widths() const { return st.tables.drawn.at(std::string(kTableAllMaps)).widths; }

  std::unique_ptr<Zone> zone;
  std::unique_ptr<gfx::Painter> painter;
  std::unique_ptr<gfx::Canvas> canvas;
  gfx::Rect r{8, 150, 644, 1600};
  settingsfile::Settings s;
  AllHistory hist;
  AllState st;
  AllWorld world;
  int saves = 0;
};

// History is four maps of the last weeks: Ant Tunnel most EXP, Bramble
// Hill most runs, an unknown map, and one without an id.
AllHistory History() {
  AllHistory h;
  h.has = true;
  h.h.character = "Mai";
  h.h.maps = {{"100", "Ant Tunnel"}, {"200", "Bramble Hill"}, {"unknown-7", "Somewhere"}, {"", "No id"}};
  using fixture::Row;
  h.h.rows = {
      Row(kNow - 2 * kHour, 0, 40, 1, 36000, 90'000'000),  Row(kNow - 30 * kHour, 1, 40, 2, 1800, 3'000'000),
      Row(kNow - 40 * kHour, 1, 40, 1, 1800, 2'000'000),   Row(kNow - 50 * kHour, 1, 41, 0, 1800, 1'000'000),
      Row(kNow - 60 * kHour, 2, 41, 1, 5400, 4'000'000),   Row(kNow - 70 * kHour, 3, 41, 1, 0, 500),
      Row(kNow - 80 * 24 * kHour, 0, 38, 1, 3600, 1'000'000),  // outside 30 days
  };
  return h;
}

TEST(AllMapsTab, TheDefaultSortAndThePresses) {
  AllDesk d;
  d.hist = History();
  d.Draw();
  EXPECT_EQ(AllMapsTitle(d.s), "Your maps, the most EXP first");
  const widget::SortTable t = AllMapsTable(d.hist, 30, kNow, *d.zone, d.r.w);
  auto order = [&](const settingsfile::Settings& s) {
    const widget::TableSort sort = widget::TableSortFor(s, t, StatsTableDefaults());
    std::vector<std::string> names;
    for (const widget::TableRow& row : widget::SortedRows(t, sort.key, sort.asc)) names.push_back(row.cells[0]);
    return std::pair(names, sort);
  };
  auto [names, sort] = order(d.s);
  EXPECT_EQ(names, (std::vector<std::string>{"Ant Tunnel", "Bramble Hill", "Somewhere", "No id"}));
  EXPECT_EQ(sort.key, "exp");
  EXPECT_FALSE(sort.asc);
  // "Map": A to Z, the short title; again: Z to A; "Runs": the most first.
  auto press = [&](std::string_view column) {
    d.Draw();
    const ContentHit* h = d.Find(widget::kHitSort, widget::TableSortKey(kTableAllMaps, column));
    ASSERT_NE(h, nullptr) << column;
    widget::TableSortClick(d.Store(), h->key, StatsTableDefaults());
  };
  press("map");
  std::tie(names, sort) = order(d.s);
  EXPECT_EQ(names, (std::vector<std::string>{"Ant Tunnel", "Bramble Hill", "No id", "Somewhere"}));
  EXPECT_TRUE(sort.asc);
  EXPECT_EQ(AllMapsTitle(d.s), "Your maps");
  press("map");
  std::tie(names, sort) = order(d.s);
  EXPECT_EQ(names.front(), "Somewhere");
  press("runs");
  std::tie(names, sort) = order(d.s);
  EXPECT_EQ(names.front(), "Bramble Hill") << "three runs";
  EXPECT_FALSE(sort.asc);
  // A kept sort equal to the default keeps the long title.
  widget::SetTableSort(d.s, kTableAllMaps, {"exp", false});
  EXPECT_EQ(AllMapsTitle(d.s), "Your maps, the most EXP first");
  EXPECT_EQ(d.saves, 3);
}

TEST(AllMapsTab, EdgesResizeOneTableOnly) {
  AllDesk d;
  d.hist = History();
  d.Draw();
  const std::vector<int> declared = d.Widths();
  ASSERT_EQ(declared, (std::vector<int>{644 - 370, 74, 74, 74, 74, 74}));
  widget::SetColW(d.s, "stats.trend", widget::ColumnMap{{"when", 200}});
  const std::string edge = widget::TableEdgeKey(kTableAllMaps, 1);  // between EXP / hour and Hours
  MonoTime t{};
  auto drag = [&](int dx) {
    ASSERT_TRUE(widget::TablePress(d.st.tables, d.Store(), edge, 400, t));
    (void)widget::TableDragTo(d.st.tables, d.Store(), 400 + dx);
    widget::TableRelease(d.st.tables, d.Store());
    t += std::chrono::seconds(1);
    d.Draw();
  };
  drag(2);
  EXPECT_EQ(d.Widths(), declared) << "a 2 px move is a click";
  drag(10);
  EXPECT_EQ(d.Widths(), (std::vector<int>{644 - 370, 84, 64, 74, 74, 74}));
  drag(100);
  EXPECT_EQ(d.Widths()[2], 28) << "never below 28";
  // A second press on the edge within half a second restores this table's
  // declared widths and no other's.
  ASSERT_TRUE(widget::TablePress(d.st.tables, d.Store(), edge, 400, t));
  widget::TableRelease(d.st.tables, d.Store());
  EXPECT_FALSE(widget::TablePress(d.st.tables, d.Store(), edge, 400, t + std::chrono::milliseconds(300)));
  d.Draw();
  EXPECT_EQ(d.Widths(), declared);
  ASSERT_TRUE(d.s.colW);
  EXPECT_TRUE(d.s.colW->contains("stats.trend"));
}

TEST(AllMapsTab, MapRowsTipsAndPresses) {
  AllDesk d;
  d.hist = History();
  d.Draw();
  // Ant Tunnel and Bramble Hill open their maps; an "unknown" id and an
  // empty one open nothing.
  EXPECT_NE(d.Find(kHitMap, "100"), nullptr);
  EXPECT_NE(d.Find(kHitMap, "200"), nullptr);
  for (const ContentHit& h : d.st.hits) {
    if (h.kind != kHitMap) continue;
    EXPECT_FALSE(h.key.empty());
    EXPECT_FALSE(h.key.starts_with("unknown"));
  }
  std::vector<std::string> titles;
  for (const AllTip& tip : d.st.tips) titles.push_back(tip.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Ant Tunnel", "Bramble Hill", "Somewhere", "No id"}));
  // Bramble Hill's tip: its rate, its runs and a line per party played.
  const AllTip& bramble = d.st.tips[1];
  ASSERT_GE(bramble.lines.size(), 5u);
  EXPECT_EQ(bramble.lines[0], PerHourText({.Runs = 3, .Sec = 5400, .Gain = 6'000'000}));
  EXPECT_EQ(bramble.lines[1], "3 runs \u00B7 1.5 h");
  EXPECT_EQ(bramble.lines[2].substr(0, bramble.lines[2].find('\t')), "Party unknown");
  // The map without time has no rate.
  EXPECT_EQ(d.st.tips[3].lines[0], "\u2014");
  // The names of indexes outside the maps.
  const gfx::Dc dc(*d.canvas, *d.painter, gfx::ThemeOf(false));
  const AllPainting p = d.Painting(dc);
  EXPECT_EQ(p.MapName(-1), "Other maps");
  EXPECT_EQ(p.MapName(9), "?");
}

// The rows add up to the tiles, and a map's figures are those the per-map
// panel shows for the same character and range.
TEST(AllMapsTab, FiguresAgree) {
  AllDesk d;
  d.hist.has = true;
  d.hist.h.maps = {{"100", "Ant Tunnel"}, {"200", "Bramble Hill"}, {"300", "Cinder Row"}};
  int turn = 0;
  for (protocol::HistoryRow row : fixture::YearRows()) {
    row[1] = static_cast<double>(turn++ % 3);
    d.hist.h.rows.push_back(row);
  }
  for (const int days : {30, 90, 365}) {
    const widget::SortTable t = AllMapsTable(d.hist, days, kNow, *d.zone, d.r.w);
    const std::vector<expstats::Row> rows(d.hist.h.rows.begin(), d.hist.h.rows.end());
    const expstats::Totals all = expstats::TotalsOf(expstats::InRange(rows, days, kNow, *d.zone));
    double gain = 0, sec = 0, runs = 0;
    for (const widget::TableRow& row : t.rows) {
      sec += row.vals[2];
      gain += row.vals[3];
      runs += row.vals[4];
    }
    EXPECT_DOUBLE_EQ(gain, all.Gain) << days;
    EXPECT_DOUBLE_EQ(sec, all.Sec) << days;
    EXPECT_DOUBLE_EQ(runs, all.Runs) << days;
    // Map 100 as the per-map panel holds it: its rows, column 1 the
    // character (one here).
    std::vector<protocol::HistoryRow> own;
    for (protocol::HistoryRow row : d.hist.h.rows) {
      if (row[1] != 0) continue;
      row[1] = 0;
      own.push_back(row);
    }
    const auto trend = expstats::TrendOf(own, days, kNow, *d.zone);
    ASSERT_TRUE(trend);
    const auto it = std::ranges::find_if(t.rows, [](const widget::TableRow& r) { return r.cells[0] == "Ant Tunnel"; });
    ASSERT_NE(it, t.rows.end());
    EXPECT_EQ(it->cells[3], expstats::Num(trend->All.Gain)) << days;
    EXPECT_EQ(it->cells[2], Hours(trend->All.Sec)) << days;
  }
}

TEST(AllMapsTab, MessagesInPlaceOfTheTab) {
  AllHistory h;
  EXPECT_EQ(AllStatsMessage(h), std::string(kLoadingStats));
  h.note = "Not connected to the server.";
  EXPECT_EQ(AllStatsMessage(h), "Not connected to the server.") << "the note, not \"No EXP measured yet\"";
  h = {};
  h.has = true;
  EXPECT_EQ(AllStatsMessage(h), std::string(kNoExpYet));
  h.h.rows = {fixture::Row(kNow - kHour, 0, 40, 1, 600, 6000)};
  EXPECT_EQ(AllStatsMessage(h), "");
  // A range without rows: the Maps tab's own sentence, 60 high.
  AllDesk d;
  d.hist = History();
  d.hist.h.rows = {fixture::Row(kNow - 200 * 24 * kHour, 0, 40, 1, 600, 6000)};
  d.Draw();
  EXPECT_EQ(d.st.contentH, 60);
}

// BarColourPixels counts a colour's pixels in a band of the canvas.
int BarColourPixels(const gfx::Canvas& c, gfx::Colour col, gfx::Rect band) {
  int n = 0;
  for (int y = band.y; y < band.y + band.h; ++y)
    for (int x = band.x; x < band.x + band.w; ++x) {
      const auto p = c.At(x, y);
      if (p.r == col.r && p.g == col.g && p.b == col.b) ++n;
    }
  return n;
}

TEST(AllBlocks, BarsAndColumns) {
  EXPECT_EQ(AllBarOf(6, 120, 120), (AllBarGeom{6, 3}));
  EXPECT_EQ(AllBarOf(120, 120, 120), (AllBarGeom{120, 4}));
  EXPECT_EQ(AllBarOf(0, 0, 300), (AllBarGeom{0, 0}));
  EXPECT_EQ(AllLabelStep(60, 480), 5) << "the 1st, 6th, 11th…";
  EXPECT_EQ(AllLabelStep(1, 480), 1);
  // Wider labels (a longer language's month) are written further apart.
  EXPECT_EQ(AllLabelStep(60, 480, 62), 8);
  EXPECT_EQ(AllLabelStep(60, 480, 0), 1) << "a label of no width never divides by zero";

  AllDesk d;
  d.hist = History();
  auto canvas = std::make_unique<gfx::Canvas>(660, 600);
  const gfx::Dc dc(*canvas, *d.painter, gfx::ThemeOf(false));
  const AllPainting p = d.Painting(dc);
  // All values 0: labels, texts and notes, no bar.
  const AllBar zero[] = {{.label = "Ant Tunnel", .text = "0 / h", .note = "", .value = 0, .here = true, .muted = false,
                          .parts = {}},
                         {.label = "Bramble Hill", .text = "0 / h", .note = "1 run", .value = 0, .here = false,
                          .muted = true, .parts = {}}};
  const int end = AllBars(p, 160, zero);
  EXPECT_EQ(end, 160 + 2 * 26 + 6);
  canvas->Flush();
  const gfx::Theme& th = gfx::ThemeOf(false);
  EXPECT_EQ(BarColourPixels(*canvas, th[gfx::kSeries2], {8, 160, 644, 52}), 0);
  EXPECT_EQ(BarColourPixels(*canvas, gfx::Blend(th[gfx::kSeries1], th[gfx::kBg], 0.55), {8, 160, 644, 52}), 0);

  // One value: its slot is the whole width.
  d.st.tips.clear();
  const AllChart one{.values = {5}, .labels = {"a"}, .titles = {"A"}, .lines = {{"5"}}, .compact = true};
  EXPECT_EQ(AllColumns(p, 300, th[gfx::kSeries1], one), 480);
  ASSERT_EQ(d.st.tips.size(), 1u);
  EXPECT_EQ(d.st.tips[0].r, (gfx::Rect{8 + 44, 308, 644 - 52 + 1, 150}));
  const BarRect b = StatsColumnBar(8 + 44, 308, 644 - 52, 150, 1, 0);
  EXPECT_EQ(b.w, 24);
  EXPECT_EQ(b.x, 8 + 44 + static_cast<int>(std::round((592 - 24) / 2.0)));
}

}  // namespace allstats_test
}  // namespace
}  // namespace bd::statswin
