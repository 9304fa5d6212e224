/*
 * Lays out, draws and handles the controls of the Quests tab, with no state of its own: settings
 * and the rectangle map come in as arguments. A click goes through ClickTab, which changes the
 * settings itself or returns a TabAct for the caller to carry out, while the size slider goes
 * through SetSizeAt. TabEnabled is the one rule for what may be used, and drawing, clicks and the
 * slider all ask it. The three navigate numbers are read and written through NavRuleNow and
 * StepNavRule, which keep them in range and in order.
 */
#include "quests/tab.h"

#include <algorithm>

#include "gfx/palette.h"
#include "hotkeys/hotkey.h"
#include "i18n/i18n.h"
#include "quests/keys.h"
#include "ui/controls.h"
#include "winbuttons/winbuttons.h"

namespace bd::quests {
namespace {

using gfx::Font;
using widget::Control;
using widget::Rect;

// Gives null for a control the map lacks, so DrawTab can skip it; the pointer is into the map and
// lasts no longer than its entry.
const Rect* Find(const widget::Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

std::string Tr(std::string_view text) { return i18n::T(text); }

// A range test, so it leans on the order of the tab's control numbers: a new control must be
// numbered between these two or ClickTab will disown it.
bool Ours(Control c) { return c >= tab::kQuestsOn && c <= tab::kNavMoreUp; }

// Turns 0 into 1, so a caller for whom 0 means "not set" must test for that first, as NavRuleNow
// does.
int Bound(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 1, 6)); }

// The index is shared: NavKey(i), element i of NavNumbers and row i of kNavRows all mean the same
// number. Anything but 0 or 1 gives kNavMore.
const settingsfile::Key<int64_t>& NavKey(int which) {
  return which == 0 ? kNavMin : (which == 1 ? kNavMax : kNavMore);
}

// The navigate rows' "−" and "+" controls, by number.
struct NavRow {
  Control down, up;
  std::string_view label;
};
constexpr std::array<NavRow, 3> kNavRows{{
    {tab::kNavMinDown, tab::kNavMinUp, "is at least this many maps farther"},
    {tab::kNavMaxDown, tab::kNavMaxUp, "is at most this many maps farther"},
    {tab::kNavMoreDown, tab::kNavMoreUp, "has more spawn points, by more than"},
}};

}  // namespace

// A stored 0 stands for "not set" and takes the default; other values are bounded to 1..6.
NavNumbers NavRuleNow(const settingsfile::Settings& s) {
  const int64_t defaults[3] = {1, 5, 5};
  NavNumbers r{};
  for (int i = 0; i < 3; ++i) {
    const int64_t v = s.Get(NavKey(i));
    r[static_cast<size_t>(i)] = v == 0 ? static_cast<int>(defaults[i]) : Bound(v);
  }
  // The maximum may not lie below the minimum. With a stored minimum of 6 and the maximum unset, 5
  // is raised to 6.
  r[1] = std::max(r[1], r[0]);
  return r;
}

// Starts from the numbers in force, not the stored ones, so a step from an unset value counts from
// its default.
void StepNavRule(settingsfile::Settings& s, int which, int step) {
  NavNumbers r = NavRuleNow(s);
  const size_t i = static_cast<size_t>(std::clamp(which, 0, 2));
  r[i] = Bound(r[i] + step);
  // The number just stepped wins and the other gives way: at 5 and 5, raising the minimum gives 6
  // and 6, and at 3 and 3, lowering the maximum gives 2 and 2.
  if (i == 0) r[1] = std::max(r[1], r[0]);
  if (i == 1) r[0] = std::min(r[0], r[1]);
  // Stores all three, as a step can move two, and so fixes the defaults too: the first "+" on an
  // untouched minimum stores 2, 5, 5. Bound keeps 0 from being written here.
  for (int k = 0; k < 3; ++k) s.Set(NavKey(k), int64_t{r[static_cast<size_t>(k)]});
}

void TabLayout(widget::Controls& m) {
  m[tab::kQuestsOn] = {14, 160, 372, 24};
  m[tab::kQuestTip] = {38, 188, 348, 24};
  m[tab::kNavMinDown] = {296, 238, 28, 26};
  m[tab::kNavMinUp] = {358, 238, 28, 26};
  m[tab::kNavMaxDown] = {296, 268, 28, 26};
  m[tab::kNavMaxUp] = {358, 268, 28, 26};
  m[tab::kNavMoreDown] = {296, 298, 28, 26};
  m[tab::kNavMoreUp] = {358, 298, 28, 26};
  m[tab::kQuestsButton] = {14, 332, 372, 24};
  m[tab::kQuestsPin] = {38, 360, 150, 24};
  m[tab::kQuestsOpen] = {196, 358, 190, 28};
  m[tab::kQuestsSize] = {110, 388, 224, 24};
  m[tab::kQuestsKey] = {90, 418, 258, 28};
  m[tab::kQuestsKeyClear] = {354, 418, 32, 28};
}

