// The EXP Meter's floating button: it stands where the closed window would
// open while the window is closed or the meter is off (unless switched
// off), opens it on a click, and carries the meter's shortcut. Declared as
// data for the floating-button kit; its rules are winbuttons' (exp_button.h).
#pragma once

#include "settingsfile/settings.h"
#include "winbuttons/floating.h"

namespace bd::expmeter {

// ButtonSize is the button's size at the widget's scale: its picture's,
// stepped by the button's size setting.
img::Point ButtonSize(const settingsfile::Settings& s, double scale);

// ButtonControl is the control a click on the button acts as: "EXP Meter"
// (the meter on or off) while its window waits to open by itself, else
// "Window".
int ButtonControl(const settingsfile::Settings& s);

extern const winbuttons::Floating kButton;

}  // namespace bd::expmeter
