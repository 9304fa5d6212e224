/*
 * Moves the pop-up between its states through the hooks of its Face. Sync shows a stored skill, or
 * starts the grace timer once it is gone; the timer handlers then hide the pop-up or hold it under
 * the mouse. Grace and held exclude each other, and a pin clears both.
 */
#include "skilldetail/popup.h"

#include <algorithm>

namespace bd::skilldetail {

void SkillPopup::stopTimers() {
  if (!f_.stopTimer) return;
  f_.stopTimer(kTimerGrace);
  f_.stopTimer(kTimerHold);
}

void SkillPopup::redraw(bool place) {
  // A failed draw leaves shown_ as it was, so a pop-up never made still counts as hidden.
  if (f_.draw && f_.draw(place, last_, shift_, pinned_)) shown_ = true;
}

void SkillPopup::Sync() {
  if (f_.offStage && f_.offStage()) {
    HideNow();
    return;
  }
  if (pinned_) return;
  const SkillInfo info = f_.stored ? f_.stored() : SkillInfo{};
  if (info.show) {
    if (grace_ || held_) {
      grace_ = held_ = false;
      stopTimers();
    }
    // Another skill or level starts at its own level; the same one at
    // another place keeps the scroll.
    if (info.skill.name != last_.skill.name || info.level != last_.level) shift_ = 0;
    last_ = info;
    redraw(true);
    return;
  }
  if (!shown_ || held_ || grace_) return;
  grace_ = true;
  if (f_.startTimer) f_.startTimer(kTimerGrace, kGrace);
}

void SkillPopup::GraceDue() {
  if (f_.stopTimer) f_.stopTimer(kTimerGrace);
  // A call that comes after the grace has ended changes nothing.
  if (!grace_ || pinned_) return;
  grace_ = false;
  if (!f_.mouseOn || !f_.mouseOn()) {
    HideNow();
    return;
  }
  held_ = true;
  if (f_.startTimer) f_.startTimer(kTimerHold, kHoldEvery);
}

void SkillPopup::HoldDue() {
  if (!held_ || pinned_) {
    if (f_.stopTimer) f_.stopTimer(kTimerHold);
    return;
  }
  if (!f_.mouseOn || !f_.mouseOn()) HideNow();
}

void SkillPopup::Wheel(int64_t delta) {
  if (!shown_ || !last_.show) return;
  // Part of a notch counts as a whole one: 60 / 120 is 0, so step becomes 1.
  int64_t step = delta / 120;
  if (step == 0) step = delta < 0 ? -1 : 1;
  const int64_t n = static_cast<int64_t>(last_.skill.levels.size());
  shift_ = std::clamp<int64_t>(shift_ - step, -n, n);
  redraw(false);
}

void SkillPopup::Pin() {
  if (!shown_ || !last_.show || pinned_) return;
  pinned_ = true;
  grace_ = held_ = false;
  stopTimers();
  redraw(false);
}

void SkillPopup::HideNow() {
  grace_ = held_ = pinned_ = false;
  stopTimers();
  if (shown_ && f_.hide) f_.hide();
  shown_ = false;
}

}  // namespace bd::skilldetail
