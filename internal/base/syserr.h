// The texts of the system's error codes, as the program's error texts write
// them: lower case first, no final period.
#pragma once

#include <cstdint>
#include <string>

namespace bd {

// ErrnoText is an errno value's text, in English ("no such file or
// directory"); "errno N" when unknown.
std::string ErrnoText(int err);

// SystemErrorText is what Windows says of error code err (GetLastError's):
// "access is denied"; "error N" when Windows has no text for it. Windows only.
std::string SystemErrorText(uint32_t err);

}  // namespace bd
