// Glowing picture buttons: a picture drawn as a cached icon, or, while it
// glows, its soft halo queued as an overlay so that it is blended after
// the window's alpha is rebuilt instead of being flattened by it.
#pragma once

#include <cstdint>

#include "gfx/dc.h"
#include "ui/icon_cache.h"
#include "ui/present.h"

namespace bd::ui {

// DrawGlowButton draws picture at logical (x, y), size logical pixels:
// without glow as its plain icon; with a glow kind as an overlay queued on
// presenter (nothing for a missing picture).
void DrawGlowButton(const gfx::Dc& dc, IconCache& cache, Presenter& presenter, const Picture& picture, int x, int y,
                    int size, uint8_t glow);

}  // namespace bd::ui
