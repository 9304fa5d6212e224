// The world map's account side and its ways in: the favourites panel (an
// alias being typed, a share entry open), the floating world map button
// (plain and under the pointer), the control widget's Travel tab (both
// pages, both themes) and the preview card on light, grey and dark
// backgrounds.
#pragma once

#include <filesystem>

namespace bd::uishot {

// TravelShots writes worldmap-favs-*.png, travel-button-*.png,
// travel-tab-*.png and preview-card-*.png into folder; non-zero when one
// failed.
int TravelShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
