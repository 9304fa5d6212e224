// The store window's opening fade as the screen shows it.
#pragma once

#include <filesystem>

namespace bd::uishot {

// StoreWinShots writes the storewin-*.png pictures into folder; 0 when all
// were written.
int StoreWinShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
