// The monsters tab of the control widget: the window on or off, its look,
// how its cards flow, their order, and the stay time of the hold shortcut.
// Drawing and the settings a click changes are plain functions of the
// settings, so they are tested without a window; plug.cpp hangs them on
// the widget. The shortcut's own controls (the key button, its clearing and
// Hold to show) and the floating button's controls are drawn here but
// belong to their owners' click handlers.
#pragma once

#include <string>
#include <vector>

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::vistrel {

// The monsters tab's number, which the "tab" setting stores, and its
// controls.
inline constexpr int kTabVistrel = 4;
namespace tab {
inline constexpr widget::Control kButton = 33;  // the tab's button
inline constexpr widget::Control kSwitch = 34;
inline constexpr widget::Control kSideBySide = 35;
inline constexpr widget::Control kShortcut = 36;
inline constexpr widget::Control kShortcutClear = 37;
inline constexpr widget::Control kHoldToShow = 38;
inline constexpr widget::Control kBare = 39;
inline constexpr widget::Control kDirFirst = 40;  // 40..43: the four directions
inline constexpr widget::Control kFewerPerLine = 44;
inline constexpr widget::Control kMorePerLine = 45;
inline constexpr widget::Control kOrderBack = 46;
inline constexpr widget::Control kOrderNext = 47;
inline constexpr widget::Control kOrderTurn = 48;
inline constexpr widget::Control kStayShorter = 88;
inline constexpr widget::Control kStayLonger = 89;
inline constexpr widget::Control kPerLine = 90;
inline constexpr widget::Control kItemsBelow = 91;
inline constexpr widget::Control kSmaller = 119;
inline constexpr widget::Control kBigger = 120;
inline constexpr widget::Control kFloatButton = 188;
inline constexpr widget::Control kButtonLeft = 202;
inline constexpr widget::Control kButtonRight = 203;
inline constexpr widget::Control kButtonPin = 204;
inline constexpr widget::Control kButtonSize = 206;
}  // namespace tab

// TabLayout places the tab's controls.
void TabLayout(const widget::View& v, widget::Controls& m);

// TabSection is the monsters tab's section without its functions: its tab
// button and the controls it owns with their hover texts.
widget::Section TabSection();

// TabEnabled tells whether control c of the tab takes clicks (and is drawn
// as such) under s; controls without a rule always do.
bool TabEnabled(const settingsfile::Settings& s, widget::Control c);

// TabEffect is what a click did beyond changing the settings.
struct TabEffect {
  bool taken = false;         // the control is the tab's own
  bool switched = false;      // the window was switched on or off
  bool listToStart = false;   // the window's list scroll goes back to 0
  bool forgetOpened = false;  // the drawer closes and opened cards close
};

// ClickTab changes s for a click on c and tells what else follows. A
// disabled control is taken and changes nothing.
TabEffect ClickTab(settingsfile::Settings& s, widget::Control c);

// SortStep is the sort key one step before (direction < 0) or after the
// current one, cycling through the sort keys; an unknown key counts as
// "level".
std::string SortStep(std::string_view current, int direction);

// DrawTab draws the tab's controls at their places in m; hover is the
// control under the pointer.
void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, widget::Control hover);

// TabNote is the note line under the shortcut rows and whether it warns.
std::pair<std::string, bool> TabNote(const settingsfile::Settings& s);

// TabHints are the hints over the tab's plain labels.
std::vector<ui::Hint> TabHints(const widget::Controls& m, const settingsfile::Settings& s);

}  // namespace bd::vistrel
