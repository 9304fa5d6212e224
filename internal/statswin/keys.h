// The per-map EXP Stats panel's keys of "widget.json": where the player put
// the panel, as the offset of its top-left from the world map window's, in
// logical pixels, and whether it was put there. They are offsets, not a
// screen place, so they are plain keys that no desktop change remaps.
#pragma once

#include <cstdint>

#include "settingsfile/key.h"

namespace bd::statswin {

inline const settingsfile::Key<int64_t> kStatsX{"statsX", 0};
inline const settingsfile::Key<int64_t> kStatsY{"statsY", 0};
inline const settingsfile::Key<bool> kStatsPlaced{"statsPlaced", false};

}  // namespace bd::statswin
