#include "clientapp/tick.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clientapp/loop_test_support.h"
#include "measure/exptable.h"
#include "scanner/scanner.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;
using testing::ScriptedCapturer;
using ::testing::HasSubstr;
using nlohmann::json;

// snapshots gathers every snapshot the fake server received, oldest first.
std::vector<json> snapshots(const testkit::FakeServer& s) {
  std::vector<json> out;
  for (const auto& r : s.Requests()) {
    if (r.path != "/api/ingest") continue;
    const json batch = json::parse(r.body);
    for (const json& snap : batch["snapshots"]) out.push_back(snap);
  }
  return out;
}

// A whole session: the game found on the desktop, its EXP read as it climbs,
// snapshots posted, and the run sent to the server on "send now".
TEST(Scenario, ReadsTheGameAndPostsSnapshotsAndTheRun) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  Config cfg = rig.config();
  rig.start(cfg);
  auto engine = ocr::New(testing::kTessdata.string());
  ASSERT_TRUE(engine) << (engine ? "" : engine.error().Message());
  Loop& l = *rig.loop;
  l.capt = std::move(*capture::New("gdi"));
  l.sc = std::make_unique<scanner::Scanner>(**engine, 3, scanner::DefaultRegions());
  rig.status("104040000", "Henesys Hunting Ground I");

  testkit::FrameSpec frameSpec;
  platform::Handle game = rig.addGame(frameSpec);

  for (int i = 0; i < 75; i++) {
    frameSpec.statusBar->exp = 38810 + 40 * i;
    frameSpec.statusBar->expPercent =
        std::round(frameSpec.statusBar->exp * 10000.0 / static_cast<double>(measure::Requirement(38))) / 100;
    auto frame = testkit::DrawFrame(frameSpec);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(rig.sim.desktop().SetPicture(game, frame->image));
    tick(l);
    rig.clock.Advance(1s);
  }
  const ClientInfo& info = rig.widget->infos.back();
  EXPECT_EQ(info.Capture, "Capturing · gdi");
  EXPECT_EQ(info.Level, 38);
  EXPECT_TRUE(info.ExpOK);
  EXPECT_TRUE(info.Measuring);

  auto snaps = snapshots(rig.server);
  ASSERT_FALSE(snaps.empty());
  const json& last = snaps.back();
  EXPECT_EQ(last["name"], "Tamsin");
  EXPECT_EQ(last["job"], "Hermit");
  EXPECT_EQ(last["level"], 38);
  EXPECT_EQ(last["windowFound"], true);
  EXPECT_EQ(last["backend"], "gdi");
  for (const auto& r : rig.server.Requests()) EXPECT_EQ(r.Header("X-Vistrel-Token"), "secret-token");

  ASSERT_TRUE(sendCommand(l, Command::kSendNow));
  handle(l, *l.cmds.TryReceive(), Now());
  ASSERT_EQ(rig.server.Count("POST", "/api/stats/measurements"), 1u);
  json run;
  for (const auto& r : rig.server.Requests()) {
    if (r.path == "/api/stats/measurements") run = json::parse(r.body);
  }
  EXPECT_EQ(run["character"], "Tamsin");
  EXPECT_EQ(run["mapId"], "104040000");
  EXPECT_GT(run["totalGain"].get<int64_t>(), 0);
}

// Each gate of the tick shows its own line; none of them grabs the game.
// At an interface scale other than the game's default the status bar is not
// where the default layout puts it: the tick's looks must measure where it is.
TEST(Scenario, MeasuresTheLayoutOfAnInterfaceAtAnotherScale) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  rig.start(rig.config());
  auto engine = ocr::New(testing::kTessdata.string());
  ASSERT_TRUE(engine) << (engine ? "" : engine.error().Message());
  Loop& l = *rig.loop;
  l.capt = std::move(*capture::New("gdi"));
  l.sc = std::make_unique<scanner::Scanner>(**engine, 3, scanner::DefaultRegions());
  rig.status("104040000", "Henesys Hunting Ground I");

  testkit::FrameSpec frameSpec;
  frameSpec.scale = 1.25;
  rig.addGame(frameSpec);
  for (int i = 0; i < 4; i++) {
    tick(l);
    rig.clock.Advance(1s);
  }
  EXPECT_TRUE(l.layout.Cur().measured);
  EXPECT_NEAR(l.layout.Cur().scale, 1.25, 0.01);
}

// A single read of another name must not replace the settled character: the
// snapshot keeps the settled name until the gate takes the new one.
TEST(Scenario, TheSnapshotCarriesTheSettledNameNotOneRead) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  rig.start(rig.config());
  auto engine = ocr::New(testing::kTessdata.string());
  ASSERT_TRUE(engine) << (engine ? "" : engine.error().Message());
  Loop& l = *rig.loop;
  l.capt = std::move(*capture::New("gdi"));
  l.sc = std::make_unique<scanner::Scanner>(**engine, 3, scanner::DefaultRegions());
  rig.status("104040000", "Henesys Hunting Ground I");

  testkit::FrameSpec frameSpec;
  platform::Handle game = rig.addGame(frameSpec);
  for (int i = 0; i < 32; i++) {
    tick(l);
    rig.clock.Advance(1s);
  }
  ASSERT_EQ(l.names.Current(), "Tamsin");
  ASSERT_EQ(snapshots(rig.server).back()["name"], "Tamsin");

  frameSpec.statusBar->name = "Rowan";
  auto frame = testkit::DrawFrame(frameSpec);
  ASSERT_TRUE(frame);
  ASSERT_TRUE(rig.sim.desktop().SetPicture(game, frame->image));
  tick(l);
  EXPECT_EQ(l.names.Current(), "Tamsin");
  EXPECT_EQ(snapshots(rig.server).back()["name"], "Tamsin");
}

