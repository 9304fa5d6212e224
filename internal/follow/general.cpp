/*
 * Draws the General tab from a GeneralLook and turns a click on it into a change of the settings.
 * GeneralLayout fills a map from control to rectangle; DrawGeneral and GeneralChange both look
 * controls up there, so a click on a slider is measured over the rectangle the slider was drawn
 * in. A control without an entry in the map is not drawn. Both size settings keep 100 % as 0, so
 * they are read through InterfaceSize and IconSize and turned back to 0 when 100 is stored.
 * GeneralSection supplies the tab's button and hover texts.
 */
#include "follow/general.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "hotkeys/hotkey.h"
#include "i18n/i18n.h"
#include "ui/controls.h"
#include "ui/window_helpers.h"
#include "widget/controls.h"
#include "widget/settings_wiring.h"

namespace bd::follow {

namespace {

using gfx::Font;
using widget::Control;
using widget::Rect;
namespace g = general;

// The icon bar's size steps.
constexpr std::array<int, 7> kIconSteps{50, 75, 100, 125, 150, 175, 200};

// The pointer leads into m itself and holds only while that entry stays in the map. Null means the
// control has no place, and callers then skip it.
const Rect* Find(const widget::Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

gfx::Colour C(const gfx::Dc& dc, gfx::Slot s) { return dc.theme()[s]; }

int IconSize(const settingsfile::Settings& s) { return s.iconSize == 0 ? 100 : static_cast<int>(s.iconSize); }

// The room kept between a box's border and its text.
constexpr int kBoxPad = 6;

// Fitting is the largest of font, the small and the tiny font in which the
// text fits width (the tiny one when none does).
Font Fitting(const gfx::Dc& dc, std::string_view text, int width, Font font) {
  // The caller's font is tried first, so the order runs from large to small only if font is no
  // smaller than kSmall. Passing kSmall just measures it twice.
  for (Font f : {font, Font::kSmall, Font::kTiny}) {
    if (ui::TextW(dc, text, f) <= width) return f;
  }
  return Font::kTiny;
}

// The caption stands in the tab's left column at x 14; of the control's rectangle only y and
// height are used, so it stays level with the control it names.
void Caption(const gfx::Dc& dc, std::string_view text, const Rect* at, int width) {
  if (at == nullptr) return;
  // A caption longer in the language shown than its column takes a
  // smaller face before it is cut.
  dc.Text(text, {14, at->y, width, at->h}, C(dc, gfx::kText), Fitting(dc, text, width, Font::kBody));
}

void OpacitySlider(const gfx::Dc& dc, Rect r, const settingsfile::Settings& s) {
  const int mid = r.y + r.h / 2;
  dc.Fill({r.x, mid - 2, r.w, 4}, C(dc, gfx::kLine), 4, C(dc, gfx::kLine));
  // A stored opacity outside 20 to 100 is drawn at the nearer end, which keeps the knob on the
  // track.
  const int p = std::clamp(static_cast<int>(s.opacity), 20, 100);
  // The track spans 20 to 100 %, hence the 20 taken off and the division by 80. With r.w 260 and
  // 85 %, 260 * 65 / 80 puts the knob 211 from the left; at 20 % nothing is filled.
  const int filled = r.w * (p - 20) / 80;
  const gfx::Colour fill = C(dc, s.translucent ? gfx::kAccent : gfx::kHover);
  if (filled > 0) dc.Fill({r.x, mid - 2, filled, 4}, fill, 4, fill);
  dc.Circle(r.x + filled, mid, 7, C(dc, s.translucent ? gfx::kText : gfx::kDim));
}

void IconSlider(const gfx::Dc& dc, Rect r, const settingsfile::Settings& s) {
  const int mid = r.y + r.h / 2;
  dc.Fill({r.x, mid - 2, r.w, 4}, C(dc, gfx::kLine), 4, C(dc, gfx::kLine));
  const int size = IconSize(s);
  const auto at = std::ranges::find(kIconSteps, size);
  // A size that is not one of the steps puts the knob at the left end, while the label still
  // prints the size itself.
  const int i = at == kIconSteps.end() ? 0 : static_cast<int>(at - kIconSteps.begin());
  // Seven steps leave six gaps. With r.w 212 the step 100, at index 2, lies at 212 * 2 / 6 = 70
  // from the left.
  const int knob = r.x + r.w * i / static_cast<int>(kIconSteps.size() - 1);
  if (knob > r.x) dc.Fill({r.x, mid - 2, knob - r.x, 4}, C(dc, gfx::kAccent), 4, C(dc, gfx::kAccent));
  // The step dots come after the filled bar so that they show on top of it, and the knob comes
  // last and covers the dot it stands on.
  for (size_t k = 0; k < kIconSteps.size(); ++k) {
    dc.Circle(r.x + r.w * static_cast<int>(k) / static_cast<int>(kIconSteps.size() - 1), mid, 2, C(dc, gfx::kDim));
  }
  dc.Circle(knob, mid, 7, C(dc, gfx::kText));
  dc.Text(fmt::format("{}%", size), {r.x + r.w, r.y, 52, r.h}, C(dc, gfx::kText), Font::kSmall, gfx::kAlignRight);
}

}  // namespace

int InterfaceSize(const settingsfile::Settings& s) { return s.uiScalePct == 0 ? 100 : static_cast<int>(s.uiScalePct); }

// Controls drawn disabled are passed as not hovered, whatever look.hover says, so the pointer does
// not light up something that would refuse the click.
void DrawGeneral(const gfx::Dc& dc, const widget::Controls& m, const GeneralLook& look) {
  const settingsfile::Settings& s = look.settings;
  auto hot = [&](Control c) { return look.hover == c; };
  if (const Rect* r = Find(m, g::kOnTop)) ui::ToggleRow(dc, *r, "Always on top", s.onTop, hot(g::kOnTop));
  if (const Rect* r = Find(m, g::kMinimizeToTray)) {
    ui::ToggleRow(dc, *r, "Minimize to tray", s.minimizeToTray, hot(g::kMinimizeToTray));
  }
  if (const Rect* r = Find(m, g::kTranslucent)) {
    ui::ToggleRow(dc, *r, "Translucent", s.translucent, hot(g::kTranslucent));
    if (s.translucent) {
      // The stored percentage is printed as it is, without the clamp OpacitySlider applies to its
      // knob.
      dc.Text(fmt::format("{}%", s.opacity), {r->x, r->y, r->w - 48, r->h}, C(dc, gfx::kDim), Font::kSmall,
              gfx::kAlignRight);
    }
  }
  if (const Rect* r = Find(m, g::kOpacity)) OpacitySlider(dc, *r, s);
  if (const Rect* r = Find(m, g::kSolidText)) {
    ui::Checkbox(dc, *r, "Solid text", s.solidText, !s.translucent, s.translucent && hot(g::kSolidText));
  }
  if (const Rect* r = Find(m, g::kHideCapture)) {
    ui::ToggleRow(dc, *r, "Hide from captures", s.hideCapture, hot(g::kHideCapture));
  }
  if (const Rect* r = Find(m, g::kAutoSize)) {
    // The tick is the inverse of the setting: the box is ticked while uiScaleWindows is false.
    ui::Checkbox(dc, *r, "Auto UI size", !s.uiScaleWindows, false, hot(g::kAutoSize));
  }
  const Rect* down = Find(m, g::kSizeDown);
  const Rect* up = Find(m, g::kSizeUp);
  // The percentage fills the gap between the two buttons, so it needs both of them placed. In the
  // present layout the gap runs from 314 to 362 and is 48 wide.
  if (down && up) {
    const int size = InterfaceSize(s);
    ui::Button(dc, *down, "\u2212", false, size <= kSizeFirst, size > kSizeFirst && hot(g::kSizeDown));
    dc.Text(fmt::format("{}%", size), {down->x + down->w, down->y, up->x - down->x - down->w, down->h},
            C(dc, gfx::kText), Font::kSmall, gfx::kAlignCenter);
    ui::Button(dc, *up, "+", false, size >= kSizeLast, size < kSizeLast && hot(g::kSizeUp));
  }
  if (const Rect* r = Find(m, g::kIconSize)) {
    Caption(dc, "Minimal icon", r, 100);
    IconSlider(dc, *r, s);
  }
  // The caption hangs on the first of the five segments, which share one row.
  if (const Rect* r = Find(m, g::kPanelRight)) Caption(dc, "Panel opens", r, 100);
  // The row holds two separate choices: Right or Left follows iconLeft, and Side, Up or Down
  // follows iconSlide. An iconSlide other than empty, "up" or "down" lights none of the last
  // three.
  const std::array<std::pair<Control, std::pair<const char*, bool>>, 5> segments{{
      {g::kPanelRight, {"Right", !s.iconLeft}},
      {g::kPanelLeft, {"Left", s.iconLeft}},
      {g::kSlideSide, {"Side", s.iconSlide.empty()}},
      {g::kSlideUp, {"Up", s.iconSlide == "up"}},
      {g::kSlideDown, {"Down", s.iconSlide == "down"}},
  }};
  for (const auto& [c, seg] : segments) {
    if (const Rect* r = Find(m, c)) ui::Segment(dc, *r, seg.first, seg.second, hot(c));
  }
  // The hide-other-windows row keeps its label; a refusal of the shortcut
  // is read whole on its own line under the row.
  if (const Rect* r = Find(m, g::kHideOthers)) {
    // The switch shows uiHidden, which GeneralChange leaves alone: a click on this row is for the
    // caller to carry out.
    ui::ToggleRow(dc, *r, look.hideLabel, s.uiHidden, hot(g::kHideOthers));
    if (!look.hideNote.empty()) {
      // The note is placed by its own constant and not by r, so moving the row in GeneralLayout
      // means moving kHideNoteLine too.
      const Rect at = kHideNoteLine;
      dc.Text(look.hideNote, at, C(dc, gfx::kWarn), Fitting(dc, look.hideNote, at.w, Font::kSmall), gfx::kAlignLeft);
    }
  }
  if (const Rect* r = Find(m, g::kHideShortcut)) {
    // The box's text stays inside its border: a long shortcut takes a
    // smaller font rather than being cut.
    const std::string text = look.capturing ? "Press keys\u2026" : hotkeys::String(s.hideUIKey);
    // The button gets no text of its own, because the shortcut is fitted and drawn separately
    // inside the padding. A box 130 wide leaves 130 - 2 * 6 = 118 for the text.
    ui::Button(dc, *r, "", look.capturing, false, hot(g::kHideShortcut));
    const Rect inside{r->x + kBoxPad, r->y, r->w - 2 * kBoxPad, r->h};
    dc.Text(text, inside, C(dc, look.capturing ? gfx::kAccent : gfx::kText), Fitting(dc, text, inside.w, Font::kBody),
            gfx::kAlignCenter);
  }
  if (const Rect* r = Find(m, g::kHideClear)) {
    // A key code of 0 means no shortcut is set, so there is nothing to clear and the button is
    // disabled.
    const bool none = s.hideUIKey.vk == 0;
    ui::Button(dc, *r, "\u00d7", false, none, !none && hot(g::kHideClear));
  }
  if (const Rect* r = Find(m, widget::kLanguagePick)) {
    // The globe follows the caption as translated, in logical pixels.
    const int w = std::min(80, ui::TextW(dc, i18n::T("Language"), Font::kBody));
    dc.Text("Language", {14, r->y, 80, r->h}, C(dc, gfx::kText), Font::kBody);
    // The measured width is capped at the caption's 80, so the globe's centre goes no further
    // right than x 107 and stays clear of the button at 122.
    dc.Globe(27 + w, r->y + r->h / 2, 7, 1, C(dc, gfx::kText));
    ui::Button(dc, *r, look.languageLabel + "  \u25be", false, false, hot(widget::kLanguagePick));
  }
  if (const Rect* r = Find(m, widget::kControlExport)) {
    ui::Button(dc, *r, "Export\u2026", false, false, hot(widget::kControlExport));
  }
  if (const Rect* r = Find(m, widget::kControlImport)) {
    ui::Button(dc, *r, "Import\u2026", false, false, hot(widget::kControlImport));
  }
  if (const Rect* r = Find(m, widget::kControlDefaults)) {
    ui::Button(dc, *r, "Defaults\u2026", false, false, hot(widget::kControlDefaults));
  }
  if (const Rect* r = Find(m, g::kDebugLog)) ui::Checkbox(dc, *r, "Debug log", s.debugLog, false, hot(g::kDebugLog));
  if (const Rect* r = Find(m, g::kSaveLogs)) ui::Button(dc, *r, "Save logs\u2026", false, false, hot(g::kSaveLogs));
}

// True does not always mean a different value: choosing the segment or opacity already set returns
// true as well, while the two size settings return false when the stored number stays the same.
bool GeneralChange(settingsfile::Settings& s, widget::Control c, const widget::Controls& m, std::optional<int> x) {
  switch (c) {
    case g::kOnTop: s.onTop = !s.onTop; return true;
    case g::kMinimizeToTray: s.minimizeToTray = !s.minimizeToTray; return true;
    case g::kTranslucent: s.translucent = !s.translucent; return true;
    case g::kSolidText:
      // Without translucency the checkbox is drawn disabled, and the click is refused to match.
      if (!s.translucent) return false;
      s.solidText = !s.solidText;
      return true;
    case g::kHideCapture: s.hideCapture = !s.hideCapture; return true;
    case g::kAutoSize: s.uiScaleWindows = !s.uiScaleWindows; return true;
    case g::kSizeDown:
    case g::kSizeUp: {
      const int size = InterfaceSize(s);
      // Clamping lets a size off the grid of tens still end on the limit: 195 plus 10 becomes 200,
      // not 205.
      const int next = std::clamp(size + (c == g::kSizeUp ? 10 : -10), kSizeFirst, kSizeLast);
      if (next == size) return false;
      // 100 goes back to 0, the value InterfaceSize reads as 100. From 90 the plus gives 100 and
      // stores 0.
      s.uiScalePct = next == 100 ? 0 : next;
      return true;
    }
    case g::kOpacity: {
      const Rect* r = Find(m, c);
      // Without a pointer position there is no value to read, and a width of 0 would be divided by
      // below; the opacity then stays as it was.
      if (!x || r == nullptr || r->w <= 0) return false;
      // This is OpacitySlider's formula turned round. On a track at 14 and 260 wide, x 144 gives
      // 130 * 80 / 260 + 20 = 60. A pointer beyond an end is clamped: x 400 gives 138 and stores
      // 100.
      s.opacity = std::clamp((*x - r->x) * 80 / r->w + 20, 20, 100);
      return true;
    }
    case g::kIconSize: {
      const Rect* r = Find(m, c);
      if (!x || r == nullptr) return false;
      const int step = ui::StepAt(*r, *x);
      const int64_t was = s.iconSize;
      s.iconSize = step == 100 ? 0 : step;
      // The stored forms are compared, after 100 has become 0, so picking 100 again when 0 is
      // stored reports no change.
      return s.iconSize != was;
    }
    case g::kPanelRight: s.iconLeft = false; return true;
    case g::kPanelLeft: s.iconLeft = true; return true;
    case g::kSlideSide: s.iconSlide = ""; return true;
    case g::kSlideUp: s.iconSlide = "up"; return true;
    case g::kSlideDown: s.iconSlide = "down"; return true;
    case g::kDebugLog: s.debugLog = !s.debugLog; return true;
    // The hide row, its shortcut box and the save-logs button are among those that end here with s
    // untouched.
    default: return false;
  }
}

// The numbers are logical pixels, with the rows running from x 14 to 386. Entries are assigned, so
// a repeated call gives the same places and other controls in m are kept. Captions are drawn from
// x 14 and are 100 wide at most, so a control with a caption must start beyond 114; those here
// start at 122.
void GeneralLayout(const widget::View&, widget::Controls& m) {
  m[g::kOnTop] = {14, 160, 178, 24};
  m[g::kMinimizeToTray] = {208, 160, 178, 24};
  m[g::kTranslucent] = {14, 188, 372, 24};
  m[g::kOpacity] = {14, 220, 260, 20};
  m[g::kSolidText] = {286, 218, 100, 24};
  m[g::kHideCapture] = {14, 244, 372, 24};
  m[g::kAutoSize] = {14, 272, 252, 24};
  m[g::kSizeDown] = {290, 272, 24, 24};
  m[g::kSizeUp] = {362, 272, 24, 24};
  // The track ends at 334 because IconSlider prints the percentage in the 52 pixels to its right,
  // up to 386.
  m[g::kIconSize] = {122, 302, 212, 24};
  m[g::kPanelRight] = {122, 330, 49, 24};
  m[g::kPanelLeft] = {174, 330, 49, 24};
  m[g::kSlideSide] = {233, 330, 49, 24};
  m[g::kSlideUp] = {285, 330, 49, 24};
  m[g::kSlideDown] = {337, 330, 49, 24};
  // kHideNoteLine lies between the hide row and the language row.
  m[g::kHideOthers] = {14, 358, 196, 24};
  m[g::kHideShortcut] = {218, 358, 130, 24};
  m[g::kHideClear] = {354, 358, 32, 24};
  m[widget::kLanguagePick] = {122, 400, 264, 24};
  m[widget::kControlExport] = {14, 428, 118, 24};
  m[widget::kControlImport] = {140, 428, 118, 24};
  m[widget::kControlDefaults] = {266, 428, 120, 24};
  m[g::kDebugLog] = {14, 456, 204, 24};
  m[g::kSaveLogs] = {226, 456, 160, 24};
}

// The language picker and the export, import and defaults buttons are not listed here, although
// GeneralLayout places them and DrawGeneral draws them: the list holds only the controls from the
// general namespace.
widget::Section GeneralSection() {
  widget::Section s;
  s.tab = kTabGeneral;
  s.name = "general";
  s.button = {g::kTabButton, 0, "General"};
  s.controls = {
      {g::kTabButton, "general tab", "General: the client's own settings."},
      {g::kOnTop, "on top", "Always on top: the widget stays above other windows, the game included."},
      {g::kMinimizeToTray, "minimize to tray",
       "Minimize to tray: minimizing hides the widget in the tray. Off: it goes to the taskbar."},
      {g::kTranslucent, "translucent", "Translucent: the widget lets the game show through. Off: it is solid."},
      {g::kOpacity, "opacity", "Opacity: how solid the widget is while it is translucent."},
      {g::kSolidText, "solid text", "Solid text: text stays fully solid while the widget is translucent."},
      {g::kHideCapture, "hide from captures",
       "Hide from captures: the client's windows stay out of screenshots and streams."},
      {g::kAutoSize, "automatic size", "Automatic size: the interface follows the system's display scaling."},
      {g::kSizeDown, "interface smaller", "Interface smaller."},
      {g::kSizeUp, "interface bigger", "Interface bigger."},
      {g::kIconSize, "icon size", "Icon size: how large the minimal icon is."},
      {g::kPanelRight, "buttons right", "Buttons right: the icon's buttons slide out to the right."},
      {g::kPanelLeft, "buttons left", "Buttons left: the icon's buttons slide out to the left."},
      {g::kSlideSide, "drawer sideways", "Sideways: the icon's drawer opens to the side."},
      {g::kSlideUp, "drawer up", "Up: the icon's drawer opens upwards."},
      {g::kSlideDown, "drawer down", "Down: the icon's drawer opens downwards."},
      {g::kHideOthers, "hide other windows",
       "Hide other windows: hides every Brannockdale window but this one: the Vistrel, the prices, the world map, "
       "the EXP Meter window, the clock, the Market, What's New, the Quests window and every floating button. Off "
       "brings them back."},
      {g::kHideShortcut, "hide shortcut",
       "The shortcut that hides and shows Brannockdale's other windows: click, then press 2 or 3 keys with Ctrl, "
       "Alt or Shift. It works while the game or the client is in front."},
      {g::kHideClear, "no hide shortcut", "No shortcut for hiding the other windows."},
      {g::kDebugLog, "debug log", "Debug log: writes more detail to the log, for bug reports."},
      {g::kSaveLogs, "save logs", "Save logs: packs the logs into one file to send with a bug report."},
  };
  return s;
}

}  // namespace bd::follow
