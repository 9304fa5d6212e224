// Shades' keys of "widget.json": the veil on or off and how dark it is, its
// floating button (shown, pinned, size, place, the side its drawer opens to
// and how it slides) and its shortcut.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "settingsfile/key.h"
#include "settingsfile/places.h"

namespace bd::shades {

using settingsfile::Hotkey;
using settingsfile::Key;

// How dark the veil is: 0 is the built-in darkness, any other value is kept
// within 30..80 per cent.
inline int64_t DarknessInBounds(int64_t v) { return v == 0 ? 0 : std::clamp<int64_t>(v, 30, 80); }
// How the button slides away: "up", "down" or, for anything else, sideways.
inline std::string SlideInBounds(std::string v) { return v == "up" || v == "down" ? v : std::string(); }

inline const Key<bool> kShadesOn{"shadesOn", false};
inline const Key<int64_t> kShadesOpacity{"shadesOpacity", 0, {.check = DarknessInBounds}};
inline const Key<bool> kShadesButtonOff{"shadesButtonOff", false};
inline const Key<bool> kShadesPin{"shadesPin", false};
inline const Key<int64_t> kShadesSize{"shadesSize", 0};
inline const Key<Hotkey> kShadesKey{"shadesKey", Hotkey{}, {.always = true}};
inline const Key<int64_t> kShadesX{"shadesX", 0};
inline const Key<int64_t> kShadesY{"shadesY", 0};
inline const Key<bool> kShadesPlaced{"shadesPlaced", false};
inline const Key<bool> kShadesDrawerOff{"shadesDrawerOff", false};
inline const Key<std::string> kShadesSlide{"shadesSlide", "", {.check = SlideInBounds}};
inline const Key<bool> kShadesLeft{"shadesLeft", false};

// The button's place moves with the desktop when it changes.
inline const settingsfile::PlaceKeys kShadesPlace{kShadesX, kShadesY};

}  // namespace bd::shades
