// The automatic capturer: DXGI while it works, GDI when it does not.
//
// States: DXGI in use → (fifth failed grab in a row) → GDI, waiting for the
// retry time → (DXGI opens) → DXGI on trial → (a grab works) → DXGI in use,
// or (five failed grabs) → GDI again with a doubled pause. A failed reopening
// stays in GDI with the next pause. Every failed DXGI grab is answered by GDI
// in the same call, so callers see DXGI's errors only as "no frame yet".
#include <algorithm>
#include <chrono>

#include "applog/log.h"
#include "base/clock.h"
#include "base/format.h"
#include "capture/backends.h"

namespace bd::capture::detail {
namespace {

using namespace std::chrono_literals;

// DXGI failures in a row that switch to GDI.
constexpr int kSwitchAfter = 5;
// The first pause before DXGI is tried again, and the longest.
constexpr std::chrono::nanoseconds kFirstGap = 60s;
constexpr std::chrono::nanoseconds kMaxGap = 30min;

class AutoCapturer final : public Capturer, public Viewer {
 public:
  AutoCapturer(std::unique_ptr<DuplicationBackend> dxgi, std::unique_ptr<Capturer> gdi,
               OpenDuplication open)
      : dxgi_(std::move(dxgi)), gdi_(std::move(gdi)), open_(std::move(open)) {}

  void Close() override {
    if (dxgi_) {
      dxgi_->Close();
      dxgi_.reset();
    }
    gdi_->Close();
  }

  Result<std::vector<img::Image>> Grab(std::span<const img::Rect> rects) override {
    RetryStep();
    if (dxgi_) {
      auto pics = dxgi_->Grab(rects);
      if (pics || pics.error().Is(ErrNoFrameYet())) {
        Worked();
        return pics;
      }
      if (++failures_ >= kSwitchAfter) SwitchToGdi(pics.error());
    }
    return gdi_->Grab(rects);
  }

  // View neither counts failures nor ends a trial: only grabs judge DXGI.
  Result<img::Image> View(img::Rect rect) override {
    RetryStep();
    if (dxgi_) {
      auto pic = dxgi_->View(rect);
      if (pic || pic.error().Is(ErrNoFrameYet())) return pic;
    }
    return capture::View(*gdi_, rect);
  }

  std::string Name() const override { return dxgi_ ? "dxgi" : "gdi"; }

 private:
  // RetryStep reopens DXGI once its pause is over.
  void RetryStep() {
    if (dxgi_ || !open_ || Mono() < retryAt_) return;
    auto dxgi = open_();
    if (!dxgi) {
      BackOff();
      return;
    }
    applog::Logf("capture: trying DXGI again");
    dxgi_ = std::move(*dxgi);
    failures_ = 0;
    retried_ = true;
  }

  void Worked() {
    failures_ = 0;
    if (!retried_) return;
    applog::Logf("capture: DXGI works again");
    retried_ = false;
    gap_ = kFirstGap;
  }

  void SwitchToGdi(const Error& err) {
    if (retried_) {
      applog::Logf("capture: DXGI failed again ({}): GDI, DXGI tried again in {}", err, Dur{gap_});
    } else {
      applog::Errorf("capture: DXGI failed {} times ({}), switching to GDI", failures_, err);
    }
    dxgi_->Close();
    dxgi_.reset();
    retried_ = false;
    BackOff();
  }

  // BackOff sets the next try after the current pause and doubles the pause.
  void BackOff() {
    retryAt_ = Mono() + gap_;
    gap_ = std::min(2 * gap_, kMaxGap);
  }

  std::unique_ptr<DuplicationBackend> dxgi_;  // absent while GDI serves
  std::unique_ptr<Capturer> gdi_;
  OpenDuplication open_;
  int failures_ = 0;  // DXGI grab failures in a row
  MonoTime retryAt_;  // when DXGI may be tried again
  std::chrono::nanoseconds gap_ = kFirstGap;
  bool retried_ = false;  // the DXGI backend is on trial after a switch to GDI
};

}  // namespace

std::unique_ptr<Capturer> NewAuto(OpenDuplication open, std::unique_ptr<Capturer> gdi) {
  auto dxgi = open();
  if (!dxgi) {
    applog::Errorf("capture: DXGI unavailable ({}), using GDI", dxgi.error());
    return gdi;
  }
  return std::make_unique<AutoCapturer>(std::move(*dxgi), std::move(gdi), std::move(open));
}

}  // namespace bd::capture::detail