TEST(Scenario, EachGateShowsItsLine) {
  struct Case {
    std::string name;
    std::function<void(Rig&)> setUp;
    std::string line;
    bool snapshotPaused;
  };
  const std::vector<Case> cases = {
      {"no game", [](Rig&) {}, "Auto-paused · no game window", false},
      {"paused", [](Rig& r) { r.addGame(); r.loop->paused = true; }, "Paused", true},
      {"signed out",
       [](Rig& r) {
         r.addGame();
         auto st = std::make_shared<protocol::ClientStatus>();
         st->signIn = true;
         r.loop->status.store(st);
       },
       "Signed out · sign in to start", true},
      {"minimized",
       [](Rig& r) { ASSERT_TRUE(r.sim.desktop().SetMinimized(r.addGame(), true)); },
       "Auto-paused · game minimized", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start(rig.config());
    auto capt = std::make_unique<ScriptedCapturer>();
    ScriptedCapturer* grabs = capt.get();
    rig.loop->capt = std::move(capt);
    c.setUp(rig);
    tick(*rig.loop);
    EXPECT_EQ(rig.lastLine(), c.line);
    EXPECT_EQ(grabs->grabs, 0);
    auto snaps = snapshots(rig.server);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].value("paused", false), c.snapshotPaused);
    EXPECT_EQ(snaps[0].value("windowFound", false), false);
  }
}

TEST(Scenario, GrabFailuresTellWaitingFromErrors) {
  struct Case {
    Error err;
    std::string line;
    bool logged;
  };
  const std::vector<Case> cases = {
      {Errorf("dxgi: {}", capture::ErrNoFrameYet()), "Waiting for frame", false},
      {Errorf("copy failed"), "Capture error", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Rig rig;
    rig.start(rig.config());
    auto capt = std::make_unique<ScriptedCapturer>();
    capt->error = c.err;
    rig.loop->capt = std::move(capt);
    rig.addGame();
    applog::ScopedLogCapture log;
    tick(*rig.loop);
    EXPECT_EQ(rig.lastLine(), c.line);
    EXPECT_EQ(log.Text().find("client: capture: ") != std::string::npos, c.logged) << log.Text();
    // The end steps still ran: the server heard of the found window.
    auto snaps = snapshots(rig.server);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].value("windowFound", false), true);
  }
}

TEST(Scenario, AGameThatStaysAwayIsHeldClosedAndReportedOnce) {
  Rig rig;
  rig.start(rig.config());
  rig.loop->capt = std::make_unique<ScriptedCapturer>();
  applog::ScopedLogCapture log;
  for (int i = 0; i < 6; i++) {
    tick(*rig.loop);
    if (i < 3) {
      EXPECT_EQ(rig.lastLine(), "Auto-paused · no game window") << i;
    }
    rig.clock.Advance(1s);
  }
  EXPECT_EQ(rig.lastLine(), "Auto-paused · game closed");
  EXPECT_THAT(rig.widget->notices, ::testing::ElementsAre("MapleStory is not running"));
  EXPECT_THAT(log.Text(), HasSubstr("client: MapleStory is not running - "));

  rig.addGame();
  tick(*rig.loop);
  tick(*rig.loop);
  EXPECT_THAT(rig.widget->notices, ::testing::ElementsAre("MapleStory is not running", "MapleStory is running again"));
  EXPECT_THAT(rig.widget->aways, ::testing::ElementsAre(true, false));
}

TEST(Push, AnUnchangedSnapshotGoesAtMostEveryFiveSeconds) {
  Rig rig;
  rig.start(rig.config());
  protocol::Snapshot s;
  s.name = "Tamsin";
  push(*rig.loop, Now(), s);
  rig.clock.Advance(4s);
  s.ts = 4000;  // the time alone is no change
  push(*rig.loop, Now(), s);
  EXPECT_EQ(snapshots(rig.server).size(), 1u);
  rig.clock.Advance(1s);
  push(*rig.loop, Now(), s);
  EXPECT_EQ(snapshots(rig.server).size(), 2u);
  s.level = 39;
  push(*rig.loop, Now(), s);
  EXPECT_EQ(snapshots(rig.server).size(), 3u);
}

TEST(SafeMap, FollowsTheStatusAndTheTownsSwitch) {
  Rig rig;
  rig.start(rig.config());
  Loop& l = *rig.loop;
  EXPECT_FALSE(safeMap(l));
  auto st = std::make_shared<protocol::ClientStatus>();
  st->safeMap = true;
  st->mapName = "Henesys";
  l.status.store(st);
  EXPECT_TRUE(safeMap(l));
  l.expInTowns = true;
  EXPECT_FALSE(safeMap(l)) << "with EXP in towns only a Free Market is safe";
  l.expInTowns = false;
  EXPECT_TRUE(safeMap(l));
  l.status.store(nullptr);
  EXPECT_TRUE(safeMap(l)) << "without a status the last verdict stands";
  l.blind = true;
  EXPECT_FALSE(safeMap(l));
}

}  // namespace
}  // namespace bd::clientapp
