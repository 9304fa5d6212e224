#include "expstats/allmaps.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "expstats/models.h"
#include "expstats/testrows_test.h"

namespace bd::expstats {
namespace {

using testrows::Local;
using testrows::RowOf;

class AllMaps : public ::testing::Test {
 protected:
  std::unique_ptr<Zone> zone_ = LoadZone("Europe/Berlin");
  // A Sunday noon, a week after the spring clock change.
  int64_t now_ = Local(*zone_, 2026, 4, 5, 12);
};

TEST_F(AllMaps, SixMapsGiveFiveSeriesAndTheOthers) {
  std::vector<Row> rows;
  for (int m = 0; m < 6; ++m) rows.push_back(RowOf({.when = now_ - kDayMs, .key = double(m), .gain = 100.0 * (6 - m)}));
  rows.push_back(RowOf({.when = now_ - 2 * kDayMs, .key = 5, .gain = 1}));
  const auto o = OverTimeOf(rows, 30, now_, *zone_);
  ASSERT_TRUE(o);
  ASSERT_EQ(o->Series.size(), 6u);
  EXPECT_EQ(o->Series[0].Map, 0);
  EXPECT_EQ(o->Series[4].Map, 4);
  EXPECT_EQ(o->Series[5].Map, kOtherMaps);
  EXPECT_DOUBLE_EQ(o->Series[5].Values[28], 100);  // map 5, yesterday
  EXPECT_DOUBLE_EQ(o->Series[5].Values[27], 1);
  rows.pop_back();
  rows.erase(rows.begin() + 5);
  EXPECT_EQ(OverTimeOf(rows, 30, now_, *zone_)->Series.size(), 5u);  // five maps: no others
}

TEST_F(AllMaps, EqualExpKeepsTheOrderOfFirstRows) {
  const std::vector<Row> rows = {RowOf({.when = now_, .key = 4, .gain = 50}), RowOf({.when = now_, .key = 2, .gain = 50}),
                                 RowOf({.when = now_, .key = 9, .gain = 80})};
  const auto maps = MapsOf(rows, 30, now_, *zone_);
  ASSERT_EQ(maps.size(), 3u);
  EXPECT_EQ(maps[0].Map, 9);
  EXPECT_EQ(maps[1].Map, 4);
  EXPECT_EQ(maps[2].Map, 2);
  EXPECT_EQ(OverTimeOf(rows, 30, now_, *zone_)->Series[1].Map, 4);
}

TEST_F(AllMaps, ThisWeekStartsOnMondayMidnightAndTheStreakEndsTodayOrYesterday) {
  const int64_t monday = Local(*zone_, 2026, 3, 30);
  const std::vector<Row> rows = {
      RowOf({.when = monday, .gain = 300}),      // this week
      RowOf({.when = monday - 60'000, .gain = 200}),  // Sunday 23:59: last week
  };
  const auto o = OverTimeOf(rows, 30, now_, *zone_);
  ASSERT_TRUE(o);
  EXPECT_DOUBLE_EQ(o->ThisWeek.Gain, 300);
  EXPECT_DOUBLE_EQ(o->LastWeek.Gain, 200);
  EXPECT_DOUBLE_EQ(o->Change, 50);

  // No run today, runs on each of the last three days (one of them the day
  // of the clock change): a streak of 3.
  std::vector<Row> days;
  for (int d = 1; d <= 3; ++d) days.push_back(RowOf({.when = Local(*zone_, 2026, 4, 5 - unsigned(d), 10)}));
  days.push_back(RowOf({.when = Local(*zone_, 2026, 3, 29, 10)}));  // after a gap
  days.push_back(RowOf({.when = Local(*zone_, 2026, 3, 28, 10)}));
  EXPECT_EQ(OverTimeOf(days, 30, now_, *zone_)->Streak, 3);
  const std::vector<Row> stale = {RowOf({.when = Local(*zone_, 2026, 4, 3, 10)})};
  EXPECT_EQ(OverTimeOf(stale, 30, now_, *zone_)->Streak, 0);
  const int64_t springNow = Local(*zone_, 2026, 3, 30, 12);
  const std::vector<Row> spring = {RowOf({.when = Local(*zone_, 2026, 3, 29, 1)}),
                                   RowOf({.when = Local(*zone_, 2026, 3, 28, 23)})};
  EXPECT_EQ(OverTimeOf(spring, 30, springNow, *zone_)->Streak, 2);
}

TEST_F(AllMaps, BestMapsRankWithinThreeLevelsOfTheLatestRun) {
  const int64_t t = now_ - kDayMs;
  const std::vector<Row> rows = {
      RowOf({.when = t, .key = 1, .level = 36, .sec = 3600, .gain = 9'000'000}),  // outside the band
      RowOf({.when = t, .key = 2, .level = 37, .sec = 3600, .gain = 1000}),
      RowOf({.when = t, .key = 3, .level = 43, .sec = 3600, .gain = 3000}),
      RowOf({.when = t, .key = 4, .level = 41, .sec = 299, .gain = 9000}),  // too short to rank
      RowOf({.when = t + 1, .key = 2, .level = 40, .sec = 600, .gain = 100}),  // the latest run
  };
  const auto b = BestMapsOf(rows, 30, now_, *zone_);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Level, 40);
  EXPECT_TRUE(b->Band);
  EXPECT_EQ(b->Tried, 3);
  ASSERT_EQ(b->Ranked.size(), 2u);
  EXPECT_EQ(b->Ranked[0].Map, 3);
  EXPECT_EQ(b->Ranked[1].Map, 2);

  std::vector<Row> noLevel = rows;
  noLevel.push_back(RowOf({.when = t + 2, .key = 9, .level = 0, .sec = 600}));
  const auto all = BestMapsOf(noLevel, 30, now_, *zone_);
  EXPECT_FALSE(all->Band);
  EXPECT_EQ(all->Tried, 5);
  EXPECT_EQ(all->Ranked[0].Map, 1);
}

TEST_F(AllMaps, TheBestHourWantsHalfAnHourOfPlay) {
  const std::vector<Row> rows = {
      RowOf({.when = Local(*zone_, 2026, 4, 1, 9, 10), .sec = 600, .gain = 9000}),    // Wednesday 9:00, short
      RowOf({.when = Local(*zone_, 2026, 4, 2, 21, 5), .sec = 1800, .gain = 1000}),  // Thursday 21:00
      RowOf({.when = Local(*zone_, 2026, 4, 3, 22, 5), .sec = 1800, .gain = 1000}),  // Friday 22:00, a tie
  };
  const auto h = HeatOf(rows, 30, now_, *zone_);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->BestDay, 3);  // Thursday, the earlier of the tie
  EXPECT_EQ(h->BestHour, 21);
  EXPECT_DOUBLE_EQ(h->Sums[2][9].Sec, 600);
  const std::vector<Row> brief = {RowOf({.when = Local(*zone_, 2026, 4, 1, 9, 10), .sec = 60, .gain = 0})};
  const auto b = HeatOf(brief, 30, now_, *zone_);
  EXPECT_EQ(b->BestDay, 2);  // the only cell with play, though its rate is 0
  EXPECT_EQ(b->BestHour, 9);
}

TEST_F(AllMaps, LevelEstimatesAndTheirGrowth) {
  const int64_t t = now_ - kDayMs;
  std::vector<Row> rows;
  // Levels 50 to 56, each measured over 10 %, each 10 % more EXP than the last;
  // level 51 grows by 20 % so the median of the last five ratios is 1.1.
  double exp = 1'000'000;
  for (int lv = 50; lv <= 56; ++lv) {
    if (lv == 51) exp *= 1.2;
    if (lv > 51) exp *= 1.1;
    rows.push_back(RowOf({.when = t, .level = double(lv), .sec = 3600, .gain = exp / 10, .pct = 10}));
  }
  rows.push_back(RowOf({.when = t, .level = 58, .sec = 60, .gain = 400, .pct = 0.4}));  // too little to estimate
  const auto l = LevelsOf(rows, now_);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Top, 58);
  ASSERT_TRUE(l->GrowthOK);
  EXPECT_NEAR(l->Growth, 1.1, 1e-9);
  EXPECT_FALSE(l->Levels.back().EstOK);
  EXPECT_TRUE(l->Levels.front().Done);
  // 57 and 58 are grown from 56, the highest level with an estimate.
  EXPECT_NEAR(*l->ExpOf(58), exp * 1.1 * 1.1, 1e-3);
  EXPECT_NEAR(l->Next[0].Exp, exp * std::pow(1.1, 3), 1e-3);
  EXPECT_TRUE(l->Next[0].HoursOK);

