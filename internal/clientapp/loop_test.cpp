/*
 * Checks the main loop's parts at their edges: the presence hold, full queues, repeated tick
 * failures, the exit work, a refused and an accepted switch of server, and the text of the log
 * lines. Simple cases use a bare Loop, while those that need a server, a widget or a configuration
 * start a Rig first. Times are passed in or come from a clock the test moves, so holds of seconds
 * or minutes cost no real waiting.
 */
#include "clientapp/loop.h"

#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clientapp/health.h"
#include "clientapp/loop_test_support.h"
#include "clientapp/tick.h"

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
    Watch::Result want;
  };
  // The miss at 1000 ms starts the hold, so 3999 ms is one short and 4000 ms gives kGone. The miss
  // at 10500 ms brings no second kGone, as the watch is still held, but it lets the sighting at
  // 11000 ms report kBack again.
  const std::vector<Step> steps = {
      {true, 0ms, Watch::kNothing},     {false, 1000ms, Watch::kNothing}, {false, 3999ms, Watch::kNothing},
      {false, 4000ms, Watch::kGone},    {false, 9000ms, Watch::kNothing}, {true, 9500ms, Watch::kBack},
      {true, 10000ms, Watch::kNothing}, {false, 10500ms, Watch::kNothing}, {true, 11000ms, Watch::kBack},
  };
  Watch w;
  for (const Step& s : steps) {
    EXPECT_EQ(w.Observe(s.present, t0 + s.at), s.want) << "at " << s.at.count();
  }
  EXPECT_TRUE(w.Held());
  w.Resume();
  EXPECT_FALSE(w.Held());
  // The sighting at 12 s starts a new absence, so the time missed is zero and below the hold.
  EXPECT_EQ(w.Observe(false, t0 + 12s), Watch::kNothing) << "a resumed watch waits out the hold again";
}

// No main loop runs here to empty the queue, so kCommandRoom sends fill it and the next one is
// refused at once.
TEST(Commands, AFullQueueDropsTheCommand) {
  Loop l;
  for (size_t i = 0; i < kCommandRoom; i++) EXPECT_TRUE(sendCommand(l, Command::kSendNow)) << i;
  EXPECT_FALSE(sendCommand(l, Command::kSendNow));
  EXPECT_EQ(l.cmds.Size(), kCommandRoom);
}

// The queue has room for one and pokePoll ignores a refused send, so a single wake-up stands for
// both requests.
TEST(Poke, TwoPokesLeaveOnePending) {
  Loop l;
  pokePoll(l);
  pokePoll(l);
  EXPECT_EQ(l.poke.Size(), 1u);
}

// Two rows of 19 failures with a success between them make 38 in all and still do not end the
// loop, because the limit counts failures in a row. One more failure makes the second row 20 and
// gives false.
TEST(GuardedTick, TwentyFailuresInARowEndTheLoopAndOneSuccessResetsTheCount) {
  Loop l;
  applog::ScopedLogCapture log;
  auto fail = [] { throw std::runtime_error("broken"); };
  for (int i = 0; i < kPanicLimit - 1; i++) ASSERT_TRUE(runTick(l, fail)) << i;
  EXPECT_TRUE(runTick(l, [] {}));
  EXPECT_EQ(l.health.panics, 0);
  for (int i = 0; i < kPanicLimit - 1; i++) ASSERT_TRUE(runTick(l, fail)) << i;
  EXPECT_FALSE(runTick(l, fail));
  EXPECT_THAT(log.Text(), HasSubstr("panic in capture tick: broken"));
}

// The main loop itself ends on the twentieth broken tick in a row with the
// line the entry logs, while the end steps of every broken tick still ran.
TEST(MainLoop, EndsAfterTwentyBrokenTicks) {
  Rig rig;
  rig.start(rig.config());
  auto capt = std::make_unique<ScriptedCapturer>();
  capt->throws = true;
  // The loop takes ownership of the capturer, so a plain pointer is kept to read its count of
  // grabs.
  ScriptedCapturer* grabs = capt.get();
  rig.loop->capt = std::move(capt);
  rig.addGame();
  rig.loop->captureMs = 500;
  applog::ScopedLogCapture log;
  std::optional<Result<std::string>> out;
  std::thread t([&] { out = mainLoop(*rig.loop); });
  // The loop sleeps until the test clock reaches the next due time, so each round moves it by one
  // capture interval. The short real sleep lets the loop's thread run in between. The twentieth
  // failure ends the loop without a further step of the clock, so the join returns.
  while (grabs->grabs < kPanicLimit) {
    rig.clock.Advance(500ms);
    std::this_thread::sleep_for(1ms);
  }
  t.join();
  ASSERT_TRUE(out.has_value());
  // The optional tells that the thread stored a result; the Result inside it must be an error.
  ASSERT_FALSE(*out);
  EXPECT_EQ(out->error().Message(), "client: 20 panics in a row in the capture loop, ending");
  EXPECT_EQ(rig.widget->infos.size(), static_cast<size_t>(kPanicLimit));
}

