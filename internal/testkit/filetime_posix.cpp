/*
 * Converts the time to the file clock, whose epoch may differ, and reports an error as a non-fatal
 * test failure.
 */
#include "testkit/filetime.h"

#include <system_error>

#include <gtest/gtest.h>

namespace bd::testkit {

void SetModTime(const std::filesystem::path& p, WallTime t) {
  std::error_code ec;
  std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::from_sys(t), ec);
  EXPECT_FALSE(ec) << "set the time of " << p << ": " << ec.message();
}

}  // namespace bd::testkit
