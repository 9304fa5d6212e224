// One EXP run on one map, as the client sends it and as the server stores it.
#pragma once

#include <cstdint>
#include <string>

#include "base/wire.h"

namespace bd::protocol {

// Measurement is one EXP run on one map. Every key is always written: the
// server tells a measured zero from a missing figure by the run's other keys.
struct Measurement {
  std::string character{};
  std::string mapId{};
  std::string mapName{};
  int64_t startedAt = 0;  // Unix ms
  int64_t endedAt = 0;    // Unix ms
  double durationSec = 0;
  int64_t samples = 0;  // readings taken
  int64_t totalGain = 0;
  double avgPerSec = 0;
  double avgPerMin = 0;
  double perHour = 0;
  int64_t maxPerMin = 0;  // best full minute
  int64_t minPerMin = 0;  // worst full minute
  int64_t fullMinutes = 0;
  int64_t levelUps = 0;
  int64_t deaths = 0;
  int64_t suspects = 0;  // readings taken as suspect
  int64_t levelStart = 0;
  int64_t levelEnd = 0;
  double pctGain = 0;  // EXP gained in percent of a level
  int64_t partyOnMap = 0;

  bool operator==(const Measurement&) const = default;
};
BD_WIRE_RECORD(Measurement);

// StoredMeasurement is a run as the server stored it: its id and creation time,
// then the run's own keys at the same level (not nested). Being a Measurement,
// it is checked like one.
struct StoredMeasurement : Measurement {
  int64_t id = 0;
  int64_t createdAt = 0;  // Unix ms

  bool operator==(const StoredMeasurement&) const = default;
};
BD_WIRE_RECORD(StoredMeasurement);

}  // namespace bd::protocol
