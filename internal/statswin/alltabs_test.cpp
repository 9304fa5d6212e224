// The all-maps window's Over time, Best maps, Best hours, Levels and Goal
// tabs on fixtures in fixed zones: their buckets, columns, tiles, bars,
// grid and tables, and the figures agreeing across charts, tiles and
// tables.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "expstats/allmaps.h"
#include "expstats/format.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "statswin/allcontent.h"
#include "statswin/fixture_test.h"
#include "statswin/goalui.h"
#include "statswin/keys.h"
#include "statswin/texts.h"

namespace bd::statswin {
namespace {
namespace alltabs_test {

using fixture::kHour;
using fixture::kNow;
using fixture::Row;

struct TabDesk {
  TabDesk() : zone(LoadZone("UTC")), painter(gfx::Painter::New(1)) {
    hist.has = true;
    hist.h.character = "Mai";
    hist.h.maps = {{"100", "Ant Tunnel"}, {"200", "Bramble Hill"}, {"300", "Cinder Row"}};
  }
  void Draw(int tab, int days = 30) {
    s.Set(kStatsRange, days);
    canvas = std::make_unique<gfx::Canvas>(660, 2400);
    const gfx::Dc dc(*canvas, *painter, gfx::ThemeOf(false));
    DrawAllStatsContent(dc, r, hist, s, st, tab, kNow, *zone, world);
    canvas->Flush();
  }
  std::vector<expstats::Row> Rows() const { return {hist.h.rows.begin(), hist.h.rows.end()}; }
  const AllTip* TipTitled(std::string_view title) const {
    for (const AllTip& t : st.tips)
      if (t.title == title) return &t;
    return nullptr;
  }
  gfx::Colour At(int x, int y) const {
    const auto p = canvas->At(x, y);
    return {p.r, p.g, p.b};
  }

