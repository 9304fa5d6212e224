/*
 * Places and paints the darkness drawer and reads a pointer on it. DrawerTrack is the shared base:
 * DrawerKnob maps a darkness onto it and DarknessAtPointer maps a position back, so both need the
 * same slide and left to agree. Screen rectangles are in physical pixels, while the track, the
 * knob and the painting use logical ones.
 */
#include "shades/drawer.h"

#include <algorithm>
#include <string>

#include "shades/darkness.h"
#include "shades/keys.h"

namespace bd::shades {

double ButtonFactor(int64_t sizeSetting, double scale) {
  int step = 100;
  for (int s : settingsfile::kSizeSteps) {
    if (s == sizeSetting) step = s;
  }
  return step * scale / 100;
}

img::Point ButtonSize(int64_t sizeSetting, double scale) {
  double r = ButtonFactor(sizeSetting, scale);
  return {static_cast<int>(kButtonWidth * r), static_cast<int>(kButtonHeight * r)};
}

bool Vertical(std::string_view slide) { return slide == "up" || slide == "down"; }

img::Rect DrawerRect(img::Rect button, std::string_view slide, bool left, double scale) {
  int t = static_cast<int>(kDrawerThickness * scale);
  int l = static_cast<int>(kDrawerLength * scale);
  int x = button.x0, y = button.y0, w = button.Dx(), h = button.Dy();
  // Centred on the button: at 100,100, 121 × 68 and scale 1, x is 100 + 60 - 22 = 138 and y is 100
  // - 170 = -70.
  if (slide == "up") return img::Rect::XYWH(x + w / 2 - t / 2, y - l, t, l);
  if (slide == "down") return img::Rect::XYWH(x + w / 2 - t / 2, y + h, t, l);
  if (left) return img::Rect::XYWH(x - l, y + h / 2 - t / 2, l, t);
  return img::Rect::XYWH(x + w, y + h / 2 - t / 2, l, t);
}

DrawerWay DrawerWayOn(img::Rect button, std::string_view slide, bool left, double scale, img::Rect work) {
  const DrawerWay asked{std::string(slide), left};
  auto inside = [&](const DrawerWay& way) {
    const img::Rect r = DrawerRect(button, way.slide, way.left, scale);
    return r.x0 >= work.x0 && r.y0 >= work.y0 && r.x1 <= work.x1 && r.y1 <= work.y1;
  };
  // With an empty work area there is nothing to fit into, so the asked way stands.
  if (work.Empty() || inside(asked)) return asked;
  DrawerWay other = asked;
  if (slide == "up") {
    other.slide = "down";
  } else if (slide == "down") {
    other.slide = "up";
  } else {
    other.left = !left;
  }
  return inside(other) ? other : asked;
}

// Start is greater than end for up and left. The signed span end - start then carries the
// direction, so callers need no case of their own for it.
Track DrawerTrack(int w, int h, std::string_view slide, bool left) {
  if (slide == "up") return {h - 18, 28};
  if (slide == "down") return {18, h - 28};
  if (left) return {w - 18, 52};
  return {18, w - 52};
}

gfx::Point DrawerKnob(int w, int h, std::string_view slide, bool left, int64_t darkness) {
  Track t = DrawerTrack(w, h, slide, left);
  // A negative span moves the knob backwards: 55 on an upward drawer 170 high gives 152 + 0.5 ×
  // -124 = 90.
  int at = t.start + static_cast<int>(Fraction(darkness) * (t.end - t.start));
  return Vertical(slide) ? gfx::Point{w / 2, at} : gfx::Point{at, h / 2};
}

void DrawDrawer(const gfx::Dc& dc, int w, int h, std::string_view slide, bool left, int64_t darkness) {
  const gfx::Theme& t = dc.theme();
  dc.Fill({0, 0, w, h}, t[gfx::kPanel], 10, t[gfx::kLine]);
  auto knob = DrawerKnob(w, h, slide, left, darkness);
  std::string percent = std::to_string(Darkness(darkness)) + "%";
  Track track = DrawerTrack(w, h, slide, left);
  // Put in order so that a track running backwards doesn't give the bar a negative length.
  int low = std::min(track.start, track.end), high = std::max(track.start, track.end);
  if (Vertical(slide)) {
    dc.Fill({w / 2 - 2, low, 4, high - low}, t[gfx::kLine], 4, t[gfx::kLine]);
    int start = track.start;
    int top = std::min(start, knob.y), bottom = std::max(start, knob.y);
    dc.Fill({w / 2 - 2, top, 4, bottom - top}, t[gfx::kAccent], 4, t[gfx::kAccent]);
    dc.Circle(knob.x, knob.y, 7, t[gfx::kText]);
    gfx::Rect label = slide == "up" ? gfx::Rect{0, 2, w, 16} : gfx::Rect{0, h - 18, w, 16};
    dc.Text(percent, label, t[gfx::kDim], gfx::Font::kTiny, gfx::kAlignCenter);
    return;
  }
  dc.Fill({low, h / 2 - 2, high - low, 4}, t[gfx::kLine], 4, t[gfx::kLine]);
  int start = track.start;
  int from = std::min(start, knob.x), to = std::max(start, knob.x);
  dc.Fill({from, h / 2 - 2, to - from, 4}, t[gfx::kAccent], 4, t[gfx::kAccent]);
  dc.Circle(knob.x, knob.y, 7, t[gfx::kText]);
  gfx::Rect label = left ? gfx::Rect{14, 0, 34, h} : gfx::Rect{w - 48, 0, 34, h};
  dc.Text(percent, label, t[gfx::kDim], gfx::Font::kTiny, gfx::kAlignCenter);
}

int DarknessAtPointer(img::Rect drawer, img::Point p, std::string_view slide, bool left, double scale) {
  bool vertical = Vertical(slide);
  // Keeps a zero or negative scale from dividing by zero or mirroring the position.
  double s = std::max(scale, 1e-6);
  int w = static_cast<int>(drawer.Dx() / s), h = static_cast<int>(drawer.Dy() / s);
  Track t = DrawerTrack(w, h, slide, left);
  int at = static_cast<int>((vertical ? p.y - drawer.y0 : p.x - drawer.x0) / s);
  int span = t.end - t.start;
  // Start and end meet when the drawer is 46 high or 70 wide, and the division below needs a span.
  if (span == 0) span = 1;
  // With a negative span both signs cancel, so upward 603 on a drawer at 500, 146 high, is (103 -
  // 128) / -100 = 0.25, or 45. Positions past either end are clamped by DarknessAt.
  return DarknessAt(static_cast<double>(at - t.start) / span);
}

bool DrawerWanted(const settingsfile::Settings& s, bool buttonShown, DrawerHover hover) {
  return s.Get(kShadesOn) && !s.Get(kShadesDrawerOff) && buttonShown && hover.Any();
}

std::string_view ButtonTip(bool on) {
  return on ? "Shades are on: the game is darkened under the client. Click to take them off; hover for how dark."
            : "Shades: darken the game under the client's windows. Click to put them on.";
}

}  // namespace bd::shades
