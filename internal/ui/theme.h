// The current theme of the UI thread: every window draws with it, and a
// switch of the light setting replaces all its colours at once.
#pragma once

#include "gfx/palette.h"

namespace bd::ui {

// CurrentTheme is the theme in force (dark until SetTheme says light).
const gfx::Theme& CurrentTheme();
// SetTheme makes the light or the dark theme current. UI thread only.
void SetTheme(bool light);

}  // namespace bd::ui
