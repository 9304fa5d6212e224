// The click-through rule that the control widget and its control windows
// share: while click-through is on, a click falls through a window to the
// game unless it lands within a few logical pixels of one of the window's
// controls (or on something else of the window's that takes clicks), and
// never while the window is busy with a press, a drag, a resize or typing.
#pragma once

#include "platform/platform.h"

namespace bd::ui {

// Clicks reach a window within this many logical pixels of a control.
inline constexpr int kThroughSlop = 8;

// PassesThrough tells whether a click at the pointer falls through: holds
// is whether a control lies within kThroughSlop of it (or something else
// there takes clicks), busy whether the window is in the middle of a
// press, drag, resize or typing.
constexpr bool PassesThrough(bool holds, bool busy) { return !holds && !busy; }

// SetPassThrough sets or clears the window's transparent style; true when
// it changed.
bool SetPassThrough(platform::Platform& p, platform::Handle h, bool on);

}  // namespace bd::ui
