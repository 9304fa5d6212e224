// A file's modification time set by a test, to the system's own precision.
#pragma once

#include <filesystem>

#include "base/clock.h"

namespace bd::testkit {

// SetModTime makes t the file's modification time, its fraction of a second
// kept as far as the system keeps it (nanoseconds on Linux, steps of 100 ns
// on Windows, where the C++ library's last_write_time writes whole seconds
// and so hides what a test of sub-second times looks for). A failure fails
// the test.
void SetModTime(const std::filesystem::path& p, WallTime t);

}  // namespace bd::testkit
