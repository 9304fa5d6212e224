#include "clientapp/host.h"

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clientapp/controller_test_support.h"
#include "platform/sim/scripted_system.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;

// The sign-in's surroundings are the controller's own: a save lands in
// "client.json" beside the keys already there, a switch reaches the main
// loop's queue and a poke the poll's.
TEST(SignInEnv, ReachesTheConfigurationTheMainLoopAndThePoll) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  std::ofstream(rig.dir / "client.json") << R"({"serverUrl": "http://127.0.0.1:8765", "deviceToken": "old"})";
  signin::Env env = SignInEnv(app);
  ASSERT_TRUE(env.save({{"deviceToken", wire::Json("sealed")}, {"deviceServer", wire::Json("https://a.example")}}));
  std::ifstream in(rig.dir / "client.json");
  const auto file = nlohmann::json::parse(in, nullptr, false);
  EXPECT_EQ(file["deviceToken"], "sealed");
  EXPECT_EQ(file["deviceServer"], "https://a.example");
  EXPECT_EQ(file["serverUrl"], "http://127.0.0.1:8765");

  env.switchServer();
  EXPECT_EQ(app.commands.TryReceive(), Command::kSwitchServer);
  env.pokePoll();
  EXPECT_EQ(app.poke.Size(), 1u);
  EXPECT_EQ(&env.target, &app.link.target);
  EXPECT_EQ(&env.state, &app.link.signIn);
  EXPECT_EQ(&env.host, &app.host);
}

TEST(ControllerHost, DataDirIsTheFolderOfTheConfiguration) {
  const std::pair<std::string, std::string> cases[] = {
      {"/data/client/client.json", "/data/client"},
      {"config/client.json", "config"},
      {"client.json", "."},  // the default: the working folder
      {"", ""},              // no configuration file: no folder
  };
  for (const auto& [configPath, want] : cases) {
    Controller app;
    app.configPath = configPath;
    EXPECT_EQ(app.host.DataDir(), std::filesystem::path(want)) << configPath;
  }
}

// WaitingBrowser opens nothing but tells when the sign-in page was asked for.
class WaitingBrowser : public platform::sim::ScriptedSystem {
 public:
  Result<void> OpenUrl(std::string_view) override {
    std::lock_guard lock(mu_);
    opened_ = true;
    cv_.notify_all();
    return Ok();
  }
  bool WaitForOpen() {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, 5s, [&] { return opened_; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool opened_ = false;
};

// The controller going away must not wait for the browser: the sign-in's
// wait ends with the record instead of after its ten minutes.
TEST(SignInEnv, ASignInWaitingForTheBrowserEndsWhenTheControllerGoes) {
  Rig rig;
  WaitingBrowser browser;
  platform::ScopedPlatform scoped(browser);
  rig.start(rig.config());
  std::atomic<bool> ended{false};
  std::string err;
  rig.app->tasks.Start("sign in", [&] {
    auto r = signin::SignIn(SignInEnv(*rig.app), false);
    if (!r) err = r.error().Message();
    ended.store(true);
  });
  ASSERT_TRUE(browser.WaitForOpen());
  rig.app.reset();  // waits for its tasks, the sign-in among them
  EXPECT_TRUE(ended.load());
  EXPECT_EQ(err, "the client is closing");
}

}  // namespace
}  // namespace bd::clientapp
