// The favourites in the world map's left side window: while the panel is
// on, the window draws the favourites and hands them its mouse, wheel and
// typed keys; otherwise what the window held before (the world search).
#pragma once

#include <functional>

#include "mappanel/side.h"
#include "worldmap/favpanel.h"
#include "worldsearch/view.h"

namespace bd::mappanel {

// HangFavourites puts the favourites in front of left, the left window's
// content, and fills the panel's side hooks; sides is the side windows once
// they exist, game the game's window, search the world search the window
// holds (null: none). Before the widget runs.
void HangFavourites(SideWindows::Content& left, worldmap::FavPanel& favs, std::function<SideWindows*()> sides,
                    platform::Platform& p, std::function<platform::Handle()> game,
                    std::shared_ptr<worldsearch::SearchView> search = nullptr);

// UnhangFavourites empties the panel's side hooks that HangFavourites filled:
// the panel lives on with the world map, the side windows do not, and the
// world map closing after them would reach them through the hooks.
void UnhangFavourites(worldmap::FavPanel& favs);

}  // namespace bd::mappanel
