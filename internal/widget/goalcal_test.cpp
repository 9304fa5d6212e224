#include "widget/goalcal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace bd::widget {
namespace {
namespace goalcal_test {

using namespace std::chrono;

// Utc is Unix ms of a UTC date and time.
int64_t Utc(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0, int ms = 0) {
  const sys_days date{year{y} / month{m} / day{d}};
  return duration_cast<milliseconds>(date.time_since_epoch()).count() + ((h * 60 + min) * 60 + s) * 1000LL + ms;
}

class GoalCalTest : public ::testing::Test {
 protected:
  // Berlin: UTC+1 in winter, UTC+2 in summer, so a local date differs
  // from the UTC one around midnight and the offsets change with the months.
  std::unique_ptr<Zone> berlin = LoadZone("Europe/Berlin");
  CalTime Local(int64_t ms) const { return {ms, berlin.get()}; }
};

TEST_F(GoalCalTest, GridRunsSixWeeksFromTheMonday) {
  struct Case {
    const char* name;
    int year, month;
    int64_t first, last;  // noon of cells 0 and 41, UTC
  } cases[] = {
      // June 2025 starts on a Sunday: Monday 26 May to Sunday 6 July.
      {"1st on a Sunday", 2025, 6, Utc(2025, 5, 26, 10), Utc(2025, 7, 6, 10)},
      // September 2025 starts on a Monday: the 1st in cell 0.
      {"1st on a Monday", 2025, 9, Utc(2025, 9, 1, 10), Utc(2025, 10, 12, 10)},
      // March 2026 crosses the change to summer time: noon stays noon.
      {"across a clock change", 2026, 3, Utc(2026, 2, 23, 11), Utc(2026, 4, 5, 10)},
  };
  for (const Case& c : cases) {
    const auto grid = CalGrid(c.year, c.month, berlin.get());
    EXPECT_EQ(grid.front().ms, c.first) << c.name;
    EXPECT_EQ(grid.back().ms, c.last) << c.name;
    for (size_t i = 1; i < grid.size(); ++i) EXPECT_FALSE(SameDay(grid[i - 1], grid[i])) << c.name << " cell " << i;
  }
  // Without a zone the days are UTC's.
  EXPECT_EQ(CalGrid(2025, 6, nullptr).front().ms, Utc(2025, 5, 26, 12));
}

TEST_F(GoalCalTest, ShiftNeverGoesBeforeTheCurrentMonth) {
  struct Case {
    const char* name;
    int year, month, delta;
    int64_t now;
    int wantYear, wantMonth;
    bool back;  // CanGoBack after the shift
  } cases[] = {
      {"the floor is now's month", 2026, 3, +1, Utc(2026, 5, 10, 12), 2026, 5, false},
      {"December to January", 2025, 12, +1, Utc(2025, 11, 10, 12), 2026, 1, true},
      {"January back to December", 2026, 1, -1, Utc(2025, 11, 10, 12), 2025, 12, true},
      {"back onto the current month", 2025, 12, -1, Utc(2025, 11, 10, 12), 2025, 11, false},
      {"back past the current month", 2025, 11, -1, Utc(2025, 11, 10, 12), 2025, 11, false},
      {"no upper limit", 2025, 11, +14, Utc(2025, 11, 10, 12), 2027, 1, true},
      // 23:30 UTC on 31 October is already November in Berlin.
      {"now's month is the local one", 2025, 12, -3, Utc(2025, 10, 31, 23, 30), 2025, 11, false},
  };
  for (const Case& c : cases) {
    GoalCal cal{.open = true, .year = c.year, .month = c.month};
    Shift(cal, c.delta, Local(c.now));
    EXPECT_EQ(cal.year, c.wantYear) << c.name;
    EXPECT_EQ(cal.month, c.wantMonth) << c.name;
    EXPECT_TRUE(cal.open) << c.name;
    EXPECT_EQ(CanGoBack(cal, Local(c.now)), c.back) << c.name;
  }
}

TEST_F(GoalCalTest, OpenAtTakesTheLocalMonth) {
  GoalCal cal;
  OpenAt(cal, Local(Utc(2025, 12, 31, 23, 30)));  // 00:30 on 1 January in Berlin
  EXPECT_EQ(cal, (GoalCal{.open = true, .year = 2026, .month = 1}));
  OpenAt(cal, {Utc(2025, 12, 31, 23, 30), nullptr});
  EXPECT_EQ(cal, (GoalCal{.open = true, .year = 2025, .month = 12}));
}

TEST_F(GoalCalTest, DaysEndAtTheLastSecond) {
  const CalTime day = Local(Utc(2025, 6, 10, 10));  // noon, 10 June
  EXPECT_EQ(CalDayEnd(day).ms, Utc(2025, 6, 10, 21, 59, 59));
  EXPECT_EQ(CalDayEnd(day).zone, berlin.get());
  EXPECT_EQ(CalDayEnd({Utc(2025, 6, 10, 10), nullptr}).ms, Utc(2025, 6, 10, 23, 59, 59));
  struct Case {
    const char* name;
    int64_t now;
    bool pickable;
  } cases[] = {
      {"23:59:58 of the day", Utc(2025, 6, 10, 21, 59, 58), true},
      {"23:59:59.500 of the day", Utc(2025, 6, 10, 21, 59, 59, 500), false},
      {"the day before", Utc(2025, 6, 9, 12), true},
      {"the day after", Utc(2025, 6, 11, 8), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CalPickable(day, Local(c.now)), c.pickable) << c.name;
}

TEST_F(GoalCalTest, SameDayComparesInTheFirstZone) {
  const CalTime noon = Local(Utc(2025, 6, 10, 10));
  EXPECT_TRUE(SameDay(noon, {Utc(2025, 6, 9, 22, 30), nullptr}));    // 00:30 local on the 10th
  EXPECT_FALSE(SameDay(noon, {Utc(2025, 6, 10, 22, 30), nullptr}));  // 00:30 local on the 11th
  EXPECT_FALSE(SameDay({Utc(2025, 6, 10, 10), nullptr}, {Utc(2025, 6, 9, 22, 30), berlin.get()}));
}

TEST(GoalCalLayoutTest, BoxBesideTheAnchorInsideTheArea) {
  const gfx::Rect area{0, 0, 800, 600};
  struct Case {
    const char* name;
    gfx::Rect at, area;
    gfx::Rect box;
  } cases[] = {
      {"below, centred", {300, 100, 100, 24}, area, {230, 128, 240, 222}},
      {"above when below has no room", {300, 400, 100, 24}, area, {230, 174, 240, 222}},
      {"exactly room below", {300, 350, 100, 24}, area, {230, 378, 240, 222}},
      {"no room either way: at the bottom", {300, 200, 100, 24}, {0, 0, 800, 400}, {230, 178, 240, 222}},
      {"an area lower than the box: at its top", {300, 20, 100, 24}, {0, 10, 800, 200}, {230, 10, 240, 222}},
      {"held inside on the right", {760, 100, 30, 24}, area, {560, 128, 240, 222}},
      {"held inside on the left", {0, 100, 30, 24}, {10, 0, 800, 600}, {10, 128, 240, 222}},
  };
  for (const Case& c : cases) EXPECT_EQ(CalLayoutAt(c.at, c.area).box, c.box) << c.name;
  const CalLayout l = CalLayoutAt({300, 100, 100, 24}, area);
  EXPECT_EQ(l.title, (gfx::Rect{264, 136, 172, 26}));
  EXPECT_EQ(l.prev, (gfx::Rect{238, 136, 26, 26}));
  EXPECT_EQ(l.next, (gfx::Rect{436, 136, 26, 26}));
  EXPECT_EQ(l.weekdays[6], (gfx::Rect{430, 166, 32, 20}));
  EXPECT_EQ(l.days[0], (gfx::Rect{238, 186, 32, 26}));
  EXPECT_EQ(l.days[41], (gfx::Rect{430, 316, 32, 26}));
  // The last row ends inside the box.
  EXPECT_LE(l.days[41].y + l.days[41].h, l.box.y + l.box.h);
}

}  // namespace goalcal_test
}  // namespace
}  // namespace bd::widget
