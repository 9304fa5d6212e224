// The navigation pictures: the eight compass arrows, the arrived and no-way
// banners, the busy spinner, the Navigate button's two states and the
// floating world map button, written as resources/navpics/<name>.png.
#pragma once

#include <filesystem>

namespace picmake {

// MakeNavPictures draws the fourteen pictures into folder; false when one
// could not be written.
bool MakeNavPictures(const std::filesystem::path& folder);

}  // namespace picmake
