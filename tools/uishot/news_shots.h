// What's New: the window on its release-notes tab (dark at 700 wide, light
// at its least width, mirrored in Arabic), the floating News button read,
// unread and under the mouse, the widget's News tab, and tab 1 with the
// stand-in's game news: the list (dark, mirrored in Hebrew), the note while
// the news is being read (light), a game update's families and a changed
// skill's tip: news-*.png.
#pragma once

#include <filesystem>

namespace bd::uishot {

// NewsShots writes them into folder; non-zero when one failed.
int NewsShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
