/*
 * Does the goal calendar's arithmetic in whole local days. An instant becomes a day number by
 * adding its zone's offset and dividing by a day, and At turns a day number and a time of day back
 * into an instant. Months are shifted and grids laid out on day numbers, so month lengths and year
 * ends need no special cases. DrawGoalCal puts the same helpers to use for the cells, the pickable
 * days and the marks, while the calendar's state is written only by OpenAt and Shift.
 */
#include "widget/goalcal.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "i18n/i18n.h"

namespace bd::widget {
namespace {

constexpr int64_t kDayMs = 86'400'000;
constexpr int64_t kNoonMs = 12 * 3'600'000;
constexpr int64_t kDayEndMs = kDayMs - 1000;  // 23:59:59.000

// Rounds down where C++ division rounds toward zero. One millisecond before 1970 is then day -1,
// not day 0, so dates before the epoch keep their own day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

int64_t OffsetMs(int64_t ms, const Zone* zone) {
  if (!zone) return 0;
  const WallTime t{std::chrono::milliseconds(ms)};
  return std::chrono::duration_cast<std::chrono::milliseconds>(zone->Offset(t)).count();
}

// The result is a wall clock reading counted in milliseconds, not an instant, and must not be
// compared with Unix times.
int64_t LocalMs(int64_t ms, const Zone* zone) { return ms + OffsetMs(ms, zone); }

// Civil is a local calendar date.
struct Civil {
  int year;
  int month;
  int day;
};

Civil CivilOf(int64_t localDay) {
  const std::chrono::year_month_day d{std::chrono::sys_days{std::chrono::days{localDay}}};
  return {static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
          static_cast<int>(static_cast<unsigned>(d.day()))};
}

// DayOf is the day number of a date; days past the month's end or before
// its 1st fall into the months around, months past 12 into the next years.
int64_t DayOf(int year, int month, int day) {
  // Months are counted from year 0, so month 13 of 2025 gives 24312, which is month 1 of 2026, and
  // month 0 gives 24299, month 12 of 2024.
  const int64_t m0 = static_cast<int64_t>(year) * 12 + (month - 1);
  const int y = static_cast<int>(FloorDiv(m0, 12));
  const int m = static_cast<int>(m0 - static_cast<int64_t>(y) * 12) + 1;
  const std::chrono::sys_days first{std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(m)} /
                                    std::chrono::day{1}};
  return first.time_since_epoch().count() + (day - 1);
}

// At is the instant whose local time in zone is ofDay after the start of
// localDay; in a clock change's gap, where the jump lands.
int64_t At(int64_t localDay, int64_t ofDay, const Zone* zone) {
  const int64_t local = localDay * kDayMs + ofDay;
  // The offset depends on the instant being sought, so it is guessed twice: first from the local
  // reading taken as UTC, then from that first result. A guess counts only if it reads back as the
  // wanted local time.
  const int64_t first = local - OffsetMs(local, zone);
  const int64_t second = local - OffsetMs(first, zone);
  const bool firstFits = LocalMs(first, zone) == local;
  const bool secondFits = LocalMs(second, zone) == local;
  if (firstFits && secondFits) return std::min(first, second);
  if (firstFits) return first;
  if (secondFits) return second;
  // Neither guess fits when the clock skipped this time. For 02:30 in a jump from 02:00 to 03:00
  // in Berlin, the guesses read 01:30 and 03:30, and the later one is taken.
  return std::max(first, second);
}

int64_t LocalDayOf(CalTime t) { return FloorDiv(LocalMs(t.ms, t.zone), kDayMs); }

}  // namespace

void OpenAt(GoalCal& cal, CalTime t) {
  const Civil c = CivilOf(LocalDayOf(t));
  cal.open = true;
  cal.year = c.year;
  cal.month = c.month;
}

void Shift(GoalCal& cal, int delta, CalTime now) {
  // DayOf carries the month over a year's end: November 2025 plus 14 is month 25, which becomes
  // January 2027. Taking the later of target and floor also lifts a shown month that was already
  // past up to now's month.
  const int64_t target = At(DayOf(cal.year, cal.month + delta, 1), kNoonMs, now.zone);
  const Civil today = CivilOf(LocalDayOf(now));
  const int64_t floor = At(DayOf(today.year, today.month, 1), kNoonMs, now.zone);
  const Civil shown = CivilOf(LocalDayOf({std::max(target, floor), now.zone}));
  cal.year = shown.year;
  cal.month = shown.month;
}

bool CanGoBack(const GoalCal& cal, CalTime now) {
  const Civil today = CivilOf(LocalDayOf(now));
  return today.year < cal.year || (today.year == cal.year && today.month < cal.month);
}

std::array<CalTime, 42> CalGrid(int year, int month, const Zone* zone) {
  const int64_t first = DayOf(year, month, 1);
  // 1970-01-01 was a Thursday: Monday 0 … Sunday 6 from the day number.
  const int64_t offset = ((first % 7) + 7 + 3) % 7;
  std::array<CalTime, 42> out{};
  // first - offset is the Monday of cell 0. Day 0 has offset 3, so January 1970 starts at day -3,
  // 29 December. Six rows are enough, as 6 leading days and 31 of the month fill 37 cells.
  for (int i = 0; i < 42; ++i) out[static_cast<size_t>(i)] = {At(first - offset + i, kNoonMs, zone), zone};
  return out;
}

