/*
 * Exercises the controller against simulated surroundings: the away watch, the bounded queues, the
 * guarded tick, the main loop's ways out, the bounded stop of tasks, the switch of server and the
 * log lines. Tests that need a started controller start a Rig first and only then put in their own
 * capturer, status or target. The main loop takes interrupts from a queue, so most of its tests
 * queue one and call it on their own thread; the broken-tick test runs it on a second thread to
 * move the fake clock meanwhile.
 */
#include "clientapp/controller.h"

#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clientapp/health.h"
#include "clientapp/controller_test_support.h"
#include "clientapp/meterhost.h"
#include "clientapp/tick.h"
#include "i18n/i18n.h"
#include "testkit/soon.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;
using testing::ScriptedCapturer;
using ::testing::HasSubstr;

TEST(Presence, HoldsAfterThreeSecondsAndReportsTheReturnOnce) {
  const WallTime t0 = FakeClock::kDefaultStart;
  struct Step {
    bool present;
    std::chrono::milliseconds at;
    Presence::Result want;
  };
  // Absence counts from the first miss at 1000 ms: at 3999 ms it has lasted 2999 ms and gives
  // nothing, at 4000 ms it reaches three seconds and gives kGone, once. The hold outlives the
  // return, so even the later gap of 500 ms, from 10500 to 11000 ms, ends in another kBack.
  const std::vector<Step> steps = {
      {true, 0ms, Presence::kNothing},     {false, 1000ms, Presence::kNothing}, {false, 3999ms, Presence::kNothing},
      {false, 4000ms, Presence::kGone},    {false, 9000ms, Presence::kNothing}, {true, 9500ms, Presence::kBack},
      {true, 10000ms, Presence::kNothing}, {false, 10500ms, Presence::kNothing}, {true, 11000ms, Presence::kBack},
  };
  Presence w;
  for (const Step& s : steps) {
    EXPECT_EQ(w.Observe(s.present, t0 + s.at), s.want) << "at " << s.at.count();
  }
  // A return alone does not lift the hold; that takes Resume, after which a new absence is timed
  // from its own start.
  EXPECT_TRUE(w.Held());
  w.Resume();
  EXPECT_FALSE(w.Held());
  EXPECT_EQ(w.Observe(false, t0 + 12s), Presence::kNothing) << "a resumed watch waits out the hold again";
}

TEST(Commands, AFullQueueDropsTheCommand) {
  Controller app;
  for (size_t i = 0; i < kCommandRoom; i++) EXPECT_TRUE(SendCommand(app, Command::kSendNow)) << i;
  // No main loop runs here to drain the queue, so the ninth send finds it full and comes back
  // false instead of waiting.
  EXPECT_FALSE(SendCommand(app, Command::kSendNow));
  EXPECT_EQ(app.commands.Size(), kCommandRoom);
}

TEST(Poke, TwoPokesLeaveOnePending) {
  Controller app;
  PokePoll(app);
  PokePoll(app);
  EXPECT_EQ(app.poke.Size(), 1u);
}

TEST(GuardedTick, TwentyFailuresInARowEndTheLoopAndOneSuccessResetsTheCount) {
  Controller app;
  applog::ScopedLogCapture log;
  auto fail = [] { throw std::runtime_error("broken"); };
  for (int i = 0; i < kPanicLimit - 1; i++) ASSERT_TRUE(RunTick(app, fail)) << i;
  // With a limit of 20, the 19 failures so far leave the loop alive. Were the count not reset
  // here, the first failure of the next round would already be the twentieth.
  EXPECT_TRUE(RunTick(app, [] {}));
  EXPECT_EQ(app.capture.health.panics, 0);
  for (int i = 0; i < kPanicLimit - 1; i++) ASSERT_TRUE(RunTick(app, fail)) << i;
  EXPECT_FALSE(RunTick(app, fail));
  EXPECT_THAT(log.Text(), HasSubstr("panic in capture tick: broken"));
}

