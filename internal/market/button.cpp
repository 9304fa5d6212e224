#include "market/button.h"

#include "gfx/pictures.h"
#include "market/bar_button.h"
#include "market/keys.h"
#include "market/shortcut.h"

namespace bd::market {

using settingsfile::Settings;

int ButtonStep(int64_t setting) { return winbuttons::SizeStep(setting); }

double ButtonScale(const Settings& s, double widgetScale) {
  return ButtonStep(s.Get(kMarketSize)) * widgetScale / 100.0;
}

img::Point ButtonSize(const Settings& s, double widgetScale) {
  const double b = ButtonScale(s, widgetScale);
  return {static_cast<int>(74 * b), static_cast<int>(68 * b)};
}

const winbuttons::Floating kButton{
    .name = "market button",
    .log = "market: the Market button",
    .windowClass = kButtonClass,
    .title = "Brannockdale Market",
    .slot = 5,
    // Below the control widget's top, when nothing else places it.
    .besideOffset = 120,
    .corner = {.x = &kMarketX, .y = &kMarketY, .placed = &kMarketPlaced, .pin = &kMarketPin},
    .shows = [](const Settings& s) {
      return s.Get(kMarketButton) ? winbuttons::Shows::kAlways : winbuttons::Shows::kNever;
    },
    .size = ButtonSize,
    .radius = [](const Settings& s, double scale) { return static_cast<int>(7 * ButtonScale(s, scale)); },
    .glow = [](const Settings&, bool hover) { return hover ? 0.95 : 0.0; },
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
