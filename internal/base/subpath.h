// Names of files given by outside data, checked before they are joined to a
// folder.
#pragma once

#include <filesystem>

namespace bd {

// StaysInside says whether rel, joined to a folder, names something inside
// that folder: not empty, no ".." part, and neither a root directory nor a
// drive. Not the same as relative: on Windows "\x" and "C:x" are not
// absolute, yet joined to a folder they leave it.
bool StaysInside(const std::filesystem::path& rel);

}  // namespace bd
