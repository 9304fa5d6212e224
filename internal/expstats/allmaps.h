// The figures of the "EXP Stats · All maps" window, one model per tab: every
// map (Maps), EXP over time (Over time), the best maps near the player's
// level (Best maps), the best weekday and hour (Best hours), the time and EXP
// of each level with the next ones projected (Levels), and what a level goal
// by a date asks (Goal). Pure functions over the all-maps history rows, whose
// column 1 is the map's index in the history's map list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "expstats/expstats.h"

namespace bd::expstats {

struct MapTotals {
  int64_t Map = 0;
  Totals T;
  friend bool operator==(const MapTotals&, const MapTotals&) = default;
};

// kOtherMaps is the map of the series that holds every map but the top five.
inline constexpr int64_t kOtherMaps = -1;

struct MapSeries {
  int64_t Map = 0;
  std::vector<double> Values;  // EXP in each bucket
};

struct OverTime {
  std::vector<int64_t> Starts;
  std::vector<MapSeries> Series;            // the top five maps, then the others
  std::vector<double> Hours;                // hours played in each bucket
  std::vector<std::vector<MapPart>> Parts;  // each bucket's maps
  Totals ThisWeek;                          // since this week's Monday
  Totals LastWeek;                          // the 7 × 24 hours before it
  double Change = 0;                        // percent of EXP, this week against last
  bool ChangeOK = false;
  int64_t Streak = 0;                       // days played in a row, to today or yesterday
  std::array<int64_t, 2> Levels{0, 0};      // lowest and highest level seen
  bool LevelsOK = false;
  Totals All;
};

struct RankedMap {
  int64_t Map = 0;
  Totals T;
  std::vector<Group> Parties;
};

struct BestMaps {
  int64_t Level = 0;  // the level of the latest run
  bool Band = false;  // ranked only among levels within 3 of it
  std::vector<RankedMap> Ranked;
  int64_t Tried = 0;  // maps the considered rows cover, ranked or not
};

// Heat's cells are indexed [weekday][hour], Monday 0 to Sunday 6, local hours.
struct Heat {
  std::array<std::array<Totals, 24>, 7> Sums{};
  std::array<std::array<double, 24>, 7> Rates{};
  std::array<std::array<std::vector<Group>, 24>, 7> Maps;
  std::array<std::array<std::vector<MapPart>, 24>, 7> Parts;
  int64_t BestDay = -1;
  int64_t BestHour = -1;
};

struct LevelTime {
  int64_t Level = 0;
  double Sec = 0;
  double Gain = 0;
  double Ups = 0;
  double Est = 0;  // EXP of the whole level
  bool EstOK = false;
  bool Done = false;  // a level-up was seen at it, or a higher level was played
  std::vector<MapPart> Parts;
};

struct Projection {
  int64_t Level = 0;
  double Exp = 0;
  double Hours = 0;
  bool ExpOK = false;
  bool HoursOK = false;
};

struct Levels {
  std::vector<LevelTime> Levels;  // ascending by level
  double Growth = 0;              // a level's EXP over the one below's
  bool GrowthOK = false;
  double Rate = 0;                // EXP per hour over the last 7 days
  std::array<Projection, 3> Next{};
  int64_t Top = 0;                // the highest level measured

  // ExpOf is a level's EXP: measured, or grown from the highest measured
  // level; none without either.
  std::optional<double> ExpOf(int64_t level) const;
};

struct Goal {
  double Needed = 0;      // EXP still to gain
  double PlayPerDay = 0;  // hours a day over the last 14 days
  double DaysLeft = 0;
  double HoursLeft = 0;   // hours likely played until the date
  double NeedRate = 0;    // EXP per hour the goal needs
  bool NeedRateOK = false;
  double Rate = 0;        // EXP per hour over the last 7 days
  double HoursNeeded = 0;
  bool HoursNeededOK = false;
  bool OnTrack = false;
};

struct GoalMap {
  int64_t Map = 0;
  Totals T;
  std::vector<Group> Parties;
  double Rate = 0;
  double Hours = 0;  // hours the goal takes at Rate
  bool Meets = false;
};

// MapsOf is the range's maps, most EXP first (first seen first among ties).
std::vector<MapTotals> MapsOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone);
std::optional<OverTime> OverTimeOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone);
std::optional<BestMaps> BestMapsOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone);
std::optional<Heat> HeatOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone);
// LevelsOf reads every row given (no range); none when no row has a level.
std::optional<Levels> LevelsOf(std::span<const Row> rows, int64_t now);
// GoalOf is what reaching target by date (Unix ms) asks from level at pct
// percent (0 when the game's EXP is not read); none when the levels are
// unknown, the goal is not above the level or not in the future, or a level
// on the way has no EXP estimate.
std::optional<Goal> GoalOf(std::span<const Row> rows, int64_t target, int64_t level, int64_t date, int64_t now,
                           double pct);
// GoalMapsOf is the first n ranked maps with a rate, with the hours the goal
// takes on each.
std::vector<GoalMap> GoalMapsOf(const std::optional<BestMaps>& best, const std::optional<Goal>& goal, int n);

}  // namespace bd::expstats
