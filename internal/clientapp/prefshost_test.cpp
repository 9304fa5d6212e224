#include "clientapp/prefshost.h"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clientapp/controller_test_support.h"

namespace bd::clientapp {
namespace {

using testing::Rig;

// An import applies a file's preferences through the host: the controller's
// own switches land where the tick and the meter read them, the send
// settings reach the main loop as one record with its command, and a
// feature's key (the store's) is what the host reports from then on.
TEST(ControllerPrefs, ApplyReachesTheRunningControllerAndCurrentReadsItBack) {
  Rig rig;
  std::ofstream(rig.dir / "client.json") << R"({"liveStore": true, "showPrices": false})";
  rig.start(rig.config());
  Controller& app = *rig.app;
  ControllerPrefs p(app);
  // Keys the file held when the client started are read back as they are.
  EXPECT_EQ(p.Current("liveStore"), true);
  EXPECT_EQ(p.Current("anonymousSeller"), nlohmann::json());

  ASSERT_TRUE(p.Apply({{"anonymousSeller", true},
                       {"showPrices", true},
                       {"expInTowns", true},
                       {"readAccuracy", 4},
                       {"sendMode", "timer"},
                       {"autoEveryMin", 15},
                       {"timerMin", 45}}));

  EXPECT_EQ(app.commands.TryReceive(), Command::kSendModeChanged);
  EXPECT_TRUE(app.settings.Get()->expInTowns);
  EXPECT_EQ(app.settings.Get()->readAccuracy, 4);
  settingsio::Prefs want;
  want.liveStore = true;
  want.anonymousSeller = true;
  want.showPrices = true;
  want.expInTowns = true;
  want.readAccuracy = 4;
  want.sendMode = "timer";
  want.autoEveryMin = 15;
  want.timerMin = 45;
  EXPECT_EQ(settingsio::CurrentPrefs(p), want);
  // A feature asking the host for its key hears the imported value.
  EXPECT_EQ(app.host.Setting("anonymousSeller"), true);
}

// An import's preferences are kept in "client.json" beside the keys already
// there, and a file that cannot be written is the import's error.
TEST(ControllerPrefs, ApplyWritesTheKeysAndKeepsTheOthers) {
  Rig rig;
  rig.start(rig.config());
  std::ofstream(rig.dir / "client.json") << R"({"serverUrl": "http://127.0.0.1:8765", "readAccuracy": 3})";
  ControllerPrefs p(*rig.app);
  ASSERT_TRUE(p.Apply({{"readAccuracy", 5}, {"timerMin", 45}}));
  std::ifstream in(rig.dir / "client.json");
  const auto file = nlohmann::json::parse(in, nullptr, false);
  EXPECT_EQ(file["serverUrl"], "http://127.0.0.1:8765");
  EXPECT_EQ(file["readAccuracy"], 5);
  EXPECT_EQ(file["timerMin"], 45);

  rig.app->configPath = rig.dir / "not-a-file";
  std::filesystem::create_directories(rig.app->configPath);
  EXPECT_FALSE(p.Apply({{"readAccuracy", 4}}));
}

}  // namespace
}  // namespace bd::clientapp
