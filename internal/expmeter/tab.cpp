/*
 * Places the controls of the EXP tab, draws them and says which can be used. ExpTabLayout writes
 * fixed rectangles into the widget's control map, and DrawExpTab reads them back, leaving out a
 * control the map lacks. Drawing and enabling are worked out afresh from the settings and client
 * values passed in, so nothing is remembered here and no setting is changed. Several labels and
 * hints repeat numbers of the layout, so a row that moves must be moved in those places too.
 */
#include "expmeter/tab.h"

#include <algorithm>

#include "expmeter/controls.h"
#include "expmeter/expwin.h"
#include "expmeter/keys.h"
#include "hotkeys/hotkey.h"
#include "ui/controls.h"
#include "widget/controls.h"
#include "widget/meter.h"
#include "winbuttons/winbuttons.h"

namespace bd::expmeter {
namespace {

using gfx::Font;
using widget::Rect;

// Null when the map has no such control, which callers take as "do not draw". The pointer leads
// into the map, so it must not outlive the entry.
const Rect* At(const widget::Controls& m, widget::Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

// Dimmed: the rows of a window that is closed, or of a meter that is off.
bool Dimmed(const settingsfile::Settings& s) { return s.expWinOff || s.expOff; }

}  // namespace

// Two columns, 14 to 192 and 208 to 386, with rows 28 pixels apart at the top. Entries already in
// the map under these controls are overwritten.
void ExpTabLayout(widget::Controls& m) {
  m[kMeterOn] = {14, 160, 178, 24};
  m[widget::kExpInTowns] = {208, 160, 178, 24};
  m[kAutoOpen] = {14, 188, 372, 24};
  m[widget::kReadFewer] = {316, 216, 24, 24};
  m[widget::kReadMore] = {362, 216, 24, 24};
  m[kWindow] = {14, 244, 178, 24};
  m[kFullMeter] = {208, 244, 178, 24};
  m[kTitleBar] = {14, 272, 178, 24};
  m[kPin] = {208, 272, 178, 24};
  m[kOpacity] = {110, 302, 224, 20};
  m[kSmaller] = {274, 326, 28, 26};
  m[kBigger] = {358, 326, 28, 26};
  // The switch's row ends short of the corner's segments.
  m[kButtonLeft] = {270, 356, 56, 24};
  m[kButtonRight] = {330, 356, 56, 24};
  // 236 wide, so the row ends at 250, 20 pixels before the "Left" segment.
  m[kButtonSwitch] = {14, 356, 270 - 20 - 14, 24};
  m[kButtonSize] = {110, 384, 224, 24};
  m[kKeyBox] = {90, 412, 258, 28};
  m[kNoShortcut] = {354, 412, 32, 28};
}

// Turns a pointer's x into a percentage from 20 to 100. On the tab's slider, at 110 and 224 wide,
// x = 222 gives 112 * 80 / 224 + 20 = 60. A pointer outside the bar gets the nearer end, and a bar
// without width gives 100 instead of dividing by zero.
int SliderValue(int x, Rect r) {
  if (r.w <= 0) return 100;
  return std::clamp((x - r.x) * 80 / r.w + 20, 20, 100);
}

void DrawOpacitySlider(const gfx::Dc& dc, Rect r, int v, bool dim) {
  const gfx::Theme& t = dc.theme();
  const gfx::Colour ink = dim ? t[gfx::kDim] : t[gfx::kText];
  const gfx::Colour filled = dim ? t[gfx::kHover] : t[gfx::kAccent];
  dc.Text("Opacity", {14, r.y - 2, 88, r.h + 4}, ink, ui::LabelFace(dc, "Opacity", 88), gfx::kAlignLeft);
  const int mid = r.y + r.h / 2;
  dc.Fill({r.x, mid - 2, r.w, 4}, t[gfx::kLine], 4, t[gfx::kLine]);
  // The reverse of SliderValue: 60 percent on a bar of 224 fills 112 pixels. At 20 percent nothing
  // is filled and the knob sits at the left end.
  const int part = r.w * (std::clamp(v, 20, 100) - 20) / 80;
  if (part > 0) dc.Fill({r.x, mid - 2, part, 4}, filled, 4, filled);
  dc.Circle(r.x + part, mid, 7, ink);
  dc.Text(std::to_string(v) + "%", {r.x + r.w, r.y, 52, r.h}, ink, Font::kSmall, gfx::kAlignRight);
}

// The order decides which text wins. A note comes first because a refused key leaves the choice
// open, and the reason must then replace the prompt. The second value asks for the warning colour.
std::pair<std::string, bool> KeyLineText(const settingsfile::Settings& s, bool capturing, const std::string& note) {
  if (!note.empty()) return {note, true};
  if (capturing) return {"Hold Ctrl, Alt or Shift and press a key. Esc cancels.", false};
  if (s.Get(kExpKey).vk == 0) return {"No shortcut: Window above, or its button, opens it.", false};
  if (hotkeys::IsPlain(s.Get(kExpKey))) return {hotkeys::PlainKeyNote(s.Get(kExpKey)), false};
  return {"The shortcut opens and closes the EXP Meter, also while you play.", false};
}

bool TabEnabled(widget::Control c, const settingsfile::Settings& s, const feature::ClientInfo& client) {
  const int accuracy = widget::ReadAccuracyShown(client.readAccuracy);
  switch (c) {
    case widget::kReadFewer: return accuracy > 1;
    case widget::kReadMore: return accuracy < 5;
    case kFullMeter:
    case kOpacity: return !s.expWinOff;
    case kSmaller: return !s.expWinOff && s.WindowSize(settingsfile::kWindowExp) > settingsfile::kSizeSteps[0];
    case kBigger: return !s.expWinOff && s.WindowSize(settingsfile::kWindowExp) < settingsfile::kSizeSteps[6];
    case kButtonSize: return !s.expButtonOff;
    // Window and the meter's switch must stay usable while the window is closed, since they bring
    // it back.
    default: return true;
  }
}

void DrawExpTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, const TabLook& look) {
  const gfx::Theme& t = dc.theme();
  const bool dimmed = Dimmed(s);
  auto hot = [&](widget::Control c) { return look.hover == c; };
  if (const Rect* r = At(m, kMeterOn)) ui::ToggleRow(dc, *r, "EXP Meter", !s.expOff, hot(kMeterOn));
  if (const Rect* r = At(m, widget::kExpInTowns)) {
    ui::ToggleRow(dc, *r, "EXP in towns", look.client.expInTowns, hot(widget::kExpInTowns));
  }
  // Shown as on only when the window is open and the meter runs too, as a click on it turns both
  // on.
  if (const Rect* r = At(m, kWindow)) ui::ToggleRow(dc, *r, "Window", !dimmed, hot(kWindow));
  if (const Rect* r = At(m, kFullMeter)) ui::Checkbox(dc, *r, "Full meter", s.expWinFull, dimmed, hot(kFullMeter));
  if (const Rect* r = At(m, kTitleBar)) {
    ui::Checkbox(dc, *r, "Title bar and border", !s.expWinBare, false, hot(kTitleBar));
  }
  if (const Rect* r = At(m, kPin)) ui::Checkbox(dc, *r, "Pin", s.expWinPin, false, hot(kPin));
  if (const Rect* r = At(m, kOpacity)) DrawOpacitySlider(dc, *r, ExpWinOpacityNow(s), dimmed);
  const Rect* smaller = At(m, kSmaller);
  const Rect* bigger = At(m, kBigger);
  // The stepper is one drawing over both buttons, so it needs both rectangles.
  if (smaller != nullptr && bigger != nullptr) {
    ui::SizeStepper(dc, *smaller, *bigger, settingsfile::kWindowExp, "Window size", dimmed, s, hot(kSmaller),
                    hot(kBigger));
  }
  const Rect* fewer = At(m, widget::kReadFewer);
  const Rect* more = At(m, widget::kReadMore);
  if (fewer != nullptr && more != nullptr) {
    const int accuracy = widget::ReadAccuracyShown(look.client.readAccuracy);
    dc.Text("Read accuracy", {14, fewer->y, 150, 24}, t[gfx::kText], Font::kBody, gfx::kAlignLeft);
    ui::Button(dc, *fewer, "−", false, accuracy <= 1, hot(widget::kReadFewer));
    ui::Button(dc, *more, "+", false, accuracy >= 5, hot(widget::kReadMore));
    // The figure is centred in the gap between the buttons, 340 to 362 in this layout.
    const int left = fewer->x + fewer->w;
    dc.Text(std::to_string(accuracy), {left, fewer->y, more->x - left, fewer->h}, t[gfx::kText], Font::kSmall,
            gfx::kAlignCenter);
  }
  if (const Rect* r = At(m, kAutoOpen)) {
    // Dimmed in timer mode, where the rule leaves the window alone.
    ui::Checkbox(dc, *r, "Auto open", s.expWinAuto, look.client.sendMode == "timer" || s.expOff, hot(kAutoOpen));
  }
  if (const Rect* r = At(m, kButtonSwitch)) ui::ToggleRow(dc, *r, "Button", !s.expButtonOff, hot(kButtonSwitch));
  if (const Rect* r = At(m, kButtonLeft)) ui::Segment(dc, *r, "Left", !s.expButtonRight, hot(kButtonLeft));
  if (const Rect* r = At(m, kButtonRight)) ui::Segment(dc, *r, "Right", s.expButtonRight, hot(kButtonRight));
  if (const Rect* r = At(m, kButtonSize)) {
    ui::StepSlider(dc, *r, "Button size", winbuttons::SizeStep(s.expButtonSize), s.expButtonOff);
  }
  // The shortcut row.
  if (const Rect* r = At(m, kKeyBox)) {
    // With the box at 90 the label is 68 wide and ends at 82, 8 pixels before it.
    dc.Text("Shortcut", {14, r->y, r->x - 22, r->h}, t[gfx::kText], ui::LabelFace(dc, "Shortcut", r->x - 22),
            gfx::kAlignLeft);
    const std::string label = look.capturing ? "Ctrl/Alt/Shift + a key…" : hotkeys::String(s.Get(kExpKey));
    ui::Button(dc, *r, label, look.capturing, false, hot(kKeyBox));
  }
  if (const Rect* r = At(m, kNoShortcut)) ui::Button(dc, *r, "×", false, s.Get(kExpKey).vk == 0, hot(kNoShortcut));
  const auto [line, warns] = KeyLineText(s, look.capturing, look.note);
  dc.Text(line, kKeyLine, t[warns ? gfx::kWarn : gfx::kDim], Font::kSmall, gfx::kAlignLeft | gfx::kAlignCut);
}

// The rectangles cover the labels, not the controls, and match the rows at 216 and 412 in
// ExpTabLayout.
std::vector<ui::Hint> TabHints() {
  return {
      {{14, 216, 150, 24},
       "Read accuracy (1-5): how often each figure of the status bar is read before it counts. Higher is surer, "
       "lower is faster."},
      {{14, 412, 72, 28},
       "The EXP Meter's shortcut opens and closes its window, also while you play."},
  };
}

}  // namespace bd::expmeter
