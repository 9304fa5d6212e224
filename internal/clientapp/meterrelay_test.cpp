/*
 * Tests the relay in both directions: what is posted and when, and which commands of a status
 * reach the callbacks. The cases that need a controller run it against a fake server, while the
 * plain functions are called directly with tables of inputs. Posts run on tasks, so a test waits
 * for app.tasks before it checks what a finished post left behind.
 */
#include "clientapp/meterrelay.h"

#include <condition_variable>
#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clientapp/callbacks.h"
#include "clientapp/controller_test_support.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using nlohmann::json;

// Gate holds the fake server's answers until the test opens it.
struct Gate {
  // Guards open, which the test sets while a server handler may be waiting on it.
  std::mutex mu;
  std::condition_variable cv;
  bool open = false;
  void Wait() {
    std::unique_lock lock(mu);
    // The predicate also lets through a Wait that comes after Open, so the second post of the test
    // is not held.
    cv.wait(lock, [&] { return open; });
  }
  void Open() {
    std::lock_guard g(mu);
    open = true;
    cv.notify_all();
  }
};

TEST(MeterRelay, PostsAtMostEveryTwoSecondsAndOneAtATime) {
  Rig rig;
  Gate gate;
  rig.server.Handle("POST", "/api/client/meter", [&gate](const testkit::Request&) {
    gate.Wait();  // a slow server
    return testkit::Answer::JSON("", 204);
  });
  rig.start(rig.config());
  Controller& app = *rig.app;
  auto posts = [&] { return rig.server.Count("POST", "/api/client/meter"); };
  const WallTime t0 = Now();
  ClientInfo info;

  SendMeter(app, t0, info);
  // With the gate shut, a started post would still hold the flag, so false shows that none
  // started.
  EXPECT_FALSE(app.link.meter.sending.load()) << "nothing while no page watches";

  app.link.meter.wanted.store(true);
  SendMeter(app, t0, info);
  // Turned away by the interval, as 500 ms is under 2000 ms.
  SendMeter(app, t0 + 500ms, info);
  ASSERT_TRUE(rig.server.WaitForRequests(1, 5s));
  // 5 s is past the interval, so only the sending flag can turn this call away.
  SendMeter(app, t0 + 5s, info);  // the first post still waits for its answer
  gate.Open();
  app.tasks.Wait();
  EXPECT_EQ(posts(), 1u);
  EXPECT_FALSE(app.link.meter.sending.load());

  // The refused call at 5 s did not move sentAt, which is still t0; 1999 ms is therefore one short
  // and 2 s just enough.
  SendMeter(app, t0 + 1999ms, info);
  app.tasks.Wait();
  EXPECT_EQ(posts(), 1u);
  SendMeter(app, t0 + 2s, info);
  app.tasks.Wait();
  EXPECT_EQ(posts(), 2u);
}

TEST(MeterRelay, AFailedPostIsLoggedAndTheNextOneMayGo) {
  Rig rig;
  rig.server.Handle("POST", "/api/client/meter", testkit::Answer::JSON(R"({"error":"no"})", 500));
  rig.start(rig.config());
  Controller& app = *rig.app;
  app.link.meter.wanted.store(true);
  applog::ScopedLogCapture logs;
  SendMeter(app, Now(), ClientInfo());
  app.tasks.Wait();
  EXPECT_THAT(logs.Text(), ::testing::HasSubstr("client: web meter: POST /api/client/meter: 500"));
  // An error answer must free the flag as a good one does, or no later post could start.
  EXPECT_FALSE(app.link.meter.sending.load());
}

