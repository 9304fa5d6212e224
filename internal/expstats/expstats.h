// The stored EXP history as the statistics windows read it: rows of eleven
// numbers, their sums, and the calendar ranges every figure is counted in
// (days and Monday weeks of the player's own clock). Pure functions: they
// keep no state, never change the rows they are given and may run on any
// thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/zone.h"

namespace bd::expstats {

// Row is one history row as the server sends it, read by position. It is the
// same type as the wire record's row, so the answers' rows pass as they are.
inline constexpr int kRowColumns = 11;
using Row = std::array<double, kRowColumns>;

// The columns the models read. kKey is the map's index in the all-maps
// history and the character's index in the rows of one map.
enum Column : int {
  kWhen = 0,    // Unix ms of the run
  kKey = 1,     // map or character index
  kLevel = 2,   // 0 when the level was not read
  kParty = 3,   // party size on the map; 1 is solo
  kRuns = 4,
  kSec = 5,     // seconds played
  kGain = 6,    // EXP gained
  kUps = 7,     // level-ups
  kDeaths = 8,
  kPct = 9,     // percent of the level gained
};

// Int reads a column as an integer with its fraction dropped. A value no
// integer can hold (not a number, beyond ±2^62) is held at the nearest one
// the models can still add and compare without overflow.
int64_t Int(double v);

// When is a row's time (column 0) as Unix ms, held within the years the
// clock can represent.
int64_t When(const Row& r);

// Totals sums columns 4 to 8 over a set of rows, in list order.
struct Totals {
  double Runs = 0;
  double Sec = 0;
  double Gain = 0;
  double Ups = 0;
  double Deaths = 0;

  void Add(const Row& r);
  // Rate is the EXP per hour: Gain / Sec × 3600, or 0 without seconds.
  double Rate() const;
  friend bool operator==(const Totals&, const Totals&) = default;
};

Totals TotalsOf(std::span<const Row> rows);

// Group is the rows under one key (a party size, a level or a map).
struct Group {
  int64_t Key = 0;
  Totals T;
  friend bool operator==(const Group&, const Group&) = default;
};

// MapPart is one map's rows: their totals and the same rows by party size.
struct MapPart {
  int64_t Map = 0;
  Totals T;
  std::vector<Group> Parties;
  friend bool operator==(const MapPart&, const MapPart&) = default;
};

// The calendar. A day is local midnight to local midnight in zone, however
// long the clock change makes it; dates are shifted by calendar days, never
// by 24-hour steps.

inline constexpr int64_t kDayMs = 86'400'000;
inline constexpr int64_t kWeekMs = 7 * kDayMs;

// DayStart is 00:00 local time of the day that holds ms.
int64_t DayStart(int64_t ms, const Zone& zone);
// WeekStart is 00:00 of the Monday on or before the day that holds ms.
int64_t WeekStart(int64_t ms, const Zone& zone);
// RangeStart is 00:00 of the day days − 1 before today, so the range holds
// that many calendar days with today; ranges above 30 days start on that
// day's Monday.
int64_t RangeStart(int days, int64_t now, const Zone& zone);
// Buckets is the starts of the range's buckets: one a day up to 30 days,
// one a week (Monday to Monday) above, the last one holding now.
std::vector<int64_t> Buckets(int days, int64_t now, const Zone& zone);
// InRange is the rows at or after RangeStart, in their order; a row later
// than now stays in.
std::vector<Row> InRange(std::span<const Row> rows, int days, int64_t now, const Zone& zone);
// ByBucket puts each row in the last bucket starting at or before it; a row
// before the first start is dropped, one after the last start goes to the
// last bucket. Rows keep their order within a bucket.
std::vector<std::vector<Row>> ByBucket(std::span<const int64_t> starts, std::span<const Row> rows);

// LocalDay is the day number (days since 1970-01-01) of the local date that
// holds ms, and Weekday that date's weekday with Sunday 0.
int64_t LocalDay(int64_t ms, const Zone& zone);
int Weekday(int64_t localDay);
// LocalHour is the local hour (0 to 23) of ms.
int LocalHour(int64_t ms, const Zone& zone);
// Midnight is 00:00 local time of day number localDay. Where the clock jumps
// over midnight, the first instant of that date; where midnight occurs
// twice, the first of them.
int64_t Midnight(int64_t localDay, const Zone& zone);

}  // namespace bd::expstats
