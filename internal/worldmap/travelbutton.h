// The floating world map button, declared for the kit
// (winbuttons/floating.h): the world map picture the player may drag
// anywhere and pin; a click opens or closes the world map, a right-click
// opens it on the player's map. Its shortcuts are the world map's
// (mapkey.h).
#pragma once

#include <cstdint>

#include "img/image.h"
#include "settingsfile/settings.h"
#include "winbuttons/floating.h"

namespace bd::worldmap {

inline constexpr const char* kTravelClass = "BrannockdaleTravel";
inline constexpr const char* kTravelTitle = "Brannockdale world map";
// The button's size at 100 % in logical pixels.
inline constexpr int kTravelW = 109, kTravelH = 68;

// TravelStep is the size step shown and used: the setting when it is a
// step, else 100.
int TravelStep(int64_t setting);
// TravelFactor is the step × the widget's scale / 100.
double TravelFactor(const settingsfile::Settings& s, double widgetScale);
// TravelSize is 109 × 68 at that factor, truncated.
img::Point TravelSize(const settingsfile::Settings& s, double widgetScale);

// kMapButton is the world map button picture inside a margin of 7 × the
// factor, with an orange glow while hovered, the fifth of the floating
// buttons beside the widget, 40 pixels below its top when nothing else
// places it.
extern const winbuttons::Floating kMapButton;

}  // namespace bd::worldmap
