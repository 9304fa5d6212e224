// The monsters window's button in the running control widget: made with
// the widget's window (owned by it), brought up to date whenever the
// settings, the monsters window or the widget's state change, and gone
// before the widget.
#pragma once

#include <functional>

#include "widget/iface.h"

namespace bd::winbuttons {

// The widget's App+n that tells the button the monsters window may have
// shown or hidden (its record or settings were handed in).
inline constexpr uint32_t kAppVistrelWindow = 8;
// The store mode changed (its owner posts it).
inline constexpr uint32_t kAppStoreMode = 22;

// VistrelWindow is what the button needs of the monsters window (UI thread).
struct VistrelWindow {
  std::function<bool()> shown;  // on screen now
  std::function<int()> width;   // its last width in pixels, 0: never shown
  std::function<void()> click;  // switch it as the widget's switch does
};

// PlugVistrelButton hangs the button on face's widget. Before the widget
// runs; plugged after the monsters window, so the button goes first.
void PlugVistrelButton(widget::Iface& face, VistrelWindow window);

}  // namespace bd::winbuttons
