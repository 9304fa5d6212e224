#include "winbuttons/winbuttons.h"

#include "vistrel/keys.h"

namespace bd::winbuttons {
using settingsfile::Settings;
using namespace std::chrono_literals;

const Look& LookOf(Which w) {
  static const Look exp{"menu_exp", 57, 71, "Brannockdale EXP Meter button", 60, 0xE240C4, 0xFAD640};
  static const Look vistrel{"menu_vistrel", 44, 58, "Brannockdale Vistrel button", 150, 0x40C057, 0};
  return w == kVistrel ? vistrel : exp;
}

Wanted WantExpMeter(const Settings& s) { return {(s.expWinOff || s.expOff) && !s.expButtonOff, std::nullopt}; }

Wanted WantVistrel(const Settings& s, bool windowShown, std::chrono::milliseconds sinceHidden) {
  if (s.Get(vistrel::kVistrelButtonOff) || s.Get(vistrel::kVistrelHold)) return {};
  if (s.Get(vistrel::kVistrelOff)) return {true, std::nullopt};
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

img::Point ButtonSize(Which w, int pictureW, int pictureH, int64_t sizeSetting, double scale) {
  if (pictureW <= 0 || pictureH <= 0) return {0, 0};
  const Look& look = LookOf(w);
  int width = pictureW * look.pictureHeight / (pictureH < 2 ? 1 : pictureH);
  double s = SizeStep(sizeSetting) * scale / 100;
  return {static_cast<int>((width + 14) * s), static_cast<int>(look.buttonHeight * s)};
}

Stored StoredPlace(Which w, const Settings& s) {
  if (w == kVistrel)
    return {s.Get(vistrel::kVistrelX), s.Get(vistrel::kVistrelY), s.Get(vistrel::kVistrelPlaced),
            s.Get(vistrel::kVistrelButtonRight)};
  return {s.expWinX, s.expWinY, s.expWinPlaced, s.expButtonRight};
}

img::Point PlaceAfterMove(img::Rect buttonRect, bool right, int closedWidth) {
  return {right ? buttonRect.x1 - closedWidth : buttonRect.x0, buttonRect.y0};
}

bool DragStarts(img::Point press, img::Point now, double scale, bool pinned) {
  if (pinned) return false;
  double s = scale > 0 ? scale : 1;
  int dx = static_cast<int>((now.x - press.x) / s);
  int dy = static_cast<int>((now.y - press.y) / s);
  return dx * dx + dy * dy > 15;
}

double Glow(Which w, const Settings& s, bool hover, bool expAutoWaits) {
  if (hover) return 0.95;
  if (w == kVistrel) return s.Get(vistrel::kVistrelOff) ? 0 : 0.6;
  return !s.expOff && s.expWinOff && expAutoWaits ? 0.6 : 0;
}

int GlowRadius(int64_t sizeSetting, double scale) { return static_cast<int>(7 * scale * SizeStep(sizeSetting) / 100); }

std::string_view Tip(Which w, const Settings& s, bool expAutoWaits) {
  if (w == kVistrel) {
    return s.Get(vistrel::kVistrelOff)
               ? "Vistrel: click to turn it on. Drag to move the button."
               : "The Vistrel is on: its window shows on maps with monsters. Click to turn it off.";
  }
  if (!s.expOff && s.expWinOff && expAutoWaits) {
    return "The EXP Meter is on: its window opens when you gain EXP. Click to turn it off.";
  }
  if (s.expOff) return "EXP Meter: off. Click to turn it on. Drag to move the button.";
  return "EXP Meter: click to open its window. Drag to move the button.";
}

int ClickControl(Which w, const Settings& s, bool expAutoWaits) {
  if (w == kVistrel) return kControlVistrel;
  return expAutoWaits && (s.expOff || s.expWinOff) ? kControlExpMeter : kControlExpWindow;
}

}  // namespace bd::winbuttons
