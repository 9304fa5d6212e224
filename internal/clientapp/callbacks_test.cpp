#include "clientapp/callbacks.h"

#include <fstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "clientapp/loop_test_support.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;
using ::testing::HasSubstr;
using nlohmann::json;

json fileOf(const Rig& rig) {
  auto text = ReadFile(rig.dir / "client.json");
  return text ? json::parse(*text) : json();
}

// Saved switches: the choice takes effect at once and its key lands in the
// configuration file once the slot's task is done.
TEST(Callbacks, SavedSwitchesStoreAndWriteTheirKey) {
  struct Case {
    std::string key;
    std::function<void(Callbacks&)> call;
    std::function<bool(Loop&)> stored;
    json want;
  };
  const std::vector<Case> cases = {
      {"readAccuracy", [](Callbacks& c) { c.OnReadAccuracy(4); }, [](Loop& l) { return l.accuracy == 4; }, 4},
      {"expInTowns", [](Callbacks& c) { c.OnExpInTowns(true); }, [](Loop& l) { return l.expInTowns.load(); }, true},
      {"staySignedIn", [](Callbacks& c) { c.OnStaySignedIn(true); }, [](Loop& l) { return l.stay.load(); }, true},
      {"showPrices", [](Callbacks& c) { c.OnShowPrices(true); }, [](Loop& l) { return l.showPrices.load(); }, true},
      {"liveStore", [](Callbacks& c) { c.OnLiveStore(true); }, [](Loop& l) { return l.liveStore.load(); }, true},
      {"anonymousSeller", [](Callbacks& c) { c.OnAnonSeller(true); },
       [](Loop& l) { return l.anonymousSeller.load(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Rig rig;
    rig.start(rig.config());
    Callbacks cb = callbacks(*rig.loop);
    c.call(cb);
    EXPECT_TRUE(c.stored(*rig.loop));
    rig.loop->tasks.Wait();
    EXPECT_EQ(fileOf(rig)[c.key], c.want);
  }
}

TEST(Callbacks, CommandSlotsQueueTheirCommand) {
  Rig rig;
  rig.start(rig.config());
  Callbacks cb = callbacks(*rig.loop);
  cb.OnResetExp();
  cb.OnSend();
  EXPECT_EQ(rig.loop->cmds.TryReceive(), Command::kResetExp);
  EXPECT_EQ(rig.loop->cmds.TryReceive(), Command::kSendNow);
}

TEST(Callbacks, SendModeKeepsTheMinutesItIsNotGiven) {
  Rig rig;
  rig.start(rig.config());
  Loop& l = *rig.loop;
  l.send.store(std::make_shared<const SendSettings>(SendSettings{"auto", 5, 20}));
  Callbacks cb = callbacks(l);
  cb.OnSendMode("timer", 0);
  EXPECT_EQ(l.send.load()->mode, "timer");
  EXPECT_EQ(l.send.load()->autoMin, 5);
  EXPECT_EQ(l.send.load()->timerMin, 20);
  cb.OnSendMode("auto", 10);
  EXPECT_EQ(l.send.load()->autoMin, 10);
  EXPECT_EQ(l.send.load()->timerMin, 20);
  EXPECT_EQ(l.cmds.TryReceive(), Command::kSendModeChanged);
  l.tasks.Wait();
  json f = fileOf(rig);
  EXPECT_EQ(f["sendMode"], "auto");
  EXPECT_EQ(f["autoEveryMin"], 10);
  EXPECT_EQ(f["timerMin"], 20);
}

TEST(Callbacks, ServerChangeWritesFirstAndSwitchesOnlyAfterAGoodWrite) {
  Rig rig;
  rig.start(rig.config());
  Loop& l = *rig.loop;
  auto before = l.target.load();
  Callbacks cb = callbacks(l);

  l.cfgPath = rig.dir / "no-such-folder" / "client.json";
  std::filesystem::create_directories(l.cfgPath);  // a folder where the file should be: the write fails
  EXPECT_FALSE(cb.OnServerChange("https://example.org", "t2"));
  EXPECT_EQ(l.target.load(), before);
  EXPECT_EQ(l.cmds.Size(), 0u);

  l.cfgPath = rig.dir / "client.json";
  ASSERT_TRUE(cb.OnServerChange("https://example.org", "t2"));
  EXPECT_EQ(l.target.load()->serverUrl, "https://example.org");
  EXPECT_EQ(l.target.load()->token, "t2");
  EXPECT_EQ(l.cmds.TryReceive(), Command::kSwitchServer);
  EXPECT_EQ(fileOf(rig)["serverUrl"], "https://example.org");
}

TEST(Callbacks, StatsAndSettingsGoToTheServerAndPokeThePoll) {
  Rig rig;
  rig.server.Handle("DELETE", "/api/stats", testkit::Answer::JSON("", 204));
  rig.server.Handle("DELETE", "/api/stats/maps/a%2Fb", testkit::Answer::JSON("", 204));
  rig.server.Handle("PUT", "/api/settings", testkit::Answer::JSON("", 204));
  rig.start(rig.config());
  Loop& l = *rig.loop;
  Callbacks cb = callbacks(l);

  cb.OnStats("delete-all");
  l.tasks.Wait();
  EXPECT_EQ(rig.server.Count("DELETE", "/api/stats"), 1u);
  EXPECT_EQ(l.poke.Size(), 1u);

  rig.status("a/b", "Somewhere");
  cb.OnStats("reset-map");
  l.tasks.Wait();
  EXPECT_EQ(rig.server.Count("DELETE", "/api/stats/maps/a%2Fb"), 1u) << "the map is one escaped path segment";

  protocol::Settings s;
  s.captureMs = 1000;
  s.uiRefreshMs = 1000;
  cb.OnSettings(s);
  EXPECT_EQ(l.captureMs, 1000);
  std::thread advance([&] {
    for (int i = 0; i < 100 && rig.server.Count("PUT", "/api/settings") == 0; i++) {
      rig.clock.Advance(100ms);
      std::this_thread::sleep_for(5ms);
    }
    rig.clock.Advance(1s);  // past the 500 ms wait of a server action, should one be running
  });
  l.tasks.Wait();
  advance.join();
  EXPECT_EQ(rig.server.Count("PUT", "/api/settings"), 1u);
}

TEST(Callbacks, SettingsOutsideTheCaptureRangeAreRefused) {
  Rig rig;
  rig.start(rig.config());
  Loop& l = *rig.loop;
  l.captureMs = 500;
  Callbacks cb = callbacks(l);
  applog::ScopedLogCapture log;
  for (int64_t ms : {0, 199, 5001}) {
    protocol::Settings s;
    s.captureMs = ms;
    cb.OnSettings(s);
    EXPECT_EQ(l.captureMs, 500) << ms;
  }
  l.tasks.Wait();
  EXPECT_EQ(rig.server.Count("PUT", "/api/settings"), 0u);
  EXPECT_THAT(log.Text(), HasSubstr("client: settings: capture interval 0 ms is outside 200..5000"));
}

TEST(Callbacks, SwitchesStoredAtOnce) {
  Rig rig;
  rig.start(rig.config());
  Loop& l = *rig.loop;
  Callbacks cb = callbacks(l);
  cb.OnPause(true);
  cb.OnClientPause(true);
  cb.OnHideCapture(true);
  cb.OnExit(true);
  cb.OnChannel(7);
  EXPECT_TRUE(l.meterPaused);
  EXPECT_TRUE(l.paused);
  EXPECT_TRUE(l.hideCapture);
  EXPECT_TRUE(l.stopServer);
  EXPECT_EQ(l.chanSet, 7);
  EXPECT_FALSE(cb.OnNotifyClick) << "the one slot left empty";
  EXPECT_FALSE(cb.OnForgetScan(1)) << "no store tracking takes the request yet";
}

TEST(MeterHost, PausedSendSettingsAndStored) {
  Loop l;
  LoopMeter& env = l.meterEnv;
  EXPECT_FALSE(env.Paused());
  l.paused = true;
  EXPECT_TRUE(env.Paused());
  l.paused = false;
  l.meterPaused = true;
  EXPECT_TRUE(env.Paused());

  reader::SendConfig none = env.SendConfig();
  EXPECT_EQ(none.Mode, "auto");
  EXPECT_EQ(none.AutoMin, 0);
  EXPECT_EQ(none.TimerMin, 0);

  env.Stored();
  env.Stored();
  EXPECT_EQ(l.poke.Size(), 1u);

  auto sent = env.SendMeasurement({});
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().Message(), "no server");
}

TEST(MeterHost, APendingNoteIsShownOnceForSixSeconds) {
  FakeClock clock;
  ScopedClock scoped(clock);
  Loop l;
  l.pendingNote.store(std::make_shared<const std::string>("Settings exported"));
  ClientInfo a;
  fillMeasurement(l, a, Now());
  EXPECT_EQ(a.note, "Settings exported");
  EXPECT_EQ(l.pendingNote.load(), nullptr);
  clock.Advance(7s);
  ClientInfo b;
  fillMeasurement(l, b, Now());
  EXPECT_EQ(b.note, "");
}

}  // namespace
}  // namespace bd::clientapp

