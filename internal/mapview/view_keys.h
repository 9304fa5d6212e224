// The single-map view's keys of "widget.json": the marks' size, the three
// mark filters and whether the NPC and portal list slides out with it.
#pragma once

#include <cstdint>

#include "settingsfile/key.h"

namespace bd::mapview {

// The marks' size in per cent; 0 is 100 (MarkPct).
inline const settingsfile::Key<int64_t> kMapMarks{"mapMarks", 0};
// The mark kinds hidden from the picture (the list keeps their rows).
inline const settingsfile::Key<bool> kMapHidePortals{"mapHidePortals", false};
inline const settingsfile::Key<bool> kMapHideSpawns{"mapHideSpawns", false};
inline const settingsfile::Key<bool> kMapHideNPCs{"mapHideNPCs", false};
// The NPC and portal list comes out with the view.
inline const settingsfile::Key<bool> kMapListOpen{"mapListOpen", false};

}  // namespace bd::mapview
