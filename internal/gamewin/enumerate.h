// One walk over the top-level windows, shared by the listing, the own
// rectangles and the capture exclusion.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace bd::gamewin::detail {

// Enumerate describes every top-level window, topmost first. A window that
// closes between the listing and its description is left out.
//
// Windows' enumeration fills one shared list through a callback, which needs a
// lock so that two callers do not mix their lists; the platform hands every
// caller a list of its own, so nothing here is shared and no lock is taken.
std::vector<platform::WindowInfo> Enumerate(platform::Desktop& d);

// Ordered puts a rectangle's corners in order (minimum and maximum per axis).
platform::Rect Ordered(platform::Rect r);

}  // namespace bd::gamewin::detail
