// The controller's update glue: the automatic check on the server poll's
// first good answer, the manual check the user asks for, and an update the
// server's status pushes.
#pragma once

#include <string_view>

#include "base/clock.h"

namespace bd::clientapp {

struct Loop;

// checkUpdate runs one update check (manual: the user asked for it).
void checkUpdate(Loop& l, bool manual);

// pushedUpdate follows a version the server's status offers, seen at now.
void pushedUpdate(Loop& l, std::string_view version, WallTime now);

}  // namespace bd::clientapp
