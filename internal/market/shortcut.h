// The Market's shortcut (hotkey 4 of the control widget's window): declared
// for the clash test and the plain-key poll; the kit (winbuttons/kit.h)
// keeps it with the Market's button (hotkeys/keeper.h): registered only
// while the game or one of our windows is in front, and chosen anew on the
// Market tab.
#pragma once

#include "hotkeys/owners.h"
#include "market/keys.h"

namespace bd::market {

inline const hotkeys::OwnedShortcut kShortcut{
    hotkeys::SavedIn<kMarketKey>({.owner = "market", .name = "the Market's", .id = 4, .rank = 40})};

}  // namespace bd::market
