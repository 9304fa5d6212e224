// The skill pop-up's states on the UI thread, apart from its window:
// hidden → shown (a skill handed over) → grace (withdrawn: 400 ms on timer
// 26) → hidden, or → held (the mouse on the pop-up when the grace ends:
// looked at every 100 ms on timer 27) → hidden once the mouse leaves. A new
// skill in grace or held shows again; a click or a drag pins it, and a
// pinned pop-up keeps its skill until its close button, or until skill
// details are off, the game away or our windows hidden or tucked.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "skilldetail/info.h"

namespace bd::skilldetail {

// The pop-up's timers on the control widget's window.
inline constexpr uint64_t kTimerGrace = 26;
inline constexpr uint64_t kTimerHold = 27;
inline constexpr std::chrono::milliseconds kGrace{400};
inline constexpr std::chrono::milliseconds kHoldEvery{100};

class SkillPopup {
 public:
  struct Face {
    std::function<SkillInfo()> stored{};  // the record the skill check handed over
    // offStage tells whether the pop-up may not show now: skill details
    // off, the game away, our windows hidden or tucked.
    std::function<bool()> offStage{};
    // draw builds and presents the pop-up for info with the scroll and
    // the pin, placed beside its tooltip when place is set; false when its
    // window could not be made.
    std::function<bool(bool place, const SkillInfo& info, int64_t shift, bool pinned)> draw{};
    std::function<void()> hide{};
    std::function<bool()> mouseOn{};  // the pointer lies on the pop-up
    std::function<void(uint64_t id, std::chrono::milliseconds every)> startTimer{};
    std::function<void(uint64_t id)> stopTimer{};
  };
  explicit SkillPopup(Face face) : f_(std::move(face)) {}

  // Sync follows the stored record and the stage (App+16, and the states
  // the pop-up follows).
  void Sync();
  void GraceDue();  // timer 26
  void HoldDue();   // timer 27
  // Wheel scrolls the levels by the wheel's delta (120 a notch; away from
  // the user shows earlier levels).
  void Wheel(int64_t delta);
  void Pin();
  void HideNow();

  bool Shown() const { return shown_; }
  bool Pinned() const { return pinned_; }
  bool InGrace() const { return grace_; }
  bool Held() const { return held_; }
  int64_t Shift() const { return shift_; }
  const SkillInfo& Last() const { return last_; }

 private:
  void stopTimers();
  void redraw(bool place);

  Face f_;
  bool shown_ = false;
  SkillInfo last_;
  bool grace_ = false;
  bool held_ = false;
  bool pinned_ = false;
  int64_t shift_ = 0;
};

}  // namespace bd::skilldetail
