#include <gtest/gtest.h>

#include "base/files.h"
#include "base/subpath.h"

namespace bd {
namespace {

// Windows' names that leave a folder without being absolute (from the
// drive's root, on a drive of their own) or that climb with its separator.
TEST(StaysInside, RefusesWindowsRootsDrivesAndBackslashClimbs) {
  for (const char* name : {"\\x.png", "C:x.png", "C:\\x.png", "C:/x.png", "..\\x.png", "sub\\..\\..\\x",
                           "\\\\host\\share\\x"}) {
    EXPECT_FALSE(StaysInside(PathFromUtf8(name))) << name;
  }
  EXPECT_TRUE(StaysInside(PathFromUtf8("sub\\x.png")));
}

}  // namespace
}  // namespace bd
