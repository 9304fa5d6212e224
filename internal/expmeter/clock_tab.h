// The Clock tab of the control widget: the clock on or off, pinned, its
// faces shown or hidden and in what order, its look, opacity and size.
// Layout, drawing, what a click changes and which controls take clicks;
// the feature plugs them in as the tab's section.
#pragma once

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::expmeter {

// The tab's last line, under its controls: how to move and fold the clock.
inline constexpr widget::Rect kClockLine{14, 456, 372, 20};

// ClockLayout puts the tab's controls into m, where the page lays them.
void ClockLayout(widget::Controls& m);
// DrawClockSection draws the tab laid out in m.
void DrawClockSection(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s,
                      widget::Control hover);
// ClickClock changes the settings for a click on controls 125 to 139;
// false for any other control.
bool ClickClock(settingsfile::Settings& s, widget::Control c);
// ClockEnabled tells whether a control of the tab takes clicks.
bool ClockEnabled(const settingsfile::Settings& s, widget::Control c);
// ClockSection is the tab's section without its paint and click.
widget::Section ClockSection();

}  // namespace bd::expmeter
