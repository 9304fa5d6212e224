#include "clientapp/display.h"

namespace bd::clientapp {

std::string_view DisplayAway(const feature::DisplayState& display, bool gameOnScreen, WallTime now) {
  if (display.off) return kDisplayOff;
  if (!gameOnScreen) return kGameOnNoScreen;
  // A change stamped after now (the civil clock was set back) settles from
  // now on, rather than holding the reading off until the clock catches up.
  if (display.changedAt) {
    const auto since = now - *display.changedAt;
    if (since >= std::chrono::seconds(0) && since < kScreensSettle) return kScreensSettling;
  }
  return {};
}

}  // namespace bd::clientapp