// The main loop itself ends on the twentieth broken tick in a row with the
// line the entry logs, while the end steps of every broken tick still ran.
TEST(MainLoop, EndsAfterTwentyBrokenTicks) {
  Rig rig;
  rig.start(rig.config());
  auto capt = std::make_unique<ScriptedCapturer>();
  capt->throws = true;
  ScriptedCapturer* grabs = capt.get();
  rig.app->capture.capturer = std::move(capt);
  rig.addGame();
  // Matches the 500 ms clock step below, so one step makes one more tick due.
  rig.app->settings.Change([](Switches& sw) { sw.captureMs = 500; });
  applog::ScopedLogCapture log;
  // Written by the loop's thread and read only after the join, so it needs no lock.
  std::optional<Result<std::string>> out;
  std::thread t([&] { out = MainLoop(*rig.app); });
  // The first tick runs at once, each step of the interval runs one more.
  for (int ticks = 1; ticks <= kPanicLimit; ticks++) {
    // The clock moves on only after this tick's grab was counted, so each step is answered by a
    // tick of its own.
    if (!testkit::Soon([&] { return grabs->grabs.load() == ticks; })) {
      ADD_FAILURE() << "tick " << ticks << " did not come";
      // Without this the loop would wait on a fake clock that nobody moves, and the join below
      // would not return.
      rig.app->interrupt.TrySend(kInterruptSignal);
      break;
    }
    if (ticks < kPanicLimit) rig.clock.Advance(500ms);
  }
  t.join();
  ASSERT_TRUE(out.has_value());
  ASSERT_FALSE(*out);
  EXPECT_EQ(out->error().Message(), "client: 20 panics in a row in the capture loop, ending");
  // A throw in the grab must not skip the widget's update: 20 broken ticks leave 20 recorded
  // infos.
  EXPECT_EQ(rig.widget->infos.size(), static_cast<size_t>(kPanicLimit));
}

TEST(MainLoop, AnInterruptEndsTheLoopWithItsReasonAfterTheExitWork) {
  Rig rig;
  auto st = std::make_shared<protocol::ClientStatus>();
  st->user = "ann";
  rig.server.Handle("POST", "/api/auth/signout", testkit::Answer::JSON("", 204));
  rig.start(rig.config());
  rig.app->capture.capturer = std::make_unique<ScriptedCapturer>();
  rig.app->link.status.store(st);
  rig.app->settings.Change([](Switches& sw) { sw.staySignedIn = false; });
  // Queued before the loop starts, so MainLoop finds it waiting and can run on this thread.
  rig.app->interrupt.TrySend(kInterruptSignal);
  auto reason = MainLoop(*rig.app);
  ASSERT_TRUE(reason);
  EXPECT_EQ(*reason, kReasonInterrupt);
  // Counted right after MainLoop returns, so the request must have reached the server by then, not
  // be left to a later task.
  EXPECT_EQ(rig.server.Count("POST", "/api/auth/signout"), 1u) << "signed in without stay: signed out on exit";
}

// The widget's window closing ends the loop as itself, never as a console
// signal, and the exit work still runs.
TEST(MainLoop, TheWidgetClosingEndsTheLoopAsItselfNotAsASignal) {
  Rig rig;
  rig.start(rig.config());
  rig.app->capture.capturer = std::make_unique<ScriptedCapturer>();
  rig.app->interrupt.TrySend(kInterruptWidget);
  auto reason = MainLoop(*rig.app);
  ASSERT_TRUE(reason);
  EXPECT_EQ(*reason, kReasonWidgetClosed);
}

// At exit the log tells what became of every snapshot the sender was given.
TEST(MainLoop, ExitLogsTheSnapshotTally) {
  Rig rig;
  rig.start(rig.config());
  rig.app->capture.capturer = std::make_unique<ScriptedCapturer>();
  protocol::Snapshot s;
  s.ts = 1;
  rig.app->link.sender->Push(s);
  // The first snapshot met the rig's 204 answer; from here the server fails, so the second stays
  // queued. The tally must add up: 2 pushed are 1 delivered, 0 dropped and 1 queued.
  rig.server.Handle("POST", "/api/ingest", testkit::Answer::JSON("", 500));
  s.ts = 2;
  rig.app->link.sender->Push(s);
  applog::ScopedLogCapture log;
  rig.app->interrupt.TrySend(1);
  ASSERT_TRUE(MainLoop(*rig.app));
  EXPECT_THAT(log.Lines(),
              ::testing::Contains("sender: at exit, snapshots: 2 pushed, 1 delivered, 0 dropped by rule, 1 still queued"));
}

