// The Market's controls outside its window: the floating button (plain,
// under the pointer, pinned, at 200 %) over a stand-in for the game, and
// the control widget's Market tab on both of its pages.
#pragma once

#include <filesystem>

namespace bd::uishot {

// MarketControlsShots writes market-button-*.png and market-tab-*.png into
// folder; non-zero when one failed.
int MarketControlsShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
