// The Prices window over one invented item in its layouts and states, and
// the monsters window's drop card, in both themes.
#pragma once

#include <filesystem>

namespace bd::uishot {

// PricesShots writes prices-*.png and monsters-dropcard-{light,dark}.png
// into folder; non-zero when one failed.
int PricesShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
