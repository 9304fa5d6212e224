// Folders, names and the environment on a POSIX system. Every folder comes
// from the environment (HOME and the XDG variables) so that tests can point
// them at temporary folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace bd::platform::posix {

// The folder inside the user's configuration and runtime folders that holds
// the program's own files.
inline constexpr std::string_view kAppFolder = "brannockdale";

Result<std::filesystem::path> ExecutablePath();
Result<std::filesystem::path> WorkingFolder();
Result<void> ChangeWorkingFolder(const std::filesystem::path& dir);

// HomeFolder is $HOME, else the user's entry in the password database.
Result<std::filesystem::path> HomeFolder();
// CacheFolder is $XDG_CACHE_HOME, else ~/.cache.
Result<std::filesystem::path> CacheFolder();
// DataFolder is $XDG_DATA_HOME, else ~/.local/share.
Result<std::filesystem::path> DataFolder();
// ConfigFolder is $XDG_CONFIG_HOME, else ~/.config.
Result<std::filesystem::path> ConfigFolder();
// PrivateFolder is the program's folder inside ConfigFolder, made with mode
// 0700 when missing: where the seal key and the key store live.
Result<std::filesystem::path> PrivateFolder();
// RuntimeFolder is $XDG_RUNTIME_DIR, else a folder of this user's own under
// the temporary folder, made with mode 0700 and refused when another user
// owns it or can enter it.
Result<std::filesystem::path> RuntimeFolder();
// DesktopFolder is the Desktop of the XDG user folders when it exists, else
// the home folder.
Result<std::filesystem::path> DesktopFolder();

Result<std::string> HostName();
// UiLanguage is the two-letter language of LC_ALL, LC_MESSAGES or LANG (the
// first one set), empty for the C locale or anything unreadable.
std::string UiLanguage();
std::optional<std::string> LookupEnv(std::string_view name);

// Errno wraps the current errno into an error "what: strerror".
Error Errno(std::string_view what);
Error Errno(std::string_view what, int err);

}  // namespace bd::platform::posix
