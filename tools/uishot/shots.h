// The further pictures of uishot: the drawn controls in both themes, the
// shipped pictures, a question dialog in English and in Arabic, and a
// layered window at half opacity over a game window on the sim desktop.
#pragma once

#include <filesystem>

namespace bd::uishot {

// MoreShots writes them into folder; non-zero when one failed.
int MoreShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
