#include "clientapp/tick.h"

#include "calibrate/testframe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ranges>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clientapp/callbacks.h"
#include "clientapp/controller_test_support.h"
#include "clientapp/health.h"
#include "measure/exptable.h"
#include "scanner/scanner.h"
#include "testkit/regex.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::Rig;
using testing::ScriptedCapturer;
namespace fs = std::filesystem;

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

bool haveTessdata() { return fs::exists(testing::kTessdata / "eng.traineddata"); }

// readGame readies rig for ticks that read the game: the OCR engine (returned;
// it must outlive the ticks), the copy capturer, the scanner and a status
// that places the character on a hunting map.
std::unique_ptr<ocr::Engine> readGame(Rig& rig) {
  rig.start(rig.config());
  auto engine = ocr::New(testing::kTessdata.string());
  EXPECT_TRUE(engine) << (engine ? "" : engine.error().Message());
  if (!engine) return nullptr;
  Controller& app = *rig.app;
  app.capture.capturer = std::move(*capture::New("gdi"));
  app.capture.newCapture = [] { return capture::New("gdi"); };
  app.capture.scanner = std::make_unique<scanner::Scanner>(**engine, 3, scanner::DefaultRegions());
  app.capture.ocr = engine->get();
  rig.status("104040000", "Henesys Hunting Ground I");
  return std::move(*engine);
}

// A whole session: the game found on the desktop, its EXP read as it climbs,
// snapshots posted, and the run sent to the server on "send now".
TEST(Scenario, ReadsTheGameAndPostsSnapshotsAndTheRun) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  auto engine = readGame(rig);
  ASSERT_TRUE(engine);
  Controller& app = *rig.app;

  testkit::FrameLook frameLook;
  // Two of three party members hunt on this map: the run counts a party of 2.
  frameLook.party = testkit::PartyLook{{{true, 1, 64}, {false, 1, 64}, {true, 0.6, 64}}};
  platform::Handle game = rig.addGame(frameLook);

  for (int i = 0; i < 75; i++) {
    frameLook.statusBar->exp = 38810 + 40 * i;
    frameLook.statusBar->expPercent =
        std::round(frameLook.statusBar->exp * 10000.0 / static_cast<double>(measure::Requirement(38))) / 100;
    auto frame = testkit::DrawFrame(frameLook);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(rig.sim.SimDesktop().SetPicture(game, frame->image));
    Tick(app);
    rig.clock.Advance(1s);
  }
  const ClientInfo& info = rig.widget->infos.back();
  // On the sim desktop the line names it, not the Windows capturer.
  EXPECT_EQ(info.capture.English(), "Capturing · the sim desktop");
  EXPECT_EQ(info.level, 38);
  EXPECT_TRUE(info.expOK);
  EXPECT_TRUE(info.measuring);

  auto snaps = snapshots(rig.server);
  ASSERT_FALSE(snaps.empty());
  const json& last = snaps.back();
  EXPECT_EQ(last["name"], "Tamsin");
  EXPECT_EQ(last["job"], "Hermit");
  EXPECT_EQ(last["level"], 38);
  EXPECT_EQ(last["windowFound"], true);
  EXPECT_EQ(last["backend"], "gdi");
  for (const auto& r : rig.server.Requests()) EXPECT_EQ(r.Header("X-Vistrel-Token"), "secret-token");

  ASSERT_TRUE(SendCommand(app, Command::kSendNow));
  Handle(app, *app.commands.TryReceive(), Now());
  ASSERT_EQ(rig.server.Count("POST", "/api/stats/measurements"), 1u);
  json run;
  for (const auto& r : rig.server.Requests()) {
    if (r.path == "/api/stats/measurements") run = json::parse(r.body);
  }
  EXPECT_EQ(run["character"], "Tamsin");
  EXPECT_EQ(run["mapId"], "104040000");
  EXPECT_EQ(run["partyOnMap"], 2);
  EXPECT_GT(run["totalGain"].get<int64_t>(), 0);
}

void show(Rig& rig, platform::Handle game, const testkit::FrameLook& frameLook) {
  auto frame = testkit::DrawFrame(frameLook);
  ASSERT_TRUE(frame) << frame.error().Message();
  ASSERT_TRUE(rig.sim.SimDesktop().SetPicture(game, frame->image));
}

