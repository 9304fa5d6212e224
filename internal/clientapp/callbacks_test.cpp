/*
 * Calls the slots that MakeCallbacks fills and checks what they leave behind in the controller, in
 * client.json and at the rig's server. A test sets the server's answers first, starts the rig,
 * calls a slot and reads the live settings or the command queue. It waits for the tasks before it
 * looks at anything a task writes or requests; a server change needs no wait, as its slot saves
 * the file before it returns. The two MeterHost tests run on a bare Controller without a rig, and
 * one test near the end replaces the platform to catch opened addresses.
 */
#include "clientapp/callbacks.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "clientapp/controller_test_support.h"
#include "platform/sim/scripted_system.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using ::testing::HasSubstr;
using testing::Rig;

// A file that cannot be read gives a null document, whose keys also read as null, so the
// comparison fails with a message; malformed text makes json::parse throw.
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
    // Reads the live settings rather than the file, so the two effects of a slot are checked
    // apart.
    std::function<bool(Controller&)> stored;
    json want;
  };
  const std::vector<Case> cases = {
      {"readAccuracy", [](Callbacks& c) { c.onReadAccuracy(4); },
       [](Controller& app) { return app.settings.Get()->readAccuracy == 4; }, 4},
      {"expInTowns", [](Callbacks& c) { c.onExpInTowns(true); },
       [](Controller& app) { return app.settings.Get()->expInTowns; }, true},
      {"staySignedIn", [](Callbacks& c) { c.onStaySignedIn(true); },
       [](Controller& app) { return app.settings.Get()->staySignedIn; }, true},
  };
  // A rig per case keeps a switch set by one case out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Rig rig;
    rig.start(rig.config());
    Callbacks cb = MakeCallbacks(*rig.app);
    c.call(cb);
    // Checked before the wait: the live value must not depend on the write being done.
    EXPECT_TRUE(c.stored(*rig.app));
    rig.app->tasks.Wait();
    EXPECT_EQ(fileOf(rig)[c.key], c.want);
  }
}

TEST(Callbacks, CommandSlotsQueueTheirCommand) {
  Rig rig;
  rig.start(rig.config());
  Callbacks cb = MakeCallbacks(*rig.app);
  cb.onResetExp();
  cb.onSend();
  // Taken in the order the slots were called, so this also checks that the queue keeps it.
  EXPECT_EQ(rig.app->commands.TryReceive(), Command::kResetExp);
  EXPECT_EQ(rig.app->commands.TryReceive(), Command::kSendNow);
}

TEST(Callbacks, SendModeKeepsTheMinutesItIsNotGiven) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  // Mode auto, with 5 minutes for auto and 20 for the timer.
  app.settings.Change([&](Switches& sw) { sw.send = SendSettings{"auto", 5, 20}; });
  Callbacks cb = MakeCallbacks(app);
  // Zero minutes change the mode alone, so 5 and 20 both stay; the next call gives 10 with "auto",
  // which replaces the 5 and leaves the timer's 20.
  cb.onSendMode({"timer", 0});
  EXPECT_EQ(app.settings.Get()->send.mode, "timer");
  EXPECT_EQ(app.settings.Get()->send.autoMin, 5);
  EXPECT_EQ(app.settings.Get()->send.timerMin, 20);
  cb.onSendMode({"auto", 10});
  EXPECT_EQ(app.settings.Get()->send.autoMin, 10);
  EXPECT_EQ(app.settings.Get()->send.timerMin, 20);
  EXPECT_EQ(app.commands.TryReceive(), Command::kSendModeChanged);
  // Two saves were asked for, and the file must end with the values of the second.
  app.tasks.Wait();
  json f = fileOf(rig);
  EXPECT_EQ(f["sendMode"], "auto");
  EXPECT_EQ(f["autoEveryMin"], 10);
  EXPECT_EQ(f["timerMin"], 20);
}

TEST(Callbacks, ServerChangeWritesFirstAndSwitchesOnlyAfterAGoodWrite) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  // Kept to compare the pointer itself: even an equal target stored anew would show.
  auto before = app.link.target.load();
  Callbacks cb = MakeCallbacks(app);

  app.configPath = rig.dir / "no-such-folder" / "client.json";
  std::filesystem::create_directories(app.configPath);  // a folder where the file should be: the write fails
  EXPECT_FALSE(cb.onServerChange({"https://example.org", "t2"}));
  EXPECT_EQ(app.link.target.load(), before);
  // The failed save returns from the slot before the target is stored and the command is sent.
  EXPECT_EQ(app.commands.Size(), 0u);

  app.configPath = rig.dir / "client.json";
  ASSERT_TRUE(cb.onServerChange({"https://example.org", "t2"}));
  EXPECT_EQ(app.link.target.load()->serverUrl, "https://example.org");
  EXPECT_EQ(app.link.target.load()->token, "t2");
  EXPECT_EQ(app.commands.TryReceive(), Command::kSwitchServer);
  EXPECT_EQ(fileOf(rig)["serverUrl"], "https://example.org");
}

