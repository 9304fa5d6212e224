// The monsters window's shortcut (hotkey 1): a held window's, so the window
// may show only while the key is held ("Hold to show") and stay a few
// seconds after; the control widget keeps and captures it (hotkeys/owners.h).
#pragma once

#include "hotkeys/owners.h"
#include "vistrel/keys.h"
#include "vistrel/tab.h"

namespace bd::vistrel {

inline const hotkeys::OwnedShortcut kShortcut{hotkeys::SavedIn<kVistrelKey>({
    .owner = "vistrel",
    .name = "the Vistrel's",
    .id = 1,
    .rank = 10,
    .hold = &kVistrelHold,
    .staySeconds = &kVistrelStayS,
    .controls = {.capture = tab::kShortcut, .clear = tab::kShortcutClear, .hold = tab::kHoldToShow},
})};

}  // namespace bd::vistrel