// ticks runs n ticks one second apart.
void ticks(Rig& rig, int n) {
  for (int i = 0; i < n; i++) {
    Tick(*rig.app);
    rig.clock.Advance(1s);
  }
}

std::vector<fs::path> filesIn(const fs::path& dir, std::string_view suffix) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().filename().string().ends_with(suffix)) out.push_back(e.path());
  }
  return out;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The whole-client checks of a reading tick: the party window counted into
// the widget's party figures, the Change Channel dialog's channel into the
// snapshot (with its one labelled frame), a channel picked in the widget,
// and a requested test frame saved from the tick's reading.
TEST(Scenario, PartyChannelAndTestFrameFromTheGamePicture) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  auto engine = readGame(rig);
  ASSERT_TRUE(engine);
  Controller& app = *rig.app;
  applog::ScopedLogCapture log;

  testkit::FrameLook frameLook;
  frameLook.party = testkit::PartyLook{{{true, 0.8, 64}, {false, 1, 64}, {true, 0.5, 64}}};
  frameLook.changeChannel = testkit::ChangeChannelLook{};
  frameLook.changeChannel->greyCells = {12};
  platform::Handle game = rig.addGame(frameLook);

  Tick(app);
  // One look is not yet a stable party window.
  EXPECT_EQ(rig.widget->infos.back().partyOnMap, 0);
  EXPECT_EQ(rig.widget->infos.back().partyTotal, 0);
  EXPECT_EQ(app.capture.channels.currentChannel, 12);
  rig.clock.Advance(1s);
  Tick(app);
  EXPECT_EQ(rig.widget->infos.back().partyTotal, 0) << "the party is counted every 3 s";
  rig.clock.Advance(2s);
  Tick(app);
  EXPECT_EQ(rig.widget->infos.back().partyOnMap, 2);
  EXPECT_EQ(rig.widget->infos.back().partyTotal, 3);
  EXPECT_EQ(snapshots(rig.server).back()["channel"], 12);
  EXPECT_THAT(log.Text(), HasSubstr("client: channel 12 (world "));
  EXPECT_EQ(app.capture.channels.currentWorld, "Bera") << "the world is read once the name is settled";

  // A channel picked in the widget replaces it on the next tick, and the
  // exchange leaves nothing pending.
  frameLook.changeChannel.reset();
  show(rig, game, frameLook);
  app.channelPicked.store(5);
  rig.clock.Advance(1s);
  Tick(app);
  EXPECT_EQ(app.channelPicked.load(), 0);
  EXPECT_EQ(snapshots(rig.server).back()["channel"], 5);

  app.features.Find<calibrate::TestFrames>()->Request();
  EXPECT_EQ(rig.widget->notices.back(), "Test frame in 5 seconds");
  rig.clock.Advance(4s);
  Tick(app);
  app.tasks.Wait();
  EXPECT_EQ(rig.widget->notices.back(), "Test frame in 5 seconds") << "not due yet";
  rig.clock.Advance(1s);
  Tick(app);
  app.tasks.Wait();
  EXPECT_EQ(rig.widget->notices.back(), "Test frame saved");
  rig.clock.Advance(3s);
  Tick(app);
  EXPECT_EQ(rig.widget->notices.back(), "Test frame saved") << "a taken frame is never reported late";

  const fs::path frames = rig.dir / "logs" / "frames";
  std::vector<fs::path> infos = filesIn(frames, ".txt");
  ASSERT_EQ(infos.size(), 2u) << "the dialog's frame and the test frame";
  std::ranges::sort(infos, {}, [](const fs::path& p) { return p.filename().string().ends_with("-channel.txt"); });
  EXPECT_THAT(slurp(infos[0]), HasSubstr("name: \"Tamsin\"\n"));
  EXPECT_THAT(slurp(infos[1]), HasSubstr("Change Channel window: {Current:12 "));
  EXPECT_EQ(filesIn(frames, ".png").size(), 2u);
}

// HoldsMeter holds the EXP meter while on, as the player's open store does.
class HoldsMeter final : public feature::Feature {
 public:
  std::string_view Name() const override { return "holds the meter"; }
  std::string HoldsExp(const feature::TickFacts&) override { return on ? "Store open · EXP paused" : ""; }
  bool on = false;
};

