// A held window's shortcut: a press turns the window on or off, or, in
// hold mode, shows it only while the keys are held; after they are let go it
// stays for the chosen seconds and fades out over one second. Whether the
// keys are still held is read from the key state, or, when the system hides
// that state from the program, from the key's auto-repeat.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/clock.h"
#include "hotkeys/hotkey.h"

namespace bd::hotkeys {

// The hold's settings, read under the widget's lock at each step.
struct HoldSettings {
  Hotkey key;
  bool hold = false;
  int staySeconds = 0;  // 0 hides at once; above 10 counts as 10
};

// FadeAlpha is the window's opacity elapsed after the keys were let go:
// 255 during the stay, then falling to 0 over one second; nullopt once the
// fade is over.
std::optional<uint8_t> FadeAlpha(int staySeconds, std::chrono::nanoseconds elapsed);

class Hold {
 public:
  struct Actions {
    std::function<void()> toggle{};                // hold mode off: the press turns the window on or off
    std::function<void()> sync{};                  // show, hide or repaint the window as Alpha says
    std::function<bool()> shown{};                 // the window is on the screen now
    std::function<void(std::string_view)> warn{};  // a line for the log
    std::function<void()> redraw{};                // the control widget shows keysHidden
  };
  // The timers the widget runs for the hold: every 30 ms, every 33 ms.
  static constexpr std::chrono::milliseconds kTrackEvery{30};
  static constexpr std::chrono::milliseconds kFadeEvery{33};
  // Without a readable key state, a hold lasts this long after the last repeat.
  static constexpr std::chrono::milliseconds kRepeatGrace{1100};

  Hold(Actions actions, KeyDown down) : actions_(std::move(actions)), down_(std::move(down)) {}

  // Press is a shortcut press (an auto-repeat included), after the quiet time.
  void Press(const HoldSettings& s, MonoTime now);
  // Track checks the hold (the 30 ms timer); Fade drives the fade (33 ms).
  void Track(const HoldSettings& s, MonoTime now);
  void Fade(const HoldSettings& s, MonoTime now);
  // End ends a hold: the window stays and fades, or hides at once.
  void End(const HoldSettings& s, MonoTime now);
  // StopFade cancels a running fade (a mode switch).
  void StopFade() { fading_ = false; }

  // Alpha is the window's opacity now: 255 unless fading.
  uint8_t Alpha(int staySeconds, MonoTime now) const;

  bool Holding() const { return holding_; }
  bool Fading() const { return fading_; }
  bool KeysHidden() const { return keysHidden_; }
  // Whether the widget should run the track and fade timers.
  bool TrackTimer() const { return holding_; }
  bool FadeTimer() const { return fading_; }

 private:
  Actions actions_;
  KeyDown down_;
  bool holding_ = false;
  bool stateWorks_ = false;
  bool keysHidden_ = false;
  bool fading_ = false;
  MonoTime lastPress_{};
  MonoTime releasedAt_{};
};

}  // namespace bd::hotkeys
