// Finding the game's store window in a frame. The window is placed by one
// point, the top-left pixel of its caption band (a yellow-green band under
// the title line), so the search looks for runs of the band's colour as wide
// as the band, and then confirms the window by the colours that stand at
// fixed offsets from the band: an orange or grey upper probe, an orange lower
// probe, the window's light frame and at least one shaded item row. Pure
// pixel work on one frame: any thread may call these.
//
// The offsets here are placed with Window::Pt (rounded, halves away from
// zero); only the search's own steps and band widths are truncated, as
// written beside each.
#pragma once

#include <optional>

#include "img/image.h"
#include "tooltips/window.h"

namespace bd::tooltips {

// The colour tests of the window, on 8-bit channels.
bool BandColour(img::RGBA c);    // the caption band's yellow-green
bool OrangeColour(img::RGBA c);  // the orange of the probes
bool GreyColour(img::RGBA c);    // the grey an upper probe may show instead
bool FrameColour(img::RGBA c);   // the window's light frame

// FindWindow finds the store window at interface scale s: every trunc(3 s)-th
// row (at least every row) from the top, runs of band colour between
// trunc(0.8 × 78.3 s) and trunc(1.2 × 78.3 s) pixels are confirmed; the first
// confirmed window wins. A scale not above 0 finds nothing.
std::optional<Window> FindWindow(const img::Image& frame, double s);

// ConfirmWindow confirms a band run that starts at (x, y): it walks up and
// left to the band's corner, checks the probes, the frame colour and the row
// shading, and gives the window with its upper-orange flag.
std::optional<Window> ConfirmWindow(const img::Image& frame, int x, int y, double s);

// StillAt confirms the window at the anchor of an earlier find; a window that
// has moved, even by one pixel, is not the same window.
std::optional<Window> StillAt(const img::Image& frame, img::Point anchor, double s);

}  // namespace bd::tooltips
