/*
 * Lays out, enables, clicks and draws the controls of the clock's settings tab. ClockLayout fills
 * the map of rectangles, DrawClockSection draws the controls it finds there, and ClickClock writes
 * the result of a click into Settings. The three face rows stand for positions and not for fixed
 * faces: drawing and clicking both ask ClockOrder which face a row holds, so the two must keep
 * using the same index.
 */
#include "expmeter/clock_tab.h"

#include <string>

#include "expmeter/clock.h"
#include "expmeter/controls.h"
#include "expmeter/keys.h"
#include "expmeter/tab.h"
#include "ui/controls.h"

namespace bd::expmeter {
namespace {

using gfx::Font;
using settingsfile::Settings;
using widget::Rect;

// Uses find because operator[] would add an empty rectangle for an absent control; null tells the
// drawing code to leave it out.
const Rect* At(const widget::Controls& m, widget::Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

// The keys store "hidden", the reverse of what the checkbox shows, so flipping one turns a ticked
// box into an unticked one.
const settingsfile::Key<bool>& HiddenKey(const std::string& key) {
  if (key == "east") return kClockNoEast;
  if (key == "utc") return kClockNoUTC;
  return kClockNoLocal;
}

void Flip(Settings& s, const settingsfile::Key<bool>& k) { s.Set(k, !s.Get(k)); }

}  // namespace

void ClockLayout(widget::Controls& m) {
  m[kClockOnOff] = {14, 160, 372, 24};
  // Each row takes the ids base + i, so the three ids of a group must be consecutive. Rows are 28
  // apart: the last checkbox starts at 266 and ends at 290, clear of the boxes at 298.
  for (int i = 0; i < 3; ++i) {
    m[kClockShow + i] = {14, 210 + 28 * i, 304, 24};
    m[kClockUp + i] = {326, 209 + 28 * i, 28, 26};
    m[kClockDown + i] = {358, 209 + 28 * i, 28, 26};
  }
  m[kClockColourBox] = {14, 298, 178, 24};
  m[kClockWideBox] = {208, 298, 178, 24};
  m[kClock12Box] = {14, 328, 178, 24};
  m[kClockFoldedBox] = {208, 328, 178, 24};
  m[kClockPinBox] = {14, 358, 372, 24};
  m[kClockOpacitySlider] = {110, 392, 224, 20};
  m[kClockSmaller] = {274, 420, 28, 26};
  m[kClockBigger] = {358, 420, 28, 26};
}

// Relies on the order of the control ids: one outside kClockOnOff to kClockBigger is not judged
// here and counts as enabled.
bool ClockEnabled(const Settings& s, widget::Control c) {
  // The tab's button and its two switches always take clicks.
  if (c < kClockOnOff || c > kClockBigger || c == kClockOnOff || c == kClockPinBox) return true;
  // These two have nowhere to move their face, and MoveClock would leave the order as it is.
  if (c == kClockUp || c == kClockDown + 2) return false;  // the first up, the last down
  // The size buttons also stop at the ends of kSizeSteps, indexes 0 and 6, so a step cannot leave
  // the table.
  if (c == kClockSmaller) return s.Get(kClockOn) && s.WindowSize(kClockKind) > settingsfile::kSizeSteps[0];
  if (c == kClockBigger) return s.Get(kClockOn) && s.WindowSize(kClockKind) < settingsfile::kSizeSteps[6];
  return s.Get(kClockOn);
}

bool ClickClock(Settings& s, widget::Control c) {
  const std::vector<std::string> order = ClockOrder(s);
  if (c >= kClockShow && c < kClockShow + 3) {
    Flip(s, HiddenKey(order[static_cast<size_t>(c - kClockShow)]));
    return true;
  }
  if (c >= kClockUp && c < kClockUp + 3) {
    MoveClock(s, order[static_cast<size_t>(c - kClockUp)], -1);
    return true;
  }
  if (c >= kClockDown && c < kClockDown + 3) {
    MoveClock(s, order[static_cast<size_t>(c - kClockDown)], +1);
    return true;
  }
  switch (c) {
    case kClockOnOff: Flip(s, kClockOn); return true;
    case kClockPinBox: Flip(s, kClockPin); return true;
    case kClockColourBox: Flip(s, kClockColour); return true;
    case kClockWideBox: Flip(s, kClockWide); return true;
    case kClock12Box: Flip(s, kClock12); return true;
    case kClockFoldedBox: Flip(s, kClockFolded); return true;
    // The opacity slider and the two size buttons end here too: false says that nothing was
    // changed for them.
    default: return false;
  }
}

void DrawClockSection(const gfx::Dc& dc, const widget::Controls& m, const Settings& s, widget::Control hover) {
  const gfx::Theme& t = dc.theme();
  const bool on = s.Get(kClockOn);
  auto hot = [&](widget::Control c) { return hover == c; };
  if (const Rect* r = At(m, kClockOnOff)) ui::ToggleRow(dc, *r, "Clock", on, hot(kClockOnOff));
  dc.Text("Clocks, in their order", {14, 190, 372, 18}, t[gfx::kDim], Font::kSmall, gfx::kAlignLeft);
  const std::vector<std::string> order = ClockOrder(s);
  for (int i = 0; i < 3; ++i) {
    const std::string& key = order[static_cast<size_t>(i)];
    if (const Rect* r = At(m, kClockShow + i)) {
      ui::Checkbox(dc, *r, ClockName(key), ClockShown(s, key), !on, hot(kClockShow + i));
    }
    // The greyed state repeats the rules of ClockEnabled, so a change to one needs the same change
    // in the other.
    if (const Rect* r = At(m, kClockUp + i)) ui::Button(dc, *r, "▲", false, !on || i == 0, hot(kClockUp + i));
    if (const Rect* r = At(m, kClockDown + i)) ui::Button(dc, *r, "▼", false, !on || i == 2, hot(kClockDown + i));
  }
  if (const Rect* r = At(m, kClockColourBox)) ui::Checkbox(dc, *r, "Colourful", s.Get(kClockColour), !on, hot(kClockColourBox));
  if (const Rect* r = At(m, kClockWideBox)) ui::Checkbox(dc, *r, "Horizontal", s.Get(kClockWide), !on, hot(kClockWideBox));
  if (const Rect* r = At(m, kClock12Box)) ui::Checkbox(dc, *r, "12-hour clock", s.Get(kClock12), !on, hot(kClock12Box));
  if (const Rect* r = At(m, kClockFoldedBox)) {
    ui::Checkbox(dc, *r, "One at a time", s.Get(kClockFolded), !on, hot(kClockFoldedBox));
  }
  // Passes false where the other boxes pass !on, since the pin can be set while the clock is off.
  if (const Rect* r = At(m, kClockPinBox)) ui::Checkbox(dc, *r, "Pin", s.Get(kClockPin), false, hot(kClockPinBox));
  if (const Rect* r = At(m, kClockOpacitySlider)) DrawOpacitySlider(dc, *r, ClockOpacityNow(s), !on);
  const Rect* smaller = At(m, kClockSmaller);
  const Rect* bigger = At(m, kClockBigger);
  // The stepper is one drawing over both buttons, so it needs both rectangles.
  if (smaller != nullptr && bigger != nullptr) {
    ui::SizeStepper(dc, *smaller, *bigger, kClockKind, "Window size", !on, s, hot(kClockSmaller), hot(kClockBigger));
  }
  dc.Text("Drag it anywhere. One at a time: click its name for the next.", kClockLine, t[gfx::kDim], Font::kSmall,
          gfx::kAlignLeft | gfx::kAlignCut);
}

widget::Section ClockSection() {
  widget::Section s;
  s.tab = kTabClock;
  s.name = "clock";
  s.button = {kClockTab, 11, "Clock", kTabClock};
  const auto controls = ClockControls();
  s.controls.assign(controls.begin(), controls.end());
  return s;
}

}  // namespace bd::expmeter
