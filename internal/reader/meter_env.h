// What the EXP meter needs of the program around it: its send settings and
// the services of the controller, behind one interface so that the meter's
// logic runs (and is tested) without a screen, a server or a controller.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "protocol/measurement.h"

namespace bd::reader {

// SendConfig is the meter's send settings: when a run is sent by itself.
struct SendConfig {
  std::string mode = "auto";  // "auto" or "timer"
  int autoMin = 0;            // minutes of a run in "auto" mode
  int timerMin = 0;           // minutes of the timer in "timer" mode
  bool onMapChange = false;   // send the run when the player changes map

  // Minutes is timerMin in timer mode, else autoMin.
  int Minutes() const { return Timer() ? timerMin : autoMin; }

  // Timer tells whether the timer mode is on; every other mode sends as "auto".
  bool Timer() const { return mode == "timer"; }

  friend bool operator==(const SendConfig&, const SendConfig&) = default;
};

// MeterEnv is the controller's side of the meter. The meter calls it only on
// the capture loop's thread, so an implementation needs no lock of its own
// beyond what its sources need; none of the calls may call back into the meter.
class MeterEnv {
 public:
  virtual ~MeterEnv() = default;

  // BarMissing tells whether the status bar has not been found yet.
  virtual bool BarMissing() = 0;

  // LogLine writes one information line (already formatted) to the log.
  virtual void LogLine(std::string_view line) = 0;

  // Logf formats with {fmt} and writes the line through LogLine.
  template <class... A>
  void Logf(fmt::format_string<A...> f, A&&... args) {
    LogLine(fmt::format(f, std::forward<A>(args)...));
  }

  // Paused tells whether the user paused the client or the meter.
  virtual bool Paused() = 0;

  // SendConfig returns the send settings in force now.
  virtual bd::reader::SendConfig SendConfig() = 0;

  // SendMeasurement stores one finished run on the server; it blocks for the
  // server call and returns its failure (the meter keeps the run then).
  virtual Result<void> SendMeasurement(const protocol::Measurement& run) = 0;

  // Stored is told after every run the server stored: the statistics are stale.
  virtual void Stored() = 0;

  // Tracking returns the server's tracking state of the character: empty
  // when its EXP is saved, "taken" when it is linked to another account, any
  // other value while the server cannot save its EXP yet.
  virtual std::string Tracking() = 0;
};

}  // namespace bd::reader
