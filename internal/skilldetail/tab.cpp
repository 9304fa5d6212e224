/*
 * Lays out and draws the page for the skill details, applies clicks to the settings and runs the
 * choosing of the shortcut. ClickTab changes the settings in place and returns a TabAct that tells
 * the caller what is left to do. Clicks and drawing both ask TabEnabled, so a control drawn as
 * disabled takes no click. KeyCapture holds only the running capture and its note; an accepted key
 * leaves through the store hook.
 */
#include "skilldetail/tab.h"

#include "gfx/palette.h"
#include "hotkeys/hotkey.h"
#include "hotkeys/settle.h"
#include "i18n/i18n.h"
#include "skilldetail/keys.h"
#include "skilldetail/shortcut.h"
#include "ui/controls.h"

namespace bd::skilldetail {
namespace {

using gfx::Font;
using widget::Control;
using widget::Rect;

// Null when the control is not laid out, and DrawTab then skips it. The pointer leads into the
// map, so it lasts only as long as that entry.
const Rect* Find(const widget::Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

std::string Tr(std::string_view text) { return i18n::T(text); }

// The tab's button and the notes area are left out, so ClickTab answers kNone for them.
bool Ours(Control c) {
  return c == tab::kSkillsOn || c == tab::kHold || c == tab::kKey || c == tab::kKeyClear || c == tab::kSmaller ||
         c == tab::kBigger;
}

}  // namespace

void TabLayout(const widget::View&, widget::Controls& m) {
  // Rows end at x = 386: 14 + 372 here, 358 + 28 for the bigger button, 354 + 32 for the clear
  // button.
  m[tab::kSkillsOn] = {14, 160, 372, 24};
  m[tab::kHold] = {38, 190, 348, 24};
  m[tab::kSmaller] = {274, 224, 28, 26};
  m[tab::kBigger] = {358, 224, 28, 26};
  m[tab::kKey] = {90, 258, 258, 28};
  m[tab::kKeyClear] = {354, 258, 32, 28};
  // Reaches down to 290 + 72 = 362, where the last line drawn by DrawTab ends (342 + 20).
  m[tab::kNotes] = {14, 290, 372, 72};
}

bool TabEnabled(const settingsfile::Settings& s, Control c) {
  const bool on = s.Get(kSkillsOn);
  switch (c) {
    case tab::kHold:
    case tab::kKey:
      return on;
    case tab::kSmaller:
      // Strict comparisons with the end steps: at the smallest size only bigger is enabled, at the
      // largest only smaller.
      return on && s.WindowSize(kWindowKind) > settingsfile::kSizeSteps[0];
    case tab::kBigger:
      return on && s.WindowSize(kWindowKind) < settingsfile::kSizeSteps[6];
    case tab::kKeyClear:
      // Does not depend on the details being on: a shortcut can be cleared while they are off,
      // provided there is one.
      return s.Get(kSkillKey).vk != 0;
    default:
      // The on/off switch comes here and must stay enabled, or details once off could not be
      // turned on again.
      return true;
  }
}

TabAct ClickTab(settingsfile::Settings& s, Control c) {
  // Must come before TabEnabled, which answers true for controls it does not know.
  if (!Ours(c)) return TabAct::kNone;
  if (!TabEnabled(s, c)) return TabAct::kNothing;
  switch (c) {
    case tab::kSkillsOn:
      s.Set(kSkillsOn, !s.Get(kSkillsOn));
      return TabAct::kSettings;
    case tab::kHold:
      s.Set(kSkillsHold, !s.Get(kSkillsHold));
      return TabAct::kSettings;
    case tab::kKey:
      return TabAct::kShortcut;
    case tab::kKeyClear:
      s.Set(kSkillKey, settingsfile::Hotkey{});
      return TabAct::kClearKey;
    default:
      // Only the two size buttons are left here, since Ours has turned away everything else.
      s.StepWindowSize(kWindowKind, c == tab::kSmaller ? -1 : 1);
      return TabAct::kResized;
  }
}

void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, const TabLook& look) {
  const gfx::Theme& t = dc.theme();
  const bool on = s.Get(kSkillsOn);
  // A disabled control shows no hover, even with the pointer on it.
  auto hot = [&](Control c) { return look.hover == c && TabEnabled(s, c); };
  auto off = [&](Control c) { return !TabEnabled(s, c); };
  if (const Rect* r = Find(m, tab::kSkillsOn)) ui::ToggleRow(dc, *r, Tr("Skill details"), on, hot(tab::kSkillsOn));
  if (const Rect* r = Find(m, tab::kHold)) {
    ui::Checkbox(dc, *r, Tr("Hold to show"), s.Get(kSkillsHold), off(tab::kHold), hot(tab::kHold));
  }
  const Rect* smaller = Find(m, tab::kSmaller);
  const Rect* bigger = Find(m, tab::kBigger);
  if (smaller && bigger) {
    ui::SizeStepper(dc, *smaller, *bigger, kWindowKind, Tr("Window size"), !on, s, hot(tab::kSmaller),
                    hot(tab::kBigger));
  }
  const settingsfile::Hotkey k = s.Get(kSkillKey);
  if (const Rect* r = Find(m, tab::kKey)) {
    // The label gets the room left of the box less a gap: with the box at 90 it is 68 wide and
    // ends at 82, 8 short of it.
    dc.Text(Tr("Shortcut"), {14, r->y, r->x - 22, r->h}, t[gfx::kText], ui::LabelFace(dc, Tr("Shortcut"), r->x - 22));
    const std::string shown = look.capturing ? Tr("Ctrl/Alt/Shift + a key\u2026") : hotkeys::String(k);
    ui::Button(dc, *r, shown, look.capturing, off(tab::kKey), hot(tab::kKey));
  }
  if (const Rect* r = Find(m, tab::kKeyClear)) {
    ui::Button(dc, *r, "\u00d7", false, off(tab::kKeyClear), hot(tab::kKeyClear));
  }
  std::string line;
  gfx::Colour colour = t[gfx::kDim];
  // The reason for a refusal comes before the capture prompt, because a refused key leaves the
  // capture running and both hold at once.
  if (!look.note.empty()) {
    line = look.note;
    colour = t[gfx::kWarn];
  } else if (look.capturing) {
    line = Tr("Hold Ctrl, Alt or Shift and press a key. Esc cancels.");
  } else if (k.vk != 0) {
    line = Tr("Hold it over a skill to see its details.");
  } else {
    line = Tr("Click the box, then press the keys. Esc cancels.");
  }
  dc.Text(line, {14, 290, 372, 20}, colour, Font::kSmall, gfx::kAlignLeft | gfx::kAlignCut);
  dc.Text(Tr("Hover a skill in the game's skill window: its levels"), {14, 322, 372, 20}, t[gfx::kDim], Font::kSmall);
  dc.Text(Tr("show beside the game's tooltip. Data from Velmadex."), {14, 342, 372, 20}, t[gfx::kDim], Font::kSmall);
}

widget::Section TabSection() {
  widget::Section s;
  s.tab = kTabSkills;
  s.name = "skill details";
  s.button = {tab::kButton, 3, "Skills"};
  s.controls = {
      {tab::kButton, "cSkillsTab", "Skills: a skill's details beside the game's skill tooltip: its levels, costs and effects."},
      {tab::kSkillsOn, "cSkillsOn",
       "Skill details: a skill's details beside the game's skill tooltip when the mouse is over a skill in the skill "
       "window: every level's MP and HP cost and effect, your level lit, what it needs. Data from Velmadex."},
      {tab::kHold, "cSkillsHold",
       "Hold to show: shows the details only while you hold the shortcut with the mouse over a skill."},
      {tab::kKey, "cSkillKey",
       "The keys to hold over a skill to see its details. Click, then press the keys you want.\n"
       "Hold Ctrl, Alt or Shift (one or two of them) and press one key: 2 or 3 keys in all. The game hides a single "
       "key from other programs, so it would never reach Brannockdale."},
      {tab::kKeyClear, "cSkillKeyClear", "No shortcut for the skill details."},
      {tab::kSmaller, "cSkillsSmaller", "The skill details smaller: a step of 25 % of the UI size, down to half."},
      {tab::kBigger, "cSkillsBigger", "The skill details bigger: a step of 25 % of the UI size, up to twice."},
      {tab::kNotes, "cSkillsNotes", ""},
  };
  return s;
}

const hotkeys::Owned& KeyCapture::kOwnerOf() { return kShortcut.Of(); }

KeyCapture::KeyCapture(Acts acts)
    : a_(std::move(acts)), captures_([this](const hotkeys::Owned&) {
        // Another capture's start or the focus lost: the old key stays.
        if (a_.redraw) a_.redraw();
      }) {}

void KeyCapture::Start() {
  captures_.Start(kOwnerOf());
  // Drops the reason left by an earlier capture, which would otherwise hide the prompt.
  note_.clear();
  if (a_.takeKeyboard) a_.takeKeyboard();
  if (a_.redraw) a_.redraw();
}

void KeyCapture::End() {
  // Without a running capture the keyboard was not taken, so giveBack must not be called.
  if (!Capturing()) return;
  captures_.Finish(kOwnerOf());
  if (a_.redraw) a_.redraw();
  if (a_.giveBack) a_.giveBack();
}

void KeyCapture::Switch() {
  if (Capturing()) {
    End();
  } else {
    Start();
  }
}

void KeyCapture::Clear() {
  captures_.Finish(kOwnerOf());
  note_.clear();
  if (a_.redraw) a_.redraw();
}

void KeyCapture::Key(uint32_t vk, uint32_t mods) {
  if (!Capturing()) return;
  // With no keys hook the press is judged against an empty set of other owners' keys.
  const hotkeys::Captured c = hotkeys::Judge({mods, vk}, kOwnerOf(), a_.keys ? a_.keys() : hotkeys::OwnerKeys{});
  // The first callback ends the capture and stores nothing, so the old key stays; the second keeps
  // the reason and lets the capture run on for another try.
  const bool accepted = hotkeys::Settle(
      c, [&] { End(); },
      [&](const std::string& note) {
        note_ = note;
        if (a_.redraw) a_.redraw();
      });
  if (!accepted) return;
  // The capture is finished and the key stored before the redraw, so the tab can show the new key
  // instead of the prompt.
  captures_.Finish(kOwnerOf());
  note_.clear();
  if (a_.store) a_.store({mods, vk});
  if (a_.redraw) a_.redraw();
  if (a_.giveBack) a_.giveBack();
}

}  // namespace bd::skilldetail
