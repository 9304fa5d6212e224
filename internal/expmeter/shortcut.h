// The EXP Meter's shortcut (hotkey 5 of the control widget's window): a
// press opens or closes the meter's window as its "Window" switch does.
// Declared for the clash test and the plain-key poll; the floating-button
// kit keeps it with the meter's button (hotkeys/keeper.h).
#pragma once

#include "expmeter/keys.h"
#include "hotkeys/owners.h"

namespace bd::expmeter {

inline const hotkeys::OwnedShortcut kShortcut{
    hotkeys::SavedIn<kExpKey>({.owner = "exp", .name = "the EXP Meter's", .id = 5, .rank = 50})};

}  // namespace bd::expmeter
