/*
 * Works in whole per cent on the 50-point span from 30 to 80.
 */
#include "shades/darkness.h"

#include <algorithm>

namespace bd::shades {

int Darkness(int64_t setting) {
  if (setting == 0) return kUnsetDarkness;
  return static_cast<int>(std::clamp<int64_t>(setting, kLightest, kDarkest));
}

uint8_t VeilAlpha(int64_t setting) { return static_cast<uint8_t>(Darkness(setting) * 255 / 100); }

int DarknessAt(double f) {
  f = std::clamp(f, 0.0, 1.0);
  // Adding 2.5 before truncating rounds halves up: 0.25 gives 15, then 45.
  int v = static_cast<int>(f * 50 + 2.5);
  return 5 * ((v + 30) / 5);
}

double Fraction(int64_t setting) { return (Darkness(setting) - kLightest) / 50.0; }

}  // namespace bd::shades
