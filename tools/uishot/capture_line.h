// The widget's capture line in the pictures, as the client words it on a
// Linux desktop: the system whose screen is read (a name, the same in every
// language), never the map the character stands on.
#pragma once

#include "feature/text.h"

namespace bd::uishot {

inline feature::Text CaptureLine() { return feature::Text("Capturing · {backend}", {{"backend", "X11"}}); }

}  // namespace bd::uishot