// While a feature holds the meter the capture line says why (over the
// town's line) and no EXP reading is counted; once it lets go the climbing
// EXP makes a run.
TEST(Scenario, AFeatureHoldingTheMeterPausesTheCountAndNamesWhy) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  auto engine = readGame(rig);
  ASSERT_TRUE(engine);
  Controller& app = *rig.app;
  auto holds = std::make_unique<HoldsMeter>();
  HoldsMeter* holder = holds.get();
  app.features.Add(std::move(holds));

  testkit::FrameLook frameLook;
  platform::Handle game = rig.addGame(frameLook);
  int step = 0;
  const auto climb = [&](int n) {
    for (int i = 0; i < n; i++, step++) {
      frameLook.statusBar->exp = 38810 + 40 * step;
      frameLook.statusBar->expPercent =
          std::round(frameLook.statusBar->exp * 10000.0 / static_cast<double>(measure::Requirement(38))) / 100;
      show(rig, game, frameLook);
      Tick(app);
      rig.clock.Advance(1s);
    }
  };
  struct Phase {
    const char* name;
    bool held, town;
    int ticks;
    std::string line;
    bool gains;  // the run counts the climbing EXP
  };
  const Phase phases[] = {
      {"held", true, false, 12, "Store open · EXP paused", false},
      {"held in a town", true, true, 3, "Store open · EXP paused", false},
      {"let go", false, false, 40, "Capturing · the sim desktop", true},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.name);
    holder->on = p.held;
    rig.status("104040000", "Henesys Hunting Ground I");
    if (p.town) {
      auto st = std::make_shared<protocol::ClientStatus>(*app.link.status.load());
      st->safeMap = true;
      app.link.status.store(st);
    }
    climb(p.ticks);
    const ClientInfo& info = rig.widget->infos.back();
    EXPECT_EQ(info.capture.English(), p.line);
    EXPECT_EQ(info.gain > 0, p.gains) << "gain " << info.gain;
  }
}

// The whole-client checks look again only at a new picture, and only at
// their own pace: a still game costs no search, a party window that appears
// is counted at the next due time and settles as if every look had counted.
TEST(Scenario, WholeClientChecksLookAgainOnlyAtANewPictureAndAtTheirPace) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  for (const char* backend : {"gdi", "dxgi"}) {
    SCOPED_TRACE(backend);
    Rig rig;
    auto engine = readGame(rig);
    ASSERT_TRUE(engine);
    Controller& app = *rig.app;
    app.capture.capturer = std::move(*capture::New(backend));
    testkit::FrameLook frameLook;
    platform::Handle game = rig.addGame(frameLook);

    struct Step {
      const char* what;
      std::chrono::milliseconds after;  // since the step before
      bool partyShows;
      int searches, counts, partyTotal;
    };
    const Step steps[] = {
        {"the first tick", 0ms, false, 1, 1, 0},
        {"a still game", 1s, false, 1, 1, 0},
        {"the party count is due on the same picture", 2s, false, 1, 1, 0},
        {"a party window appears", 1s, true, 2, 1, 0},
        {"the party count is due: a first look", 2s, true, 2, 2, 0},
        {"due again on the same picture: the second look settles it", 3s, true, 2, 2, 3},
        {"the window goes", 1s, false, 3, 2, 3},
        {"the count is due", 2s, false, 3, 3, 0},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      rig.clock.Advance(s.after);
      if (s.partyShows != frameLook.party.has_value()) {
        if (s.partyShows) {
          frameLook.party = testkit::PartyLook{{{true, 0.8, 64}, {false, 1, 64}, {true, 0.5, 64}}};
        } else {
          frameLook.party.reset();
        }
        show(rig, game, frameLook);
      }
      Tick(app);
      EXPECT_EQ(app.capture.channels.Searches(), s.searches);
      EXPECT_EQ(app.capture.party.Counts(), s.counts);
      EXPECT_EQ(rig.widget->infos.back().partyTotal, s.partyTotal);
    }
  }
}

// TitleProbe keeps, for each tick that read the bar, whether the features
// were told of a title screen and of a missing bar.
class TitleProbe final : public feature::Feature {
 public:
  std::string_view Name() const override { return "title probe"; }
  void Read(const feature::TickFacts& f) override { seen.push_back({f.titleScreen, f.barGone}); }
  std::vector<std::pair<bool, bool>> seen;
};

