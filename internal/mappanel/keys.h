// The map panel's keys of "widget.json": the right side window's width,
// the lists' orders and directions, what the item list shows, the pin, and
// whether phase groups show only their heads (the world search keeps its
// own, worldsearch/keys.h).
// None is checked when read: a stored text is used as it stands, and the
// widths are held within their bounds where they are used.
#pragma once

#include <cstdint>
#include <string>

#include "settingsfile/key.h"

namespace bd::mappanel {

using settingsfile::Key;

// The right side window's width in logical pixels; 0, the usual width, is
// not written.
inline const Key<int64_t> kMapRightW{"mapRightW", 0};
// The monster list's order ("" sorts as "level") and its flip.
inline const Key<std::string> kMapMonSort{"mapMonSort", ""};
inline const Key<bool> kMapMonFlip{"mapMonFlip", false};
// The item list shows "" (all items), "group" (by monster) or one monster.
inline const Key<std::string> kMapItemShow{"mapItemShow", ""};
inline const Key<std::string> kMapItemSort{"mapItemSort", ""};
inline const Key<bool> kMapItemFlip{"mapItemFlip", false};
// The panel is out whenever the world map opens on a known map.
inline const Key<bool> kMapRightPin{"mapRightPin", false};
// Phase groups show only their head lines; kept on the account as well.
inline const Key<bool> kMapPhaseGroupsClosed{"mapPhaseGroupsClosed", false};

}  // namespace bd::mappanel
