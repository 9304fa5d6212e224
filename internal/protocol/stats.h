// EXP statistics as the server answers them, and the EXP goal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/wire.h"
#include "protocol/measurement.h"

namespace bd::protocol {

// kHistoryColumns is the width of every statistics history row; what each
// column means is the statistics models' business. A row of another width is
// an error of the answer that carries it, so no reader can run past a row.
inline constexpr int kHistoryColumns = 11;
using HistoryRow = std::array<double, kHistoryColumns>;

// MapStats is the EXP totals of one map (for one character where a list holds
// one per character).
struct MapStats {
  std::string mapId{};
  std::string mapName{};
  int64_t measurements = 0;  // runs stored
  double durationSec = 0;
  int64_t samples = 0;
  int64_t totalGain = 0;
  double avgPerSec = 0;
  double avgPerMin = 0;
  double perHour = 0;
  int64_t maxPerMin = 0;
  int64_t minPerMin = 0;
  int64_t levelUps = 0;
  int64_t deaths = 0;
  int64_t lastAt = 0;  // Unix ms of the newest run

  bool operator==(const MapStats&) const = default;
};
BD_WIRE_RECORD(MapStats);

// MapStatsBundle is the statistics of one map.
struct MapStatsBundle {
  std::string mapId{};
  std::string mapName{};
  std::string live{};  // the live character
  std::vector<std::string> characters{};
  std::vector<MapStats> stats{};  // one per character
  std::vector<StoredMeasurement> records{};
  int64_t since = 0;  // start of the history rows, Unix ms
  std::vector<HistoryRow> rows{};

  bool operator==(const MapStatsBundle&) const = default;
};
BD_WIRE_RECORD(MapStatsBundle);

// StatsMapItem is one map of the statistics list.
struct StatsMapItem {
  std::string id{};
  std::vector<int64_t> chars{};  // indexes into StatsMaps::characters

  bool operator==(const StatsMapItem&) const = default;
};
BD_WIRE_RECORD(StatsMapItem);

// StatsMaps is the statistics list: the maps with data and who has data there.
struct StatsMaps {
  std::string live{};
  std::vector<std::string> characters{};
  std::vector<StatsMapItem> maps{};

  bool operator==(const StatsMaps&) const = default;
};
BD_WIRE_RECORD(StatsMaps);

// HistoryMap names a map of the all-maps history.
struct HistoryMap {
  std::string id{};
  std::string name{};

  bool operator==(const HistoryMap&) const = default;
};
BD_WIRE_RECORD(HistoryMap);

// StatsHistory is the all-maps history of one character.
struct StatsHistory {
  std::string character{};
  int64_t since = 0;  // Unix ms
  std::vector<HistoryMap> maps{};
  std::vector<HistoryRow> rows{};

  bool operator==(const StatsHistory&) const = default;
};
BD_WIRE_RECORD(StatsHistory);

// ExpGoal is a level to reach by a day.
struct ExpGoal {
  int64_t level = 0;
  std::string date{};  // the day, as the server writes it
  double pct = 0;    // percent into that level
  int64_t updatedAt = 0;  // Unix ms

  bool operator==(const ExpGoal&) const = default;
};
BD_WIRE_RECORD(ExpGoal);

// ExpGoalAnswer is a character's goal; "goal" is null when there is none.
struct ExpGoalAnswer {
  std::string character{};
  std::optional<ExpGoal> goal{};

  bool operator==(const ExpGoalAnswer&) const = default;
};
BD_WIRE_RECORD(ExpGoalAnswer);

// ExpGoalPut is the body of the goal save; the client leaves pct unset.
struct ExpGoalPut {
  std::string character{};
  int64_t level = 0;
  std::string date{};
  std::optional<double> pct{};

  bool operator==(const ExpGoalPut&) const = default;
};
BD_WIRE_RECORD(ExpGoalPut);

}  // namespace bd::protocol