// The login screen's channel and world wait for the character: they reach
// the snapshot once the name gate has settled on the character that enters.
// While the login screen shows, the features hear of it on that very tick
// (the store counts its window gone there, not merely out of sight).
TEST(Scenario, TheLoginScreensChannelIsTakenOverOnceTheCharacterSettles) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  auto engine = readGame(rig);
  ASSERT_TRUE(engine);
  applog::ScopedLogCapture log;
  auto probe = std::make_unique<TitleProbe>();
  TitleProbe& titles = *probe;
  rig.app->features.Add(std::move(probe));

  testkit::FrameLook login;
  login.login = testkit::LoginLook{"Scania", 7};
  platform::Handle game = rig.addGame(login);
  ticks(rig, 2);
  EXPECT_EQ(snapshots(rig.server).back().value("channel", 0), 0);
  ASSERT_FALSE(titles.seen.empty());
  EXPECT_EQ(titles.seen.back(), std::pair(true, true)) << "the title screen, and no bar";

  show(rig, game, testkit::FrameLook());
  ticks(rig, 3);
  EXPECT_EQ(titles.seen.back(), std::pair(false, false)) << "the game again";
  const json last = snapshots(rig.server).back();
  EXPECT_EQ(last["channel"], 7);
  EXPECT_EQ(last["world"], "Scania");
  EXPECT_THAT(log.Text(), HasSubstr("client: channel 7 (world \"Scania\") from the login screen"));
}

// An EXP line that reads well but fits no level near the character's: after
// 10 s the user is told it is not counted, the region is dumped for
// diagnosis under logs/ocr, and the recovery is logged with its length.
TEST(Scenario, ARefusedExpLineIsReportedDumpedAndItsRecoveryLogged) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  auto engine = readGame(rig);
  ASSERT_TRUE(engine);
  applog::ScopedLogCapture log;

  testkit::FrameLook frameLook;
  // Far below what level 38 needs for 13.19 %, and no level's either.
  frameLook.statusBar->exp = 3881;
  frameLook.statusBar->expPercent = 13.19;
  platform::Handle game = rig.addGame(frameLook);
  ticks(rig, 10);
  EXPECT_NE(rig.widget->infos.back().note.English(), "EXP misread · not counted");
  EXPECT_THAT(log.Text(), Not(HasSubstr("not even one misread digit away")));
  Tick(*rig.app);  // 10 s after the first refusal
  EXPECT_EQ(rig.widget->infos.back().note.English(), "EXP misread · not counted");
  EXPECT_THAT(log.Text(),
              testkit::ContainsRe("client: the EXP line reads \"[0-9,]+ ?\\[13\\.19%\\]\", which fits no "
                                       "level near [0-9]+, not even one misread digit away"));
  const std::vector<fs::path> dumps = filesIn(rig.dir / "logs" / "ocr", "-exp.txt");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_THAT(slurp(dumps[0]), testkit::ContainsRe("text \"[0-9,]+ ?\\[13\\.19%\\]\""));
  EXPECT_THAT(log.Text(), HasSubstr("client: OCR keeps failing, saved " + dumps[0].string()));

  show(rig, game, testkit::FrameLook());
  rig.clock.Advance(4s);
  Tick(*rig.app);  // 14 s after the first refusal
  EXPECT_THAT(log.Text(), HasSubstr("client: the EXP line reads right again after 14s"));
  EXPECT_NE(rig.widget->infos.back().note.English(), "EXP misread · not counted");
}

// The game comes back after it was gone: the player counts as outside any
// map until the status bar has been read on two ticks in a row.
TEST(Scenario, AfterTheGameComesBackThePlayerIsOutsideUntilTheBarIsRead) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  auto engine = readGame(rig);
  ASSERT_TRUE(engine);
  platform::Handle game = rig.addGame();
  ticks(rig, 2);
  EXPECT_FALSE(rig.widget->infos.back().outsideMap);

  ASSERT_TRUE(rig.sim.SimDesktop().Remove(game));
  ticks(rig, 5);
  ASSERT_EQ(rig.lastLine(), "Auto-paused · game closed");
  rig.addGame();
  Tick(*rig.app);
  EXPECT_EQ(rig.widget->notices.back(), "MapleStory is running again");
  EXPECT_TRUE(rig.widget->infos.back().outsideMap) << "one read is not yet back on a map";
  rig.clock.Advance(1s);
  Tick(*rig.app);
  EXPECT_FALSE(rig.widget->infos.back().outsideMap);
}

