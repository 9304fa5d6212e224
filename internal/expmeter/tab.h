// The EXP Meter's settings on the control widget's EXP tab: the meter's and
// its window's switches, the window's look, size and opacity, the read
// accuracy, Auto open, the floating button and the shortcut. Pure layout
// and drawing; the feature handles the clicks.
#pragma once

#include <string>
#include <vector>

#include "feature/shown.h"
#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"
#include "widget/layout.h"

namespace bd::expmeter {

// The line under the shortcut row, the lowest the rows draw.
inline constexpr widget::Rect kKeyLine{14, 442, 372, 18};

// ExpTabLayout puts the rows' controls into m, where the page lays them.
void ExpTabLayout(widget::Controls& m);

// TabLook is what the rows are drawn from besides the settings.
struct TabLook {
  feature::ClientInfo client;
  widget::Control hover = 0;
  bool capturing = false;  // a new shortcut is being chosen
  std::string note;        // the shortcut's note (a refusal), empty for none
};

// DrawExpTab draws the rows laid out in m.
void DrawExpTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, const TabLook& look);

// DrawOpacitySlider draws a labelled opacity slider in r with the value
// v per cent, dim or not; the clock's tab draws its own with it too.
void DrawOpacitySlider(const gfx::Dc& dc, widget::Rect r, int v, bool dim);
// SliderValue is the opacity at x on a slider r: 20 at its left end, 100
// at its right (100 for a slider without width).
int SliderValue(int x, widget::Rect r);

// TabEnabled tells whether a row's control takes clicks: the read
// accuracy's buttons stop at 1 and 5, the size steppers at their ends.
bool TabEnabled(widget::Control c, const settingsfile::Settings& s, const feature::ClientInfo& client);

// KeyLineText is the line under the shortcut row and whether it warns.
std::pair<std::string, bool> KeyLineText(const settingsfile::Settings& s, bool capturing, const std::string& note);

// TabHints are the hints over the rows' labels.
std::vector<ui::Hint> TabHints();

}  // namespace bd::expmeter
