// The Market window's pictures: the listings as a table and as cards in
// both themes, the second block of filters, the bare look, loading and a
// failed load, from a page of invented listings.
#pragma once

#include <filesystem>

namespace bd::uishot {

// MarketShots writes the market-*.png pictures (not the chart's) into
// folder; non-zero when one failed.
int MarketShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
