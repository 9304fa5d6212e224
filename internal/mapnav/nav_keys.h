// The navigation window's keys of "widget.json": its look and where the
// player left it.
#pragma once

#include <cstdint>

#include "settingsfile/key.h"
#include "settingsfile/places.h"

namespace bd::mapnav {

// The arrow alone, without the three lines.
inline const settingsfile::Key<bool> kNavHideText{"navHideText", false};
// The window's own see-through look: the arrow's and the text's opacity in
// per cent (0 is 70, else 20..100), and whether the text stays solid.
inline const settingsfile::Key<bool> kNavTranslucent{"navTranslucent", false};
inline const settingsfile::Key<int64_t> kNavOpacity{"navOpacity", 0};
inline const settingsfile::Key<int64_t> kNavTextOpacity{"navTextOpacity", 0};
inline const settingsfile::Key<bool> kNavSolidText{"navSolidText", false};
// The window never moves under the mouse.
inline const settingsfile::Key<bool> kNavPin{"navPin", false};
// The window's top-left in screen pixels, once the player moved it.
inline const settingsfile::Key<int64_t> kNavX{"navX", 0};
inline const settingsfile::Key<int64_t> kNavY{"navY", 0};
inline const settingsfile::Key<bool> kNavPlaced{"navPlaced", false};

inline const settingsfile::PlaceKeys kNavPlace{kNavX, kNavY};

}  // namespace bd::mapnav
