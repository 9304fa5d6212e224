/*
 * Decides when a floating button shows, how large it and its glow are, which place is stored after
 * a drag and whether a pointer move counts as a drag. The functions keep no state: settings, times
 * and positions come in with each call. Button and glow both take their size through SizeStep, so
 * a setting that is no step scales both as 100.
 */
#include "winbuttons/winbuttons.h"

#include "settingsfile/settings.h"

namespace bd::winbuttons {
using namespace std::chrono_literals;

Wanted Want(Shows shows, bool windowShown, std::chrono::milliseconds sinceHidden) {
  switch (shows) {
    case Shows::kNever:
      return {};
    case Shows::kAlways:
      return {true, std::nullopt};
    case Shows::kWhileWindowClosed:
      break;
  }
  if (windowShown) return {};
  // A window that blinks out and back must not flash the button.
  if (sinceHidden < 1s) return {false, 1s - sinceHidden + 20ms};
  return {true, std::nullopt};
}

int SizeStep(int64_t setting) {
  for (int s : settingsfile::kSizeSteps) {
    if (s == setting) return s;
  }
  return 100;
}

img::Point PictureButtonSize(int pictureW, int pictureH, int pictureHeight, int buttonHeight, int64_t sizeSetting,
                             double scale) {
  if (pictureW <= 0 || pictureH <= 0) return {0, 0};
  // Integer division truncates the width before the 14 is added and the scale applied.
  int width = pictureW * pictureHeight / (pictureH < 2 ? 1 : pictureH);
  double s = SizeStep(sizeSetting) * scale / 100;
  return {static_cast<int>((width + 14) * s), static_cast<int>(buttonHeight * s)};
}

img::Point PlaceAfterMove(img::Rect buttonRect, bool right, int closedWidth) {
  // Undoes ButtonAt's right-corner shift, so feeding the result back with the same widths puts the
  // button where it was dropped.
  return {right ? buttonRect.x1 - closedWidth : buttonRect.x0, buttonRect.y0};
}

bool DragStarts(img::Point press, img::Point now, double scale, bool pinned) {
  if (pinned) return false;
  double s = scale > 0 ? scale : 1;
  int dx = static_cast<int>((now.x - press.x) / s);
  int dy = static_cast<int>((now.y - press.y) / s);
  return dx * dx + dy * dy > 15;
}

int GlowRadius(int64_t sizeSetting, double scale) { return static_cast<int>(7 * scale * SizeStep(sizeSetting) / 100); }

}  // namespace bd::winbuttons
