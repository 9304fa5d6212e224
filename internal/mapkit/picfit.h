// A game picture drawn fitted into a square, as the world map's windows
// show an NPC or a map beside its name.
#pragma once

#include <memory>

#include "gfx/dc.h"
#include "img/image.h"
#include "ui/icon_cache.h"

namespace bd::mapkit {

// DrawIcon puts an icon with its top-left at logical (x, y).
void DrawIcon(const gfx::Dc& dc, const ui::Icon& icon, int x, int y);

// WorldPicFit draws picture fitted into the square (x, y, n), aspect kept
// and centred; false when there is no picture or no icon of it.
bool WorldPicFit(const gfx::Dc& dc, ui::IconCache& icons, const std::shared_ptr<const img::Image>& picture, int x,
                 int y, int n);

}  // namespace bd::mapkit
