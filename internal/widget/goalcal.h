// The goal calendar: the month grid in which the player picks the date of
// the EXP goal (a level to reach by a date). Pure logic: whether it is open
// and which month it shows, moving between months (never before the
// current one), the 42 days of a month's grid with weeks starting on
// Monday, which days may be picked, the end of a day, day equality, and the
// pop-up box's place beside the control it belongs to. The panel that uses
// it draws the box and routes the clicks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gfx/dc.h"
#include "base/zone.h"

namespace bd::widget {

// CalTime is a point in time (Unix ms) seen in a zone; a null zone is UTC.
// The caller passes the player's zone (LocalZone()).
struct CalTime {
  int64_t ms = 0;
  const Zone* zone = nullptr;
};

// GoalCal is the calendar's state, kept by its panel on the UI thread and
// never saved: open or closed, and the month shown (1 to 12).
struct GoalCal {
  bool open = false;
  int year = 1970;
  int month = 1;
  friend bool operator==(const GoalCal&, const GoalCal&) = default;
};

// OpenAt opens the calendar on t's month, in t's zone.
void OpenAt(GoalCal& cal, CalTime t);
// Shift moves the shown month by delta months, a year boundary crossed as a
// calendar does; never before now's month, and with no upper limit.
void Shift(GoalCal& cal, int delta, CalTime now);
// CanGoBack tells whether the shown month is after now's month: only then
// does the box offer the previous month.
bool CanGoBack(const GoalCal& cal, CalTime now);
// CalGrid is noon of each cell's day for year and month in zone: six weeks
// from the Monday on or before the 1st, spilling into the months around.
std::array<CalTime, 42> CalGrid(int year, int month, const Zone* zone);
// CalDayEnd is 23:59:59.000 of t's day in t's zone: what a pick stores as
// the goal date.
CalTime CalDayEnd(CalTime t);
// CalPickable tells whether day may be picked: its end is after now, so
// today and every later day are, past days are not.
bool CalPickable(CalTime day, CalTime now);
// SameDay tells whether b, seen in a's zone, falls on a's calendar day.
bool SameDay(CalTime a, CalTime b);

// The box's size and its layout, logical pixels.
inline constexpr int kCalW = 240;
inline constexpr int kCalH = 222;
struct CalLayout {
  gfx::Rect box, title, prev, next;
  std::array<gfx::Rect, 7> weekdays{};  // Monday first
  std::array<gfx::Rect, 42> days{};     // six weeks, row by row
  friend bool operator==(const CalLayout&, const CalLayout&) = default;
};
// CalLayoutAt places the box beside the anchor at: below it when it fits
// in area, else above it when that fits, else below after all; centred on
// the anchor; then held inside area.
CalLayout CalLayoutAt(gfx::Rect at, gfx::Rect area);

// DrawGoalCal draws the box of l showing cal's month in now's zone: the
// month and year, the previous month's button only when CanGoBack, the
// weekday heads, and the days: the shown month's in the text colour, the
// others' and the days past dim, today ringed, picked (the goal's day,
// when it has one) filled in the accent colour; hot is the cell under the
// pointer (-1: none), lit only when pickable.
void DrawGoalCal(const gfx::Dc& dc, const CalLayout& l, const GoalCal& cal, CalTime now,
                 const std::optional<CalTime>& picked, int hot = -1);

}  // namespace bd::widget
