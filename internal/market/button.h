// The floating Market button, declared for the kit (winbuttons/floating.h):
// a small glowing picture the player may drag anywhere and pin; a click
// opens or closes the Market, a right-click opens it on Insights.
#pragma once

#include <cstdint>

#include "img/image.h"
#include "settingsfile/settings.h"
#include "winbuttons/floating.h"

namespace bd::market {

inline constexpr const char* kButtonClass = "BrannockdaleMarketButton";

// kButton is 74 × 68 logical pixels at its size step (its kit's StepSize),
// "menu_market" inside a margin of 7 × the button's scale, with an orange
// glow while hovered, the sixth of the floating buttons beside the widget;
// its shortcut is the Market's (shortcut.h).
extern const winbuttons::Floating kButton;

}  // namespace bd::market
