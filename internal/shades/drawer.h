// The Shades button and its darkness drawer: the button's size, where the
// drawer slides out, how the drawer is painted, the darkness a pointer on it
// chooses, and when it shows and hides.
#pragma once

#include <string>
#include <string_view>

#include "gfx/dc.h"
#include "img/image.h"
#include "settingsfile/settings.h"

namespace bd::shades {

// The button is 121 × 68 logical pixels at 100 %; the drawer 44 thick and
// 170 long.
inline constexpr int kButtonWidth = 121;
inline constexpr int kButtonHeight = 68;
inline constexpr int kDrawerThickness = 44;
inline constexpr int kDrawerLength = 170;
// The pointer may cross from the button to the drawer within this time.
inline constexpr int kGraceMs = 450;
inline constexpr uint64_t kGraceTimer = 35;

// ButtonFactor is the button's size step (any value that is not a step
// counting as 100) times the widget scale, divided by 100.
double ButtonFactor(int64_t sizeSetting, double scale);

// ButtonSize is the button's size in physical pixels, rounded toward zero.
img::Point ButtonSize(int64_t sizeSetting, double scale);

// DrawerRect is where the drawer lies beside the button (physical pixels):
// above or below it for "up" and "down", else left or right of it.
img::Rect DrawerRect(img::Rect button, std::string_view slide, bool left, double scale);

// DrawerWay is the way the drawer opens: its slide ("up", "down" or beside)
// and, beside, whether to the left.
struct DrawerWay {
  std::string slide;
  bool left = false;
  friend bool operator==(const DrawerWay&, const DrawerWay&) = default;
};

// DrawerWayOn is the way asked for (slide, left) when the drawer so opened
// stays inside the work area, else the opposite way when that one does (up
// for down, left for right, and back): the drawer never opens past the
// screen's edge while the other side has room.
DrawerWay DrawerWayOn(img::Rect button, std::string_view slide, bool left, double scale, img::Rect work);

// Vertical tells whether the drawer slides up or down.
bool Vertical(std::string_view slide);

// Track is where the knob runs on the drawer, in logical pixels along its
// length: from start (the button's end, the lightest) to end (the darkest).
// The far end keeps clear of the percentage, so the knob never covers it.
struct Track {
  int start = 0;
  int end = 0;
};
Track DrawerTrack(int w, int h, std::string_view slide, bool left);

// DrawerKnob is the knob's centre on a drawer w × h logical pixels big.
gfx::Point DrawerKnob(int w, int h, std::string_view slide, bool left, int64_t darkness);

// DrawDrawer paints the drawer of w × h logical pixels: the rounded panel,
// the track filled from the button's end up to the knob, the knob and the
// darkness in per cent at the far end. Darker is always away from the
// button.
void DrawDrawer(const gfx::Dc& dc, int w, int h, std::string_view slide, bool left, int64_t darkness);

// DarknessAtPointer is the darkness a pointer at p (screen pixels) chooses
// on the drawer lying at drawer.
int DarknessAtPointer(img::Rect drawer, img::Point p, std::string_view slide, bool left, double scale);

// DrawerHover is the drawer's show state: which of the two windows the
// pointer is on, and whether the knob is being dragged.
struct DrawerHover {
  bool button = false;
  bool drawer = false;
  bool drag = false;
  bool Any() const { return button || drawer || drag; }
};

// DrawerWanted tells whether the drawer shows: Shades on, the drawer
// allowed, the button shown, and the pointer on the button or the drawer
// (or a drag on).
bool DrawerWanted(const settingsfile::Settings& s, bool buttonShown, DrawerHover hover);

// GraceDue is the grace timer's verdict: true when the drawer is to hide
// now (the pointer reached neither window in time).
inline bool GraceDue(DrawerHover hover) { return !hover.Any(); }

// The button's tooltip for Shades on or off.
std::string_view ButtonTip(bool on);

}  // namespace bd::shades
