// The Capture topic of the sim backend: both paths copy the simulated
// desktop's composed screen, without the windows kept out of capture and
// without the program's own windows (the simulator holds every window's
// picture, as the x11 backend reads each window's own contents), and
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
  std::optional<uint64_t> Changes() override;
  bool LeavesOwnOut() const override { return true; }
  Result<img::Image> ScreenAsShown(Rect r) override;
  std::string System() const override { return "the sim desktop"; }

 private:
  class SimDuplication;
  Desktop& desktop_;
};

}  // namespace bd::platform::sim
