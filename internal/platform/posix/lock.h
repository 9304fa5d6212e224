// The single-instance lock and the wake call between instances, on a POSIX
// system. The lock is an flock on a file in the user's runtime folder; the
// wake channel is a Unix socket in the same folder, which only this user can
// enter, and each side checks the other's user id as well.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "base/error.h"
#include "platform/system.h"

namespace bd::platform::posix {

Result<std::unique_ptr<InstanceLock>> AcquireSingleInstance(std::string_view name);
Result<std::unique_ptr<WakeListener>> ListenForWake(std::string_view name, std::function<void()> wake);
Result<void> WakeInstance(std::string_view name);

// InstanceFile is the file for a lock or channel called name with the given
// extension: name's characters other than letters, digits, ".", "_" and "-"
// become "_" (the program passes Windows-style names such as "Global\X").
Result<std::filesystem::path> InstanceFile(std::string_view name, std::string_view ext);

}  // namespace bd::platform::posix
