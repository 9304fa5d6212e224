// Pictures of the drop-down list (plain at the choice, long and scrolled,
// with pictures, in both themes), the icon caches' pictures (emoji, square
// monster pictures, mirrored pictures, glow buttons) and the item card
// frame in both themes.
#pragma once

#include <filesystem>

namespace bd::uishot {

// ControlsTwoShots writes dropdown-*.png, icons-*.png and itemcard-*.png
// into folder; non-zero when one failed.
int ControlsTwoShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
