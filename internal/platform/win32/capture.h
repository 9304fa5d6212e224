// The Capture topic on Windows: GDI copies of the screen, and desktop
// duplication through Direct3D 11 and DXGI where the system offers it (the
// capturer above falls back to GDI when it does not, and says so once).
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <memory>
#include <mutex>
#include <vector>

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
  std::optional<uint64_t> Changes() override;

  // Composed tells how many copies were composed window by window, because
  // an own window the system could not keep out of capture lay in the
  // rectangle (the copy then never reads it).
  uint64_t Composed() const { return composed_.load(std::memory_order_relaxed); }

  // Looks tells how many times the count of changes read the screen.
  uint64_t Looks() const {
    std::lock_guard lock(watchMu_);
    return looks_;
  }

  // How long one look at the screen answers for the count of changes and
  // the copies inside it: less than the shortest tick (200 ms), so that a
  // change is seen by the next tick, and long enough for one look to serve
  // a whole tick (its regions first, the client area after the reading).
  static constexpr std::chrono::milliseconds kFresh{180};

  // DibsMade tells how many bitmaps the copies have made so far: copies
  // taken again and again use the ones they keep.
  uint64_t DibsMade() const { return dibsMade_.load(std::memory_order_relaxed); }

 private:
  Result<void> Copy(Rect r, const img::Image& into, bool leaveOwnOut);
  // Read puts rectangle r of the screen into dib's top-left corner, in the
  // system's byte order.
  Result<void> Read(Rect r, CaptureDib& dib, bool leaveOwnOut);

  win32::Desktop& desktop_;
  std::atomic<uint64_t> composed_{0};
  std::unique_ptr<CaptureDib> TakeDib(int w, int h);
  void GiveDib(std::unique_ptr<CaptureDib> d);
  static constexpr size_t kSpares = 2;
  std::mutex dibMu_;
  std::vector<std::unique_ptr<CaptureDib>> spares_;  // kept bitmaps, for the next copies
  std::atomic<uint64_t> dibsMade_{0};

  // The last look of the count of changes: the part of the screen it read,
  // its pixels and when; and what the copies asked for since.
  struct Watch {
    Rect r;
    std::unique_ptr<CaptureDib> raw;
    std::chrono::steady_clock::time_point at{};
  };
  mutable std::mutex watchMu_;
  Watch watch_;
  Rect asked_;
  uint64_t changes_ = 0;
  uint64_t looks_ = 0;
};

}  // namespace bd::platform::win32
