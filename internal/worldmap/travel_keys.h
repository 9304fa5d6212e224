// The world map's button, shortcut and preview keys of "widget.json": the
// floating button (shown, pinned, its size step and the corner the player
// dragged it to), the world map's shortcut, which page the Travel tab
// shows, and the preview card's own look.
#pragma once

#include <cstdint>
#include <string>

#include "settingsfile/key.h"
#include "settingsfile/places.h"
#include "settingsfile/settings.h"

namespace bd::worldmap {

inline const settingsfile::Key<bool> kTravelButton{"travelButton", false};
inline const settingsfile::Key<bool> kTravelPin{"travelPin", false};
inline const settingsfile::Key<int64_t> kTravelX{"travelX", 0};
inline const settingsfile::Key<int64_t> kTravelY{"travelY", 0};
inline const settingsfile::Key<bool> kTravelPlaced{"travelPlaced", false};
// The button's size step; 100 and anything that is not a step read as 0.
inline const settingsfile::Key<int64_t> kTravelSize{"travelSize", 0, {.check = settingsfile::SizeStep}};
// The shortcut that opens and closes the world map; a key the window
// system would refuse reads as none.
inline const settingsfile::Key<settingsfile::Hotkey> kMapKey{
    "mapKey", settingsfile::Hotkey{}, {.check = settingsfile::AllowedOrNone, .always = true}};
// The Travel tab shows its Navigation page.
inline const settingsfile::Key<bool> kTravelNav{"travelNav", false};

// The preview card: never see-through, its own opacity in per cent (0:
// none of its own) and its background as "#rrggbb" (empty: the theme's).
inline const settingsfile::Key<bool> kPreviewSolid{"previewSolid", false};
inline const settingsfile::Key<int64_t> kPreviewOpacity{"previewOpacity", 0};
inline const settingsfile::Key<std::string> kPreviewColor{"previewColor", ""};

inline const settingsfile::PlaceKeys kTravelPlace{kTravelX, kTravelY};

}  // namespace bd::worldmap
