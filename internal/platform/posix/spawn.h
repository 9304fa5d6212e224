// Starting programs without a shell and opening links and folders with the
// desktop's opener (xdg-open), on a POSIX system.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/error.h"
#include "platform/system.h"

namespace bd::platform::posix {

Result<void> StartProgram(const Program& p);
Result<void> OpenUrl(std::string_view url);
Result<void> OpenFolder(const std::filesystem::path& dir);
Result<void> RevealFile(const std::filesystem::path& file);

// FindProgram resolves a bare name on PATH (a name with a "/" is taken as
// it is) to an executable file.
Result<std::filesystem::path> FindProgram(const std::filesystem::path& name);

}  // namespace bd::platform::posix
