/*
 * Lays out and draws the Shades settings page and turns clicks and slider positions into setting
 * values. One table of rectangles serves both the drawing and the click handling, so what is drawn
 * and what is hit stay together. Nothing here keeps state between calls: the drawing reads a
 * settings record, and the changes go into a record the caller passes in or through its update
 * function. Saving and redrawing are left to the caller.
 */
#include "shades/page.h"

#include <algorithm>

#include "applog/log.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "shades/darkness.h"
#include "shades/key.h"
#include "shades/keys.h"
#include "ui/controls.h"

namespace bd::shades {
using settingsfile::Settings;

// Built on the first call and kept, so the reference stays valid. The tab's own button has no
// entry, and DrawPage looks controls up with at(), which throws if a drawn control is missing
// here.
const std::map<int, gfx::Rect>& PageLayout() {
  static const std::map<int, gfx::Rect> layout{
      {kPageOn, {14, 160, 372, 24}},         {kPageHowDark, {110, 192, 224, 24}},
      {kPageButton, {14, 228, 372, 24}},     {kPagePin, {38, 258, 348, 24}},
      {kPageButtonSize, {110, 286, 224, 24}}, {kPageOnHover, {14, 316, 372, 24}},
      {kPageSlideSide, {154, 346, 73, 26}},  {kPageSlideUp, {231, 346, 73, 26}},
      {kPageSlideDown, {308, 346, 73, 26}},  {kPageRight, {154, 378, 73, 26}},
      {kPageLeft, {231, 378, 73, 26}},       {kPageShortcut, {90, 412, 258, 28}},
      {kPageClearKey, {354, 412, 32, 28}},
  };
  return layout;
}

// False leaves the settings untouched. The main switch, both sliders and the shortcut's controls
// end up there because Running::Click handles them before it calls this.
bool ApplyPageClick(int control, Settings& s) {
  switch (control) {
    case kPageButton:
      // The setting stores "off", so the page shows the opposite of the stored value; the drawer's
      // hover switch works the same way.
      s.Set(kShadesButtonOff, !s.Get(kShadesButtonOff));
      return true;
    case kPagePin:
      s.Set(kShadesPin, !s.Get(kShadesPin));
      return true;
    case kPageOnHover:
      s.Set(kShadesDrawerOff, !s.Get(kShadesDrawerOff));
      return true;
    case kPageSlideSide:
      s.Set(kShadesSlide, "");
      return true;
    case kPageSlideUp:
      s.Set(kShadesSlide, "up");
      return true;
    case kPageSlideDown:
      s.Set(kShadesSlide, "down");
      return true;
    case kPageRight:
      s.Set(kShadesLeft, false);
      return true;
    case kPageLeft:
      s.Set(kShadesLeft, true);
      return true;
    default: return false;
  }
}

int DarknessOnSlider(gfx::Rect track, int x) {
  // A track narrower than 2 counts as 1 wide, which avoids dividing by zero. With a track at 110
  // that is 224 wide, x = 166 gives 56 / 224 = 0.25.
  double w = track.w < 2 ? 1 : track.w;
  return DarknessAt((x - track.x) / w);
}

int64_t SizeOnSlider(gfx::Rect track, int x) {
  double w = track.w < 2 ? 1 : track.w;
  // A pointer dragged past either end is held to 0..1, which keeps the index below within 0..6.
  double f = std::clamp((x - track.x) / w, 0.0, 1.0);
  // Adding 0.5 before the cut rounds to the nearest of the seven steps: 0.25 * 6 + 0.5 = 2.0 picks
  // index 2.
  int step = settingsfile::kSizeSteps[static_cast<int>(f * 6 + 0.5)];
  return step == 100 ? 0 : step;
}

int SizeThousandths(int64_t sizeSetting) {
  // Also the answer for 0, which stands for 100 %, and for a stored size that is not one of the
  // steps.
  int index = 2;  // 100 %
  for (int i = 0; i < 7; ++i) {
    if (settingsfile::kSizeSteps[i] == sizeSetting) index = i;
  }
  // Integer division: index 2 gives 2000 / 6 = 333, index 6 gives 1000.
  return index * 1000 / 6;
}

// The order of the checks is the priority: a problem note hides the capture prompt, which in turn
// hides the text about the present key.
Note ShortcutNote(const settingsfile::Hotkey& key, bool capturing, const std::string& note) {
  if (!note.empty()) return {note, true};
  if (capturing) return {"Hold Ctrl, Alt or Shift and press a key. Esc cancels.", false};
  if (key.vk == 0) return {"Click the box, then press the keys. Esc cancels.", false};
  // Shift does not count here: a key with Shift alone, or with no modifier, gets the text that
  // limits it to the game in front.
  if ((key.mods & (settingsfile::kModCtrl | settingsfile::kModAlt | settingsfile::kModWin)) == 0) {
    return {i18n::F("{key} works only while the game is in front.", {"key", KeyName(key)}), false};
  }
  return {"Puts Shades on and off, also while you play.", false};
}

bool Toggle(const std::function<void(const std::function<void(Settings&)>&)>& update,
            const std::function<void(const std::string&)>& onUse) {
  applog::Debugf("widget: window: Shades on or off");
  bool on = false;
  // The change writes to a local by reference, so update must run it before returning and must not
  // keep it for later.
  update([&](Settings& s) {
    s.Set(kShadesOn, !s.Get(kShadesOn));
    on = s.Get(kShadesOn);
  });
  if (on && onUse) onUse("client:shades");
  return on;
}

namespace {
void Slider(const gfx::Dc& dc, gfx::Rect r, const std::string& label, double value, const std::string& text,
            bool enabled) {
  const gfx::Theme& t = dc.theme();
  gfx::Colour ink = enabled ? t[gfx::kText] : t[gfx::kDim];
  int cy = r.y + r.h / 2;
  // The caption has the room up to the track, in a smaller face where a
  // language needs it ("Tamaño del botón").
  const int room = std::max(88, r.x - 22);
  // For a track at x = 110 the room is 88, so the caption ends at 14 + 88 = 102, 8 short of the
  // track.
  dc.Text(label, {14, r.y, room, r.h}, ink, ui::LabelFace(dc, label, room));
  dc.Fill({r.x, cy - 2, r.w, 4}, t[gfx::kLine], 4, t[gfx::kLine]);
  int filled = static_cast<int>(value * r.w);
  gfx::Colour fill = enabled ? t[gfx::kAccent] : t[gfx::kHover];
  if (filled > 0) dc.Fill({r.x, cy - 2, filled, 4}, fill, 4, fill);
  // The knob is centred on the end of the filled part, so at 0 and 1 it reaches 7 pixels past the
  // track.
  dc.Circle(r.x + filled, cy, 7, ink);
  dc.Text(text, {r.x + r.w, r.y, 52, r.h}, ink, gfx::Font::kSmall, gfx::kAlignRight);
}
}  // namespace

void DrawPage(const gfx::Dc& dc, const Settings& s, bool capturing, const std::string& note, int hot,
              const std::function<std::string(std::string_view)>& tr, bool veilShows) {
  // Without a translator the texts are shown as written.
  auto t = [&](std::string_view text) { return tr ? tr(text) : std::string(text); };
  const gfx::Theme& theme = dc.theme();
  const auto& at = PageLayout();
  ui::ToggleRow(dc, at.at(kPageOn), t("Shades"), s.Get(kShadesOn), hot == kPageOn);
  int darkness = Darkness(s.Get(kShadesOpacity));
  Slider(dc, at.at(kPageHowDark), t("How dark"), Fraction(s.Get(kShadesOpacity)), std::to_string(darkness) + "%", true);
  // With the button off, its size slider is dimmed, and Running::Click ignores clicks on that
  // slider too.
  bool button = !s.Get(kShadesButtonOff);
  ui::ToggleRow(dc, at.at(kPageButton), t("Button"), button, hot == kPageButton);
  ui::Checkbox(dc, at.at(kPagePin), t("Pin"), s.Get(kShadesPin), false, hot == kPagePin);
  // Falls back to 100 just as SizeThousandths falls back to index 2, so the figure and the knob
  // agree for 0 or for an odd size such as 110.
  int step = 100;
  for (int v : settingsfile::kSizeSteps) {
    if (v == s.Get(kShadesSize)) step = v;
  }
  Slider(dc, at.at(kPageButtonSize), t("Button size"), SizeThousandths(s.Get(kShadesSize)) / 1000.0,
         std::to_string(step) + "%", button);
  ui::Checkbox(dc, at.at(kPageOnHover), t("Slider on hover"), !s.Get(kShadesDrawerOff), !button, hot == kPageOnHover);
  dc.Text(t("Slides"), {14, 346, 132, 26}, theme[gfx::kText], gfx::Font::kBody);
  ui::Segment(dc, at.at(kPageSlideSide), t("Side"), s.Get(kShadesSlide).empty(), hot == kPageSlideSide);
  ui::Segment(dc, at.at(kPageSlideUp), t("Up"), s.Get(kShadesSlide) == "up", hot == kPageSlideUp);
  ui::Segment(dc, at.at(kPageSlideDown), t("Down"), s.Get(kShadesSlide) == "down", hot == kPageSlideDown);
  dc.Text(t("Side"), {14, 378, 132, 26}, theme[gfx::kText], gfx::Font::kBody);
  ui::Segment(dc, at.at(kPageRight), t("Right"), !s.Get(kShadesLeft), hot == kPageRight);
  ui::Segment(dc, at.at(kPageLeft), t("Left"), s.Get(kShadesLeft), hot == kPageLeft);
  gfx::Rect box = at.at(kPageShortcut);
  dc.Text(t("Shortcut"), {14, box.y, box.x - 22, box.h}, theme[gfx::kText], ui::LabelFace(dc, t("Shortcut"), box.x - 22));
  std::string shown =
      capturing ? t("Ctrl/Alt/Shift + a key…") : (s.Get(kShadesKey).vk ? KeyName(s.Get(kShadesKey)) : "");
  ui::Button(dc, box, shown, capturing, false, hot == kPageShortcut);
  ui::Button(dc, at.at(kPageClearKey), "×", false, s.Get(kShadesKey).vk == 0, hot == kPageClearKey);
  Note n = ShortcutNote(s.Get(kShadesKey), capturing, note);
  // A warning is drawn as it came; the other notes go through the translator here.
  std::string noteText = n.warning ? n.text : t(n.text);
  dc.Text(noteText, kNoteLine, n.warning ? theme[gfx::kWarn] : theme[gfx::kDim], gfx::Font::kSmall);
  if (!veilShows) dc.Text(t(kNeedsCompositor), kCompositorLine, theme[gfx::kWarn], gfx::Font::kSmall);
}

// PlugPage adds the paint and click functions before it registers the section. A new control needs
// an entry here for its hover text as well as a rectangle in PageLayout.
widget::Section PageSection() {
  widget::Section s;
  s.tab = kTabShades;
  s.name = "shades";
  s.button = {kPageTab, 4, "Shades"};
  s.controls = {
      {kPageTab, "shades tab", "Shades: darken the game around you."},
      {kPageOn, "shades", "Shades: darken the game. Off: the game as it is."},
      {kPageHowDark, "darkness", "Darkness: how dark the shades are."},
      {kPageButton, "shades button", "Shades button: a floating button that switches the shades. Off: no button."},
      {kPagePin, "shades pin", "Pin: the Shades button stays where it is and cannot be dragged."},
      {kPageButtonSize, "button size", "Button size: how large the Shades button is."},
      {kPageShortcut, "shortcut", "Shortcut: the keys that switch the shades. Click, then press the keys you want."},
      {kPageClearKey, "no shortcut", "No shortcut: removes the shades' shortcut."},
      {kPageOnHover, "slider on hover",
       "Slider on hover: the darkness slider opens when your mouse rests on the button."},
      {kPageSlideSide, "drawer beside", "Drawer: opens beside the button."},
      {kPageSlideUp, "drawer up", "Drawer: opens upwards."},
      {kPageSlideDown, "drawer down", "Drawer: opens downwards."},
      {kPageRight, "drawer right", "Drawer: opens to the right."},
      {kPageLeft, "drawer left", "Drawer: opens to the left."},
  };
  return s;
}

}  // namespace bd::shades
