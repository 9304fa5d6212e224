#include "clientapp/features.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/proc.h"
#include "calibrate/testframe.h"
#include "clientapp/controller_test_support.h"
#include "clientapp/shots.h"
#include "clientapp/tick.h"
#include "follow/plug.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "vistrel/keys.h"
#include "vistrel/plug.h"
#include "widget/drain_test_support.h"

namespace bd::clientapp {
namespace {

// Each feature is assembled once: a second copy would hang its windows,
// tab and controls on the widget twice.
TEST(Assemble, EveryFeatureOnce) {
  testing::Rig rig;
  rig.start(rig.config());
  std::vector<std::string_view> names = rig.app->features.Names();
  ASSERT_FALSE(names.empty());
  std::ranges::sort(names);
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end()) << *std::ranges::adjacent_find(names);
}

// The try-out's pictures come from the features' declarations in the order
// of assembly, stage by stage, each name once, so that every picture file
// and its line in the summary are told apart.
TEST(Assemble, TheTryOutTakesEveryDeclaredShotOnce) {
  testing::Rig rig;
  rig.start(rig.config());
  std::vector<std::string> names = DeclaredShots(rig.app->features, true);
  EXPECT_THAT(names, ::testing::ElementsAre("start", "monsters", "expmeter", "tab-exp", "tab-general", "tab-shades",
                                            "tab-vistrel", "tab-notices", "tab-store", "tab-quests", "tab-clock",
                                            "tab-skills", "tab-news", "tab-server", "store", "questtip", "questtip-quests",
                                            "prices", "skill-popup", "market-table", "market-cards", "market-tip",
                                            "hoverprices", "insights", "watchlist-itempanel", "worldmap", "preview", "mapview",
                                            "favourites", "navigation", "mappanel", "worldsearch", "statspanel",
                                            "allstats", "allstats-overtime", "allstats-goal", "quests", "clock",
                                            "whatsnew", "inbox", "icon-bar", "shades", "landing", "connection", "widget-ar",
                                            "worldmap-he"));
  EXPECT_THAT(DeclaredShots(rig.app->features, false), ::testing::Not(::testing::Contains("tab-server")));
  std::ranges::sort(names);
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
}

// The summary names what a run that stopped early did not take.
TEST(Shots, TheSummaryNamesWhatWasNotTaken) {
  const std::vector<std::string> declared{"start", "monsters", "tab-exp"};
  EXPECT_EQ(ShotsSummary(declared, declared), "shots: all 3 taken");
  EXPECT_EQ(ShotsSummary(declared, {"start"}), "shots: stopped after 1 of 3: start; not taken: monsters tab-exp");
  EXPECT_EQ(ShotsSummary(declared, {}), "shots: stopped after 0 of 3: ; not taken: start monsters tab-exp");
}

// The picture check names a picture a document shows that the index does
// not list, and a declared shot without a picture there.
TEST(Shots, ThePictureCheckNamesWhatTheIndexLacks) {
  const std::string index = "| picture | what it shows | commit |\n|---|---|---|\n"
                            "| [start.png](start.png) | the widget at start | abc |\n"
                            "| [monsters.png](monsters.png) | the monsters window | abc |\n";
  const std::vector<std::string> declared{"start", "monsters"};
  struct Case {
    std::string readme;
    std::vector<std::string> declared;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"![a](docs/pictures/start.png) ![b](docs/pictures/monsters.png)", declared, {}},
      {"![a](docs/pictures/market.png)", declared, {"README.md shows market.png, which the index does not list"}},
      {"", {"start", "monsters", "inbox"}, {"the shot inbox has no picture in the index"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readme);
    EXPECT_EQ(PictureProblems({{"README.md", c.readme}}, index, c.declared), c.problems);
  }
}

// The README's and the guide's pictures are in the index, every shot of a
// whole try-out has its picture there, and every picture listed exists.
TEST(Shots, TheDocsPicturesAreTheTryOutsShots) {
  const std::filesystem::path root = BD_SOURCE_ROOT;
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string index = read(root / "docs/pictures/index.md");
  ASSERT_FALSE(index.empty()) << "docs/pictures/index.md: make it with TRY_PICTURES=1 ./dev run";
  testing::Rig rig;
  rig.start(rig.config());
  const std::vector<std::string> declared = DeclaredShots(rig.app->features, true);
  EXPECT_THAT(PictureProblems({{"README.md", read(root / "README.md")}, {"docs/guide.md", read(root / "docs/guide.md")}},
                              index, declared),
              ::testing::IsEmpty());
  for (const std::string& name : declared) {
    EXPECT_TRUE(std::filesystem::exists(root / "docs/pictures" / (name + ".png"))) << name;
  }
}

// A frame asked for while the game is minimized is never taken: 2 s after its
// due time the user hears once that the game is not visible.
TEST(TestFrame, AMinimizedGameGetsTheLateNoticeOnce) {
  using namespace std::chrono_literals;
  testing::Rig rig;
  rig.start(rig.config());
  rig.app->capture.capturer = std::make_unique<testing::ScriptedCapturer>();
  ASSERT_TRUE(rig.sim.SimDesktop().SetMinimized(rig.addGame(), true));
  auto* frames = rig.app->features.Find<calibrate::TestFrames>();
  ASSERT_NE(frames, nullptr);
  frames->Request();
  auto notices = [&] {
    rig.app->tasks.Wait();
    return rig.widget->notices;
  };
  rig.clock.Advance(5s);
  Tick(*rig.app);
  EXPECT_THAT(notices(), ::testing::ElementsAre("Test frame in 5 seconds"));
  rig.clock.Advance(1999ms);
  Tick(*rig.app);
  EXPECT_THAT(notices(), ::testing::ElementsAre("Test frame in 5 seconds"));
  rig.clock.Advance(1ms);
  Tick(*rig.app);
  EXPECT_THAT(notices(), ::testing::ElementsAre("Test frame in 5 seconds", "Test frame not saved"));
  rig.clock.Advance(1s);
  Tick(*rig.app);
  EXPECT_EQ(notices().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "logs" / "frames"));
}