TEST(MeterRelay, LiveMeterCarriesTheTickAndTheController) {
  Rig rig;
  rig.server.Handle("POST", "/api/client/meter", testkit::Answer::JSON("", 204));
  rig.start(rig.config());
  Controller& app = *rig.app;
  app.link.meter.wanted.store(true);
  app.link.meter.acked.store(12);
  app.settings.Change([&](Switches& sw) { sw.readAccuracy = 4; });
  app.settings.Change([&](Switches& sw) { sw.expInTowns = true; });
  ClientInfo info;
  // Must not reach the page: the meter alone is paused, so the post carries the paused line
  // instead.
  info.capture = "Capturing · gdi";
  info.meterPaused = true;
  info.level = 38;
  info.exp = 40000;
  info.map = "Henesys";
  info.sendLeftSeconds = -1;
  // A fixed time makes ts exact, and with sentAt still 0 the interval cannot hold the post back.
  SendMeter(app, FromUnixMillis(1'700'000'000'000), info);
  app.tasks.Wait();
  json body = json::parse(rig.server.Last().body);
  EXPECT_EQ(body["ts"], 1'700'000'000'000);
  EXPECT_EQ(body["capture"], "EXP Meter paused");
  EXPECT_EQ(body["paused"], true);
  EXPECT_EQ(body["level"], 38);
  EXPECT_EQ(body["exp"], 40000);
  EXPECT_EQ(body["map"], "Henesys");
  EXPECT_EQ(body["sendLeftSec"], -1);
  EXPECT_EQ(body["readAccuracy"], 4);
  EXPECT_EQ(body["expInTowns"], true);
  EXPECT_EQ(body["acked"], 12);
  // The meter's own pause does not count as automatic, and a false value is left out of the JSON.
  EXPECT_FALSE(body.contains("autoPaused"));
}

TEST(MeterRelay, CaptureLineAndAutoPause) {
  struct Case {
    bool meterPaused, clientPaused, autoPaused;
    std::string capture;
    bool wantAutoPaused;
  };
  const std::vector<Case> cases = {
      {false, false, false, "Capturing · gdi", false},
      {true, false, false, "EXP Meter paused", false},
      {true, true, false, "Paused", true},  // the client's own pause says more
      {false, false, true, "Capturing · gdi", true},
  };
  for (const Case& c : cases) {
    ClientInfo info;
    // Mirrors a tick, whose capture line already tells of the client's own pause; LiveMeter has to
    // pass that line on unchanged.
    info.capture = c.clientPaused ? "Paused" : "Capturing · gdi";
    info.meterPaused = c.meterPaused;
    info.paused = c.clientPaused;
    info.autoPaused = c.autoPaused;
    protocol::LiveMeter m = LiveMeter(info, Now(), 3, false, 0);
    EXPECT_EQ(m.capture, c.capture);
    EXPECT_EQ(m.autoPaused, c.wantAutoPaused);
  }
}

// Calls records what the slots were asked to do.
struct Calls {
  std::vector<std::string> done;
  // The slots keep a pointer to this object, so it must outlive the callbacks returned here.
  Callbacks record() {
    Callbacks c;
    c.onPause = [this](bool on) { done.push_back(on ? "pause" : "resume"); };
    c.onResetExp = [this] { done.push_back("reset"); };
    c.onSend = [this] { done.push_back("send"); };
    c.onSendMode = [this](const feature::SendChoice& choice) {
      // Writes both halves of the choice, so a test sees which mode the minutes were sent with.
      done.push_back("mode " + choice.mode + " " + std::to_string(choice.minutes));
    };
    c.onReadAccuracy = [this](int n) { done.push_back("accuracy " + std::to_string(n)); };
    c.onExpInTowns = [this](bool on) { done.push_back(on ? "towns on" : "towns off"); };
    return c;
  }
};

// Value and mode default to 0 and empty for the actions that do not use them.
protocol::MeterCommand cmd(int64_t id, std::string action, int64_t value = 0, std::string mode = "") {
  return {id, std::move(action), value, std::move(mode)};
}

TEST(MeterRelay, InvalidCommandsAreSkippedAndNeverAppliedLater) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  Calls calls;
  protocol::ClientStatus st;
  st.meterWanted = true;
  // Command 6 is the invalid one: it asks for 0 minutes.
  st.meterCommands = {cmd(5, "pause"), cmd(6, "minutes", 0), cmd(7, "towns", 1)};
  applog::ScopedLogCapture logs;

  FollowMeterStatus(app, st, calls.record());
  EXPECT_THAT(calls.done, ElementsAre("pause", "towns on"));
  // Command 7 moves acked past the skipped 6, which is what keeps 6 from running later.
  EXPECT_EQ(app.link.meter.acked.load(), 7);
  EXPECT_TRUE(app.link.meter.wanted.load());
  // Each line holds action, value and mode; the empty mode leaves the space at the end. The
  // skipped command is not logged.
  EXPECT_THAT(logs.Lines(), ElementsAre("client: web meter: pause 0 ", "client: web meter: towns 1 "));

  // The server repeats its list until the page sees the acknowledgement.
  calls.done.clear();
  // Command 6 is valid now, but 6 is not above the acknowledged 7, so only 8 runs.
  st.meterCommands = {cmd(5, "pause"), cmd(6, "minutes", 30), cmd(7, "towns", 1), cmd(8, "send")};
  // Commands are carried out even when the page no longer wants the live meter.
  st.meterWanted = false;
  FollowMeterStatus(app, st, calls.record());
  EXPECT_THAT(calls.done, ElementsAre("send"));
  EXPECT_EQ(app.link.meter.acked.load(), 8);
  EXPECT_FALSE(app.link.meter.wanted.load());
}

