// The store window's pictures: the window with no, three and twelve items
// (fitted and with a saved height), in both themes, and the item card.
#pragma once

#include <filesystem>

namespace bd::uishot {

// StoreShots writes the store-*.png pictures into folder; 0 when all were
// written.
int StoreShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
