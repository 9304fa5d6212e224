// The monsters window's button in the icon bar: there while its own floating
// button is off, struck through while the window is switched off.
#pragma once

#include "iconbar/buttons.h"
#include "iconbar/geometry.h"
#include "vistrel/keys.h"
#include "vistrel/tab.h"

namespace bd::vistrel {

inline const iconbar::BarButton kBarButton{{
    .control = tab::kSwitch,
    .rank = 10,
    .shown = [](const settingsfile::Settings& s) { return s.Get(kVistrelButtonOff); },
    .struck = [](const settingsfile::Settings& s) { return s.Get(kVistrelOff); },
    .hint = [](const settingsfile::Settings& s) -> std::string {
      return s.Get(kVistrelOff) ? "Turn the Vistrel on: the window with this map's monsters." : "Turn the Vistrel off.";
    },
    .picture = "menu_vistrel",
}};

}  // namespace bd::vistrel
