// Window effects on one shared 16 ms timer of the control widget's window:
// the opening fade of a tool window (its constant alpha rises from 0 over
// 180 ms), the refresh sweep (a thin glowing band along a window's top
// edge while it waits for the server), and named animation steps other
// windows register. With the system's animations off windows appear at
// once and no sweep is shown.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/clock.h"
#include "gfx/pictures.h"
#include "platform/platform.h"

namespace bd::ui {

// The effects timer on the control widget's window.
inline constexpr uint64_t kTimerEffects = 45;
inline constexpr std::chrono::milliseconds kEffectsFrame{16};
// The band window's class and title.
inline constexpr const char* kSweepClass = "BrannockdaleSweep";
inline constexpr const char* kSweepTitle = "Brannockdale refresh";

// EaseOut is the cubic ease-out of t clamped to 0..1.
double EaseOut(double t);
// OpenShare is the opening fade's share of the alpha (0..255) after elapsed.
int OpenShare(std::chrono::nanoseconds elapsed);

// SweepState is one window's wait for data: when it asked and when the
// answer came (zero: not yet).
struct SweepState {
  MonoTime asked{};
  MonoTime done{};
  struct Frame {
    bool on = false;
    std::chrono::nanoseconds elapsed{0};
    int alpha = 0;
    bool finished = false;
    friend bool operator==(const Frame&, const Frame&) = default;
  };
  // At is the band at now: shown from 150 ms of waiting on, given up after
  // 20 s, fading out over 220 ms after the answer (never shown when the
  // answer came within 150 ms).
  Frame At(MonoTime now) const;
  bool Idle() const { return asked == MonoTime{}; }
};

// Band is the start and end column of the sweep band in a bar width wide.
struct Band {
  int start = 0;
  int end = 0;
  friend bool operator==(const Band&, const Band&) = default;
};
Band SweepBand(std::chrono::nanoseconds elapsed, int width);
// SweepPixels is the bar's picture, premultiplied, every row alike: a faint
// track with the band rising to full strength in its middle.
gfx::Pixels SweepPixels(int width, int height, Band band, uint8_t r, uint8_t g, uint8_t b, int alpha);

// Effects is the widget's effects record. UI thread only.
class Effects {
 public:
  // animationsOn asks the system's animation setting anew at every show and
  // sweep; scaleOf gives a window's scale; accent the band colour (RRGGBB).
  Effects(platform::Platform& p, std::function<bool()> animationsOn, std::function<double(platform::Handle)> scaleOf,
          std::function<uint32_t()> accent);

  // SetTimerWindow names the window the timer lives on (kNone: not yet);
  // the function form asks for it when the timer starts.
  void SetTimerWindow(platform::Handle h) {
    timerWindow_ = [h] { return h; };
  }
  void SetTimerWindow(std::function<platform::Handle()> f) { timerWindow_ = std::move(f); }

  // Show shows a window that was just presented for the first time,
  // fading it in when animations are on.
  void Show(platform::Handle h);
  // Alpha records alpha as the window's wanted constant alpha and returns it
  // scaled by the opening fade while that runs.
  uint8_t Alpha(platform::Handle h, uint8_t alpha);
  // SweepOn starts a window's wait for data (no change while it waits);
  // SweepOff marks the answer.
  void SweepOn(platform::Handle h);
  void SweepOff(platform::Handle h);
  // AddStep registers a named step (replacing one of that name); it runs on
  // every frame until it returns false.
  void AddStep(std::string name, std::function<bool()> step);
  // Tick is one frame of every effect; the timer stops when nothing is left.
  void Tick();

  bool Ticking() const { return ticking_; }
  bool Fading(platform::Handle h) const { return opening_.contains(h); }
  // BandWindow is the band window of a window's sweep (kNone: none yet).
  platform::Handle BandWindow(platform::Handle h) const;

 private:
  struct Sweep {
    platform::Handle band = platform::Handle::kNone;
    SweepState st;
    bool shown = false;
  };
  void startTimer();
  void paint(platform::Handle h, Sweep& sw, std::chrono::nanoseconds elapsed, int alpha);
  bool createBand(platform::Handle owner, Sweep& sw);

  platform::Platform& p_;
  std::function<bool()> animationsOn_;
  std::function<double(platform::Handle)> scaleOf_;
  std::function<uint32_t()> accent_;
  std::function<platform::Handle()> timerWindow_;
  platform::Handle ticker_ = platform::Handle::kNone;  // the window the timer runs on
  std::map<platform::Handle, MonoTime> opening_;
  std::map<platform::Handle, uint8_t> base_;
  std::map<platform::Handle, Sweep> sweeps_;
  std::map<std::string, std::function<bool()>> steps_;
  bool ticking_ = false;
  bool classMade_ = false;
};

}  // namespace bd::ui
