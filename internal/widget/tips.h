// The control widget's hover hints on the tooltip control: installed again
// only when the view or the widget scale changed, or after a full redraw.
#pragma once

#include "ui/tooltip.h"
#include "widget/layout.h"

namespace bd::widget {

// WidgetTips is what the control widget kept of its last installation.
struct WidgetTips {
  int tools = 0;
  View view;
  bool built = false;  // cleared by a full redraw (theme or language)
  double scale = 1;
};

// SyncWidgetTips installs Hints(v) on the control widget's window at the
// widget scale, mirrored across the widget's width when mirrored.
void SyncWidgetTips(ui::Tips& tips, WidgetTips& kept, platform::Handle window, const View& v, double scale,
                    bool mirrored);

}  // namespace bd::widget