  std::unique_ptr<Zone> zone;
  std::unique_ptr<gfx::Painter> painter;
  std::unique_ptr<gfx::Canvas> canvas;
  gfx::Rect r{8, 150, 644, 2200};
  settingsfile::Settings s;
  AllHistory hist;
  AllState st;
  AllWorld world;
};

// A year of rows over the three maps, a map a day in turn.
std::vector<protocol::HistoryRow> Year() {
  std::vector<protocol::HistoryRow> rows;
  int turn = 0;
  for (protocol::HistoryRow row : fixture::YearRows()) {
    row[1] = static_cast<double>(turn++ % 3);
    rows.push_back(row);
  }
  return rows;
}

TEST(OverTimeTab, DaysOrWeeksAndTheChartAgreesWithTheTable) {
  TabDesk d;
  d.hist.h.rows = Year();
  for (const int days : {30, 90, 365}) {
    d.Draw(1, days);
    const auto o = expstats::OverTimeOf(d.Rows(), days, kNow, *d.zone);
    ASSERT_TRUE(o);
    const bool weekly = days > 30;
    const widget::SortTable t = AllTimeTable(d.hist, *o, weekly, d.r.w, *d.zone);
    EXPECT_EQ(t.cols.front().head, weekly ? "Week" : "Day") << days;
    // One row per bucket with EXP, none for the others; each row's series
    // add up to its bucket's column and tip.
    size_t withExp = 0;
    for (size_t i = 0; i < o->Starts.size(); ++i) {
      double sum = 0;
      for (const auto& series : o->Series) sum += series.Values[i];
      if (sum != 0) ++withExp;
    }
    EXPECT_EQ(t.rows.size(), withExp) << days;
    for (const widget::TableRow& row : t.rows) {
      double sum = 0;
      for (size_t c = 1; c < row.vals.size(); ++c) sum += row.vals[c];
      EXPECT_EQ(row.cells[0].starts_with("Week of "), weekly);
      const AllTip* tip = d.TipTitled(row.cells[0]);
      ASSERT_NE(tip, nullptr) << row.cells[0];
      EXPECT_EQ(tip->lines.front(), expstats::Num(sum) + " EXP") << row.cells[0];
    }
  }
}

TEST(OverTimeTab, ChangesAndSeriesColumns) {
  expstats::OverTime o;
  o.ChangeOK = true;
  o.Change = 0;
  EXPECT_EQ(OverTimeTiles(o)[0].note, "+0% vs last week");
  EXPECT_EQ(OverTimeTiles(o)[0].tone, 1);
  o.Change = -12.4;
  EXPECT_EQ(OverTimeTiles(o)[0].note, "\u221212% vs last week");
  EXPECT_EQ(OverTimeTiles(o)[0].tone, -1);
  o.ChangeOK = false;
  EXPECT_EQ(OverTimeTiles(o)[0].note, "");
  EXPECT_EQ(OverTimeTiles(o)[3].value, "\u2014") << "no levels";

  // Six series: 60 px each on 400 (the day column 40), 130 on 900 (120).
  TabDesk d;
  d.hist.h.maps = {{"1", "Ant Tunnel"}, {"2", "Ant Tunnel"}, {"3", "C"}, {"4", "D"}, {"5", "E"}};
  for (int m = 0; m < 5; ++m) o.Series.push_back({m, {}});
  o.Series.push_back({expstats::kOtherMaps, {}});
  struct Case {
    int width, when, series;
  };
  for (const Case& c : {Case{400, 40, 60}, Case{900, 120, 130}}) {
    const widget::SortTable t = AllTimeTable(d.hist, o, false, c.width, *d.zone);
    ASSERT_EQ(t.cols.size(), 7u);
    EXPECT_EQ(t.cols[0].w, c.when) << c.width;
    EXPECT_EQ(t.cols[1].w, c.series) << c.width;
  }
  // Two maps of one name stay two columns, keyed by their identity; the
  // others' column does not meet a map named "Other maps".
  const widget::SortTable t = AllTimeTable(d.hist, o, false, 900, *d.zone);
  EXPECT_EQ(t.cols[1].head, t.cols[2].head);
  EXPECT_EQ(t.cols[1].key, "m:1");
  EXPECT_EQ(t.cols[2].key, "m:2");
  EXPECT_EQ(t.cols[6].key, "m:others");
}

TEST(BestMapsTab, TheChosenMapsTile) {
  TabDesk d;
  expstats::BestMaps b;
  b.Level = 40;
  b.Ranked = {{.Map = 0, .T = {.Runs = 2, .Sec = 3600, .Gain = 2'000'000}, .Parties = {}},
              {.Map = 1, .T = {.Runs = 2, .Sec = 3600, .Gain = 1'500'000}, .Parties = {}},
              {.Map = 2, .T = {.Runs = 1, .Sec = 3600, .Gain = 2'000'000}, .Parties = {}}};
  b.Tried = 4;
  struct Case {
    std::string chosen, value, note;
    int tone;
  };
  const Case cases[] = {
      {"100", "2.0M / h", "the best", 0},
      {"200", "1.5M / h", "\u221225% vs the best", -1},
      {"300", "2.0M / h", "+0% vs the best", 1},  // as fast as the best
      {"999", "\u2014", "", 0},                     // not ranked
  };
  for (const Case& c : cases) {
    const std::vector<Tile> tiles = BestMapTiles(d.hist, b, c.chosen, 30);
    EXPECT_EQ(tiles[1].value, c.value) << c.chosen;
    EXPECT_EQ(tiles[1].note, c.note) << c.chosen;
    EXPECT_EQ(tiles[1].tone, c.tone) << c.chosen;
  }
  EXPECT_EQ(BestMapTiles(d.hist, b, "", 30)[0].note, "Ant Tunnel");
  b.Band = true;
  EXPECT_EQ(BestMapTiles(d.hist, b, "", 30)[0].label, "Best map at Lv 37\u201343");
}

TEST(BestHoursTab, BestDayTiesTheFramedCellAndOneRate) {
  // Equal weekday totals: Monday.
  expstats::Heat heat;
  heat.Sums[0][9] = {.Runs = 1, .Sec = 3600, .Gain = 1000};
  heat.Sums[6][9] = {.Runs = 1, .Sec = 3600, .Gain = 1000};
  EXPECT_EQ(HeatBestDay(heat), 0);
  heat.Sums[6][10] = {.Runs = 1, .Sec = 3600, .Gain = 1001};
  EXPECT_EQ(HeatBestDay(heat), 6);
  EXPECT_EQ(HeatBestDay(expstats::Heat{}), -1);

  // Every cell played at one rate: the pure bar colour; the best cell framed
  // where the tile names it.
  TabDesk d;
  // 2025-06-10 is a Tuesday: rows at 09:00 and 14:00 UTC on the last days.
  for (int day = 0; day < 6; ++day) {
    d.hist.h.rows.push_back(Row(kNow - day * 24 * kHour - 3 * kHour, 0, 40, 1, 2400, 2400 * 500));
    d.hist.h.rows.push_back(Row(kNow - day * 24 * kHour + 2 * kHour, 1, 40, 1, 2400, 2400 * 500));
  }
  d.Draw(3, 30);
  const auto heatOf = expstats::HeatOf(d.Rows(), 30, kNow, *d.zone);
  ASSERT_TRUE(heatOf && heatOf->BestDay >= 0);
  const gfx::Theme& t = gfx::ThemeOf(false);
  const int g = d.r.y + 68, c = (d.r.w - 48) / 24;
  const int bd = static_cast<int>(heatOf->BestDay), bh = static_cast<int>(heatOf->BestHour);
  for (int day = 0; day < 7; ++day) {
    for (int h = 0; h < 24; ++h) {
      if (heatOf->Sums[static_cast<size_t>(day)][static_cast<size_t>(h)].Sec <= 0) continue;
      EXPECT_EQ(d.At(d.r.x + 45 + c * h + c / 2, g + 29 + 22 * day + 10), t[gfx::kSeries1]) << day << " " << h;
    }
  }
  EXPECT_EQ(d.At(d.r.x + 44 + c * bh + c / 2, g + 28 + 22 * bd), t[gfx::kText]) << "the frame";
  static const char* kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const std::string name = std::string(kDays[bd]) + " " + std::to_string(bh) + ":00";
  EXPECT_NE(d.TipTitled(name), nullptr) << name;
}

TEST(LevelsTab, TwelveBarsEveryRowAndEstimatesWithoutHours) {
  // Fifteen levels, each with its share of a level measured; nothing in the
  // last 7 days, so the next levels have EXP but no hours.
  std::vector<protocol::HistoryRow> rows;
  for (int lv = 30; lv < 45; ++lv) {
    auto row = Row(kNow - (60 - lv) * 24 * kHour, 0, lv, 1, 3600, 100'000.0 * lv, lv < 44 ? 1 : 0);
    row[9] = 20;
    rows.push_back(row);
  }
  const auto l = expstats::LevelsOf(std::vector<expstats::Row>(rows.begin(), rows.end()), kNow);
  ASSERT_TRUE(l);
  ASSERT_EQ(l->Levels.size(), 15u);
  EXPECT_FALSE(l->Next[0].HoursOK);
  const std::vector<AllBar> bars = LevelBars(*l);
  EXPECT_EQ(bars.size(), 12u) << "the newest 12, no projection without hours";
  EXPECT_EQ(bars.front().label, "Lv 44 \u00B7 now");
  EXPECT_TRUE(bars.front().here);
  EXPECT_EQ(bars.back().label, "Lv 33");
  EXPECT_EQ(LevelsTable(*l, 644).rows.size(), 15u);
  const std::vector<Tile> tiles = LevelTiles(*l);
  EXPECT_EQ(tiles[1].value, "\u2014");
  EXPECT_EQ(tiles[1].note, "Lv 45");
  EXPECT_EQ(tiles[0].value, "1.0 h");
  EXPECT_EQ(tiles[0].note, "Lv 43");
  // With play in the last week the estimates come with their hours.
  rows.push_back(Row(kNow - kHour, 0, 44, 1, 3600, 4'400'000));
  const auto later = expstats::LevelsOf(std::vector<expstats::Row>(rows.begin(), rows.end()), kNow);
  ASSERT_TRUE(later && later->Next[0].HoursOK);
  const std::vector<AllBar> more = LevelBars(*later);
  EXPECT_EQ(more.size(), 15u);
  EXPECT_TRUE(more.front().muted);
  EXPECT_EQ(more.front().label, "Lv 47 \u00B7 estimated");
}

// The Goal tab's figures agree: the rate it needs over the hours left is
// the EXP still to go, and each map's hours are that EXP over its rate.
TEST(GoalTab, FiguresAgree) {
  TabDesk d;
  d.hist.h.rows = Year();
  for (auto& row : d.hist.h.rows) row[9] = 10;
  d.world.level = 40;
  d.world.expOK = true;
  d.world.pct = 25;
  d.s.Set(kGoalLevel, int64_t{42});
  d.Draw(5);
  const int64_t deadline = GoalDeadline(kNow, d.s, *d.zone);
  const auto goal = expstats::GoalOf(d.Rows(), 42, 40, deadline, kNow, 25);
  ASSERT_TRUE(goal && goal->NeedRateOK);
  EXPECT_NEAR(goal->NeedRate * goal->HoursLeft, goal->Needed, 1e-6 * goal->Needed);
  const auto best = expstats::BestMapsOf(d.Rows(), 365, kNow, *d.zone);
  const auto maps = expstats::GoalMapsOf(best, goal, 8);
  ASSERT_FALSE(maps.empty());
  for (const expstats::GoalMap& m : maps) {
    EXPECT_NEAR(m.Hours, goal->Needed / m.Rate, 1e-9 * m.Hours);
    const AllTip* tip = d.TipTitled(d.hist.h.maps[static_cast<size_t>(m.Map)].name);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->lines[1], Hours(goal->Needed / m.Rate * 3600) + " h to reach the goal here");
  }
  // The steppers, the date box and the reset are there to press.
  for (const char* key : {"lv-", "lv+", "day-", "day+", "date", "reset"}) {
    EXPECT_TRUE(std::ranges::any_of(d.st.hits, [&](const ContentHit& h) { return h.kind == "goal" && h.key == key; }))
        << key;
  }
  // A goal below the level cannot be told: no tiles, the sentence.
  d.s.Set(kGoalLevel, int64_t{30});
  d.Draw(5);
  EXPECT_FALSE(std::ranges::any_of(d.st.tips, [](const AllTip& t) { return t.title == "On track"; }));
}

TEST(GoalTab, TheCalendarsDays) {
  TabDesk d;
  d.hist.h.rows = Year();
  d.Draw(5);
  widget::OpenAt(d.st.cal, {kNow, d.zone.get()});
  d.Draw(5);
  // Only the calendar's parts: no "‹" on the current month, no past day.
  bool prev = false;
  std::vector<std::string> days;
  for (const ContentHit& h : d.st.hits) {
    if (h.kind != "cal") continue;
    prev |= h.key == "prev";
    if (h.key.starts_with("day:")) days.push_back(h.key.substr(4));
  }
  EXPECT_FALSE(prev);
  ASSERT_FALSE(days.empty());
  EXPECT_EQ(days.front(), "2025-06-10") << "today is the first pickable day";
  EXPECT_EQ(AllTipAtPoint(d.st, d.st.calAt.x + 2, d.st.calAt.y + 2), -1) << "no tips while it is open";
  const ContentHit* goalHit = nullptr;
  for (const ContentHit& h : d.st.hits)
    if (h.kind == "goal" && h.key == "lv+") goalHit = &h;
  ASSERT_NE(goalHit, nullptr);
  EXPECT_EQ(AllContentAt(d.st, goalHit->r.x + 1, goalHit->r.y + 1), nullptr) << "only the calendar's hits count";
}

}  // namespace alltabs_test
}  // namespace
}  // namespace bd::statswin