// The interrupt is queued before the loop starts and is looked at ahead of the first tick, so
// mainLoop can run on the test's own thread and returns without a tick.
TEST(MainLoop, AnInterruptEndsTheLoopWithItsReasonAfterTheExitWork) {
  Rig rig;
  auto st = std::make_shared<protocol::ClientStatus>();
  st->user = "ann";
  rig.server.Handle("POST", "/api/auth/signout", testkit::Answer::JSON("", 204));
  rig.start(rig.config());
  rig.loop->capt = std::make_unique<ScriptedCapturer>();
  rig.loop->status.store(st);
  rig.loop->stay = false;
  rig.loop->interrupt.TrySend(1);
  auto reason = mainLoop(*rig.loop);
  ASSERT_TRUE(reason);
  EXPECT_EQ(*reason, kReasonInterrupt);
  EXPECT_EQ(rig.server.Count("POST", "/api/auth/signout"), 1u) << "signed in without stay: signed out on exit";
}

TEST(Retarget, ALocalServerWithoutTokenKeepsEverythingOnTheOldServer) {
  Rig rig;
  rig.start(rig.config());
  Loop& l = *rig.loop;
  auto oldSrv = server(l);
  sender::Sender* oldSnd = l.snd.get();
  // A loopback address is not remote and the target brings no token, which together make retarget
  // give up.
  l.target.store(std::make_shared<const Target>(Target{"http://127.0.0.1:9", "", std::nullopt}));
  applog::ScopedLogCapture log;
  retarget(l, Now());
  // The pointers are compared, so even an equal client or sender built anew would fail here.
  EXPECT_EQ(server(l), oldSrv);
  EXPECT_EQ(l.snd.get(), oldSnd);
  EXPECT_EQ(l.cfg.serverUrl, rig.server.URL());
  EXPECT_EQ(l.cfg.token, "secret-token");
  EXPECT_THAT(log.Text(), HasSubstr("client: switch server: "));
  EXPECT_EQ(l.exp.Note(Now()), "No token for the new server");
}

TEST(Retarget, ARemoteServerWithoutTokenSwitchesSignedOut) {
  Rig rig;
  rig.start(rig.config());
  Loop& l = *rig.loop;
  auto oldSrv = server(l);
  // A status is stored first, so that finding none afterwards proves the switch cleared it.
  l.status.store(std::make_shared<protocol::ClientStatus>());
  l.target.store(std::make_shared<const Target>(Target{"https://example.org", "", std::nullopt}));
  retarget(l, Now());
  ASSERT_NE(server(l), oldSrv);
  EXPECT_EQ(server(l)->BaseURL(), "https://example.org");
  EXPECT_EQ(l.cfg.serverUrl, "https://example.org");
  EXPECT_EQ(l.status.load(), nullptr);
  EXPECT_EQ(l.poke.Size(), 1u);
  EXPECT_EQ(l.exp.Note(Now()), "Switched to https://example.org");
}

// Both sources are taken away: the token is empty and the token file names a path that does not
// exist.
TEST(Start, ALocalServerWithoutAnyTokenIsRefused) {
  Rig rig;
  Config c = rig.config();
  c.token.clear();
  c.tokenFile = (rig.dir / "missing-token").string();
  auto r = startLoop(*rig.loop, rig.dir / "client.json", c);
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("token (set \"token\" in client.json or copy data/token from the server): "));
}

TEST(Health, TheFirstLineComesFiveMinutesAfterTheFirstTick) {
  Rig rig;
  rig.start(rig.config());
  applog::ScopedLogCapture log;
  const MonoTime t0 = Mono();
  logHealth(*rig.loop, t0);
  logHealth(*rig.loop, t0 + 4min);
  EXPECT_THAT(log.Text(), ::testing::Not(HasSubstr("health:")));
  // A total of 140 ms over 4 ticks gives the average of 35ms, and 1204 ms is written as 1.204s.
  rig.loop->health.ticks = 4;
  rig.loop->health.busy = 140ms;
  rig.loop->health.slowest = 1204ms;
  logHealth(*rig.loop, t0 + 5min);
  EXPECT_THAT(log.Text(), HasSubstr("health: capture none, 4 ticks avg 35ms slowest 1.204s, link connecting…, "
                                    "map \"?\", level 0, store none, 0 ticks held, "));
  // Writing the line starts a new count.
  EXPECT_EQ(rig.loop->health.ticks, 0);
}

// The handle is written in hexadecimal and 35400 us as whole milliseconds, 35ms.
TEST(Trace, WritesWhatTheTickSaw) {
  protocol::Snapshot s;
  s.paused = true;
  s.mapExpanded = "Henesys";
  s.level = 38;
  s.job = "Hermit";
  ClientInfo info;
  info.Capture = "Capturing · gdi";
  EXPECT_EQ(tickTrace(static_cast<platform::Handle>(0x2a), true, false, true, true, 35400us, s, info),
            "game true (0x2a) front false seen true read true paused map \"Henesys\" Lv 38 Hermit · Capturing · gdi · "
            "35ms");
}

}  // namespace
}  // namespace bd::clientapp
