/*
 * Checks, row by row against one fixed instant, which reason DisplayAway gives when several could
 * hold, and where the settling time ends.
 */
#include "clientapp/display.h"

#include <gtest/gtest.h>

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;

TEST(DisplayAway, NamesTheFirstReasonNothingCanBeRead) {
  const WallTime now = FromUnixMillis(1'800'000'000'000);
  struct Case {
    std::string name;
    feature::DisplayState display;
    bool onScreen;
    std::string_view want;
  };
  // The settling limit is exclusive: 9999 ms after a change still settles, exactly 10 s does not.
  // A change one hour ahead gives a negative age and counts as settled.
  const std::vector<Case> cases = {
      {"nothing happened this run", {}, true, ""},
      {"off, however long ago", {true, now - 1h}, true, kDisplayOff},
      {"off wins over no screen", {true, now}, false, kDisplayOff},
      {"the game on no monitor", {}, false, kGameOnNoScreen},
      {"on again a moment ago", {false, now - 9999ms}, true, kScreensSettling},
      {"settled", {false, now - 10s}, true, ""},
      {"a change stamped after a clock set back", {false, now + 1h}, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayAway(c.display, c.onScreen, now), c.want) << c.name;
  }
}

}  // namespace
}  // namespace bd::clientapp
