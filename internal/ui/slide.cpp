/*
 * Computes how far a side window has slid out, which part of it shows, and how wide a drag makes
 * it. An owner calls Set with the wish, then Step until it returns false, and passes the progress
 * to SideGeom or BottomGeom. A drag is separate: Press records the start and Width measures from
 * it.
 */
#include "ui/slide.h"

#include <algorithm>
#include <cmath>

namespace bd::ui {

double SideEase(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

Slide SlideProgress(std::chrono::nanoseconds since, double from, double target) {
  if (from == target || since >= kSlideTime) return {target, true};
  const double t = std::chrono::duration<double>(since) / std::chrono::duration<double>(kSlideTime);
  return {from + (target - from) * SideEase(t), false};
}

bool SlideState::Set(bool out, MonoTime now) {
  if (out == want) return false;
  want = out;
  // Starting from the present progress lets a slide be reversed half way without a jump.
  from = prog;
  start = now;
  sliding = true;
  return true;
}

bool SlideState::Step(MonoTime now) {
  if (!sliding) return false;
  const Slide s = SlideProgress(now - start, from, want ? 1 : 0);
  prog = s.progress;
  sliding = !s.done;
  return sliding;
}

void SlideState::Jump(bool out) {
  want = out;
  prog = out ? 1 : 0;
  from = prog;
  sliding = false;
}

SidePart SideGeom(platform::Rect of, int top, int bottom, int fullW, bool left, double prog) {
  const int x0 = std::min(of.x0, of.x1), x1 = std::max(of.x0, of.x1);
  const int h = static_cast<int>(std::lround(fullW * std::clamp(prog, 0.0, 1.0)));
  if (h < 1 || top >= bottom) return {};
  if (left) return {{x0 - h, top, x0, bottom}, 0, 0};
  // A 300 wide window half out on the right shows 150 pixels, drawn from x 150 of its full
  // picture.
  return {{x1, top, x1 + h, bottom}, fullW - h, 0};
}

SidePart BottomGeom(platform::Rect of, int fullH, double prog) {
  const int x0 = std::min(of.x0, of.x1), x1 = std::max(of.x0, of.x1);
  const int y1 = std::max(of.y0, of.y1);
  const int h = static_cast<int>(std::lround(fullH * std::clamp(prog, 0.0, 1.0)));
  if (h < 1 || x0 >= x1) return {};
  return {{x0, y1, x1, y1 + h}, 0, fullH - h};
}

int SideWidthRule::Of(int64_t saved) const {
  if (saved == 0) return usual;
  return static_cast<int>(std::clamp<int64_t>(saved, min, max));
}

bool GripDrag::Press(MonoTime now, int screenX, int width) {
  if (pressed && now - press < kGripDouble) {
    // Forgetting the press makes a third quick press begin a new drag instead of counting as
    // another double.
    pressed = false;
    press = {};
    return false;
  }
  pressed = true;
  press = now;
  resizing = true;
  from = screenX;
  at = width;
  return true;
}

int GripDrag::Width(int screenX, double scale, bool left, const SideWidthRule& rule) const {
  // At scale 2, moving from 100 to 70 is -15 logical pixels, which widens a left window by 15.
  int travel = static_cast<int>((screenX - from) / (scale > 0 ? scale : 1));
  if (left) travel = -travel;
  return std::clamp(at + travel, rule.min, rule.max);
}

bool OnGrip(int x, int w, bool left) {
  return left ? (x >= 0 && x < kGripStrip) : (x >= w - kGripStrip && x < w);
}

void DrawSideGrip(const gfx::Dc& dc, int w, int h, bool left, bool active) {
  const gfx::Colour c = dc.theme()[active ? gfx::kAccent : gfx::kLine];
  dc.Fill({left ? 1 : w - 4, h / 2 - 18, 3, 36}, c, 3, c);
}

}  // namespace bd::ui
