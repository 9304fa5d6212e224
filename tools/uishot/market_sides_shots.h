// The Market's side panels: the watchlist with priced rows, the item panel
// with its tiles, candles chart and sales, both beside the Market window,
// the item panel half way out, and an item without sales.
#pragma once

#include <filesystem>

namespace bd::uishot {

// MarketSidesShots writes the market-watchlist, market-itempanel and
// market-*-panel(s) pictures into folder; non-zero when one failed.
int MarketSidesShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
