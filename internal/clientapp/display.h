// Why nothing on the screen can be read now: the display is off, the game's
// window lies on no monitor, or the screens changed a moment ago and are
// still settling (a monitor plugged in or out, the display back on).
#pragma once

#include <chrono>
#include <string_view>

#include "base/clock.h"
#include "feature/widget.h"

namespace bd::clientapp {

// After a change of the display or the monitors, the screen is left alone
// this long.
inline constexpr std::chrono::seconds kScreensSettle{10};

inline constexpr std::string_view kDisplayOff = "display off";
inline constexpr std::string_view kGameOnNoScreen = "game on no screen";
inline constexpr std::string_view kScreensSettling = "screens settling";

// DisplayAway is the reason, in the order above; empty when the screen can be
// read.
std::string_view DisplayAway(const feature::DisplayState& display, bool gameOnScreen, WallTime now);

}  // namespace bd::clientapp
