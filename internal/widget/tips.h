// The control widget's hover hints on the tooltip control: installed again
// only when the view or the widget scale changed, or after a full redraw.
#pragma once

#include <vector>

#include "ui/hints.h"
#include "ui/tooltip.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::widget {

// WidgetTips is what the control widget kept of its last installation.
struct WidgetTips {
  int tools = 0;
  View view;
  bool built = false;  // cleared by a full redraw (theme or language)
  double scale = 1;
  std::vector<ui::Hint> section;  // the shown tab's own hints
};

// SyncWidgetTips installs WidgetHints(v, section) on the control widget's
// window at the widget scale, mirrored across the widget's width when
// mirrored; section are the shown tab's own hints.
void SyncWidgetTips(ui::Tips& tips, WidgetTips& kept, platform::Handle window, const View& v, double scale,
                    bool mirrored, const Plugs& plugs, const std::vector<ui::Hint>& section = {});

}  // namespace bd::widget
