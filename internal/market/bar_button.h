// The Market's button in the icon bar: there while its own floating button
// is off; a click opens or closes the Market window from any tab.
#pragma once

#include "iconbar/buttons.h"
#include "market/keys.h"
#include "market/tab.h"

namespace bd::market {

inline const iconbar::BarButton kBarButton{{
    .control = tab::kOpen,
    .rank = 12,
    .shown = [](const settingsfile::Settings& s) { return !s.Get(kMarketButton); },
    .hint = [](const settingsfile::Settings&) -> std::string { return "The Market: open or close it."; },
    .picture = "menu_market",
}};

}  // namespace bd::market
