// Where the Shades veil belongs in the z-order: right above the game's own
// window group, or as the lowest of the topmost windows.
#pragma once

#include "platform/desktop.h"

namespace bd::shades {

// GameGroupTop walks up from the game's window, at most 32 steps, while the
// window above belongs to the game's process and is not the veil, and
// returns the last window of that run (the game itself when none).
platform::Handle GameGroupTop(platform::Desktop& d, platform::Handle game, platform::Handle veil);

// LowestTopmost is the lowest topmost window other than the veil, looking at
// no more than the top 2048 windows; kNone when there is none.
platform::Handle LowestTopmost(platform::Desktop& d, platform::Handle veil);

// OverlapsWindow tells whether window h, visible and not minimised, overlaps
// r (strictly: touching edges do not count).
bool OverlapsWindow(platform::Desktop& d, platform::Handle h, platform::Rect r);

}  // namespace bd::shades
