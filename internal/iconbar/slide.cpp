/*
 * Counts step between 0 and 6, one per tick, and lets Start reverse a running slide from wherever
 * step stands.
 */
#include "iconbar/slide.h"

#include <algorithm>

namespace bd::iconbar {

void Slide::Start(bool open, SlideTimers& t) {
  t.Kill(kGraceTimer);
  if (open == opening && (sliding || step == (open ? 6 : 0))) return;
  opening = open;
  sliding = true;
  t.Set(kSlideTimer, kSlideTick);
}

void Slide::Tick(bool shown, SlideTimers& t) {
  step += opening ? 1 : -1;
  if (step <= 0 || step > 5 || !shown) {
    // Start(false) after Reset can still tick once from 0, and this turns the -1 back into 0.
    step = std::clamp(step, 0, 6);
    sliding = false;
    t.Kill(kSlideTimer);
  }
}

void Slide::GraceOver(SlideTimers& t) {
  t.Kill(kGraceTimer);
  if (inside || pressing) return;
  Start(false, t);
}

void Slide::Left(SlideTimers& t) {
  inside = false;
  t.Set(kGraceTimer, kGrace);
}

void Slide::Reset() {
  step = 0;
  sliding = false;
}

}  // namespace bd::iconbar
