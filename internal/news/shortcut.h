// What's New's shortcut (hotkey 7 of the control widget's window), declared
// for the clash test and the plain-key poll. The floating-button kit keeps
// it (hotkeys/keeper.h) as it keeps the Market's and the world map's:
// registered only while the game or one of our windows is in front, a key
// another program holds refused with the old one kept, the quiet time
// after a capture.
#pragma once

#include "hotkeys/owners.h"
#include "news/keys.h"

namespace bd::news {

inline const hotkeys::OwnedShortcut kShortcut{
    hotkeys::SavedIn<kNewsKey>({.owner = "news", .name = "What's New's", .id = 7, .rank = 70})};

}  // namespace bd::news