TEST(MeterRelay, EachActionReachesItsSlot) {
  struct Case {
    protocol::MeterCommand c;
    std::string want;
  };
  // Every row can use id 1, since ApplyMeterCommand does not look at ids; only FollowMeterStatus
  // does.
  const std::vector<Case> cases = {
      {cmd(1, "pause"), "pause"},
      {cmd(1, "resume"), "resume"},
      {cmd(1, "reset"), "reset"},
      {cmd(1, "send"), "send"},
      {cmd(1, "mode", 0, "timer"), "mode timer 0"},
      {cmd(1, "minutes", 30), "mode current 30"},
      {cmd(1, "accuracy", 5), "accuracy 5"},
      {cmd(1, "accuracy", 0), "accuracy 3"},
      {cmd(1, "accuracy", 9), "accuracy 5"},
      {cmd(1, "towns", 0), "towns off"},
  };
  for (const Case& c : cases) {
    Calls calls;
    // "current" may show up in the minutes row alone: there the mode comes from this argument, in
    // the mode row from the command.
    ApplyMeterCommand(c.c, "current", calls.record());
    EXPECT_THAT(calls.done, ElementsAre(c.want)) << c.c.action << " " << c.c.value;
  }
  Callbacks empty;  // empty slots are skipped
  ApplyMeterCommand(cmd(1, "pause"), "auto", empty);
}

TEST(MeterRelay, ClampAccuracyTable) {
  // 0 means not set and gives 3, while -4 is a real request and is raised to 1. The last row is
  // too large for a 32-bit int.
  const std::vector<std::pair<int64_t, int>> cases = {{0, 3}, {1, 1}, {5, 5}, {-4, 1}, {6, 5}, {int64_t{1} << 40, 5}};
  for (auto [in, want] : cases) EXPECT_EQ(ClampAccuracy(in), want) << in;
}

// "minutes" changes the minutes of the mode in force: the timer's in timer
// mode, the automatic send's in auto mode (also when none was ever chosen).
TEST(MeterRelay, MinutesFollowTheCurrentSendMode) {
  struct Case {
    SendSettings send;
    int wantAuto, wantTimer;
  };
  // Each row starts with a mode, the automatic minutes and the timer minutes. The 30 must land on
  // one of the two and leave the other: timer with 5 and 20 ends at 5 and 30.
  const std::vector<Case> cases = {
      {SendSettings{"timer", 5, 20}, 5, 30},
      {SendSettings{"auto", 5, 20}, 30, 20},
      {SendSettings{"", 5, 20}, 30, 20},
      {SendSettings{}, 30, 0},  // none ever chosen
  };
  for (const Case& c : cases) {
    // A new controller for each row starts with acked at 0, so command 1 counts as new every time.
    Rig rig;
    rig.start(rig.config());
    Controller& app = *rig.app;
    app.settings.Change([&](Switches& sw) { sw.send = c.send; });
    protocol::ClientStatus st;
    st.meterCommands = {cmd(1, "minutes", 30)};
    // Uses the controller's real callbacks, so the check covers the whole way from the status to
    // the stored settings.
    FollowMeterStatus(app, st, MakeCallbacks(app));
    app.tasks.Wait();
    EXPECT_EQ(app.settings.Get()->send.autoMin, c.wantAuto);
    EXPECT_EQ(app.settings.Get()->send.timerMin, c.wantTimer);
  }
}

}  // namespace
}  // namespace bd::clientapp
