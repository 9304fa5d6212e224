// The world map window's keys of "widget.json": the island it last opened
// on for the player's map, its zoom, size factor, look and opacity, and
// where the player left it.
#pragma once

#include <cstdint>
#include <string>

#include "settingsfile/key.h"
#include "settingsfile/places.h"
#include "worldmap/api/stats.h"

namespace bd::worldmap {

using settingsfile::Key;

// The island last chosen because it held the player's map.
inline const Key<std::string> kMapIsland{"mapIsland", ""};
// The island's zoom in per cent; 0 is 100.
inline const Key<int64_t> kMapZoom{"mapZoom", 0};
// The window's size factor; 0 fits the game.
inline const Key<double> kMapSize{"mapSize", 0};
// The window's top-left in screen pixels, once the player placed it.
inline const Key<int64_t> kMapX{"mapX", 0};
inline const Key<int64_t> kMapY{"mapY", 0};
inline const Key<bool> kMapPlaced{"mapPlaced", false};
// Its bare look and own opacity are in worldmap/api/stats.h: the windows
// over it take them too.

// The place moves with the desktop when it changes.
inline const settingsfile::PlaceKeys kMapPlace{kMapX, kMapY};

}  // namespace bd::worldmap
