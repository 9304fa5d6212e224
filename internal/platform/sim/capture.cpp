/*
 * Serves images of the simulated desktop in two ways: single copies of a rectangle, and
 * duplications that remember the desktop's generation and so tell a new image from an unchanged
 * one. Both hold the desktop's mutex, which also covers the countdowns of injected failures.
 * Opening a duplication and taking its next image draw on one countdown, the two capture copies on
 * another.
 */
#include "platform/sim/capture.h"

#include "platform/errors.h"

namespace bd::platform::sim {

// One open duplication: what it remembers between images.
class Capture::SimDuplication : public Duplication {
 public:
  SimDuplication(Desktop& desktop, int output, Rect bounds, int delay)
      : desktop_(desktop), output_(output), bounds_(bounds), delay_(delay) {}
  Rect Bounds() const override { return bounds_; }
  Result<bool> Next(const img::Image& frame) override;

 private:
  Desktop& desktop_;
  int output_;
  Rect bounds_;
  int delay_;          // calls left that report no new image
  uint64_t seen_ = 0;  // the desktop's generation in the last image handed out
  // Needed beside seen_, whose starting 0 could equal the desktop's generation and hide the first
  // image.
  bool delivered_ = false;
  bool lost_ = false;
};

Result<std::unique_ptr<Duplication>> Capture::Duplicate(int output) {
  Desktop& d = desktop_;
  std::lock_guard lock(d.mu_);
  if (d.failDuplication_ > 0) {
    --d.failDuplication_;
    return Failf("duplicate output {}: failed (injected by the test)", output);
  }
  if (output < 0 || static_cast<size_t>(output) >= d.monitors_.size()) {
    return Failf("duplicate output {}: no such output", output);
  }
  // Bounds and delay are copied at opening: a later monitor change shows as a mismatch in Next,
  // and each duplication counts down a delay of its own.
  return std::make_unique<SimDuplication>(d, output, d.monitors_[static_cast<size_t>(output)].bounds,
                                          d.firstImageDelay_);
}

Result<bool> Capture::SimDuplication::Next(const img::Image& frame) {
  Desktop& d = desktop_;
  std::lock_guard lock(d.mu_);
  // Tested first, so a lost duplication uses up no injected failure.
  if (lost_) return Failf("duplication of output {}: access lost", output_);
  if (d.failDuplication_ > 0) {
    --d.failDuplication_;
    lost_ = true;
    return Failf("duplication of output {}: next image failed (injected by the test)", output_);
  }
  // A real compositor drops its duplications when the display mode changes.
  if (static_cast<size_t>(output_) >= d.monitors_.size() ||
      d.monitors_[static_cast<size_t>(output_)].bounds != bounds_) {
    lost_ = true;
    return Failf("duplication of output {}: access lost (the output changed)", output_);
  }
  // A wrong size is refused without losing the duplication or using up the delay.
  if (frame.Width() != bounds_.Dx() || frame.Height() != bounds_.Dy()) {
    return Failf("duplication of output {}: frame is {}x{}, the output {}x{}", output_,
                 frame.Width(), frame.Height(), bounds_.Dx(), bounds_.Dy());
  }
  if (delay_ > 0) {  // counts only the first calls, before any image
    --delay_;
    // With a delay of 2, two calls end here and the third composes the first image.
    return Fail(ErrNoFrameYet());
  }
  if (delivered_ && seen_ == d.generation_) return false;
  d.ComposeIntoLocked(bounds_, true, frame);
  seen_ = d.generation_;
  delivered_ = true;
  return true;
}

Result<img::Image> Capture::CopyScreen(Rect r) {
  Desktop& d = desktop_;
  std::lock_guard lock(d.mu_);
  if (d.failCopy_ > 0) {
    --d.failCopy_;
    return Failf("copy of screen rectangle failed (injected by the test)");
  }
  // Comes after the countdown, so an empty rectangle still spends an injected failure.
  if (r.Empty()) return img::Image();
  return d.ComposeLocked(r, true);
}

Result<img::Image> Capture::ScreenAsShown(Rect r) {
  if (r.Empty()) return img::Image();
  return desktop_.Compose(r, false);
}

std::optional<uint64_t> Capture::Changes() {
  Desktop& d = desktop_;
  std::lock_guard lock(d.mu_);
  // A copy a test made fail must be tried: it is no copy to keep.
  if (d.failCopy_ > 0) return std::nullopt;
  // Equal numbers from two calls mean an earlier copy still holds.
  return d.generation_;
}

// The size check precedes the countdown, so a mismatched picture spends no injected failure. Only
// the size has to match; into may have an origin other than zero.
Result<void> Capture::CopyScreenTo(Rect r, const img::Image& into) {
  if (into.Width() != r.Dx() || into.Height() != r.Dy()) {
    return Failf("copy of screen rectangle: picture is {}x{}, the rectangle {}x{}", into.Width(), into.Height(),
                 r.Dx(), r.Dy());
  }
  Desktop& d = desktop_;
  std::lock_guard lock(d.mu_);
  if (d.failCopy_ > 0) {
    --d.failCopy_;
    return Failf("copy of screen rectangle failed (injected by the test)");
  }
  d.ComposeIntoLocked(r, true, into);
  return Ok();
}

}  // namespace bd::platform::sim
