// What the kept files of each system share.
#pragma once

#include <filesystem>
#include <string>

namespace bd::detail {

// DisplayName is the name errors show: the file without its folder, which
// keeps user folder names out of log lines.
std::string DisplayName(const std::filesystem::path& p);

}  // namespace bd::detail
