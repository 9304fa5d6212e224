// The controller as the EXP meter's environment, and the tick's small entry
// points into the meter. Everything here runs on the capture loop's thread;
// what other threads change reaches the meter only through the controller's
// atomics.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "measure/measure.h"
#include "reader/meter.h"
#include "reader/meter_env.h"

namespace bd::clientapp {

struct Loop;
struct ClientInfo;

// SendSettings are the meter's send settings as the widget last set them.
struct SendSettings {
  std::string mode = "auto";
  int autoMin = 0;
  int timerMin = 0;
};

// LoopMeter is the controller's side of the meter.
class LoopMeter : public reader::MeterEnv {
 public:
  explicit LoopMeter(Loop& l) : l_(l) {}
  bool BarMissing() override;
  void LogLine(std::string_view line) override;
  bool Paused() override;
  reader::SendConfig SendConfig() override;
  Result<void> SendMeasurement(const protocol::Measurement& run) override;
  void Stored() override;
  std::string Tracking() override;

 private:
  Loop& l_;
};

// expMeter is the meter, bound to the controller on first use.
reader::Meter& expMeter(Loop& l);

void trackMap(Loop& l, std::string_view mapId, std::string_view mapName, WallTime now);
measure::Sample addReading(Loop& l, int64_t tsMs, int level, bool levelRead, int64_t exp, WallTime now,
                           double pct);
void keepGood(Loop& l);
// followPlace pauses the run in a town, a market, an open store or while the
// user paused the meter, and resumes it elsewhere.
void followPlace(Loop& l, int64_t tsMs, bool safe, bool storeOpen);
void setNote(Loop& l, std::string_view text, WallTime now);
// fillMeasurement fills the meter part of the tick's client information.
void fillMeasurement(Loop& l, ClientInfo& info, WallTime now);

}  // namespace bd::clientapp