// A recalibration forgets the measured layout, reopens the capture and saves
// the next good scan's pictures under calibration/last-reset.
TEST(Scenario, ARecalibrationSavesTheNextScansPictures) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  auto engine = readGame(rig);
  ASSERT_TRUE(engine);
  Controller& app = *rig.app;
  rig.addGame();
  ticks(rig, 3);
  ASSERT_TRUE(app.capture.layout.Cur().measured);
  const capture::Capturer* before = app.capture.capturer.get();

  Handle(app, Command::kResetExp, Now());
  EXPECT_FALSE(app.capture.layout.Cur().measured);
  EXPECT_NE(app.capture.capturer.get(), before) << "a new capturer";
  const fs::path folder = rig.dir / "calibration" / "last-reset";
  EXPECT_FALSE(fs::exists(folder)) << "saved by the next scan, not the command";
  Tick(app);
  app.tasks.Wait();
  for (const char* name : {"level.png", "exp.png", "job.png", "name.png", "report.txt"}) {
    EXPECT_TRUE(fs::exists(folder / name)) << name;
  }
  // Only the first scan after it saves: the folder is not written again.
  fs::remove_all(folder);
  rig.clock.Advance(1s);
  Tick(app);
  app.tasks.Wait();
  EXPECT_FALSE(fs::exists(folder));
}

// Each gate of the tick shows its own line; none of them grabs the game.
// At an interface scale other than the game's default the status bar is not
// where the default layout puts it: the tick's looks must measure where it is.
TEST(Scenario, MeasuresAndReadsAnInterfaceAtAnotherScale) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  auto engine = readGame(rig);
  ASSERT_TRUE(engine);
  Controller& app = *rig.app;

  testkit::FrameLook frameLook;
  frameLook.scale = 1.25;
  // Values the OCR reads in our synthetic font at this scale; its EXP line is
  // not among them (no glyph shapes between scales 1 and 2, and Tesseract
  // misreads the dotted digits there), so only level, job and name are held.
  frameLook.statusBar = {.level = 42, .job = "Hermit", .name = "Tamsin", .exp = 41402, .expPercent = 11.60};
  rig.addGame(frameLook);
  for (int i = 0; i < 32; i++) {
    Tick(app);
    rig.clock.Advance(1s);
  }
  EXPECT_TRUE(app.capture.layout.Cur().measured);
  EXPECT_NEAR(app.capture.layout.Cur().scale, 1.25, 0.01);
  auto snaps = snapshots(rig.server);
  ASSERT_FALSE(snaps.empty());
  EXPECT_EQ(snaps.back()["level"], 42);
  EXPECT_EQ(snaps.back()["job"], "Hermit");
  EXPECT_EQ(snaps.back()["name"], "Tamsin");
}

// A single read of another name must not replace the settled character: the
// snapshot keeps the settled name until the gate takes the new one.
TEST(Scenario, TheSnapshotCarriesTheSettledNameNotOneRead) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  auto engine = readGame(rig);
  ASSERT_TRUE(engine);
  Controller& app = *rig.app;

  testkit::FrameLook frameLook;
  platform::Handle game = rig.addGame(frameLook);
  for (int i = 0; i < 32; i++) {
    Tick(app);
    rig.clock.Advance(1s);
  }
  ASSERT_EQ(app.capture.names.Current(), "Tamsin");
  ASSERT_EQ(snapshots(rig.server).back()["name"], "Tamsin");

  frameLook.statusBar->name = "Rowan";
  auto frame = testkit::DrawFrame(frameLook);
  ASSERT_TRUE(frame);
  ASSERT_TRUE(rig.sim.SimDesktop().SetPicture(game, frame->image));
  Tick(app);
  EXPECT_EQ(app.capture.names.Current(), "Tamsin");
  EXPECT_EQ(snapshots(rig.server).back()["name"], "Tamsin");
}