// RunsHeard counts the features' news that the server's runs changed.
struct RunsHeard final : feature::Feature {
  std::string_view Name() const override { return "runs heard"; }
  void RunsChanged() override { ++heard; }
  // Atomic because onStats reports the change from its task, while the test reads the count on its
  // own thread.
  std::atomic<int> heard{0};
};

TEST(Callbacks, StatsAndSettingsGoToTheServerAndPokeThePoll) {
  Rig rig;
  rig.server.Handle("DELETE", "/api/stats", testkit::Answer::JSON("", 204));
  rig.server.Handle("DELETE", "/api/stats/maps/a%2Fb", testkit::Answer::JSON("", 204));
  rig.server.Handle("PUT", "/api/settings", testkit::Answer::JSON("", 204));
  rig.start(rig.config());
  Controller& app = *rig.app;
  Callbacks cb = MakeCallbacks(app);
  app.features.Add(std::make_unique<RunsHeard>());
  // The feature list owns the object, so this reference is good as long as app is.
  const RunsHeard& runs = *app.features.Find<RunsHeard>();

  cb.onStats(feature::StatsReset::kAll);
  app.tasks.Wait();
  EXPECT_EQ(rig.server.Count("DELETE", "/api/stats"), 1u);
  EXPECT_EQ(app.poke.Size(), 1u);
  EXPECT_EQ(runs.heard, 1);

  // The slot takes the map id from the status when it is called, not when its task runs, so the
  // status has to be there first.
  rig.status("a/b", "Somewhere");
  cb.onStats(feature::StatsReset::kCurrentMap);
  app.tasks.Wait();
  EXPECT_EQ(rig.server.Count("DELETE", "/api/stats/maps/a%2Fb"), 1u) << "the map is one escaped path segment";
  EXPECT_EQ(runs.heard, 2);

  // A reset the server refused changed nothing.
  rig.server.Handle("DELETE", "/api/stats", testkit::Answer::JSON("{}", 500));
  cb.onStats(feature::StatsReset::kAll);
  app.tasks.Wait();
  EXPECT_EQ(runs.heard, 2);

  // Three stats calls have poked the poll by now and left a single poke waiting. It is taken here
  // so that the size of 1 below can only come from onSettings.
  ASSERT_TRUE(app.poke.TryReceive());
  protocol::Settings s;
  s.captureMs = 1000;
  s.uiRefreshMs = 1000;
  cb.onSettings(s);
  // The new interval is live before the request is made; the wait for the task comes after.
  EXPECT_EQ(app.settings.Get()->captureMs, 1000);
  // The poll is poked at once, without the half second a server action gets.
  app.tasks.Wait();
  EXPECT_EQ(rig.server.Count("PUT", "/api/settings"), 1u);
  EXPECT_EQ(app.poke.Size(), 1u);
}

TEST(Callbacks, SettingsOutsideTheCaptureRangeAreRefused) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  // A value inside the range and different from those tried below, so an accepted one would show.
  app.settings.Change([](Switches& sw) { sw.captureMs = 500; });
  Callbacks cb = MakeCallbacks(app);
  applog::ScopedLogCapture log;
  // 199 and 5001 lie just outside the accepted 200..5000.
  for (int64_t ms : {0, 199, 5001}) {
    protocol::Settings s;
    s.captureMs = ms;
    cb.onSettings(s);
    EXPECT_EQ(app.settings.Get()->captureMs, 500) << ms;
  }
  // Gives a request started by mistake time to arrive before the count is read.
  app.tasks.Wait();
  EXPECT_EQ(rig.server.Count("PUT", "/api/settings"), 0u);
  EXPECT_THAT(log.Text(), HasSubstr("client: settings: capture interval 0 ms is outside 200..5000"));
}

TEST(Callbacks, SwitchesStoredAtOnce) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  Callbacks cb = MakeCallbacks(app);
  // These four slots only store a value, with no file write and no task, so nothing is waited for.
  cb.onPause(true);
  cb.onClientPause(true);
  cb.onExit(true);
  cb.onChannel(7);
  EXPECT_TRUE(app.settings.Get()->meterPaused);
  EXPECT_TRUE(app.settings.Get()->paused);
  EXPECT_TRUE(app.link.stopServer);
  EXPECT_EQ(app.channelPicked, 7);
}

