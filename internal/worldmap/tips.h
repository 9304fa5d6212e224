// The world map's hover texts: one per control of the island view, then
// either the single-map view's controls or the island stage. A control the
// layout leaves empty (no width or no height) explains nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapview/mapview.h"
#include "ui/tooltip.h"
#include "worldmap/api/stats.h"
#include "worldmap/layout.h"

namespace bd::worldmap {

using mapview::MapViewLayout;

// The Travel tab's tooltips switch (TravelTipsOn) is in worldmap/api/stats.h:
// the windows over the world map follow it too.

// The island tab's text.
inline constexpr std::string_view kTabTip = "Shows this island. A red dot marks the island you are on.";

// StarTip is the star's text with the server's limit of favourites (20
// before a list came).
std::string StarTip(int64_t max);

// WorldTips are the hints of the world map: the island layout's controls,
// then view's controls when a map is shown (view not null), else the
// island stage. favMax is the server's limit of favourites (0: none named
// yet). cutTabs names the islands whose tab cuts their name (CutTabHints):
// their tab's text begins with the name.
std::vector<ui::Hint> WorldTips(const MapViewLayout* view, const WorldLayout& l, int64_t favMax,
                                const std::vector<ui::Hint>& cutTabs = {});

}  // namespace bd::worldmap
