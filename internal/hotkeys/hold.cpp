/*
 * Runs a hold as a small state machine: Press starts it, Track watches for the release, End turns
 * the release into a stay and fade or an immediate hide, and Fade carries that to its end. The
 * flags change before sync is called, because the window's state is worked out from them.
 */
#include "hotkeys/hold.h"

#include <algorithm>
#include <cmath>

namespace bd::hotkeys {

using namespace std::chrono_literals;

std::optional<uint8_t> FadeAlpha(int staySeconds, std::chrono::nanoseconds elapsed) {
  const auto stay = std::chrono::seconds(std::clamp(staySeconds, 0, 10));
  if (elapsed < stay) return 255;
  const auto into = elapsed - stay;
  if (into >= 1s) return std::nullopt;
  const double fraction = std::chrono::duration<double>(into).count();
  // With a 3 s stay and 3250 ms elapsed, 255 * 0.75 = 191.25 gives 191.
  return static_cast<uint8_t>(std::lround(255.0 * (1.0 - fraction)));
}

void Hold::Press(const HoldSettings& s, MonoTime now) {
  if (!s.hold) {
    if (actions_.toggle) actions_.toggle();
    return;
  }
  const bool hiddenBefore = keysHidden_;
  lastPress_ = now;
  bool starts = false;
  if (holding_) {
    // An auto-repeat: when the key state could not be read at the first
    // press, the repeats are all that tells the keys are still down.
    if (!stateWorks_) keysHidden_ = true;
  } else {
    // A press arrives because the keys are down, so a state that denies it is taken as unreadable
    // for this whole hold.
    stateWorks_ = KeysDown(s.key, down_);
    holding_ = true;
    if (stateWorks_) keysHidden_ = false;
    starts = true;
  }
  if (keysHidden_ != hiddenBefore) {
    if (keysHidden_ && actions_.warn) {
      actions_.warn("widget: Windows hides the keys' state: the Vistrel's hold follows the keyboard's repeat");
    }
    if (actions_.redraw) actions_.redraw();
  }
  if (!starts) return;
  fading_ = false;
  if (actions_.sync) actions_.sync();
}

void Hold::Track(const HoldSettings& s, MonoTime now) {
  if (!holding_) return;
  const bool held = stateWorks_ ? KeysDown(s.key, down_) : now - lastPress_ < kRepeatGrace;
  if (!held) End(s, now);
}

void Hold::End(const HoldSettings& s, MonoTime now) {
  if (!holding_) return;
  holding_ = false;
  if (s.staySeconds > 0 && s.hold && actions_.shown && actions_.shown()) {
    fading_ = true;
    releasedAt_ = now;
    return;
  }
  if (actions_.sync) actions_.sync();
}

void Hold::Fade(const HoldSettings& s, MonoTime now) {
  if (!fading_) return;
  const auto alpha = FadeAlpha(s.staySeconds, now - releasedAt_);
  if (!alpha) {
    fading_ = false;
    if (actions_.sync) actions_.sync();
    return;
  }
  // Still in the stay: nothing to repaint.
  if (*alpha == 255) return;
  if (actions_.sync) actions_.sync();
}

uint8_t Hold::Alpha(int staySeconds, MonoTime now) const {
  if (!fading_) return 255;
  // Past the fade's end but before the next Fade call, the window counts as fully transparent.
  return FadeAlpha(staySeconds, now - releasedAt_).value_or(0);
}

}  // namespace bd::hotkeys
