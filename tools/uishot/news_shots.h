// What's New: the window on its release-notes tab (dark at 700 wide, light
// at its least width, mirrored in Arabic), the floating News button read,
// unread and under the mouse, and the widget's News tab: news-*.png.
#pragma once

#include <filesystem>

namespace bd::uishot {

// NewsShots writes them into folder; non-zero when one failed.
int NewsShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