  const std::vector<Row> measured = {RowOf({.when = t, .level = 60, .gain = 1000, .pct = 0.5}),
                                     RowOf({.when = t, .level = 61, .gain = 2000, .pct = 0.5})};
  const auto two = LevelsOf(measured, now_);
  EXPECT_NEAR(two->Growth, 2, 1e-12);
  EXPECT_NEAR(*two->ExpOf(63), 400'000 * 4, 1e-6);  // Est(61) × g²
  EXPECT_FALSE(LevelsOf({}, now_));
}

TEST_F(AllMaps, TheGoal) {
  const int64_t t = now_ - kDayMs;
  const std::vector<Row> rows = {RowOf({.when = t, .level = 50, .sec = 3 * 3600, .gain = 10'000, .pct = 1}),
                                 RowOf({.when = t, .level = 51, .sec = 3 * 3600, .gain = 20'000, .pct = 1})};
  // From level 50 at 40 % to 52: 60 % of level 50's EXP and all of 51's.
  const int64_t date = now_ + 10 * kDayMs + 6 * 3'600'000;
  const auto g = GoalOf(rows, 52, 50, date, now_, 40);
  ASSERT_TRUE(g);
  EXPECT_NEAR(g->Needed, 0.6 * 1'000'000 + 2'000'000, 1e-6);
  // 6 hours in the last 14 days: 3/7 hours a day; ten days and six hours.
  EXPECT_NEAR(g->PlayPerDay, 6.0 / 14, 1e-12);
  EXPECT_NEAR(g->HoursLeft, 10 * (6.0 / 14) + 6.0 / 14, 1e-9);
  EXPECT_NEAR(g->NeedRate * g->HoursLeft, g->Needed, 1e-3);
  EXPECT_NEAR(g->HoursNeeded * g->Rate, g->Needed, 1e-3);

  // Three hours of play a day over the last 14 days: 10 × 3 + min(6, 3).
  std::vector<Row> daily = rows;
  daily.push_back(RowOf({.when = t, .level = 10, .sec = 42 * 3600 - 6 * 3600, .gain = 0}));
  EXPECT_NEAR(GoalOf(daily, 52, 50, date, now_, 40)->HoursLeft, 33, 1e-9);

  // No play in the last 14 days: every hour until the date counts.
  const std::vector<Row> old = {RowOf({.when = now_ - 30 * kDayMs, .level = 50, .sec = 3600, .gain = 1000, .pct = 1})};
  EXPECT_NEAR(GoalOf(old, 51, 50, date, now_, 0)->HoursLeft, 246, 1e-9);

  EXPECT_FALSE(GoalOf(rows, 50, 50, date, now_, 0));   // not above the level
  EXPECT_FALSE(GoalOf(rows, 52, 50, now_, now_, 0));   // not in the future
  const std::vector<Row> one = {RowOf({.when = t, .level = 50, .gain = 1000, .pct = 1})};
  EXPECT_FALSE(GoalOf(one, 52, 50, date, now_, 0));  // level 51 has no estimate and no growth

  const auto best = BestMapsOf(rows, 30, now_, *zone_);
  const auto maps = GoalMapsOf(best, g, 8);
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_NEAR(maps[0].Hours * maps[0].Rate, g->Needed, 1e-3);
  EXPECT_TRUE(GoalMapsOf(best, std::nullopt, 8).empty());
  EXPECT_TRUE(GoalMapsOf(best, g, 0).empty());
}

// One history fed to every model: the tabs add up to the same EXP and time,
// so no two of them can disagree.
TEST_F(AllMaps, EveryTabAddsUpToTheSameTotals) {
  std::vector<Row> rows;
  for (int i = 0; i < 200; ++i) {
    const int64_t when = now_ - static_cast<int64_t>(i) * 3 * 3'600'000 - 17 * 60'000;
    rows.push_back(RowOf({.when = when,
                          .key = double(i % 9),
                          .level = double(30 + i / 20),
                          .party = double(1 + i % 3),
                          .sec = 300.0 + i * 7,
                          .gain = 1000.0 + i * 131,
                          .pct = 0.3}));
  }
  double gain = 0, sec = 0;
  for (const MapTotals& m : MapsOf(rows, 30, now_, *zone_)) {
    gain += m.T.Gain;
    sec += m.T.Sec;
  }
  const auto o = OverTimeOf(rows, 30, now_, *zone_);
  double seriesGain = 0, hours = 0;
  for (const MapSeries& s : o->Series) {
    for (double v : s.Values) seriesGain += v;
  }
  for (double h : o->Hours) hours += h;
  const auto h = HeatOf(rows, 30, now_, *zone_);
  double heatGain = 0, heatSec = 0;
  for (const auto& day : h->Sums) {
    for (const Totals& t : day) {
      heatGain += t.Gain;
      heatSec += t.Sec;
    }
  }
  double levelGain = 0, levelSec = 0;
  const auto levels = LevelsOf(rows, now_);
  for (const LevelTime& l : levels->Levels) {
    levelGain += l.Gain;
    levelSec += l.Sec;
  }
  EXPECT_DOUBLE_EQ(gain, o->All.Gain);
  EXPECT_DOUBLE_EQ(seriesGain, gain);
  EXPECT_NEAR(hours * 3600, sec, 1e-6);
  EXPECT_DOUBLE_EQ(heatGain, gain);
  EXPECT_DOUBLE_EQ(heatSec, sec);
  EXPECT_DOUBLE_EQ(levelGain, gain);  // every row lies in the range and has a level
  EXPECT_DOUBLE_EQ(levelSec, sec);
}

}  // namespace
}  // namespace bd::expstats