CalTime CalDayEnd(CalTime t) { return {At(LocalDayOf(t), kDayEndMs, t.zone), t.zone}; }

// A pick is stored as its day's end, so a day whose end is not after now would be a goal already
// past; today therefore drops out in its last second.
bool CalPickable(CalTime day, CalTime now) { return CalDayEnd(day).ms > now.ms; }

// b's instant is read in a's zone and its own zone ignored, so swapping the arguments can change
// the answer.
bool SameDay(CalTime a, CalTime b) { return LocalDayOf(a) == LocalDayOf({b.ms, a.zone}); }

CalLayout CalLayoutAt(gfx::Rect at, gfx::Rect area) {
  const int below = at.y + at.h + 4;
  int y = below;
  // With an anchor at y 400, height 24, in an area 600 high, below would end at 650, so the box
  // goes above, at 400 - 222 - 4 = 174.
  if (at.y + at.h + kCalH + 4 > area.y + area.h && at.y - kCalH - 4 >= area.y) y = at.y - kCalH - 4;
  int x = at.x + at.w / 2 - kCalW / 2;
  // The area's left and top edges are applied last and win when the area is smaller than the box,
  // which keeps the title and arrows in view.
  x = std::max(std::min(x, area.x + area.w - kCalW), area.x);
  y = std::max(std::min(y, area.y + area.h - kCalH), area.y);
  CalLayout l;
  l.box = {x, y, kCalW, kCalH};
  l.title = {x + 34, y + 8, 172, 26};
  l.prev = {x + 8, y + 8, 26, 26};
  l.next = {x + 206, y + 8, 26, 26};
  for (int i = 0; i < 7; ++i) l.weekdays[static_cast<size_t>(i)] = {x + 8 + 32 * i, y + 38, 32, 20};
  // Cells run in the order of CalGrid, so one index means the same day in the layout, the grid and
  // hot. The last row ends at 58 + 6 * 26 = 214, within the height of 222.
  for (int i = 0; i < 42; ++i) l.days[static_cast<size_t>(i)] = {x + 8 + 32 * (i % 7), y + 58 + 26 * (i / 7), 32, 26};
  return l;
}

void DrawGoalCal(const gfx::Dc& dc, const CalLayout& l, const GoalCal& cal, CalTime now,
                 const std::optional<CalTime>& picked, int hot) {
  static constexpr std::string_view kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                   "July",    "August",   "September", "October", "November",
                                                   "December"};
  static constexpr std::string_view kDays[7] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
  const gfx::Theme& t = dc.theme();
  dc.Fill(l.box, t[gfx::kPanel], 8, t[gfx::kLine]);
  // Keeps the index into kMonths within the array whatever month cal holds.
  const int month = std::clamp(cal.month, 1, 12);
  dc.Text(i18n::F("{month} {year}", {"month", i18n::T(kMonths[month - 1]), "year", std::to_string(cal.year)}),
          l.title, t[gfx::kText], gfx::Font::kBody, gfx::kAlignCenter);
  // The buttons sit mirrored in a right-to-left language, so their arrows
  // (which no text direction turns) point back and on as it reads.
  const bool rtl = dc.Rtl();
  constexpr std::string_view kLeft = "\u25C0", kRight = "\u25B6";
  if (CanGoBack(cal, now)) dc.Text(rtl ? kRight : kLeft, l.prev, t[gfx::kAccent], gfx::Font::kSymbol, gfx::kAlignCenter);
  dc.Text(rtl ? kLeft : kRight, l.next, t[gfx::kAccent], gfx::Font::kSymbol, gfx::kAlignCenter);
  for (size_t i = 0; i < l.weekdays.size(); ++i)
    dc.Text(kDays[i], l.weekdays[i], t[gfx::kDim], gfx::Font::kScTiny, gfx::kAlignCenter);
  const auto grid = CalGrid(cal.year, month, now.zone);
  // The shown month is the range from its 1st up to, but not including, the next 1st; in December,
  // month 13 resolves to January.
  const int64_t shownFirst = DayOf(cal.year, month, 1), shownNext = DayOf(cal.year, month + 1, 1);
  for (size_t i = 0; i < grid.size(); ++i) {
    const CalTime day = grid[i];
    const gfx::Rect r = l.days[i];
    const gfx::Rect cell{r.x + 2, r.y + 1, r.w - 4, r.h - 2};
    const int64_t n = LocalDayOf(day);
    const bool pickable = CalPickable(day, now);
    const bool inMonth = n >= shownFirst && n < shownNext;
    const bool isPicked = picked && SameDay(day, *picked);
    gfx::Colour ink = inMonth && pickable ? t[gfx::kText] : t[gfx::kDim];
    // The picked day goes first, so it gets neither the hover fill nor today's ring, and its
    // number takes the colour meant for the accent fill.
    if (isPicked) {
      dc.Fill(cell, t[gfx::kAccent], 6, t[gfx::kAccent]);
      ink = t[gfx::kOnAccent];
    } else if (static_cast<int>(i) == hot && pickable) {
      dc.Fill(cell, t[gfx::kHover], 6, t[gfx::kHover]);
    }
    if (SameDay(day, now) && !isPicked) dc.Outline(cell, 6, t[gfx::kAccent]);
    dc.Text(std::to_string(CivilOf(n).day), r, ink, gfx::Font::kSmall, gfx::kAlignCenter);
  }
}

}  // namespace bd::widget