TEST(MeterHost, PausedSendSettingsAndStored) {
  Controller app;
  ControllerMeter& env = app.meterEnv;
  EXPECT_FALSE(env.Paused());
  app.settings.Change([](Switches& sw) { sw.paused = true; });
  EXPECT_TRUE(env.Paused());
  // One switch is cleared as the other is set, which shows that either alone pauses the meter.
  app.settings.Change([](Switches& sw) {
    sw.paused = false;
    sw.meterPaused = true;
  });
  EXPECT_TRUE(env.Paused());

  reader::SendConfig none = env.SendConfig();
  EXPECT_EQ(none.mode, "auto");
  EXPECT_EQ(none.autoMin, 0);
  EXPECT_EQ(none.timerMin, 0);

  app.features.Add(std::make_unique<RunsHeard>());
  // Each call tells the features, but a poke already waiting is not doubled: two calls give two
  // reports and one poke.
  env.Stored();
  env.Stored();
  EXPECT_EQ(app.poke.Size(), 1u);
  EXPECT_EQ(app.features.Find<RunsHeard>()->heard, 2);

  auto sent = env.SendMeasurement({});
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().Message(), "no server");
}

TEST(MeterHost, APendingNoteIsShownOnceForSixSeconds) {
  FakeClock clock;
  // Installed before the first Now(), so that the test can move time on without sleeping.
  ScopedClock scoped(clock);
  Controller app;
  app.pendingNote.store(
      std::make_shared<const feature::Text>(feature::Text("Settings exported to {file}", {{"file", "a.json"}})));
  ClientInfo a;
  FillMeasurement(app, a, Now());
  EXPECT_EQ(a.note, feature::Text("Settings exported to {file}", {{"file", "a.json"}}));
  // The first fill takes the note out of the slot; the second finds none waiting there.
  EXPECT_EQ(app.pendingNote.load(), nullptr);
  // Seven seconds is past the six a note stays up.
  clock.Advance(7s);
  ClientInfo b;
  FillMeasurement(app, b, Now());
  EXPECT_TRUE(b.note.Empty());
}

}  // namespace
}  // namespace bd::clientapp

namespace bd::clientapp {
namespace {

// LinkPlatform stands in for the browser: it keeps the addresses opened.
class LinkPlatform : public platform::sim::ScriptedSystem {
 public:
  Result<void> OpenUrl(std::string_view url) override {
    // The view is copied into a string, since its text may be gone once the slot returns.
    opened.emplace_back(url);
    return Ok();
  }
  std::vector<std::string> opened;
};

TEST(Callbacks, WebPageAndBrowserSignInOpenTheServersPages) {
  Rig rig;
  rig.start(rig.config());
  LinkPlatform links;
  // The slots ask for the platform when they are called, so it must be replaced before that.
  // Declared after links, it is undone before links is destroyed.
  platform::ScopedPlatform scoped{links};
  Callbacks cb = MakeCallbacks(*rig.app);
  cb.onOpenUI();
  // No status wants a PC sign-in: the browser signs in by itself and comes
  // back to the web page.
  cb.onSignIn(true);
  rig.app->tasks.Wait();
  const std::string base = rig.server.URL();
  // Stops the test here if an address is lacking, as the lines below index the list.
  ASSERT_EQ(links.opened.size(), 2u);
  EXPECT_EQ(links.opened[0], base + "/vistrel.html");
  EXPECT_EQ(links.opened[1], base + "/api/auth/signin/google?next=%2Fvistrel.html&remember=1");
}

TEST(Callbacks, SignOutDropsTheDeviceTokenEvenWhenTheServerFails) {
  Rig rig;
  // ServerTask logs this failure and still runs its follow-up, which is where the device is
  // forgotten.
  rig.server.Handle("POST", "/api/auth/signout", testkit::Answer::JSON(R"({"error":"down"})", 503));
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the rig starts.
  std::ofstream(rig.dir / "client.json") << R"({"deviceToken":"c2VhbGVk","deviceServer":")" << rig.server.URL()
                                         << R"("})";
  rig.start(rig.config());
  Callbacks cb = MakeCallbacks(*rig.app);
  cb.onSignOut();
  rig.app->tasks.Wait();
  json f = fileOf(rig);
  EXPECT_EQ(f["deviceToken"], "");
  EXPECT_EQ(f["deviceServer"], "");
  EXPECT_EQ(rig.app->commands.TryReceive(), Command::kSwitchServer);
}

}  // namespace
}  // namespace bd::clientapp