// The bottom of kKeyLine is passed along because DrawTab writes that line as plain text, with no
// rectangle in the control map.
void SetTabLayout() {
  widget::SetSectionLayout(kTabQuests, [](const widget::View&, widget::Controls& m) { TabLayout(m); },
                           kKeyLine.y + kKeyLine.h);
}

// What isn't named here stays enabled, the main switch above all, since it must still be clickable
// to turn the quests back on. The pin and the navigate rows don't depend on it either.
bool TabEnabled(const settingsfile::Settings& s, Control c) {
  const bool on = !s.Get(kQuestsOff);
  switch (c) {
    case tab::kQuestTip:
    case tab::kQuestsButton:
    case tab::kQuestsKey:
    case tab::kQuestsOpen:
      return on;
    case tab::kQuestsKeyClear:
      return on && s.Get(kQuestsKey).vk != 0;
    case tab::kQuestsSize:
      return on && !s.Get(kQuestsButtonOff);
    default:
      break;
  }
  // These limits mirror Bound's 1..6: at 1 the "−" is disabled, at 6 the "+", so an enabled button
  // always has a step to make.
  for (size_t i = 0; i < kNavRows.size(); ++i) {
    const int v = NavRuleNow(s)[i];
    if (c == kNavRows[i].down) return v >= 2;
    if (c == kNavRows[i].up) return v <= 5;
  }
  return true;
}

// kNone means the control isn't this tab's, kNothing that it is but the click does nothing. Ours
// has to be asked first, because TabEnabled answers true for controls it doesn't know.
TabAct ClickTab(settingsfile::Settings& s, Control c) {
  if (!Ours(c)) return TabAct::kNone;
  if (!TabEnabled(s, c)) return TabAct::kNothing;
  switch (c) {
    // kSwitch is kept apart from kSettings because the feature then also closes the window, ends a
    // capture and registers the shortcut anew.
    case tab::kQuestsOn:
      s.Set(kQuestsOff, !s.Get(kQuestsOff));
      return TabAct::kSwitch;
    case tab::kQuestTip:
      s.Set(kQuestTipOff, !s.Get(kQuestTipOff));
      return TabAct::kSettings;
    case tab::kQuestsButton:
      s.Set(kQuestsButtonOff, !s.Get(kQuestsButtonOff));
      return TabAct::kButton;
    case tab::kQuestsPin:
      s.Set(kQuestsPin, !s.Get(kQuestsPin));
      return TabAct::kButton;
    case tab::kQuestsKey:
      return TabAct::kShortcut;
    case tab::kQuestsKeyClear:
      return TabAct::kClearKey;
    case tab::kQuestsOpen:
      return TabAct::kToggle;
    case tab::kQuestsSize:
      // The slider moves by its presses and drags, not by clicks.
      return TabAct::kNothing;
    default:
      break;
  }
  // The row's index picks the number: kNavMaxUp is in row 1, so it becomes StepNavRule(s, 1, 1).
  for (size_t i = 0; i < kNavRows.size(); ++i) {
    if (c == kNavRows[i].down || c == kNavRows[i].up) {
      StepNavRule(s, static_cast<int>(i), c == kNavRows[i].up ? 1 : -1);
      return TabAct::kSettings;
    }
  }
  return TabAct::kNothing;
}

// Returns true only when the stored size changed, so a drag within one step writes nothing. Step
// 100 is stored as 0.
bool SetSizeAt(settingsfile::Settings& s, Rect track, int x) {
  if (!TabEnabled(s, tab::kQuestsSize)) return false;
  const int step = ui::StepAt(track, x);
  const int64_t stored = step == 100 ? 0 : step;
  if (s.Get(kQuestsButtonSize) == stored) return false;
  s.Set(kQuestsButtonSize, stored);
  return true;
}

// The flag says that the line is a warning, such as a key held by another program, and DrawTab
// then colours it so.
std::pair<std::string, bool> KeyLine(settingsfile::Hotkey k, bool capturing, const std::string& note) {
  return hotkeys::KeyBoxLine(k, capturing, note, Tr("Works while the game or the client is in front."));
}

