/*
 * Works out the EXP meter button's visibility, glow, tooltip and click target from the settings
 * and expAutoWaits alone, holding no state.
 */
#include "winbuttons/exp_button.h"

namespace bd::winbuttons {

Wanted WantExpMeter(const settingsfile::Settings& s) {
  return {(s.expWinOff || s.expOff) && !s.expButtonOff, std::nullopt};
}

double ExpMeterGlow(const settingsfile::Settings& s, bool hover, bool expAutoWaits) {
  if (hover) return 0.95;
  // Meter on, window closed and expAutoWaits set gives 0.6; any one missing gives 0.
  return !s.expOff && s.expWinOff && expAutoWaits ? 0.6 : 0;
}

std::string_view ExpMeterTip(const settingsfile::Settings& s, bool expAutoWaits) {
  if (!s.expOff && s.expWinOff && expAutoWaits) {
    return "The EXP Meter is on: its window opens when you gain EXP. Click to turn it off.";
  }
  if (s.expOff) return "EXP Meter: off. Click to turn it on. Drag to move the button.";
  return "EXP Meter: click to open its window. Drag to move the button.";
}

int ExpMeterClick(const settingsfile::Settings& s, bool expAutoWaits) {
  // With expWinOff set, expAutoWaits true gives kControlExpMeter and false gives
  // kControlExpWindow.
  return expAutoWaits && (s.expOff || s.expWinOff) ? kControlExpMeter : kControlExpWindow;
}

}  // namespace bd::winbuttons
