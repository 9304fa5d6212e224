// The favourites panel's glows and hover texts: which control lights under
// the pointer, and what each control explains.
#pragma once

#include <optional>
#include <vector>

#include "ui/hints.h"
#include "worldmap/favpanel.h"
#include "worldmap/halo.h"

namespace bd::worldmap {

// FavHotSpot is what glows for a hit of the panel: the close button always;
// a row's buttons while their row is shown and they have a size (the share
// button has none while sharing is not possible); never a row's line or the
// share entry.
std::optional<HotSpot> FavHotSpot(const FavHit& hit, const FavLayout& l);

// FavTips are the panel's hover texts, in English (translated when shown):
// the close button, the share entry while it is open, then each shown row's
// buttons and its line.
std::vector<ui::Hint> FavTips(const FavLayout& l);

}  // namespace bd::worldmap
