#include "clientapp/prefshost.h"

#include <gtest/gtest.h>

#include "clientapp/controller_test_support.h"

namespace bd::clientapp {
namespace {

using testing::Rig;

// An import applies a file's preferences through the host: each must land in
// the switch the tick and the meter read, and the send settings must reach
// the main loop as one record with its command.
TEST(ControllerPrefs, SettersReachTheRunningControllerAndCurrentReadsThemBack) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  ControllerPrefs p(app);
  p.SetLiveStore(true);
  p.SetAnonymous(true);
  p.SetShowPrices(true);
  p.SetExpInTowns(true);
  p.SetAccuracy(4);
  p.SetSend("timer", 15, 45);

  EXPECT_EQ(app.commands.TryReceive(), Command::kSendModeChanged);
  Prefs want;
  want.liveStore = true;
  want.anonymousSeller = true;
  want.showPrices = true;
  want.expInTowns = true;
  want.readAccuracy = 4;
  want.sendMode = "timer";
  want.autoEveryMin = 15;
  want.timerMin = 45;
  EXPECT_EQ(p.Current(), want);
}

}  // namespace
}  // namespace bd::clientapp
