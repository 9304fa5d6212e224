// Shades' button in the icon bar: there while their own floating button is
// off, ringed while the shades are on.
#pragma once

#include "iconbar/buttons.h"
#include "iconbar/geometry.h"
#include "shades/keys.h"
#include "shades/page.h"

namespace bd::shades {

inline const iconbar::BarButton kBarButton{{
    .control = kPageOn,
    .rank = 20,
    .shown = [](const settingsfile::Settings& s) { return s.Get(kShadesButtonOff); },
    .lit = [](const settingsfile::Settings& s) { return s.Get(kShadesOn); },
    .hint = [](const settingsfile::Settings&) -> std::string {
      return "Shades: darken the game under the client, or take them off.";
    },
    .picture = "menu_shades",
}};

}  // namespace bd::shades