void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, const TabLook& look) {
  const gfx::Theme& t = dc.theme();
  const bool on = !s.Get(kQuestsOff);
  // A disabled control never lights up under the pointer.
  auto hot = [&](Control c) { return look.hover == c && TabEnabled(s, c); };
  if (const Rect* r = Find(m, tab::kQuestsOn)) ui::ToggleRow(dc, *r, Tr("Quest helper"), on, hot(tab::kQuestsOn));
  if (const Rect* r = Find(m, tab::kQuestTip)) {
    // Shown unticked while the quests are off, though the player's own choice stays stored and
    // returns with the switch.
    ui::Checkbox(dc, *r, Tr("Quest window button"), on && !s.Get(kQuestTipOff), !on, hot(tab::kQuestTip));
  }
  dc.Text(Tr("Navigate picks the nearest map, unless a farther one:"), {14, 218, 372, 20}, t[gfx::kDim], Font::kSmall);
  const NavNumbers rule = NavRuleNow(s);
  for (size_t i = 0; i < kNavRows.size(); ++i) {
    const Rect* down = Find(m, kNavRows[i].down);
    const Rect* up = Find(m, kNavRows[i].up);
    if (down == nullptr || up == nullptr) continue;
    dc.Text(Tr(kNavRows[i].label), {14, down->y, down->x - 22, down->h}, t[gfx::kText], Font::kBody);
    ui::Button(dc, *down, "\u2212", false, !TabEnabled(s, kNavRows[i].down), hot(kNavRows[i].down));
    // The number is centred in the gap between the buttons: from 296 + 28 = 324 to 358, 34 wide.
    dc.Text(std::to_string(rule[i]), {down->x + down->w, down->y, up->x - down->x - down->w, down->h},
            t[gfx::kText], Font::kBody, gfx::kAlignCenter);
    ui::Button(dc, *up, "+", false, !TabEnabled(s, kNavRows[i].up), hot(kNavRows[i].up));
  }
  if (const Rect* r = Find(m, tab::kQuestsButton)) {
    ui::ToggleRow(dc, *r, Tr("Button"), on && !s.Get(kQuestsButtonOff), hot(tab::kQuestsButton));
  }
  if (const Rect* r = Find(m, tab::kQuestsPin)) {
    ui::Checkbox(dc, *r, Tr("Pin"), s.Get(kQuestsPin), false, hot(tab::kQuestsPin));
  }
  if (const Rect* r = Find(m, tab::kQuestsOpen)) {
    const std::string label = look.open ? Tr("Close Quests") : Tr("Open Quests");
    if (!on) {
      ui::Button(dc, *r, label, false, true, false);
    } else {
      // Outlined in orange, as every tab's button that opens its window.
      const gfx::Colour orange = t[gfx::kOrange];
      dc.Fill(*r, hot(tab::kQuestsOpen) ? t[gfx::kHover] : t[gfx::kPanel], 8, orange);
      dc.Text(label, *r, orange, Font::kBody, gfx::kAlignCenter);
    }
  }
  if (const Rect* r = Find(m, tab::kQuestsSize)) {
    ui::StepSlider(dc, *r, Tr("Button size"), winbuttons::SizeStep(s.Get(kQuestsButtonSize)),
                   !TabEnabled(s, tab::kQuestsSize));
  }
  if (const Rect* r = Find(m, tab::kQuestsKey)) {
    dc.Text(Tr("Shortcut"), {14, r->y, r->x - 22, r->h}, on ? t[gfx::kText] : t[gfx::kDim],
            ui::LabelFace(dc, Tr("Shortcut"), r->x - 22));
    const settingsfile::Hotkey k = s.Get(kQuestsKey);
    // During a capture the box shows the prompt instead of the saved key, which is still what
    // KeyLine is given.
    const std::string shown = look.capturing ? Tr("Ctrl/Alt/Shift + a key\u2026") : hotkeys::String(k);
    ui::Button(dc, *r, shown, look.capturing, !on, hot(tab::kQuestsKey));
    const auto [line, note] = KeyLine(k, look.capturing, look.note);
    dc.Text(line, kKeyLine, note ? t[gfx::kWarn] : t[gfx::kDim], Font::kSmall);
  }
  if (const Rect* r = Find(m, tab::kQuestsKeyClear)) {
    ui::Button(dc, *r, "\u00d7", false, !TabEnabled(s, tab::kQuestsKeyClear), hot(tab::kQuestsKeyClear));
  }
}

// Holds only the fixed part; PlugTab adds the paint, click and enabled hooks before it registers
// the section.
widget::Section TabSection() {
  widget::Section s;
  s.tab = kTabQuests;
  s.name = "quests";
  s.button = {tab::kButton, 9, "Quests"};
  s.controls = {
      {tab::kButton, "cQuestsTab", "Quests: the Quests window, its button, its shortcut and the quest tip."},
      {tab::kQuestsOn, "cQuestsOn", "Quest helper: the Quests window, its button, its shortcut and the quest tip."},
      {tab::kQuestTip, "cQuestTip", "Quest window button: a small button beside the quest you select in the game's quest window."},
      {tab::kQuestsButton, "cQuestsButton", "Button: a small Quests button over the game that opens and closes the window."},
      {tab::kQuestsPin, "cQuestsPin", "Pin: the Quests button stays where it is and cannot be dragged."},
      {tab::kQuestsSize, "cQuestsSize", "Button size: the size of the Quests button."},
      {tab::kQuestsKey, "cQuestsKey", "Shortcut: click, then press the keys that open and close the Quests window."},
      {tab::kQuestsKeyClear, "cQuestsKeyClear", "No shortcut for the Quests window."},
      {tab::kQuestsOpen, "cQuestsOpen", "Open or close the Quests window."},
      {tab::kNavMinDown, "cNavMinDown", ""},
      {tab::kNavMinUp, "cNavMinUp", ""},
      {tab::kNavMaxDown, "cNavMaxDown", ""},
      {tab::kNavMaxUp, "cNavMaxUp", ""},
      {tab::kNavMoreDown, "cNavMoreDown", ""},
      {tab::kNavMoreUp, "cNavMoreUp", ""},
  };
  return s;
}

}  // namespace bd::quests
