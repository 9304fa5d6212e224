// The Capture topic on Windows: GDI copies of the screen, and desktop
// duplication through Direct3D 11 and DXGI where the system offers it (the
// capturer above falls back to GDI when it does not, and says so once).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/capture.h"
#include "platform/win32/desktop.h"

namespace bd::platform::win32 {

class CaptureDib;

class Capture : public platform::Capture {
 public:
  explicit Capture(win32::Desktop& desktop);
  ~Capture() override;
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  Result<std::unique_ptr<Duplication>> Duplicate(int output) override;
  Result<img::Image> CopyScreen(Rect r) override;
  Result<void> CopyScreenTo(Rect r, const img::Image& into) override;
  Result<img::Image> ScreenAsShown(Rect r) override;

  // Composed tells how many copies were composed window by window, because
  // an own window the system could not keep out of capture lay in the
  // rectangle (the copy then never reads it).
  uint64_t Composed() const { return composed_.load(std::memory_order_relaxed); }

 private:
  Result<void> Copy(Rect r, const img::Image& into, bool leaveOwnOut);

  win32::Desktop& desktop_;
  std::atomic<uint64_t> composed_{0};
  std::mutex dibMu_;
  std::unique_ptr<CaptureDib> spare_;  // the last copy's bitmap, for the next of its size
};

}  // namespace bd::platform::win32
