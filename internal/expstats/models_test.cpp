/*
 * Checks the calendar, trend, party and map-order functions against rows built by RowOf, with
 * expected figures small enough to work out by hand. Where a test needs the present, it is noon on
 * Sunday 5 April 2026 in the tested zone, so a 30-day range starts on 7 March and crosses the
 * spring clock change in Berlin and New York. The calendar tests come first because the trend's
 * buckets and ranges rest on the same local midnights. Each test loads its own zone and rows and
 * shares nothing but the zone table.
 */
#include "expstats/models.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expstats/testrows_test.h"

namespace bd::expstats {
namespace {

using testrows::Local;
using testrows::LocalMsOfDay;
using testrows::RowOf;

// Each zone is tried in the month of its spring clock change: the ranges
// below cross it.
struct ZoneCase {
  const char* name;
  int springDay;  // the March day the clock goes forward (0: never)
};
// The day is also used to compute a bucket index, so it must fall inside the range that starts on
// 7 March. UTC's 0 skips the 23-hour check.
constexpr ZoneCase kZones[] = {{"UTC", 0}, {"Europe/Berlin", 29}, {"America/New_York", 8}};

TEST(Calendar, ThirtyDaysAreThirtyLocalMidnightsAcrossAClockChange) {
  for (const ZoneCase& zc : kZones) {
    const auto zone = LoadZone(zc.name);
    // Without this stop, a zone loaded under another name would run the case on the wrong clock
    // and fail further down with misleading times.
    ASSERT_EQ(zone->Name(), zc.name) << "the system's time-zone database is missing (tzdata)";
    const int64_t now = Local(*zone, 2026, 4, 5, 12);
    const std::vector<int64_t> starts = Buckets(30, now, *zone);
    ASSERT_EQ(starts.size(), 30u) << zc.name;
    EXPECT_EQ(starts.front(), Local(*zone, 2026, 3, 7)) << zc.name;  // 29 days before today
    EXPECT_EQ(starts.back(), Local(*zone, 2026, 4, 5)) << zc.name;
    for (size_t i = 0; i < starts.size(); ++i) {
      // Stepping by a fixed 24 hours would fail here: from midnight on 29 March in Berlin it lands
      // at 01:00 on the 30th, and each later start would be an hour off too.
      EXPECT_EQ(LocalMsOfDay(*zone, starts[i]), 0) << zc.name << " bucket " << i;
    }
    // Bucket 0 is 7 March, so the day's index is its date less 7: 22 for Berlin, 1 for New York.
    if (zc.springDay != 0) {
      // The day the clock goes forward is one bucket of 23 hours.
      const size_t i = static_cast<size_t>(zc.springDay - 7);
      EXPECT_EQ(starts[i + 1] - starts[i], 23 * 3'600'000) << zc.name;
    }
    // The range filter and the buckets must begin at the same instant, or a kept row could lie
    // before the first bucket.
    EXPECT_EQ(RangeStart(30, now, *zone), starts.front());
  }
}

TEST(Calendar, LongRangesGoByMondayWeeks) {
  for (const ZoneCase& zc : kZones) {
    const auto zone = LoadZone(zc.name);
    const int64_t now = Local(*zone, 2026, 4, 5, 12);  // a Sunday
    for (int days : {90, 365}) {
      const std::vector<int64_t> starts = Buckets(days, now, *zone);
      // This steps back in fixed 24-hour days, so it can miss the true local midnight by the clock
      // change. For 90 days in Berlin it gives 23:00 on 5 January instead of midnight on the 6th;
      // the two hours of slack below absorb that.
      const int64_t back = Local(*zone, 2026, 4, 5) - static_cast<int64_t>(days - 1) * kDayMs;
      EXPECT_LE(starts.front(), back + 2 * 3'600'000) << zc.name << " " << days;  // on or before the day
      // Less than a week back, together with the Monday check below, leaves just one possible
      // first bucket: for 90 days, Monday 5 January.
      EXPECT_GT(starts.front(), back - 7 * kDayMs) << zc.name << " " << days;
      for (int64_t s : starts) {
        EXPECT_EQ(LocalMsOfDay(*zone, s), 0) << zc.name;
        EXPECT_EQ(Weekday(LocalDay(s, *zone)), 1) << zc.name;  // Monday
      }
      EXPECT_EQ(starts.back(), Local(*zone, 2026, 3, 30)) << zc.name;  // the week holding now
    }
  }
}

TEST(Calendar, ASundayBelongsToTheMondaySixDaysBefore) {
  const auto zone = LoadZone("Europe/Berlin");
  // The last minute of Sunday must still go back to the 23rd, although this Sunday has only 23
  // hours in Berlin. One minute later, on the next line, a new week starts.
  EXPECT_EQ(WeekStart(Local(*zone, 2026, 3, 29, 23, 59), *zone), Local(*zone, 2026, 3, 23));
  EXPECT_EQ(WeekStart(Local(*zone, 2026, 3, 30, 0, 0), *zone), Local(*zone, 2026, 3, 30));
}

TEST(Calendar, RowsAtTheEdgesOfTheRangeAndItsBuckets) {
  const auto zone = LoadZone("America/New_York");
  const int64_t now = Local(*zone, 2026, 4, 5, 12);
  const std::vector<int64_t> starts = Buckets(30, now, *zone);
  const int64_t start = RangeStart(30, now, *zone);
  const std::vector<Row> rows = {
      RowOf({.when = start - 1}),      // one millisecond early: left out
      RowOf({.when = start}),          // the first bucket's first instant
      RowOf({.when = starts[10]}),     // exactly at a bucket start
      RowOf({.when = starts[10] - 1}), // the bucket before
      RowOf({.when = now + kDayMs}),   // later than now: the last bucket
  };
  const std::vector<Row> kept = InRange(rows, 30, now, *zone);
  // The range has a lower bound only: the row a day after now is kept, and just the one before the
  // start is dropped.
  ASSERT_EQ(kept.size(), 4u);
  const auto buckets = ByBucket(starts, kept);
  // A bucket includes its own start and excludes the next one's, so the two rows a millisecond
  // apart around starts[10] land in buckets 10 and 9.
  EXPECT_EQ(buckets[0].size(), 1u);
  EXPECT_EQ(buckets[9].size(), 1u);
  EXPECT_EQ(buckets[10].size(), 1u);
  EXPECT_EQ(buckets[29].size(), 1u);
}

TEST(Trend, RollingLineStartsAtTheSeventhDayOrTheFourthWeek) {
  const auto zone = LoadZone("Europe/Berlin");
  const int64_t now = Local(*zone, 2026, 4, 5, 12);
  std::vector<Row> rows;
  const std::vector<int64_t> days = Buckets(30, now, *zone);
  for (size_t i = 0; i < days.size(); ++i) {
    if (i == 20) continue;  // no play on one day
    // An hour of play per day makes each day's rate equal its gain: 1,000 in bucket 0 up to 30,000
    // in bucket 29.
    rows.push_back(RowOf({.when = days[i] + 3'600'000, .sec = 3600, .gain = 1000.0 * static_cast<double>(i + 1)}));
  }
  const auto daily = TrendOf(rows, 30, now, *zone);
  ASSERT_TRUE(daily);
  EXPECT_EQ(daily->Roll, 7);
  ASSERT_EQ(daily->Line.size(), 30u);
  // Index 5 has only six days behind it; index 6 is the first with a full seven.
  EXPECT_FALSE(daily->LineOK[5]);
  EXPECT_TRUE(daily->LineOK[6]);
  // The days have equal seconds, so the rolling rate is their plain mean, 28,000 / 7 = 4,000.
  EXPECT_DOUBLE_EQ(daily->Line[6], (1 + 2 + 3 + 4 + 5 + 6 + 7) * 1000.0 / 7);
  EXPECT_EQ(daily->Best, 29);
  EXPECT_DOUBLE_EQ(daily->Rates[20], 0);

  const auto weekly = TrendOf(rows, 365, now, *zone);
  ASSERT_TRUE(weekly);
  EXPECT_EQ(weekly->Roll, 4);
  const size_t n = weekly->Line.size();
  // Stops before n - 1 could wrap around on an empty line, and makes sure the three indexes of the
  // loop exist.
  ASSERT_GE(n, 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(weekly->LineOK[i]);
  EXPECT_TRUE(weekly->LineOK[n - 1]);
}

TEST(Trend, EdgeCases) {
  const auto zone = LoadZone("UTC");
  const int64_t now = Local(*zone, 2026, 4, 5, 12);
  EXPECT_FALSE(TrendOf({}, 30, now, *zone));
  // Every rate 0: the first bucket stays the best; no change without a rate
  // the week before.
  const std::vector<Row> idle = {RowOf({.when = now - 3 * kDayMs, .sec = 0, .gain = 0}),
                                 RowOf({.when = now - kDayMs, .sec = 600, .gain = 0})};
  const auto t = TrendOf(idle, 30, now, *zone);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Best, 0);
  // Both rows lie within the last seven days, so the week before is empty and there is no rate to
  // divide by.
  EXPECT_FALSE(t->ChangeOK);
  // The sliding weeks: 2,000 an hour the week before, 3,000 now → +50 %.
  const std::vector<Row> weeks = {RowOf({.when = now - 10 * kDayMs, .sec = 3600, .gain = 2000}),
                                  RowOf({.when = now - kWeekMs, .sec = 3600, .gain = 3000})};
  const auto w = TrendOf(weeks, 30, now, *zone);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->ChangeOK);
  // The second row lies exactly a week before now and must count in the later week. Put in the
  // earlier one, it would leave the later week empty and there would be no 50 from (3,000 - 2,000)
  // / 2,000.
  EXPECT_DOUBLE_EQ(w->Change, 50);
  EXPECT_EQ(w->Rows, 2);
}

TEST(Party, SoloAgainstPartyAndTheBestLevel) {
  const auto zone = LoadZone("UTC");
  const int64_t now = Local(*zone, 2026, 4, 5, 12);
  const int64_t t = now - kDayMs;
  const std::vector<Row> rows = {
      RowOf({.when = t, .level = 41, .party = 1, .sec = 599, .gain = 100'000}),  // 599 s: never the best level
      RowOf({.when = t, .level = 40, .party = 1, .sec = 600, .gain = 1000, .deaths = 1}),
      RowOf({.when = t, .level = 39, .party = 2, .sec = 1200, .gain = 2000}),  // the same rate as 40, met later
      RowOf({.when = t, .level = 0, .party = 0, .sec = 1200, .gain = 500, .deaths = 2}),
      RowOf({.when = t, .level = 42, .party = 3, .sec = 1200, .gain = 4000, .deaths = 1}),
  };
  const auto p = PartyOf(rows, 30, now, *zone);
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->BestLevel);
  // Level 42 makes 4,000 in 1,200 s, or 12,000 an hour, against 6,000 for levels 40 and 39. Level
  // 41 has by far the highest rate but is one second short of the ten minutes.
  EXPECT_EQ(p->BestLevel->Key, 42);
  // 599 + 600 seconds alone; the grouped figure below is 1,200 + 1,200 from party sizes 2 and 3.
  EXPECT_DOUBLE_EQ(p->Solo.Sec, 1199);
  EXPECT_DOUBLE_EQ(p->Grouped.Sec, 2400);
  EXPECT_DOUBLE_EQ(p->All.Sec, 4799);  // party size 0 counts only here
  ASSERT_EQ(p->Parties.size(), 4u);
  EXPECT_EQ(p->Parties.front().Key, 0);
  ASSERT_EQ(p->Levels.size(), 5u);
  EXPECT_EQ(p->Levels.front().Key, 0);
  EXPECT_TRUE(p->DeathsOK);
  // Deaths are summed over every row, party size 0 included, and divided by all the hours: 4 in
  // 4,799 s is about 3 an hour.
  EXPECT_DOUBLE_EQ(p->DeathsPerHour, 4 / (4799.0 / 3600));
  EXPECT_TRUE(p->ChangeOK);

  // Two levels of equal rate: the one met first wins.
  const std::vector<Row> tie = {RowOf({.when = t, .level = 40, .sec = 600, .gain = 600}),
                                RowOf({.when = t, .level = 39, .sec = 600, .gain = 600})};
  // Levels are listed ascending, so taking the first best of that list would give 39. The expected
  // 40 pins the order of the rows instead.
  EXPECT_EQ(PartyOf(tie, 30, now, *zone)->BestLevel->Key, 40);
  const std::vector<Row> shortPlay = {RowOf({.when = t, .level = 40, .sec = 599})};
  EXPECT_FALSE(PartyOf(shortPlay, 30, now, *zone)->BestLevel);
}

TEST(MostPlayed, SecondsThenExpThenFirstSeen) {
  const std::vector<Row> rows = {
      RowOf({.key = 7, .sec = 100, .gain = 5}), RowOf({.key = 3, .sec = 100, .gain = 9}),
      RowOf({.key = 5, .sec = 100, .gain = 5}), RowOf({.key = 9, .sec = 300, .gain = 1}),
  };
  std::vector<int64_t> order;
  for (const Group& g : MostPlayed(rows)) order.push_back(g.Key);
  // Map 9 leads by seconds and 3 by EXP. Maps 7 and 5 tie on both, and 7 stays ahead because its
  // row came first; a tie broken by key would swap them.
  EXPECT_EQ(order, (std::vector<int64_t>{9, 3, 7, 5}));
  EXPECT_TRUE(MapPartsOf({}).empty());
}

}  // namespace
}  // namespace bd::expstats
