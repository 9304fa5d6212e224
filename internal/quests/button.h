// The floating Quests button, declared for the kit (winbuttons/floating.h):
// the Quests picture the player may drag anywhere and pin; a click opens or
// closes the Quests window.
#pragma once

#include <cstdint>

#include "img/image.h"
#include "settingsfile/settings.h"
#include "winbuttons/floating.h"

namespace bd::quests {

inline constexpr const char* kButtonClass = "BrannockdaleQuestsButton";

// kButton is 84 × 68 logical pixels at its size step, "menu_quests" inside
// a margin of 7 × the factor, with a gold glow while hovered; off while the
// quests or the button are off.
extern const winbuttons::Floating kButton;

}  // namespace bd::quests