TEST(Scenario, EachGateShowsItsLine) {
  struct Case {
    std::string name;
    std::function<void(Rig&)> setUp;
    std::string line;
    bool snapshotPaused;
    bool gameFound;  // the landing screen's "MapleStory running"
  };
  const std::vector<Case> cases = {
      {"no game", [](Rig&) {}, "Auto-paused · no game window", false, false},
      {"paused",
       [](Rig& r) {
         r.addGame();
         r.app->settings.Change([](Switches& sw) { sw.paused = true; });
       },
       "Paused", true, true},
      {"signed out",
       [](Rig& r) {
         r.addGame();
         auto st = std::make_shared<protocol::ClientStatus>();
         st->signIn = true;
         r.app->link.status.store(st);
       },
       "Signed out · sign in to start", true, true},
      {"minimized", [](Rig& r) { ASSERT_TRUE(r.sim.SimDesktop().SetMinimized(r.addGame(), true)); },
       "Auto-paused · game minimized", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start(rig.config());
    auto capt = std::make_unique<ScriptedCapturer>();
    ScriptedCapturer* grabs = capt.get();
    rig.app->capture.capturer = std::move(capt);
    c.setUp(rig);
    Tick(*rig.app);
    EXPECT_EQ(rig.lastLine(), c.line);
    ASSERT_FALSE(rig.widget->infos.empty());
    EXPECT_EQ(rig.widget->infos.back().gameFound, c.gameFound);
    EXPECT_EQ(grabs->grabs, 0);
    auto snaps = snapshots(rig.server);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].value("paused", false), c.snapshotPaused);
    EXPECT_EQ(snaps[0].value("windowFound", false), false);
  }
}

// A request to end the program is looked at between the tick's steps: with
// one pending, the tick grabs nothing more, yet its end steps still run.
TEST(Scenario, AStopRequestEndsTheTickBetweenSteps) {
  for (const bool stopping : {false, true}) {
    SCOPED_TRACE(stopping ? "stopping" : "running");
    Rig rig;
    rig.start(rig.config());
    auto capt = std::make_unique<ScriptedCapturer>();
    ScriptedCapturer* grabs = capt.get();
    rig.app->capture.capturer = std::move(capt);
    rig.addGame();
    if (stopping) {
      ASSERT_EQ(rig.app->interrupt.TrySend(kInterruptSignal), Queue<int>::SendResult::Sent);
    }
    Tick(*rig.app);
    EXPECT_EQ(grabs->grabs > 0, !stopping);
    EXPECT_EQ(snapshots(rig.server).size(), 1u);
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
    rig.app->capture.capturer = std::move(capt);
    rig.addGame();
    applog::ScopedLogCapture log;
    Tick(*rig.app);
    EXPECT_EQ(rig.lastLine(), c.line);
    EXPECT_EQ(log.Text().find("client: capture: ") != std::string::npos, c.logged) << log.Text();
    // The end steps still ran: the server heard of the found window.
    auto snaps = snapshots(rig.server);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].value("windowFound", false), true);
  }
}

// "Hide from captures" lives in the widget's settings alone: each tick
// reads it there and keeps the program's windows out of other programs'
// captures. What the tick reads never holds our windows whatever it says:
// the simulated desktop's capture leaves them out on its own.
TEST(Scenario, HideFromCapturesIsTakenFromTheWidgetsSettingsOnEveryTick) {
  Rig rig;
  rig.start(rig.config());
  rig.app->capture.capturer = std::make_unique<ScriptedCapturer>();
  rig.addGame();
  platform::sim::NewWindow ours;
  ours.own = true;
  ours.window = img::Rect::XYWH(900, 50, 100, 100);
  const platform::Handle own = rig.sim.SimDesktop().AddWindow(ours);
  ASSERT_TRUE(rig.sim.Capture().LeavesOwnOut());
  for (const bool hide : {true, false, true}) {
    rig.widget->hideCapture = hide;
    Tick(*rig.app);
    EXPECT_TRUE(rig.app->capture.excluded);
    EXPECT_EQ(rig.sim.SimDesktop().DisplayAffinity(own).value(),
              hide ? platform::Affinity::kExcludeFromCapture : platform::Affinity::kNone);
  }
}

