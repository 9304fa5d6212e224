// The Market's controls outside its window, hung on the control widget:
// the floating button, the shortcut and the Market tab. They reach the
// window only through the two actions given here.
#pragma once

#include <functional>

#include "widget/iface.h"

namespace bd::market {

struct WindowActs {
  std::function<void()> toggle{};  // open or close the Market
  std::function<void()> insights{};  // open, switch or close the Market on Insights
  std::function<bool()> open{};    // the Market is open
  std::function<void()> sync{};    // the window follows its settings
};

// PlugControls hangs the button, the shortcut and the tab on face's widget,
// before the widget runs.
void PlugControls(widget::Iface& face, WindowActs acts);

}  // namespace bd::market