// Every send of a run names the run, stored or not, so that a log shows
// which runs reached the server.
// The stop waited for every task without end: a task that hung (a picture
// decode, a slow server) kept the process alive long after SIGTERM. It now
// waits a bounded time, names the tasks it leaves behind, and ends.
TEST(Stop, TasksStillRunningAfterTheWaitAreLeftBehindWithALogLine) {
  Controller app;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // This task does not look at the stop request, so it is the one that outlasts the wait.
  app.tasks.Start("vistrel", [released] { released.wait(); });
  std::atomic<bool> sawStop{false};
  std::stop_token closing = app.closing.get_token();
  // This one watches the token, so StopTasks has to request the stop before it waits, or this task
  // would be left behind too.
  app.tasks.Start("sign in", [closing, &sawStop] {
    while (!closing.stop_requested()) std::this_thread::yield();
    sawStop = true;
  });
  applog::ScopedLogCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(StopTasks(app, 300ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_TRUE(sawStop.load()) << "a task that watches the stop ends within the wait";
  EXPECT_THAT(log.Text(), HasSubstr("client: stop: still running after 300ms: [vistrel]; the program ends without them"));
  // Must come before app is destroyed: the controller's destructor waits for its tasks, and one
  // still blocked here would hold it.
  release.set_value();
  EXPECT_TRUE(StopTasks(app, 10s));
}

TEST(MeterHost, EachSendNamesItsRun) {
  const struct {
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      {200, {"client: measurement stored: \"Tamsin\" on 104040000 from 1000 to 61000, +5 EXP"}},
      {500,
       {"ERROR client: send measurement: POST /api/stats/measurements: 500 nope",
        "client: measurement not stored: \"Tamsin\" on 104040000 from 1000 to 61000, +5 EXP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // The rig's folder is named after the test, so both cases use the same path; each rig has to
    // be gone before the next is built.
    Rig rig;
    rig.start(rig.config());
    // The body is the same in both cases, so the status alone decides whether the run counts as
    // stored.
    rig.server.Handle("POST", "/api/stats/measurements", testkit::Answer::Text("nope", c.status));
    protocol::Measurement run{.character = "Tamsin", .mapId = "104040000", .startedAt = 1000, .endedAt = 61000,
                              .totalGain = 5};
    applog::ScopedLogCapture log;
    ControllerMeter meter(*rig.app);
    EXPECT_EQ(meter.SendMeasurement(run).has_value(), c.status == 200);
    EXPECT_EQ(log.Lines(), c.lines);
  }
}

TEST(Retarget, ALocalServerWithoutTokenKeepsEverythingOnTheOldServer) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  // The old client and sender are kept to compare identity: a refused switch must leave these very
  // objects in place, not equal new ones.
  auto oldSrv = Server(app);
  sender::Sender* oldSnd = app.link.sender.get();
  app.link.target.store(std::make_shared<const signin::Target>(signin::Target{"http://127.0.0.1:9", "", std::nullopt}));
  applog::ScopedLogCapture log;
  Retarget(app, Now());
  EXPECT_EQ(Server(app), oldSrv);
  EXPECT_EQ(app.link.sender.get(), oldSnd);
  EXPECT_EQ(app.config.serverUrl, rig.server.URL());
  EXPECT_EQ(app.config.token, "secret-token");
  EXPECT_THAT(log.Text(), HasSubstr("client: switch server: "));
  EXPECT_EQ(app.capture.meter.Note(Now()).English(), "No token for the new server");
}

TEST(Retarget, ARemoteServerWithoutTokenSwitchesSignedOut) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  auto oldSrv = Server(app);
  app.link.status.store(std::make_shared<protocol::ClientStatus>());
  app.link.target.store(
      std::make_shared<const signin::Target>(signin::Target{"https://example.org", "", std::nullopt}));
  Retarget(app, Now());
  ASSERT_NE(Server(app), oldSrv);
  EXPECT_EQ(Server(app)->BaseURL(), "https://example.org");
  EXPECT_EQ(app.config.serverUrl, "https://example.org");
  EXPECT_EQ(app.link.status.load(), nullptr);
  // The switch leaves a wake-up for the poll, so the new server can be asked without waiting out
  // the interval.
  EXPECT_EQ(app.poke.Size(), 1u);
  EXPECT_EQ(app.capture.meter.Note(Now()).English(), "Switched to https://example.org");
  // The note keeps its key and the address until it is drawn, so it shows in
  // the player's language.
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/ru.json") return std::nullopt;
    return R"({"Switched to {url}": "Переключено на {url}"})";
  });
  i18n::Set("ru");
  // The same note is read a second time: had Retarget stored finished text, it would still be in
  // English.
  const std::string shown = app.capture.meter.Note(Now()).Shown();
  // Language and source belong to the whole process, so both go back before the check. The rig's
  // destructor would restore only the language.
  i18n::Set("en");
  i18n::SetSource(nullptr);
  EXPECT_EQ(shown, "Переключено на https://example.org");
}

