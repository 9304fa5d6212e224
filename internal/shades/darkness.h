// How dark the Shades veil is: the darkness in per cent from the setting, the
// veil's alpha from it, and the darkness a slider position stands for.
#pragma once

#include <cstdint>

namespace bd::shades {

inline constexpr int kDarkest = 80;
inline constexpr int kLightest = 30;
inline constexpr int kUnsetDarkness = 55;  // what 0 ("never chosen") means

// Darkness reads "shadesOpacity": 0 is 55, anything else clamped to 30..80.
int Darkness(int64_t setting);

// VeilAlpha is the veil's constant alpha for a setting: darkness × 255 / 100,
// rounded toward zero (140 for the unset default).
uint8_t VeilAlpha(int64_t setting);

// DarknessAt is the darkness a slider stands for at fraction f of its track
// (clamped 0..1): f rounded to the nearest tenth, halves up, so one of 30,
// 35, ... 80.
int DarknessAt(double f);

// Fraction is where a darkness sits on a slider's track, 0..1.
double Fraction(int64_t setting);

}  // namespace bd::shades
