// The figures of one map's statistics window: rows grouped by party size,
// level and map, the trend over the chosen range (Trend tab) and solo
// against party play (Party & level tab). Pure functions over history rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "expstats/expstats.h"

namespace bd::expstats {

// Trend is the EXP per hour of a range, bucket by bucket.
struct Trend {
  std::vector<int64_t> Starts;                // bucket starts, ascending
  std::vector<Totals> Groups;                 // one per start (zero for an empty bucket)
  std::vector<std::vector<Group>> Parties;    // each bucket by party size
  std::vector<double> Rates;                  // each bucket's rate
  int64_t Best = 0;                           // the first bucket with the highest rate
  std::vector<double> Line;                   // the rolling rate at each bucket
  std::vector<bool> LineOK;                   // whether Line holds a value there
  int64_t Roll = 7;                           // 7 daily buckets, or 4 weekly
  Totals Last7;                               // the last 7 × 24 hours
  Totals Prev7;                               // the 7 × 24 hours before those
  Totals All;                                 // every row of the range
  double Change = 0;                          // percent, Last7's rate against Prev7's
  bool ChangeOK = false;
  int64_t Rows = 0;                           // rows in the range
};

// Party is the range's play by party size and by level.
struct Party {
  std::vector<Group> Parties;        // by party size, ascending (the Part's `Party`)
  std::vector<Group> Levels;         // by level, ascending
  Totals Solo;                       // party size exactly 1
  Totals Grouped;                    // party size 2 or more
  std::optional<Group> BestLevel;    // best rate among levels with 10 minutes or more
  Totals All;
  double DeathsPerHour = 0;
  bool DeathsOK = false;
  double Change = 0;                 // percent, the party rate against the solo rate
  bool ChangeOK = false;
};

// GroupsBy sums the rows under the integer of column col, keys ascending.
std::vector<Group> GroupsBy(std::span<const Row> rows, Column col);
// PartiesOf is the rows by party size, ascending.
std::vector<Group> PartiesOf(std::span<const Row> rows);
// MostPlayed is the rows by map (column 1), most seconds first, then most
// EXP, then the map met first.
std::vector<Group> MostPlayed(std::span<const Row> rows);
// MapPartsOf is MostPlayed with each map's rows by party size.
std::vector<MapPart> MapPartsOf(std::span<const Row> rows);

// TrendOf is the range's trend, or none when no row lies in it.
std::optional<Trend> TrendOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone);
// PartyOf is the range's party and level figures, or none when no row lies
// in it.
std::optional<Party> PartyOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone);

}  // namespace bd::expstats
