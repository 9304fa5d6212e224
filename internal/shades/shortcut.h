// Shades' shortcut (hotkey 6): Shades keeps it registered and captures it
// on its page (key.h); the control widget polls it when it is plain and
// keeps other owners from taking it (hotkeys/owners.h).
#pragma once

#include "hotkeys/owners.h"
#include "shades/key.h"
#include "shades/keys.h"

namespace bd::shades {

inline const hotkeys::OwnedShortcut kShortcut{hotkeys::SavedIn<kShadesKey>(
    {.owner = "shades", .name = "Shades'", .id = kShadesHotkey, .rank = 60, .outlastsHeldCapture = true})};

}  // namespace bd::shades
