// The Capture topic of the sim backend: both paths copy the simulated
// desktop's composed screen, without the windows kept out of capture, and
// fail as the desktop's set-up calls (FailDuplication, FailCopy,
// DelayFirstImage) tell them to.
#pragma once

#include <memory>

#include "platform/capture.h"
#include "platform/sim/desktop.h"

namespace bd::platform::sim {

class Capture : public platform::Capture {
 public:
  // The desktop must outlive the capture and every duplication it opens.
  explicit Capture(Desktop& desktop) : desktop_(desktop) {}

  Result<std::unique_ptr<Duplication>> Duplicate(int output) override;
  Result<img::Image> CopyScreen(Rect r) override;
  Result<void> CopyScreenTo(Rect r, const img::Image& into) override;
  std::string System() const override { return "the sim desktop"; }

 private:
  class SimDuplication;
  Desktop& desktop_;
};

}  // namespace bd::platform::sim
