// The Quests tab of the control widget: the quest helper's switch, the
// quest tip's box, the floating button's switch, pin and size, the
// shortcut's box and its clearing, the button that opens the window, and
// the rule by which Navigate picks a farther map. Layout, drawing and what
// a click does are plain functions of the settings; plug.cpp hangs them on
// the widget.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::quests {

inline constexpr int kTabQuests = 13;

namespace tab {
inline constexpr widget::Control kButton = 236;  // the tab's button
inline constexpr widget::Control kQuestsOn = 237;
inline constexpr widget::Control kQuestTip = 238;
inline constexpr widget::Control kQuestsButton = 239;
inline constexpr widget::Control kQuestsPin = 240;
inline constexpr widget::Control kQuestsSize = 241;
inline constexpr widget::Control kQuestsKey = 242;
inline constexpr widget::Control kQuestsKeyClear = 243;
inline constexpr widget::Control kQuestsOpen = 244;
inline constexpr widget::Control kNavMinDown = 245;
inline constexpr widget::Control kNavMinUp = 246;
inline constexpr widget::Control kNavMaxDown = 247;
inline constexpr widget::Control kNavMaxUp = 248;
inline constexpr widget::Control kNavMoreDown = 249;
inline constexpr widget::Control kNavMoreUp = 250;
}  // namespace tab

// NavNumbers are the navigate rule in force: at least, at most, more spawns.
using NavNumbers = std::array<int, 3>;
// NavRuleNow reads the rule: 0 gives the defaults 1, 5 and 5, any other
// number is held to 1..6, and at most is raised to at least.
NavNumbers NavRuleNow(const settingsfile::Settings& s);
// StepNavRule steps number which (0 at least, 1 at most, 2 more spawns) by
// step within 1..6, at least and at most keeping their order, and writes
// all three.
void StepNavRule(settingsfile::Settings& s, int which, int step);

// TabLayout places the tab's controls.
void TabLayout(widget::Controls& m);
// kKeyLine is the line under the shortcut's box (what the key does, or why
// it was refused); the page reaches past it so the footer never runs onto it.
inline constexpr widget::Rect kKeyLine = {14, 450, 372, 20};
// SetTabLayout hands the widget the tab's layout and how far its page reaches.
void SetTabLayout();
// TabSection is the tab's section without its functions.
widget::Section TabSection();
// TabEnabled tells whether control c takes clicks with the settings s.
bool TabEnabled(const settingsfile::Settings& s, widget::Control c);

// What a click on the tab asks beyond the settings.
enum class TabAct {
  kNone,      // not the tab's control
  kNothing,   // the tab's, but nothing to do (disabled)
  kSettings,  // the settings changed: save and redraw
  kSwitch,    // the quests were switched on or off
  kButton,    // the floating button follows
  kShortcut,  // start or end choosing the shortcut
  kClearKey,  // clear the shortcut
  kToggle,    // open or close the window
};
// ClickTab applies a click on control c to s.
TabAct ClickTab(settingsfile::Settings& s, widget::Control c);
// SetSizeAt moves the button's size step to the slider's x; false when it
// did not change.
bool SetSizeAt(settingsfile::Settings& s, widget::Rect track, int x);

// TabLook is what the tab shows besides the settings.
struct TabLook {
  bool capturing = false;
  std::string note{};
  bool open = false;  // the Quests window is open
  widget::Control hover = 0;
};
// KeyLine is the line under the shortcut's box: the note when there is one
// (true: drawn as a warning), else how to choose a key or when it works.
std::pair<std::string, bool> KeyLine(settingsfile::Hotkey k, bool capturing, const std::string& note);
void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, const TabLook& look);

}  // namespace bd::quests
