// What the kept files of each system share.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace bd::detail {

// DisplayName is the name errors show: the file without its folder, which
// keeps user folder names out of log lines.
std::string DisplayName(const std::filesystem::path& p);

// WriterLock is the lock writers of path take turns on.
std::mutex& WriterLock(const std::filesystem::path& path);

}  // namespace bd::detail
