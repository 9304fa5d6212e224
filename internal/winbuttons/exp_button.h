// The EXP meter's floating button. The meter is the core's own (its
// reading, its line on the widget and its icon-bar button), so its button's
// look and rules stand with the kit until the meter's window is built.
#pragma once

#include <string_view>

#include "settingsfile/settings.h"
#include "winbuttons/winbuttons.h"

namespace bd::winbuttons {

inline constexpr PictureLook kExpMeterLook{"menu_exp", 57, 71, "Brannockdale EXP Meter button", 60, 0xE240C4, 0xFAD640};

// The control widget's controls a click acts as.
inline constexpr int kControlExpMeter = 211;
inline constexpr int kControlExpWindow = 179;

// WantExpMeter: its window closed or the meter off, and the button allowed.
Wanted WantExpMeter(const settingsfile::Settings& s);

// ExpMeterGlow is the glow strength: 0.95 under the pointer; 0.6 while the
// meter is on, its window closed and waiting to open by itself; else 0.
double ExpMeterGlow(const settingsfile::Settings& s, bool hover, bool expAutoWaits);

// ExpMeterTip is the button's tooltip.
std::string_view ExpMeterTip(const settingsfile::Settings& s, bool expAutoWaits);

// ExpMeterClick is the control of the widget a click runs.
int ExpMeterClick(const settingsfile::Settings& s, bool expAutoWaits);

}  // namespace bd::winbuttons
