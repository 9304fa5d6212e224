/*
 * Turns pointer positions into slider values and opacity changes, and tells a click from a drag.
 */
#include "widget/drag.h"

#include <algorithm>
#include <cstdlib>

namespace bd::widget {

int SliderValue(Rect track, int x) {
  if (track.w <= 0) return 100;
  // With a track at 100 of width 160, x = 180 gives 80 * 80 / 160 + 20 = 60; multiplying first
  // keeps the fraction until the division.
  return std::clamp((x - track.x) * 80 / track.w + 20, 20, 100);
}

bool TitleDragged(int pressX, int pressY, int x, int y) {
  return std::abs(x - pressX) > 3 || std::abs(y - pressY) > 3;
}

bool SetOpacityAt(settingsfile::Settings& s, Rect track, int x) {
  const int v = SliderValue(track, x);
  if (s.opacity == v) return false;
  s.opacity = v;
  return true;
}

}  // namespace bd::widget
