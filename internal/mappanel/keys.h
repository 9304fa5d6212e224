// The map panel's and the world map's side windows' keys of "widget.json":
// the side windows' widths, the lists' orders and directions, what the
// item list shows, the pin, and whether phase groups show only their heads.
// None is checked when read: a stored text is used as it stands, and the
// widths are held within their bounds where they are used.
#pragma once

#include <cstdint>
#include <string>

#include "settingsfile/key.h"

namespace bd::mappanel {

using settingsfile::Key;

// The right (map panel) and left (search) side windows' widths in logical
// pixels; 0, the usual width, is not written.
inline const Key<int64_t> kMapRightW{"mapRightW", 0};
inline const Key<int64_t> kMapLeftW{"mapLeftW", 0};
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

// The search panel is out whenever the world map opens.
inline const Key<bool> kMapLeftPin{"mapLeftPin", false};
// The search's filter form shows its rows below the first.
inline const Key<bool> kMapFindMore{"mapFindMore", false};
// The order of a filtered search's results, its direction and grouping: a
// stored order its mode does not offer reads as the best match.
std::string MonsterOrderKept(std::string key);
std::string ItemOrderKept(std::string key);
inline const Key<std::string> kMapFindMonOrder{"mapFindMonOrder", "", {.check = MonsterOrderKept}};
inline const Key<bool> kMapFindMonDesc{"mapFindMonDesc", false};
inline const Key<bool> kMapFindMonGroup{"mapFindMonGroup", false};
inline const Key<std::string> kMapFindItemOrder{"mapFindItemOrder", "", {.check = ItemOrderKept}};
inline const Key<bool> kMapFindItemDesc{"mapFindItemDesc", false};
inline const Key<bool> kMapFindItemGroup{"mapFindItemGroup", false};

}  // namespace bd::mappanel
