// The live settings: the switches and numbers the user and the server change
// while the client runs, kept as one immutable record swapped whole, so a
// reader on any thread sees one consistent set.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "protocol/status.h"

namespace bd::clientapp {

// SendSettings are the meter's send settings as the widget last set them.
struct SendSettings {
  std::string mode = "auto";
  int autoMin = 0;
  int timerMin = 0;
};

struct Switches {
  bool paused = false;       // the whole capture, by the user
  bool meterPaused = false;  // the EXP meter only
  bool staySignedIn = false;
  bool expInTowns = false;
  int64_t captureMs = protocol::kDefaultCaptureMs;
  int readAccuracy = 1;
  SendSettings send;
};

class LiveSettings {
 public:
  // Get is the record in force; any thread.
  std::shared_ptr<const Switches> Get() const { return current_.load(); }
  // Change applies change to a copy of the record in force and swaps it in;
  // changes made at the same time on other threads are not lost.
  void Change(const std::function<void(Switches&)>& change);

 private:
  std::atomic<std::shared_ptr<const Switches>> current_{std::make_shared<const Switches>()};
};

}  // namespace bd::clientapp
