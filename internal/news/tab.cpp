/*
 * Lays out and draws a widget tab and applies its clicks, with the lasting state held in the
 * settings. TabLayout fills the map of rectangles, DrawTab paints those it finds there, and
 * ClickTab flips the two switches itself but hands the shortcut, its clearing and the window's
 * opening back to the caller as a TabAct. TabEnabled is the shared rule behind the hover marks,
 * the clear button and SetSizeAt. TabSection lists the controls with their texts.
 */
#include "news/tab.h"

#include "gfx/palette.h"
#include "hotkeys/hotkey.h"
#include "i18n/i18n.h"
#include "news/keys.h"
#include "ui/controls.h"
#include "winbuttons/winbuttons.h"

namespace bd::news {
namespace {

using gfx::Font;
using widget::Control;
using widget::Rect;

// The pointer leads into the map and holds as long as the entry stays; null means the control was
// not laid out, and DrawTab then leaves it out.
const Rect* Find(const widget::Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

std::string Tr(std::string_view text) { return i18n::T(text); }

// A range test, so the controls' numbers have to stay consecutive from kNewsButton (431) to
// kNewsOpen (436); the tab's own button, 430, falls outside.
bool Ours(Control c) { return c >= tab::kNewsButton && c <= tab::kNewsOpen; }

}  // namespace

void TabLayout(widget::Controls& m) {
  m[tab::kNewsButton] = {14, 160, 372, 24};
  m[tab::kNewsPin] = {38, 190, 348, 24};
  m[tab::kNewsSize] = {110, 218, 224, 24};
  m[tab::kNewsKey] = {90, 250, 258, 28};
  m[tab::kNewsKeyClear] = {354, 250, 32, 28};
  m[tab::kNewsOpen] = {14, 310, 190, 28};
}

bool TabEnabled(const settingsfile::Settings& s, Control c) {
  if (c == tab::kNewsKeyClear) return s.Get(kNewsKey).vk != 0;
  if (c == tab::kNewsSize) return !s.Get(kNewsButtonOff);
  return true;
}

TabAct ClickTab(settingsfile::Settings& s, Control c) {
  // kNone says the control is not one of this tab's, kNothing below that it is ours but a click on
  // it changes nothing.
  if (!Ours(c)) return TabAct::kNone;
  switch (c) {
    case tab::kNewsButton:
      s.Set(kNewsButtonOff, !s.Get(kNewsButtonOff));
      return TabAct::kButton;
    case tab::kNewsPin:
      s.Set(kNewsPin, !s.Get(kNewsPin));
      return TabAct::kButton;
    case tab::kNewsKey:
      return TabAct::kShortcut;
    case tab::kNewsKeyClear:
      // With no shortcut set the clear still writes the file (none stays none).
      return TabAct::kClearKey;
    case tab::kNewsOpen:
      return TabAct::kToggle;
    default:
      // The slider moves by its presses and drags, not by clicks.
      return TabAct::kNothing;
  }
}

bool SetSizeAt(settingsfile::Settings& s, Rect track, int x) {
  if (!TabEnabled(s, tab::kNewsSize)) return false;
  const int step = ui::StepAt(track, x);
  // The step 100 is stored as 0, so a drag to 100 with 0 saved changes nothing and returns false,
  // while 125 is stored as it is.
  const int64_t stored = step == 100 ? 0 : step;
  if (s.Get(kNewsSize) == stored) return false;
  s.Set(kNewsSize, stored);
  return true;
}

std::pair<std::string, bool> KeyLine(settingsfile::Hotkey k, bool capturing, const std::string& note) {
  return hotkeys::KeyBoxLine(k, capturing, note, Tr("Works while the game or the client is in front."));
}

void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, const TabLook& look) {
  const gfx::Theme& t = dc.theme();
  const bool on = !s.Get(kNewsButtonOff);
  // A disabled control gets no hover mark, so the clear button stays plain while no shortcut is
  // set.
  auto hot = [&](Control c) { return look.hover == c && TabEnabled(s, c); };
  if (const Rect* r = Find(m, tab::kNewsButton)) ui::ToggleRow(dc, *r, Tr("Button"), on, hot(tab::kNewsButton));
  if (const Rect* r = Find(m, tab::kNewsPin)) {
    ui::Checkbox(dc, *r, Tr("Pin"), s.Get(kNewsPin), false, hot(tab::kNewsPin));
  }
  if (const Rect* r = Find(m, tab::kNewsSize)) {
    ui::StepSlider(dc, *r, Tr("Button size"), winbuttons::SizeStep(s.Get(kNewsSize)), !on);
  }
  if (const Rect* r = Find(m, tab::kNewsKey)) {
    // The label runs from 14 to 8 short of the box: with the box at x 90 it is 68 wide and ends at
    // 82. LabelFace is given the same width.
    dc.Text(Tr("Shortcut"), {14, r->y, r->x - 22, r->h}, t[gfx::kText], ui::LabelFace(dc, Tr("Shortcut"), r->x - 22));
    const settingsfile::Hotkey k = s.Get(kNewsKey);
    const std::string shown = look.capturing ? Tr("Ctrl/Alt/Shift + a key\u2026") : hotkeys::String(k);
    ui::Button(dc, *r, shown, look.capturing, false, hot(tab::kNewsKey));
    const auto [line, warn] = KeyLine(k, look.capturing, look.note);
    // Fixed at y 282 to 302, between the key box ending at 278 and the open button at 310; a
    // change to those in TabLayout has to be carried over here.
    dc.Text(line, {14, 282, 372, 20}, warn ? t[gfx::kWarn] : t[gfx::kDim], Font::kSmall, gfx::kAlignLeft | gfx::kAlignCut);
  }
  if (const Rect* r = Find(m, tab::kNewsKeyClear)) {
    ui::Button(dc, *r, "\u00d7", false, !TabEnabled(s, tab::kNewsKeyClear), hot(tab::kNewsKeyClear));
  }
  if (const Rect* r = Find(m, tab::kNewsOpen)) {
    const std::string label = look.open ? Tr("Close What's New") : Tr("Open What's New");
    // Outlined in orange, as every tab's button that opens its window.
    const gfx::Colour orange = t[gfx::kOrange];
    dc.Fill(*r, hot(tab::kNewsOpen) ? t[gfx::kHover] : t[gfx::kPanel], 8, orange);
    dc.Text(label, *r, orange, Font::kBody, gfx::kAlignCenter);
  }
}

widget::Section TabSection() {
  widget::Section s;
  s.tab = kTabNews;
  s.name = "news";
  s.button = {tab::kButton, 12, "News", kTabNews};
  s.controls = {
      {tab::kButton, "cNewsTab",
       "News: What's New's button and shortcut. What's New shows each Brannockdale update and Nexon's news."},
      {tab::kNewsButton, "cNewsButton",
       "Button: the floating News button, the newspaper that opens What's New. It hides while What's New is open."},
      {tab::kNewsPin, "cNewsPin", "Pin: keeps the News button where it stands; a drag no longer moves it."},
      {tab::kNewsSize, "cNewsSize",
       "The News button's size, from half to twice its own in steps of 25 %. Drag or click the slider."},
      {tab::kNewsKey, "cNewsKey",
       "What's New's shortcut: click, then press 2 or 3 keys with Ctrl, Alt or Shift. It works while the game or the "
       "client is in front."},
      {tab::kNewsKeyClear, "cNewsKeyClear", "No shortcut for What's New."},
      {tab::kNewsOpen, "cNewsOpen", "Open or close What's New: Brannockdale's updates and Nexon's news."},
  };
  return s;
}

}  // namespace bd::news
