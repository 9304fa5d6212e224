// The control widget's hover hints: one per control, the text its owner
// declared with it (the widget's own in FrameControls, a feature's in its
// section), a few that follow the state, the EXP meter's rows and the plain
// labels; a tab whose tooltips the user switched off keeps only the hints
// of the frame around it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/hints.h"
#include "widget/layout.h"
#include "widget/meter.h"
#include "widget/plug.h"

namespace bd::widget {

// Hints are the hints for v, filtered by the shown tab's tooltip switch;
// plugs give the texts of the features' controls.
std::vector<ui::Hint> Hints(const View& v, const Plugs& plugs);
// AllHints are the hints for v, unfiltered.
std::vector<ui::Hint> AllHints(const View& v, const Plugs& plugs);
// LabelHints are the hints over the widget's own plain labels.
std::vector<ui::Hint> LabelHints(const View& v);
// WidgetHints are Hints(v) and the hints the shown tab's section gives over
// its own labels; the section's are dropped where the tab's tooltips are off
// and in click-through mode, which keeps only the controls' hints.
std::vector<ui::Hint> WidgetHints(const View& v, const std::vector<ui::Hint>& section, const Plugs& plugs);

// MeterTop is the top of the EXP meter band, -1 when v shows no meter.
int MeterTop(const View& v);
// MeterRows are the rows the meter shows, in order.
std::vector<MeterRow> MeterRows(const View& v);
// MeterRowRect is the rectangle of the row at position i under top.
Rect MeterRowRect(int top, int i);

}  // namespace bd::widget
