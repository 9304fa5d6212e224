// Picture versions: the server stamps each picture with a text whose part
// after the last hyphen is a base-36 count of seconds since 1970 UTC.
#pragma once

#include <string_view>

#include "base/clock.h"

namespace bd::piclib {

// VerTime is the point in time a version names; the zero time when it has no
// hyphen or its last part is not a base-36 number.
WallTime VerTime(std::string_view version);

}  // namespace bd::piclib
