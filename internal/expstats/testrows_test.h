// History rows for the statistics tests: invented runs at local times of a
// chosen zone.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "expstats/expstats.h"
#include "base/zone.h"

namespace bd::expstats::testrows {

// Local is the instant of a local date and time in zone (never one the
// clock jumps over).
inline int64_t Local(const Zone& zone, int y, unsigned mo, unsigned d, int h = 0, int mi = 0) {
  using namespace std::chrono;
  const int64_t days = sys_days{year{y} / month{mo} / day{d}}.time_since_epoch().count();
  const int64_t local = days * kDayMs + (h * 60 + mi) * 60'000;
  auto offset = [&](int64_t ms) {
    return duration_cast<milliseconds>(zone.Offset(WallTime{duration_cast<WallTime::duration>(milliseconds{ms})}))
        .count();
  };
  return local - offset(local - offset(local));
}

// Run is a row: when, map (or character), level, party, seconds, EXP,
// percent of the level, deaths and level-ups.
struct Run {
  int64_t when = 0;
  double key = 0;
  double level = 0;
  double party = 1;
  double sec = 600;
  double gain = 1000;
  double pct = 0;
  double deaths = 0;
  double ups = 0;
};

inline Row RowOf(const Run& r) {
  Row row{};
  row[kWhen] = static_cast<double>(r.when);
  row[kKey] = r.key;
  row[kLevel] = r.level;
  row[kParty] = r.party;
  row[kRuns] = 1;
  row[kSec] = r.sec;
  row[kGain] = r.gain;
  row[kUps] = r.ups;
  row[kDeaths] = r.deaths;
  row[kPct] = r.pct;
  return row;
}

// LocalOf is the local hour and minute of ms, for checking midnights.
inline int64_t LocalMsOfDay(const Zone& zone, int64_t ms) {
  using namespace std::chrono;
  const int64_t off =
      duration_cast<milliseconds>(zone.Offset(WallTime{duration_cast<WallTime::duration>(milliseconds{ms})})).count();
  const int64_t local = ms + off;
  return ((local % kDayMs) + kDayMs) % kDayMs;
}

}  // namespace bd::expstats::testrows
