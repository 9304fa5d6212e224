/*
 * Describes the floating world map button as one record and leaves its window, dragging and
 * drawing to the winbuttons kit. The size functions bind the kit's step arithmetic to this
 * button's setting and logical size, and the record passes TravelSize on, so callers and the kit
 * get the same size.
 */
#include "worldmap/travelbutton.h"

#include "worldmap/bar_button.h"
#include "worldmap/mapkey.h"
#include "cards/navpics.h"
#include "worldmap/travel_keys.h"

namespace bd::worldmap {

using settingsfile::Settings;

int TravelStep(int64_t setting) { return winbuttons::SizeStep(setting); }

double TravelFactor(const Settings& s, double widgetScale) { return winbuttons::StepFactor<kTravelSize>(s, widgetScale); }

// At step 50 and scale 1 the 109 × 68 button becomes 54 × 34, as 54.5 is cut off.
img::Point TravelSize(const Settings& s, double widgetScale) {
  return winbuttons::StepSize<kTravelSize, kTravelW, kTravelH>(s, widgetScale);
}

// Settings keys, shortcut and bar button are held by address, so they must outlive this record.
const winbuttons::Floating kMapButton{
    .name = "world map button",
    .log = "widget: the world map button",
    .windowClass = kTravelClass,
    .title = kTravelTitle,
    .slot = 4,
    .besideOffset = 40,
    .corner = {.x = &kTravelX, .y = &kTravelY, .placed = &kTravelPlaced, .pin = &kTravelPin},
    .shows = winbuttons::ShownWhile<kTravelButton>,
    .size = TravelSize,
    .radius = winbuttons::StepRadius<kTravelSize>,
    .glow = winbuttons::HoverGlow<0.95>,
    .glowColour = 0xFF8C1A,
    .picture = [] { return cards::NavPicture("worldmap-button"); },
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
