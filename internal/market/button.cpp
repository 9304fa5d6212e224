/*
 * Fills in the floating kit's description of the Market button: its look, its setting keys, its
 * tip and its links to the shortcut and the icon bar's button.
 */
#include "market/button.h"

#include "gfx/pictures.h"
#include "market/bar_button.h"
#include "market/keys.h"
#include "market/shortcut.h"

namespace bd::market {

using settingsfile::Settings;

// The extern declaration in button.h gives this const external linkage; without that include it
// would be private to this file. kMarketButton drives shows here and, negated, kBarButton's shown.
const winbuttons::Floating kButton{
    .name = "market button",
    .log = "market: the Market button",
    .windowClass = kButtonClass,
    .title = "Brannockdale Market",
    .slot = 5,
    // Below the control widget's top, when nothing else places it.
    .besideOffset = 120,
    .corner = {.x = &kMarketX, .y = &kMarketY, .placed = &kMarketPlaced, .pin = &kMarketPin},
    .shows = winbuttons::ShownWhile<kMarketButton>,
    .size = winbuttons::StepSize<kMarketSize, 74, 68>,
    .radius = winbuttons::StepRadius<kMarketSize>,
    .glow = winbuttons::HoverGlow<0.95>,
    .glowColour = 0xFF8C1A,
    .picture = [] { return gfx::HeaderPicture("menu_market"); },
    .tip = [](const Settings&) -> std::string {
      return "Market: open or close it. Drag to move the button; its size and shortcut are on the Market tab.\n"
             "Right-click: open it on Insights.";
    },
    .shortcut = &kShortcut,
    .bar = &kBarButton,
};

}  // namespace bd::market
