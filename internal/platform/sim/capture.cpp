// The two capture paths of the simulated desktop.
#include <cstring>

#include "platform/errors.h"
#include "platform/sim/desktop.h"

namespace bd::platform::sim {

class Desktop::SimDuplication : public Duplication {
 public:
  SimDuplication(Desktop* desktop, DuplicationState state) : desktop_(desktop), state_(state) {}
  Rect Bounds() const override { return state_.bounds; }
  Result<bool> Next(const img::Image& frame) override { return desktop_->NextImage(state_, frame); }

 private:
  Desktop* desktop_;
  DuplicationState state_;
};

Result<std::unique_ptr<Duplication>> Desktop::Duplicate(int output) {
  std::lock_guard lock(mu_);
  if (failDuplication_ > 0) {
    --failDuplication_;
    return Failf("duplicate output {}: failed (injected by the test)", output);
  }
  if (output < 0 || static_cast<size_t>(output) >= monitors_.size()) {
    return Failf("duplicate output {}: no such output", output);
  }
  DuplicationState s;
  s.output = output;
  s.bounds = monitors_[static_cast<size_t>(output)].bounds;
  s.delay = firstImageDelay_;
  return std::make_unique<SimDuplication>(this, s);
}

Result<bool> Desktop::NextImage(DuplicationState& d, const img::Image& frame) {
  std::lock_guard lock(mu_);
  if (d.lost) return Failf("duplication of output {}: access lost", d.output);
  if (failDuplication_ > 0) {
    --failDuplication_;
    d.lost = true;
    return Failf("duplication of output {}: next image failed (injected by the test)", d.output);
  }
  // A real compositor drops its duplications when the display mode changes.
  if (static_cast<size_t>(d.output) >= monitors_.size() ||
      monitors_[static_cast<size_t>(d.output)].bounds != d.bounds) {
    d.lost = true;
    return Failf("duplication of output {}: access lost (the output changed)", d.output);
  }
  if (frame.Width() != d.bounds.Dx() || frame.Height() != d.bounds.Dy()) {
    return Failf("duplication of output {}: frame is {}x{}, the output {}x{}", d.output,
                 frame.Width(), frame.Height(), d.bounds.Dx(), d.bounds.Dy());
  }
  if (d.delay > 0) {  // counts only the first calls, before any image
    --d.delay;
    return Fail(ErrNoFrameYet());
  }
  if (d.delivered && d.seen == generation_) return false;
  img::Image screen = ComposeLocked(d.bounds, true);
  for (int y = 0; y < screen.Height(); ++y) {
    std::memcpy(frame.Row(frame.Bounds().y0 + y), screen.Row(y), 4 * static_cast<size_t>(screen.Width()));
  }
  d.seen = generation_;
  d.delivered = true;
  return true;
}

Result<img::Image> Desktop::CopyScreen(Rect r) {
  std::lock_guard lock(mu_);
  if (failCopy_ > 0) {
    --failCopy_;
    return Failf("copy of screen rectangle failed (injected by the test)");
  }
  if (r.Empty()) return img::Image();
  return ComposeLocked(r, true);
}

}  // namespace bd::platform::sim
