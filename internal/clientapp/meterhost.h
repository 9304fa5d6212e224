// The controller as the EXP meter's environment, and the tick's small entry
// points into the meter. Everything here runs on the capture loop's thread;
// what other threads change reaches the meter only through the controller's
// atomics.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "feature/text.h"
#include "measure/measure.h"
#include "reader/meter.h"
#include "reader/meter_env.h"

namespace bd::feature {
struct ClientInfo;
}  // namespace bd::feature

namespace bd::clientapp {

using feature::ClientInfo;

struct Controller;

// ControllerMeter is the controller's side of the meter.
class ControllerMeter : public reader::MeterEnv {
 public:
  explicit ControllerMeter(Controller& app) : app_(app) {}
  bool BarMissing() override;
  void LogLine(std::string_view line) override;
  bool Paused() override;
  reader::SendConfig SendConfig() override;
  Result<void> SendMeasurement(const protocol::Measurement& run) override;
  void Stored() override;
  std::string Tracking() override;

 private:
  Controller& app_;
};

// ExpMeter is the meter, bound to the controller on first use.
reader::Meter& ExpMeter(Controller& app);

void TrackMap(Controller& app, std::string_view mapId, std::string_view mapName, WallTime now);
measure::Sample AddReading(Controller& app, int64_t tsMs, int level, bool levelRead, int64_t exp, WallTime now,
                           double pct);
void KeepGood(Controller& app);
void SetNote(Controller& app, feature::Text text, WallTime now);
// FillMeasurement fills the meter part of the tick's client information.
void FillMeasurement(Controller& app, feature::ClientInfo& info, WallTime now);

}  // namespace bd::clientapp
