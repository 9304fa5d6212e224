// The EXP Meter's window (full in the dark theme, compact in a party in the
// light theme, full at 1.5x, full in Arabic), the widget's EXP tab with the
// meter's settings, and the clock (a column, a row in the 12-hour form,
// folded): expmeter-*.png, exp-tab.png, clock-*.png.
#pragma once

#include <filesystem>

namespace bd::uishot {

// ExpMeterShots writes them into folder; non-zero when one failed.
int ExpMeterShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
