#include "worldmap/travelbutton.h"

#include "worldmap/bar_button.h"
#include "worldmap/mapkey.h"
#include "worldmap/navpics.h"
#include "worldmap/travel_keys.h"

namespace bd::worldmap {

using settingsfile::Settings;

int TravelStep(int64_t setting) { return winbuttons::SizeStep(setting); }

double TravelFactor(const Settings& s, double widgetScale) {
  return TravelStep(s.Get(kTravelSize)) * widgetScale / 100.0;
}

img::Point TravelSize(const Settings& s, double widgetScale) {
  const double f = TravelFactor(s, widgetScale);
  return {static_cast<int>(kTravelW * f), static_cast<int>(kTravelH * f)};
}

const winbuttons::Floating kMapButton{
    .name = "world map button",
    .log = "widget: the world map button",
    .windowClass = kTravelClass,
    .title = kTravelTitle,
    .slot = 4,
    .besideOffset = 40,
    .corner = {.x = &kTravelX, .y = &kTravelY, .placed = &kTravelPlaced, .pin = &kTravelPin},
    .shows = [](const Settings& s) {
      return s.Get(kTravelButton) ? winbuttons::Shows::kAlways : winbuttons::Shows::kNever;
    },
    .size = TravelSize,
    .radius = [](const Settings& s, double scale) { return static_cast<int>(7 * TravelFactor(s, scale)); },
    .glow = [](const Settings&, bool hover) { return hover ? 0.95 : 0.0; },
    .glowColour = 0xFF8C1A,
    .picture = [] { return NavPicture("worldmap-button"); },
    .tip = [](const Settings&) -> std::string {
      return "World map: open or close it. Drag the button anywhere; its size is on the Travel tab.\n"
             "Right-click: open it on your current map.";
    },
    // Outside any map (a cash shop, a loading screen) the map has nothing
    // to show.
    .hidesOutside = true,
    .shortcut = &kMapShortcut,
    .bar = &kBarButton,
};

}  // namespace bd::worldmap
