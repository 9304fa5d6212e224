// Click-through of the control widget: while it is on, clicks fall through
// the widget to the game except near its controls. A 16 ms timer follows
// the pointer and switches the window's transparent style.
#pragma once

#include <optional>

#include "platform/platform.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::widget {

inline constexpr uint64_t kTimerClickThrough = 7;

// PassesThrough tells whether a click at the pointer's logical point (x, y)
// of the widget falls through: when no control lies within 8 logical
// pixels (the button of a tab that is not offered is no control), no
// slider is being dragged and no title press waits.
bool PassesThrough(int x, int y, const View& v, const Plugs* plugs, bool dragging, bool titlePressed);

// SetPassThrough sets or clears the window's transparent style; true when
// it changed.
bool SetPassThrough(platform::Platform& p, platform::Handle h, bool on);

}  // namespace bd::widget
