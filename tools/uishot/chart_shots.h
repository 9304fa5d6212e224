// The price charts over one invented 30-day market history of an item, in
// each of the four styles, with and without the units band, and the
// Market's 90-day line chart, in both themes.
#pragma once

#include <filesystem>

namespace bd::uishot {

// ChartShots writes chart-{candles,ohlc,range,line}-{light,dark}.png and
// market-chart-{light,dark}.png into folder; non-zero when one failed.
int ChartShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
