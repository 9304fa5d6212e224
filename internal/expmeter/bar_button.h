// The clock's button in the icon bar: it switches the clock on or off from
// any tab, struck through while the clock is off.
#pragma once

#include "expmeter/controls.h"
#include "expmeter/keys.h"
#include "iconbar/buttons.h"

namespace bd::expmeter {

inline const iconbar::BarButton kClockBarButton{{
    .control = kClockOnOff,
    .rank = 50,
    .shown = [](const settingsfile::Settings&) { return true; },
    .struck = [](const settingsfile::Settings& s) { return !s.Get(kClockOn); },
    .hint = [](const settingsfile::Settings& s) -> std::string {
      return s.Get(kClockOn) ? "Hide the clock." : "Show the clock: US East, UTC and your local time.";
    },
    .picture = "menu_clock",
}};

}  // namespace bd::expmeter
