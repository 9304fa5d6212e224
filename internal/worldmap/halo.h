// Hover glows: the control under the pointer glows with a soft halo, mint
// for most controls and gold for a chosen few. A hot spot names what glows;
// the lookups turn a hit of the island view (or a search result's name)
// into one; the halo pictures are made once per size and style and kept in
// a small cache, and drawing queues them as overlays over the finished
// frame so that they lie over the controls.
//
// Positions are logical pixels of the window concerned; rounding is half
// away from zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "gfx/dc.h"
#include "gfx/pictures.h"
#include "mapview/mapview.h"
#include "ui/halo.h"
#include "ui/present.h"
#include "worldmap/layout.h"

namespace bd::worldmap {

using mapview::MapViewLayout;

// The glow itself is the toolkit's halo, shared by every window that glows.
using ui::DrawHalo;
using ui::HaloCache;
using ui::HaloOverlays;
using ui::HaloPlace;
using ui::HaloStyle;
using ui::HotSpot;
using ui::kGoldHalo;
using ui::kHaloKept;
using ui::kMintHalo;
using ui::PlaceHalo;

// WorldHotSpot is the hot spot of a hit of the island view; chosen tells
// whether a map is chosen (the Lists button glows only then). Hot is false
// for a kind without a control, an index outside the tabs or a control
// without area.
struct Hot {
  HotSpot spot{};
  bool hot = false;
  friend bool operator==(const Hot&, const Hot&) = default;
};
Hot WorldHotSpot(WorldHit hit, bool chosen, const WorldLayout& l);

// ViewHotSpot is the hot spot of a hit of the single-map view (its kind,
// ViewHitKind): the Island and Back buttons, the three mark filters and the
// share button glow plain, the favourite star gold; the map's statistics
// button draws its own glow (gold, shape). The Navigate button, the marks'
// slider and the marks on the map have none; nor has a control without area.
Hot ViewHotSpot(int kind, const MapViewLayout& l);

// SearchName is a search result line's name as drawn: the list, the
// line's index, the first visible line and how many show, whether it is a
// title line and has a picture, and the measured widths of the name and
// of the side text (logical pixels).
struct SearchName {
  Rect list{};
  int line = 0, scroll = 0, visible = 0;
  bool title = false, picture = false;
  int nameW = 0, sideW = 0;
};
// The height of a search result line.
inline constexpr int kSearchLine = 26;
// SearchNameSpot is the glow over a result's name: only the part that
// fits its room, none for a line out of view or without room.
Hot SearchNameSpot(const SearchName& n);

}  // namespace bd::worldmap