TEST(Start, ALocalServerWithoutAnyTokenIsRefused) {
  Rig rig;
  Config c = rig.config();
  c.token.clear();
  c.tokenFile = (rig.dir / "missing-token").string();
  // Called directly, because the rig's own start asserts success.
  auto r = StartController(*rig.app, rig.dir / "client.json", c);
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(),
              HasSubstr("token (set \"token\" in client.json or copy data/token from the server): "));
}

TEST(Health, TheFirstLineComesFiveMinutesAfterTheFirstTick) {
  Rig rig;
  rig.start(rig.config());
  applog::ScopedLogCapture log;
  const MonoTime t0 = Mono();
  // The first call only starts the period: nothing is written at 0 or 4 minutes, the line comes at
  // 5.
  LogHealth(*rig.app, t0);
  LogHealth(*rig.app, t0 + 4min);
  EXPECT_THAT(log.Text(), ::testing::Not(HasSubstr("health:")));
  rig.app->capture.health.ticks = 4;
  // 140 ms over 4 ticks give the average of 35ms in the line, and the slowest, 1204 ms, shows as
  // 1.204s. Writing the line sets the tick count back to 0.
  rig.app->capture.health.busy = 140ms;
  rig.app->capture.health.slowest = 1204ms;
  LogHealth(*rig.app, t0 + 5min);
  EXPECT_THAT(log.Text(), HasSubstr("health: capture none, 4 ticks avg 35ms slowest 1.204s, link connecting…, "
                                    "map \"?\", level 0, store none, 0 ticks held, "));
  EXPECT_EQ(rig.app->capture.health.ticks, 0);
}

TEST(Trace, WritesWhatTheTickSaw) {
  protocol::Snapshot s;
  s.paused = true;
  s.mapExpanded = "Henesys";
  s.level = 38;
  s.job = "Hermit";
  // Filled by hand without a controller, since the trace is made from the run and its duration
  // alone. The front flag is not set and shows as false; 35400 us come out as 35ms.
  TickRun run;
  run.facts.game = static_cast<platform::Handle>(0x2a);
  run.facts.gameFound = true;
  run.facts.windowFound = true;
  run.facts.scanned = true;
  run.snapshot = s;
  run.info.capture = feature::Text("Capturing · {backend}", {{"backend", "gdi"}});
  EXPECT_EQ(TickTrace(run, 35400us),
            "game true (0x2a) front false seen true read true paused map \"Henesys\" Lv 38 Hermit · Capturing · gdi · "
            "35ms");
}

}  // namespace
}  // namespace bd::clientapp