namespace bd::clientapp {
namespace {

// LinkPlatform stands in for the browser: it keeps the addresses opened.
class LinkPlatform : public platform::sim::SimPlatform {
 public:
  Result<void> OpenUrl(std::string_view url) override {
    opened.emplace_back(url);
    return Ok();
  }
  std::vector<std::string> opened;
};

TEST(Callbacks, WebPageAndBrowserSignInOpenTheServersPages) {
  Rig rig;
  rig.start(rig.config());
  LinkPlatform links;
  platform::ScopedPlatform scoped{links};
  Callbacks cb = callbacks(*rig.loop);
  cb.OnOpenUI();
  // No status wants a PC sign-in: the browser signs in by itself and comes
  // back to the web page.
  cb.OnSignIn(true);
  rig.loop->tasks.Wait();
  const std::string base = rig.server.URL();
  ASSERT_EQ(links.opened.size(), 2u);
  EXPECT_EQ(links.opened[0], base + "/vistrel.html");
  EXPECT_EQ(links.opened[1], base + "/api/auth/signin/google?next=%2Fvistrel.html&remember=1");
}

TEST(Callbacks, SignOutDropsTheDeviceTokenEvenWhenTheServerFails) {
  Rig rig;
  rig.server.Handle("POST", "/api/auth/signout", testkit::Answer::JSON(R"({"error":"down"})", 503));
  std::ofstream(rig.dir / "client.json") << R"({"deviceToken":"c2VhbGVk","deviceServer":")" << rig.server.URL()
                                         << R"("})";
  rig.start(rig.config());
  Callbacks cb = callbacks(*rig.loop);
  cb.OnSignOut();
  rig.loop->tasks.Wait();
  json f = fileOf(rig);
  EXPECT_EQ(f["deviceToken"], "");
  EXPECT_EQ(f["deviceServer"], "");
  EXPECT_EQ(rig.loop->cmds.TryReceive(), Command::kSwitchServer);
}

}  // namespace
}  // namespace bd::clientapp