// The monsters window in hold mode on the running widget, wired as the
// client wires it: hidden until its shortcut is held, shown while held, and
// after the keys are let go it stays its second, fades out and hides.
class MonstersHoldTest : public ::testing::Test {
 protected:
  MonstersHoldTest() : clockScope_(clock_), scope_(sim_) {
    using platform::Rect;
    sim_.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 2560, 1440), Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    game_ = sim_.SimDesktop().AddWindow(
        {.exe = "game.exe", .title = "Game", .className = "GameClass", .window = Rect::XYWH(600, 200, 1280, 720)});
    dir_ = std::filesystem::temp_directory_path() / ("monsters-hold-" + std::to_string(bd::ProcessId()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~MonstersHoldTest() override {
    if (widget_) widget_->Close();
    runner_.Join();
    std::filesystem::remove_all(dir_);
  }
  void Start(bool hold = true) {
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    widget_->Update([hold](settingsfile::Settings& s) {
      s.Set(vistrel::kVistrelKey, {settingsfile::kModAlt, 192});
      s.Set(vistrel::kVistrelHold, hold);
      s.Set(vistrel::kVistrelStayS, 1);
      s.uiScaleWindows = true;
    });
    iface_ = std::make_unique<widget::Iface>(*widget_);
    drain_.PlugInto(*widget_);
    follow::PlugInto(*iface_);
    (void)vistrel::PlugInto(*iface_, late_, {.switched = [this](bool on) { switched_.push_back(on); }});
    iface_->SetGameWindow(game_);
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(testkit::Soon([this] { return late_->Exists(); }));
    sim_.SimWindows().SwitchForeground(game_);
    late_->SetHome(img::Rect::XYWH(600, 200, 1280, 720));
    cards::Info info;
    info.show = true;
    info.map = "Deep Thicket";
    info.monsters = {protocol::VistrelMonster{.id = "100100", .name = "Snail", .level = 1, .hp = 8}};
    late_->SetVistrel(info);
    Drain();
  }
  void Drain() { ASSERT_TRUE(drain_.Drain(*widget_)); }
  void Advance(std::chrono::milliseconds d) {
    for (auto t = std::chrono::milliseconds(0); t < d; t += std::chrono::milliseconds(10)) {
      clock_.Advance(std::chrono::milliseconds(10));
      Drain();
    }
  }
  platform::WindowInfo Monsters() {
    const platform::Handle h = sim_.Windows().Find("BrannockdaleVistrel", "Brannockdale Vistrel");
    if (h == platform::Handle::kNone) return {};
    auto info = sim_.SimDesktop().Window(h);
    return info ? *info : platform::WindowInfo{};
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle game_{};
  std::filesystem::path dir_;
  std::shared_ptr<vistrel::LateWindow> late_ = std::make_shared<vistrel::LateWindow>();
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  testkit::Thread runner_;
  widget::testing::UiDrain drain_;
  std::vector<bool> switched_;  // UI thread, read after a drain
};

// Outside hold mode each press of the shortcut switches the window, as its
// switch on the tab does: the setting is saved and the controller told.
TEST_F(MonstersHoldTest, APressSwitchesTheWindowOffAndOnAgain) {
  using namespace std::chrono_literals;
  Start(false);
  ASSERT_TRUE(testkit::Soon([&] { return Monsters().visible; }));
  for (const bool off : {true, false}) {
    sim_.SimWindows().KeyDown(platform::key::kAlt);
    sim_.SimWindows().KeyDown(192);
    Drain();
    sim_.SimWindows().KeyUp(192);
    sim_.SimWindows().KeyUp(platform::key::kAlt);
    Advance(100ms);
    EXPECT_EQ(widget_->Settings().Get(vistrel::kVistrelOff), off);
    EXPECT_EQ(Monsters().visible, !off);
  }
  EXPECT_EQ(switched_, (std::vector<bool>{false, true}));
  ASSERT_TRUE(widget_->FlushSaves());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "widget.json"));
}

TEST_F(MonstersHoldTest, HeldItShowsReleasedItStaysThenFadesAndHides) {
  using namespace std::chrono_literals;
  Start();
  Advance(100ms);
  EXPECT_FALSE(Monsters().visible) << "in hold mode the window waits for its keys";

  sim_.SimWindows().KeyDown(platform::key::kAlt);
  sim_.SimWindows().KeyDown(192);
  Drain();
  Advance(500ms);
  EXPECT_TRUE(Monsters().visible);
  EXPECT_EQ(Monsters().alpha.value_or(0), 255);

  sim_.SimWindows().KeyUp(192);
  sim_.SimWindows().KeyUp(platform::key::kAlt);
  Advance(900ms);
  EXPECT_TRUE(Monsters().visible) << "it stays its second";
  EXPECT_EQ(Monsters().alpha.value_or(0), 255);

  // The fade ends 2 s after the release is seen (the stay and the fade's
  // second), found by timers of 30 and 33 ms: up to 2 s more is looked at,
  // so a timer that runs a step late cannot leave the window showing here.
  std::vector<int> alphas;
  for (int i = 0; i < 100 && Monsters().visible; ++i) {
    alphas.push_back(Monsters().alpha.value_or(0));
    Advance(20ms);
  }
  EXPECT_FALSE(Monsters().visible) << "hidden once the fade is over";
  const auto between = std::ranges::count_if(alphas, [](int a) { return a > 0 && a < 255; });
  EXPECT_GE(between, 5) << "the fade steps down over its second";
  EXPECT_TRUE(std::ranges::is_sorted(alphas, std::greater<>())) << "never brighter again while fading";
}

}  // namespace
}  // namespace bd::clientapp
