// The EXP Meter's shortcut (hotkey 5 of the control widget's window): a
// press opens or closes the meter's window as its "Window" switch does.
// Declared for the clash test and the plain-key poll; the floating-button
// kit keeps it with the meter's button (hotkeys/keeper.h).
#pragma once

#include "expmeter/keys.h"
#include "hotkeys/owners.h"
#include "ui/pump.h"

namespace bd::expmeter {

inline constexpr uint64_t kExpHotkey = 5;

inline const hotkeys::OwnedShortcut kShortcut{
    hotkeys::SavedIn<kExpKey>({.owner = "exp", .name = "the EXP Meter's", .id = kExpHotkey, .rank = 50})};
inline const ui::NamedHotkey kShortcutName{kExpHotkey, "exp"};

}  // namespace bd::expmeter
