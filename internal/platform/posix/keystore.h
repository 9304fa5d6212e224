// The per-user key store in place of the registry's current-user key of the
// program: named text values in a JSON object kept in the user's private
// folder with mode 0600. Value names are matched without regard to letter
// case, as the registry does.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace bd::platform::posix {

// ReadUserValue: ErrNoValue when the store or the value is missing.
Result<std::string> ReadUserValue(std::string_view name);
Result<void> WriteUserValue(std::string_view name, std::string_view value);

}  // namespace bd::platform::posix