// The five-minute health line names the level the snapshots carry, whether
// the EXP climbs (a run measured) or the game stands still (none), and
// keeps it while the game is minimized (its snapshots carry none).
TEST(Scenario, TheHealthLineSaysTheLevelTheSnapshotsSay) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  for (const bool climbing : {false, true}) {
    SCOPED_TRACE(climbing ? "the EXP climbs" : "an unchanged game");
    Rig rig;
    auto engine = readGame(rig);
    ASSERT_TRUE(engine);
    testkit::FrameLook look;
    const platform::Handle game = rig.addGame(look);
    for (int i = 0; i < 8; i++) {
      if (climbing) {
        look.statusBar->exp = 38810 + 40 * i;
        look.statusBar->expPercent =
            std::round(look.statusBar->exp * 10000.0 / static_cast<double>(measure::Requirement(38))) / 100;
        auto frame = testkit::DrawFrame(look);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(rig.sim.SimDesktop().SetPicture(game, frame->image));
      }
      Tick(*rig.app);
      rig.clock.Advance(1s);
    }
    auto snaps = snapshots(rig.server);
    ASSERT_FALSE(snaps.empty());
    const int level = snaps.back().value("level", 0);
    ASSERT_GT(level, 0) << "the level was read";
    EXPECT_THAT(HealthLine(*rig.app, Process{}), HasSubstr(fmt::format(", level {},", level)));
    // The player minimizes the game: the snapshots carry no level, and the
    // character's level is still the one read.
    ASSERT_TRUE(rig.sim.SimDesktop().SetMinimized(game, true));
    for (int i = 0; i < 4; i++) {
      Tick(*rig.app);
      rig.clock.Advance(1s);
    }
    snaps = snapshots(rig.server);
    ASSERT_FALSE(snaps.empty());
    EXPECT_EQ(snaps.back().value("windowFound", true), false) << snaps.back().dump();
    EXPECT_THAT(HealthLine(*rig.app, Process{}), HasSubstr(fmt::format(", level {},", level)));
  }
}

// Our own window over the minimap, half see-through with a busy picture,
// never changes the map title read: it is read as without the window, or
// not at all, never as another title.
TEST(Scenario, OurWindowOverTheMinimapNeverChangesTheTitleRead) {
  if (!haveTessdata()) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  auto engine = readGame(rig);
  ASSERT_TRUE(engine);
  rig.addGame();
  ticks(rig, 2);
  auto snaps = snapshots(rig.server);
  ASSERT_FALSE(snaps.empty());
  const std::string alone = snaps.back().value("mapExpanded", "");
  ASSERT_FALSE(alone.empty()) << "the title is read without our window";

  // The monsters window's place over the minimap, drawn with stripes of
  // letters' colours at half alpha (premultiplied).
  auto& ws = rig.sim.SimWindows();
  ASSERT_TRUE(ws.RegisterClass({"Over", [](const platform::Message&) { return std::optional<int64_t>(); }}));
  const img::Rect over = img::Rect::XYWH(0, 0, 420, 240);
  const platform::Handle h =
      ws.Create({"Over", "Brannockdale Vistrel", over, {.layered = true, .toolWindow = true, .noActivate = true}})
          .value();
  platform::Bitmap b{over.Dx(), over.Dy(), std::vector<uint8_t>(static_cast<size_t>(over.Dx()) * over.Dy() * 4)};
  for (int y = 0; y < over.Dy(); ++y) {
    for (int x = 0; x < over.Dx(); ++x) {
      uint8_t* p = &b.bgra[(static_cast<size_t>(y) * over.Dx() + x) * 4];
      const uint8_t v = ((x / 3 + y / 5) % 2) ? 120 : 10;
      p[0] = p[1] = p[2] = v, p[3] = 128;
    }
  }
  ASSERT_TRUE(ws.UpdateLayered(h, b, 255, img::Point{over.x0, over.y0}));
  ASSERT_TRUE(ws.Show(h, platform::ShowCommand::kShowNoActivate));
  for (int i = 0; i < 6; ++i) {
    ticks(rig, 1);
    // The tick's snapshot (sent, or kept back as equal to the last one).
    const std::string read = rig.app->capture.lastSnapshot.mapExpanded;
    EXPECT_TRUE(read == alone || read.empty()) << "read \"" << read << "\" instead of \"" << alone << "\"";
  }
  // Every snapshot sent says the same.
  for (const auto& snap : snapshots(rig.server)) {
    const std::string read = snap.value("mapExpanded", "");
    EXPECT_TRUE(read == alone || read.empty()) << read;
  }
}

