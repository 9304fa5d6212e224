// What's New's keys of "widget.json": the window's place, size and opacity,
// the floating News button (off, pinned, its size step, where the player
// dragged it) and the shortcut that opens and closes the window.
#pragma once

#include <cstdint>

#include "settingsfile/key.h"
#include "settingsfile/places.h"
#include "settingsfile/settings.h"

namespace bd::news {

using settingsfile::Key;

// The window's top-left in screen pixels once the player moved it, and
// whether that place counts.
inline const Key<int64_t> kNewsWinX{"newsWinX", 0};
inline const Key<int64_t> kNewsWinY{"newsWinY", 0};
inline const Key<bool> kNewsWinPlaced{"newsWinPlaced", false};
// The window's size in logical pixels; 0 for 700 × 680.
inline const Key<int64_t> kNewsWinW{"newsWinW", 0};
inline const Key<int64_t> kNewsWinH{"newsWinH", 0};
// The window's own opacity in per cent; 0 follows the control widget's.
inline const Key<int64_t> kNewsOpacity{"newsOpacity", 0};

// The floating News button: switched off, pinned, its size step (0 for
// 100) and its top-left once the player dragged it.
inline const Key<bool> kNewsButtonOff{"newsButtonOff", false};
inline const Key<bool> kNewsPin{"newsPin", false};
inline const Key<int64_t> kNewsSize{"newsSize", 0, {.check = settingsfile::SizeStep}};
inline const Key<int64_t> kNewsX{"newsX", 0};
inline const Key<int64_t> kNewsY{"newsY", 0};
inline const Key<bool> kNewsPlaced{"newsPlaced", false};
// The shortcut, Ctrl+N until the player chooses another. A key already in
// the player's file is taken as it stands: it is never reset on loading.
inline const Key<settingsfile::Hotkey> kNewsKey{"newsKey", settingsfile::Hotkey{settingsfile::kModCtrl, 'N'},
                                                {.always = true}};

inline const settingsfile::PlaceKeys kNewsWinPlace{kNewsWinX, kNewsWinY};
inline const settingsfile::SizeKeys kNewsWinSize{kNewsWinW, kNewsWinH};
inline const settingsfile::PlaceKeys kNewsButtonPlace{kNewsX, kNewsY};

}  // namespace bd::news
