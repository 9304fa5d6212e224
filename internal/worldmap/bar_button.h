// The world map's button in the icon bar: there while its own floating
// button is off; a click opens or closes the world map from any tab.
#pragma once

#include "iconbar/buttons.h"
#include "worldmap/travel.h"
#include "worldmap/travel_keys.h"

namespace bd::worldmap {

inline const iconbar::BarButton kBarButton{{
    .control = travel::kOpen,
    .rank = 14,
    .shown = [](const settingsfile::Settings& s) { return !s.Get(kTravelButton); },
    .hint = [](const settingsfile::Settings&) -> std::string { return "The world map: open or close it."; },
    .picture = "menu_world_map",
}};

}  // namespace bd::worldmap
