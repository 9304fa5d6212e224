// Helpers of the meter's tests: a controller stand-in whose server a test
// takes down and brings back, a stepped clock, and readings that fit the EXP
// table.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "measure/exptable.h"
#include "reader/meter.h"
#include "testkit/zone.h"

namespace bd::reader::testing {

// FakeMeterEnv records what the meter asks of the controller.
class FakeMeterEnv final : public MeterEnv {
 public:
  bool barMissing = false;
  bool paused = false;
  bool down = false;  // the server refuses every post
  std::string tracking;
  bd::reader::SendConfig cfg{.mode = "auto", .autoMin = 5, .timerMin = 10, .onMapChange = true};

  std::vector<protocol::Measurement> posted;  // every post, delivered or not
  std::vector<bool> delivered;
  int stored = 0;
  std::vector<std::string> lines;

  bool BarMissing() override { return barMissing; }
  void LogLine(std::string_view line) override { lines.emplace_back(line); }
  bool Paused() override { return paused; }
  bd::reader::SendConfig SendConfig() override { return cfg; }
  Result<void> SendMeasurement(const protocol::Measurement& run) override {
    posted.push_back(run);
    delivered.push_back(!down);
    if (down) return Fail(Error("Post \"/api/stats/measurements\": connection refused"));
    return Ok();
  }
  void Stored() override { ++stored; }
  std::string Tracking() override { return tracking; }

  // Delivered is the runs the server stored, in order.
  std::vector<protocol::Measurement> Delivered() const {
    std::vector<protocol::Measurement> out;
    for (size_t i = 0; i < posted.size(); ++i) {
      if (delivered[i]) out.push_back(posted[i]);
    }
    return out;
  }
};

// Pct is the percent the status bar shows for exp at level: two decimals.
inline double Pct(int level, int64_t exp) {
  return measure::detail::PctOf(exp, static_cast<double>(measure::Requirement(level)));
}

// MeterRig is a meter bound to a fake controller on a stepped clock; times
// are seconds since the rig's start.
struct MeterRig {
  FakeClock clock;
  ScopedClock scoped{clock};
  FakeMeterEnv env;
  Meter meter;
  WallTime start = clock.Now();

  MeterRig() { meter.SetEnv(env); }

  WallTime At(double sec) const {
    return start + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(sec));
  }
  // Go steps the clock to sec and returns the time.
  WallTime Go(double sec) {
    const WallTime t = At(sec);
    if (t > clock.Now()) clock.Advance(t - clock.Now());
    return clock.Now();
  }
  int64_t Ms(double sec) const { return UnixMillis(At(sec)); }

  // Tick runs the meter's part of one capture tick at sec, as the controller
  // does: place, map, character, the reading (unless the meter waits on
  // another map), the good reading and the automatic send.
  measure::Sample Tick(double sec, std::string_view mapID, std::string_view mapName, std::string_view who,
                       std::optional<int64_t> exp, int level = 10, bool hold = false) {
    const WallTime now = Go(sec);
    meter.Place(hold || env.paused, UnixMillis(now));
    meter.Track(mapID, mapName, now);
    meter.Character(who, now);
    measure::Sample s;
    if (exp && !hold && !env.paused && !meter.OffMap()) {
      s = meter.Add(UnixMillis(now), level, true, *exp, Pct(level, *exp), now);
      meter.KeepGood();
    }
    meter.AutoSend(now);
    return s;
  }
};

using testkit::ScopedZone;

}  // namespace bd::reader::testing