TEST(Scenario, AGameThatStaysAwayIsHeldClosedAndReportedOnce) {
  Rig rig;
  rig.start(rig.config());
  rig.app->capture.capturer = std::make_unique<ScriptedCapturer>();
  applog::ScopedLogCapture log;
  for (int i = 0; i < 6; i++) {
    Tick(*rig.app);
    if (i < 3) {
      EXPECT_EQ(rig.lastLine(), "Auto-paused · no game window") << i;
    }
    rig.clock.Advance(1s);
  }
  EXPECT_EQ(rig.lastLine(), "Auto-paused · game closed");
  EXPECT_THAT(rig.widget->notices, ::testing::ElementsAre("MapleStory is not running"));
  EXPECT_THAT(log.Text(), HasSubstr("client: MapleStory is not running - "));

  rig.addGame();
  Tick(*rig.app);
  Tick(*rig.app);
  EXPECT_THAT(rig.widget->notices, ::testing::ElementsAre("MapleStory is not running", "MapleStory is running again"));
  EXPECT_THAT(rig.widget->aways, ::testing::ElementsAre(true, false));
  // Back, the player counts as outside any map until the bar is read.
  EXPECT_TRUE(rig.widget->infos.back().outsideMap);
}

TEST(Scenario, NothingIsReadWhileTheDisplayIsOffNorWhileTheScreensSettle) {
  Rig rig;
  rig.start(rig.config());
  auto capt = std::make_unique<ScriptedCapturer>();
  ScriptedCapturer* grabs = capt.get();
  rig.app->capture.capturer = std::move(capt);
  rig.addGame();
  applog::ScopedLogCapture log;

  rig.widget->display = {true, Now()};
  Tick(*rig.app);
  rig.clock.Advance(1s);
  Tick(*rig.app);
  EXPECT_EQ(rig.lastLine(), "Auto-paused · display off");
  EXPECT_EQ(grabs->grabs, 0);
  EXPECT_TRUE(rig.widget->infos.back().autoPaused);

  // On again: the screen is left alone while it settles.
  rig.widget->display = {false, Now()};
  rig.clock.Advance(9s);
  Tick(*rig.app);
  EXPECT_EQ(rig.lastLine(), "Auto-paused · screens settling");
  EXPECT_EQ(grabs->grabs, 0);

  rig.clock.Advance(1s);
  Tick(*rig.app);
  EXPECT_EQ(grabs->grabs, 1) << "settled: the tick reads again";
  EXPECT_FALSE(rig.widget->infos.back().autoPaused);

  const std::string text = log.Text();
  EXPECT_EQ(std::ranges::distance(std::views::split(text, std::string_view("nothing on the screen can be read"))), 2)
      << "one line when it began, however many ticks it lasted: " << text;
  EXPECT_THAT(text, HasSubstr("client: nothing on the screen can be read (display off): the store stays listed, "
                              "the meter pauses"));
  EXPECT_THAT(text, HasSubstr("client: the screen can be read again (was: screens settling)"));
}

TEST(Push, AnUnchangedSnapshotGoesAtMostEveryFiveSeconds) {
  Rig rig;
  rig.start(rig.config());
  protocol::Snapshot s;
  s.name = "Tamsin";
  Push(*rig.app, Now(), s);
  rig.clock.Advance(4s);
  s.ts = 4000;  // the time alone is no change
  Push(*rig.app, Now(), s);
  EXPECT_EQ(snapshots(rig.server).size(), 1u);
  rig.clock.Advance(1s);
  Push(*rig.app, Now(), s);
  EXPECT_EQ(snapshots(rig.server).size(), 2u);
  s.level = 39;
  Push(*rig.app, Now(), s);
  EXPECT_EQ(snapshots(rig.server).size(), 3u);
}

TEST(SafeMap, FollowsTheStatusAndTheTownsSwitch) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  EXPECT_FALSE(SafeMap(app));
  auto st = std::make_shared<protocol::ClientStatus>();
  st->safeMap = true;
  st->mapName = "Henesys";
  app.link.status.store(st);
  EXPECT_TRUE(SafeMap(app));
  app.settings.Change([](Switches& sw) { sw.expInTowns = true; });
  EXPECT_FALSE(SafeMap(app)) << "with EXP in towns only a Free Market is safe";
  app.settings.Change([](Switches& sw) { sw.expInTowns = false; });
  EXPECT_TRUE(SafeMap(app));
  app.link.status.store(nullptr);
  EXPECT_TRUE(SafeMap(app)) << "without a status the last verdict stands";
  app.capture.blind = true;
  EXPECT_FALSE(SafeMap(app));
}

}  // namespace
}  // namespace bd::clientapp
