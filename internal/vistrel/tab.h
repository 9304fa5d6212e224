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

namespace bd::vistrel {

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
