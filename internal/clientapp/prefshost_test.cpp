#include "clientapp/prefshost.h"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
  settingsio::Prefs want;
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

// An import's preferences are kept in "client.json" beside the keys already
// there, and a file that cannot be written is the import's error.
TEST(ControllerPrefs, SaveWritesTheKeysAndKeepsTheOthers) {
  Rig rig;
  rig.start(rig.config());
  std::ofstream(rig.dir / "client.json") << R"({"serverUrl": "http://127.0.0.1:8765", "readAccuracy": 3})";
  ControllerPrefs p(*rig.app);
  ASSERT_TRUE(p.Save({{"readAccuracy", 5}, {"timerMin", 45}}));
  std::ifstream in(rig.dir / "client.json");
  const auto file = nlohmann::json::parse(in, nullptr, false);
  EXPECT_EQ(file["serverUrl"], "http://127.0.0.1:8765");
  EXPECT_EQ(file["readAccuracy"], 5);
  EXPECT_EQ(file["timerMin"], 45);

  rig.app->configPath = rig.dir / "not-a-file";
  std::filesystem::create_directories(rig.app->configPath);
  EXPECT_FALSE(p.Save({{"readAccuracy", 4}}));
}

}  // namespace
}  // namespace bd::clientapp
