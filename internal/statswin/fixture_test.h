// A map's statistics for the panel's tests: three characters (the current
// one, Mai, with runs; Rain with runs; Juno with history only), stored runs
// across levels 40 to 43, and a year of history rows ending at kNow in UTC
// with party sizes unknown, solo and in parties of two to four.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "expstats/expstats.h"
#include "protocol/stats.h"

namespace bd::statswin::fixture {

// 2025-06-10 12:00 UTC, a Tuesday.
inline constexpr int64_t kNow = 1'749'556'800'000;
inline constexpr int64_t kHour = 3'600'000;

inline protocol::HistoryRow Row(int64_t when, int character, int level, int party, double sec, double gain,
                                double ups = 0, double deaths = 0) {
  return {static_cast<double>(when), static_cast<double>(character), static_cast<double>(level),
          static_cast<double>(party), 1, sec, gain, ups, deaths, 4, 0};
}

// Rows of days 0 to 364 before kNow, two days in three; party sizes 0, 1
// and 2 to 4 in turn; the level climbing from 30.
inline std::vector<protocol::HistoryRow> YearRows() {
  std::vector<protocol::HistoryRow> rows;
  for (int d = 364; d >= 0; --d) {
    if (d % 3 == 2) continue;
    const int party = d % 4 == 0 ? 0 : d % 4 == 1 ? 1 : 2 + d % 3;
    const double sec = 1200 + 60 * (d % 20);
    rows.push_back(Row(kNow - d * 24 * kHour - 2 * kHour, d % 3, 30 + (364 - d) / 30, party, sec,
                       sec * (900 + 13 * (d % 17)), d % 11 == 0 ? 1 : 0, d % 7 == 0 ? 1 : 0));
  }
  return rows;
}

inline protocol::StoredMeasurement Run(int64_t id, std::string character, int levelStart, int levelEnd,
                                       int64_t gain, double sec) {
  protocol::StoredMeasurement r;
  r.id = id;
  r.character = std::move(character);
  r.mapId = "100";
  r.levelStart = levelStart;
  r.levelEnd = levelEnd;
  r.totalGain = gain;
  r.durationSec = sec;
  r.perHour = static_cast<double>(gain) / sec * 3600;
  r.avgPerMin = static_cast<double>(gain) / sec * 60;
  r.fullMinutes = static_cast<int64_t>(sec / 60);
  r.maxPerMin = static_cast<int64_t>(r.avgPerMin * 1.3);
  r.minPerMin = static_cast<int64_t>(r.avgPerMin * 0.7);
  r.pctGain = static_cast<double>(id % 5) * 1.25;
  r.partyOnMap = id % 4;
  r.createdAt = kNow - id * 5 * kHour;
  return r;
}

// Bundle is map 100, "Ant Tunnel", seen by Mai.
inline protocol::MapStatsBundle Bundle() {
  protocol::MapStatsBundle b;
  b.mapId = "100";
  b.mapName = "Ant Tunnel";
  b.live = "Mai";
  b.characters = {"Mai", "Rain", "Juno"};
  b.stats = {
      {.mapId = "100", .mapName = "Ant Tunnel", .measurements = 17, .durationSec = 30600, .samples = 900,
       .totalGain = 25'500'000, .avgPerSec = 833.3, .avgPerMin = 50'000, .perHour = 3'000'000, .maxPerMin = 71'000,
       .minPerMin = 12'000, .levelUps = 3, .deaths = 2, .lastAt = kNow - kHour},
      {.mapId = "100", .mapName = "Ant Tunnel", .measurements = 8, .durationSec = 14400, .samples = 400,
       .totalGain = 9'000'000, .avgPerSec = 625, .avgPerMin = 37'500, .perHour = 2'250'000, .maxPerMin = 52'000,
       .minPerMin = 9'000, .levelUps = 1, .deaths = 4, .lastAt = kNow - 30 * kHour},
      {.mapId = "100", .mapName = "Ant Tunnel"},
  };
  for (int i = 1; i <= 25; ++i) {
    const int level = 40 + (i - 1) / 7;
    b.records.push_back(Run(i, i % 3 == 0 ? "Rain" : "Mai", level, i % 7 == 0 ? level + 1 : level,
                            1'500'000 + 37'000 * i, 1800 + 30.0 * i));
  }
  b.since = kNow - 365 * 24 * kHour;
  b.rows = YearRows();
  return b;
}

}  // namespace bd::statswin::fixture
