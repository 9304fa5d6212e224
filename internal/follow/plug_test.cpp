// The running widget follows the game on the sim desktop: its UI thread runs
// as in the program, the desktop's events and the player's keys come from
// the sim, and the timers run on the fake clock.
#include "follow/plug.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "base/proc.h"
#include "follow/general.h"
#include "follow/tray.h"
#include "platform/sim/sim_platform.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "vistrel/keys.h"
#include "vistrel/shortcut.h"  // the held window's shortcut, as the monsters window declares it
#include "widget/controls.h"
#include "widget/drain_test_support.h"

namespace bd::follow {
namespace {

using testkit::Soon;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Rect;

constexpr uint32_t kAppRun = 91;

class PlugTest : public ::testing::Test {
 protected:
  PlugTest() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    auto& d = sim_.SimDesktop();
    wallpaper_ = d.AddWindow({.exe = "explorer.exe", .className = "Progman", .window = Rect::XYWH(0, 0, 1920, 1080)});
    (void)d.Lower(wallpaper_);
    browser_ = d.AddWindow(
        {.exe = "browser.exe", .title = "News", .className = "Browser", .window = Rect::XYWH(900, 100, 800, 600)});
    game_ = d.AddWindow(
        {.exe = "game.exe", .title = "Game", .className = "GameClass", .window = Rect::XYWH(0, 0, 1280, 720)});
    dir_ = fs::temp_directory_path() / fmt::format("follow-plug-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~PlugTest() override {
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }

  void Start(const std::function<void(settingsfile::Settings&)>& change = {}) {
    feature::Callbacks cb;
    cb.onExport = [this](const std::string& path) {
      std::lock_guard lock(mu_);
      files_.push_back("export " + path);
    };
    cb.onImport = [this](const std::string& path) {
      std::lock_guard lock(mu_);
      files_.push_back("import " + path);
    };
    widget_ = widget::Widget::New(dir_ / "widget.json", cb, sim_);
    if (change) widget_->Update(change);
    iface_ = std::make_unique<widget::Iface>(*widget_);
    drain_.PlugInto(*widget_);
    widget_->Plug([this](ui::Dispatcher& t, widget::Widget&) {
      t.OnApp(kAppRun, "run for the test", [this] {
        std::function<void()> fn;
        {
          std::lock_guard lock(mu_);
          fn = std::move(onUi_);
        }
        if (fn) fn();
      });
    });
    // A held window and a tray entry of features, as the monsters window
    // and the test frames give them.
    widget_->plugs().SetHeldWindow({.sync =
                                        [this](bool on, uint8_t alpha) {
                                          std::lock_guard lock(mu_);
                                          monsters_.emplace_back(on, alpha);
                                        },
                                    .shown = [] { return true; },
                                    .toggle =
                                        [this] {
                                          std::lock_guard lock(mu_);
                                          ++toggles_;
                                        }});
    widget_->plugs().OnTrayItem({.text = "Save a test frame", .run = [] {}});
    if (plugMore_) plugMore_(*widget_);
    typing_ = PlugInto(*iface_);
    // The capture loop has found the game.
    iface_->SetGameWindow(game_);
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] { return Info(widget_->Window()).visible; }));
  }

  // OnUi runs fn on the UI thread, as the features' code runs, and waits.
  void OnUi(std::function<void()> fn) {
    {
      std::lock_guard lock(mu_);
      onUi_ = std::move(fn);
    }
    widget_->Post(kAppRun);
    Drain();
  }
  platform::WindowInfo Info(platform::Handle h) {
    auto info = sim_.SimDesktop().Window(h);
    return info ? *info : platform::WindowInfo{};
  }
  // Drain waits until the UI thread has handled what is queued now and what
  // that posts in turn.
  void Drain() { ASSERT_TRUE(drain_.Drain(*widget_)); }
  void Switch(platform::Handle h) {
    sim_.SimWindows().SwitchForeground(h);
    Drain();
  }
  void Press(std::initializer_list<platform::KeyCode> keys) {
    for (auto k : keys) sim_.SimWindows().KeyDown(k);
    for (auto k : keys) sim_.SimWindows().KeyUp(k);
    Drain();
  }
  void Advance(std::chrono::milliseconds d, std::chrono::milliseconds step) {
    for (auto t = 0ms; t < d; t += step) {
      clock_.Advance(step);
      Drain();
    }
  }
  // AboveGame tells whether h lies above the game's window.
  bool AboveGame(platform::Handle h) {
    for (platform::Handle w = sim_.Desktop().Above(game_); w != platform::Handle::kNone; w = sim_.Desktop().Above(w)) {
      if (w == h) return true;
    }
    return false;
  }
  // OnPage is where the General page's section point at y shows: the page
  // lifted under the strip's one row of tabs (EXP and General).
  static int OnPage(int y) {
    widget::View v;
    v.tabStrip = true;
    v.tabs = {widget::kExpButton, GeneralSection().button};
    return y - widget::PageLift(v);
  }
  // ClickLogical clicks at a logical point of the widget as drawn.
  void ClickLogical(int x, int y) {
    const platform::WindowInfo info = Info(widget_->Window());
    const double s = widget_->Scale();
    const platform::Point pt{info.client.x0 + static_cast<int>((x + 0.5) * s),
                             info.client.y0 + static_cast<int>((y + 0.5) * s)};
    // The widget is drawn once it has data to show.
    iface_->SetServer({});
    for (int i = 0; i < 100 && sim_.SimDesktop().WindowAt(pt).window != widget_->Window(); ++i) {
      clock_.Advance(20ms);
      Drain();
    }
    ASSERT_EQ(sim_.SimDesktop().WindowAt(pt).window, widget_->Window());
    sim_.SimWindows().Click(pt);
    Drain();
  }
  std::vector<std::pair<bool, uint8_t>> Monsters() {
    std::lock_guard lock(mu_);
    return monsters_;
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle wallpaper_{}, browser_{}, game_{};
  fs::path dir_;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  testkit::Thread runner_;
  widget::testing::UiDrain drain_;
  std::mutex mu_;
  int toggles_ = 0;
  std::vector<std::string> files_;
  std::vector<std::pair<bool, uint8_t>> monsters_;
  std::function<void()> onUi_;
  std::function<void(widget::Widget&)> plugMore_;  // more features, before the widget runs
  std::shared_ptr<TypingWatches> typing_;
  static inline int counter_ = 0;
};

TEST_F(PlugTest, TheMinimizedGameTakesTheWindowsAlongAndBringsThemBackAboveIt) {
  Start([](settingsfile::Settings& s) { s.onTop = false; });
  Switch(game_);
  EXPECT_TRUE(iface_->GameFront());
  EXPECT_TRUE(AboveGame(widget_->Window()));

  ASSERT_TRUE(sim_.SimDesktop().SetMinimized(game_, true));
  ASSERT_TRUE(Soon([&] { return Info(widget_->Window()).cloaked; }));
  // Cloaked, not hidden: the widget keeps its own show state and place.
  EXPECT_TRUE(Info(widget_->Window()).visible);

  // The game climbs above the widget while minimized, then comes back.
  ASSERT_TRUE(sim_.SimDesktop().Raise(game_));
  ASSERT_TRUE(sim_.SimDesktop().SetMinimized(game_, false));
  ASSERT_TRUE(Soon([&] { return !Info(widget_->Window()).cloaked; }));
  Drain();
  EXPECT_TRUE(AboveGame(widget_->Window()));
}

TEST_F(PlugTest, TheDesktopShownOverTheGameCloaksButAClickOnTheWallpaperDoesNot) {
  Start();
  Switch(game_);
  // A click on the wallpaper: the desktop has the foreground, the game stays above it.
  Switch(wallpaper_);
  EXPECT_FALSE(Info(widget_->Window()).cloaked);
  // Showing the desktop puts it over the game.
  ASSERT_TRUE(sim_.SimDesktop().Raise(wallpaper_));
  clock_.Advance(1s);  // the every-second check sees it
  Drain();
  EXPECT_TRUE(Info(widget_->Window()).cloaked);
  Switch(game_);
  EXPECT_FALSE(Info(widget_->Window()).cloaked);
}

TEST_F(PlugTest, TheGameClimbingAboveIsUndoneWithinASecond) {
  Start([](settingsfile::Settings& s) { s.onTop = false; });
  Switch(game_);
  ASSERT_TRUE(sim_.SimDesktop().Raise(game_));
  EXPECT_FALSE(AboveGame(widget_->Window()));
  clock_.Advance(1s);
  Drain();
  EXPECT_TRUE(AboveGame(widget_->Window()));
}

// Three feature windows in groups of their own and a floating button, made
// as the features make them: owned by the control widget, hidden until shown.
TEST_F(PlugTest, TheWindowOpenedLastLiesHighestAndKeepingAboveTheGameKeepsTheOrder) {
  std::atomic<platform::Handle> a{}, b{}, c{}, button{};
  plugMore_ = [&](widget::Widget& w) {
    w.plugs().OnStacked({.name = "button", .band = widget::StackBand::kButton, .slot = 0, .windows = [&] {
                           return std::vector<platform::Handle>{button.load()};
                         }});
    // Declared out of their table order: the slots decide.
    w.plugs().OnStacked({.name = "C", .slot = 4, .windows = [&] { return std::vector<platform::Handle>{c.load()}; }});
    w.plugs().OnStacked({.name = "A", .slot = 2, .windows = [&] { return std::vector<platform::Handle>{a.load()}; }});
    w.plugs().OnStacked({.name = "B", .slot = 3, .windows = [&] { return std::vector<platform::Handle>{b.load()}; }});
  };
  Start();  // always on top, as by default
  Switch(game_);
  OnUi([&] {
    platform::Windows& w = sim_.Windows();
    ASSERT_TRUE(w.RegisterClass({"StackedTest", [](const platform::Message&) { return std::nullopt; }}));
    auto make = [&](const char* title) {
      return *w.Create({"StackedTest", title, Rect::XYWH(100, 100, 50, 50), {.noActivate = true}, widget_->Window()});
    };
    a = make("A");
    b = make("B");
    c = make("C");
    button = make("button");
  });
  auto show = [&](platform::Handle h) {
    OnUi([&] {
      widget_->Stack(h);
      ASSERT_TRUE(sim_.Windows().Show(h, platform::ShowCommand::kShowNoActivate));
    });
  };
  // Ours lowest first as the screen stacks them (the game among them).
  auto order = [&] {
    std::vector<std::string> out;
    const std::vector<platform::Handle> all = sim_.Desktop().Windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      const platform::WindowInfo info = Info(*it);
      if (!info.visible) continue;
      if (*it == game_) out.push_back("game");
      if (info.className == "StackedTest") out.push_back(info.title);
    }
    return fmt::format("{}", fmt::join(out, " "));
  };
  show(button);
  show(a);
  show(b);
  EXPECT_EQ(order(), "game button A B") << "B opened after A lies above it";
  show(c);
  EXPECT_EQ(order(), "game button A B C");
  OnUi([&] { ASSERT_TRUE(sim_.Windows().Show(a, platform::ShowCommand::kHide)); });
  show(a);
  EXPECT_EQ(order(), "game button B C A") << "A opened again comes out on top";
  // A button placed again stays under every feature window.
  show(button);
  EXPECT_EQ(order(), "game button B C A");

  // Something else lifts the button over the feature windows, then the game
  // makes itself topmost and climbs over all of them: within a second they
  // are back above it in the stacking's order, not the screen's.
  ASSERT_TRUE(sim_.SimDesktop().Raise(button));
  platform::ExStyle topmost = Info(game_).style;
  topmost.topmost = true;
  ASSERT_TRUE(sim_.SimDesktop().SetStyle(game_, topmost));
  ASSERT_TRUE(sim_.SimDesktop().Raise(game_));
  EXPECT_EQ(order(), "B C A button game");

  clock_.Advance(1s);
  Drain();
  EXPECT_EQ(order(), "game button B C A");
}

// An input-only window of ours over the game (the backdrop that takes the
// clicks on it) is left where its feature puts it when the game climbs over
// our windows: raised with them it would lie over them and take their clicks.
TEST_F(PlugTest, KeepingAboveTheGameNeverRaisesAnInputOnlyWindowOverOurs) {
  Start([](settingsfile::Settings& s) { s.onTop = false; });
  Switch(game_);
  platform::Handle backdrop{};
  OnUi([&] {
    platform::Windows& w = sim_.Windows();
    ASSERT_TRUE(w.RegisterClass({"BackdropTest", [](const platform::Message&) { return std::nullopt; }}));
    backdrop = *w.Create({"BackdropTest", "backdrop", Rect::XYWH(0, 0, 800, 600),
                          {.toolWindow = true, .noActivate = true, .inputOnly = true}});
    ASSERT_TRUE(w.Show(backdrop, platform::ShowCommand::kShowNoActivate));
    ASSERT_TRUE(w.SetPosition(backdrop, {platform::ZPlace::kBottom}, {}, {.noSize = true, .noMove = true, .noActivate = true}));
  });
  ASSERT_TRUE(sim_.SimDesktop().Raise(game_));
  ASSERT_FALSE(AboveGame(widget_->Window()));
  clock_.Advance(1s);
  Drain();
  EXPECT_TRUE(AboveGame(widget_->Window())) << "the widget did not come back above the game";
  const std::vector<platform::Handle> all = sim_.Desktop().Windows();  // top first
  const auto at = [&](platform::Handle h) { return std::ranges::find(all, h) - all.begin(); };
  EXPECT_GT(at(backdrop), at(widget_->Window())) << "the input-only window was raised over the widget";
}

// A click-through window of ours over all of the game (the Shades veil)
// lies right above the game: when our windows are raised over it, as its
// showing asks, it is not raised with them and over them (it would dim the
// monsters window lying over the game).
TEST_F(PlugTest, RaisingOurWindowsOverTheGameLeavesTheVeilBelowThem) {
  Start();
  Switch(game_);
  platform::Handle veil{};
  OnUi([&] {
    platform::Windows& w = sim_.Windows();
    ASSERT_TRUE(w.RegisterClass({"VeilTest", [](const platform::Message&) { return std::nullopt; }}));
    veil = *w.Create({"VeilTest", "veil", Rect::XYWH(0, 0, 1280, 720),
                      {.transparent = true, .layered = true, .toolWindow = true, .noActivate = true}});
    ASSERT_TRUE(w.Show(veil, platform::ShowCommand::kShowNoActivate));
    ASSERT_TRUE(w.SetPosition(veil, {platform::ZPlace::kTopmost}, {}, {.noSize = true, .noMove = true, .noActivate = true}));
  });
  const auto at = [&](platform::Handle h) {
    const std::vector<platform::Handle> all = sim_.Desktop().Windows();  // top first
    return std::ranges::find(all, h) - all.begin();
  };
  ASSERT_LT(at(veil), at(widget_->Window())) << "the veil shows over our windows, as a newly shown window does";
  widget_->Post(widget::kAppRaiseOverGame);
  Drain();
  EXPECT_GT(at(veil), at(widget_->Window())) << "the veil was raised over the widget";
  EXPECT_LT(at(veil), at(game_)) << "the veil left its place over the game";
}

TEST_F(PlugTest, TheWidgetHidesWhileTheGameIsNotRunningAndComesBackWithoutTheKeyboard) {
  Start();
  Switch(game_);
  iface_->SetGameAway(true);
  Drain();
  EXPECT_FALSE(Info(widget_->Window()).visible);
  iface_->SetGameAway(false);
  Drain();
  EXPECT_TRUE(Info(widget_->Window()).visible);
  EXPECT_EQ(sim_.Desktop().Foreground(), game_);
}

TEST_F(PlugTest, TheShortcutWorksWhileTheGameIsInFrontOnly) {
  Start();  // hide-other-windows is Ctrl+H
  Switch(game_);
  Press({platform::key::kControl, 'H'});
  EXPECT_TRUE(widget_->UiHidden());
  EXPECT_TRUE(widget_->Settings().uiHidden);

  // Another program in front gets Ctrl+H itself.
  Switch(browser_);
  Press({platform::key::kControl, 'H'});
  EXPECT_TRUE(widget_->UiHidden());

  Switch(game_);
  Press({platform::key::kControl, 'H'});
  EXPECT_FALSE(widget_->UiHidden());
  EXPECT_FALSE(widget_->Settings().uiHidden);
}

TEST_F(PlugTest, APlainShortcutIsPolledOnlyWhileTheGameIsInFront) {
  Start([](settingsfile::Settings& s) { s.hideUIKey = {0, platform::key::kF1}; });
  Switch(game_);
  sim_.SimWindows().KeyDown(platform::key::kF1);
  Advance(30ms, 30ms);
  sim_.SimWindows().KeyUp(platform::key::kF1);
  Advance(30ms, 30ms);
  EXPECT_TRUE(widget_->UiHidden());

  Switch(browser_);
  sim_.SimWindows().KeyDown(platform::key::kF1);
  Advance(60ms, 30ms);
  sim_.SimWindows().KeyUp(platform::key::kF1);
  Advance(60ms, 30ms);
  EXPECT_TRUE(widget_->UiHidden());
}

TEST_F(PlugTest, TheMonstersShortcutTogglesTheWindowOutsideHoldMode) {
  Start();  // the monsters shortcut is Alt+`
  Switch(game_);
  Press({platform::key::kAlt, 192});
  Press({platform::key::kAlt, 192});
  std::lock_guard lock(mu_);
  EXPECT_EQ(toggles_, 2) << "each press switches the held window";
}

TEST_F(PlugTest, AHeldShortcutShowsTheMonstersWindowThenItStaysAndFades) {
  Start([](settingsfile::Settings& s) {
    s.Set(vistrel::kVistrelHold, true);
    s.Set(vistrel::kVistrelStayS, 2);
  });
  Switch(game_);
  sim_.SimWindows().KeyDown(platform::key::kAlt);
  sim_.SimWindows().KeyDown(192);
  Drain();
  ASSERT_FALSE(Monsters().empty());
  EXPECT_EQ(Monsters().back(), std::make_pair(true, uint8_t{255}));
  // Still held after a while: no change.
  Advance(300ms, 30ms);
  EXPECT_EQ(Monsters().size(), 1u);

  sim_.SimWindows().KeyUp(192);
  sim_.SimWindows().KeyUp(platform::key::kAlt);
  Advance(30ms, 30ms);  // the track timer sees the release: the stay begins
  Advance(1900ms, 100ms);
  EXPECT_EQ(Monsters().size(), 1u) << "the window stays fully shown for the chosen seconds";
  Advance(600ms, 100ms);
  ASSERT_GE(Monsters().size(), 2u);
  const auto fading = Monsters().back();
  EXPECT_TRUE(fading.first);
  EXPECT_GT(fading.second, 0);
  EXPECT_LT(fading.second, 255);
  Advance(1000ms, 100ms);
  EXPECT_FALSE(Monsters().back().first) << "the fade is over: the window hides";
  EXPECT_FALSE(widget_->Settings().Get(vistrel::kVistrelOff)) << "a hold never flips the switch";
}

TEST_F(PlugTest, TheTrayBringsBackTheCloakedWindowsAndItsMenuGivesTheGameItsKeyboardBack) {
  Start();
  Switch(game_);
  ASSERT_TRUE(sim_.SimDesktop().SetMinimized(game_, true));
  ASSERT_TRUE(Soon([&] { return Info(widget_->Window()).cloaked; }));
  ASSERT_TRUE(sim_.SimShell().ClickTray(widget_->Window(), Tray::kId, platform::TrayEvent::kLeftUp));
  Drain();
  EXPECT_FALSE(Info(widget_->Window()).cloaked);
  // The game still minimized: the next check leaves them shown.
  clock_.Advance(1s);
  Drain();
  EXPECT_FALSE(Info(widget_->Window()).cloaked);

  ASSERT_TRUE(sim_.SimDesktop().SetMinimized(game_, false));
  Switch(game_);
  sim_.SimShell().AnswerMenu(Tray::kClickThrough);
  ASSERT_TRUE(sim_.SimShell().ClickTray(widget_->Window(), Tray::kId, platform::TrayEvent::kRightUp));
  Drain();
  EXPECT_TRUE(widget_->Settings().clickThrough);
  EXPECT_EQ(sim_.Desktop().Foreground(), game_);
  const auto menus = sim_.SimShell().Menus();
  ASSERT_EQ(menus.size(), 1u);
  std::vector<std::string> texts;
  for (const auto& item : menus[0]) texts.push_back(item.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Show", "Pause capture", "Click-through", "", "Save a test frame", "",
                                             "Exit"}));
}

// The General page's opacity follows the pointer while it is pressed on the
// track, and is saved when it comes up; while the widget is solid the
// slider takes nothing.
TEST_F(PlugTest, TheOpacitySliderFollowsThePointerAndSavesOnRelease) {
  Start([](settingsfile::Settings& s) {
    s.translucent = true;
    s.opacity = 85;
  });
  const platform::WindowInfo info = Info(widget_->Window());
  const double s = widget_->Scale();
  auto at = [&](int x, int y) {
    return platform::Point{info.client.x0 + static_cast<int>((x + 0.5) * s),
                           info.client.y0 + static_cast<int>((y + 0.5) * s)};
  };
  iface_->SetServer({});
  ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(at(144, OnPage(230))).window == widget_->Window(); }));
  auto& input = sim_.SimWindows();
  input.MovePointer(at(14 + 130, OnPage(230)));  // the middle of the track: 60
  input.Press(platform::key::kLeftButton);
  ASSERT_TRUE(Soon([&] { return widget_->Settings().opacity == 60; }));
  input.MovePointer(at(0, OnPage(230)));  // past the track's start: the least
  ASSERT_TRUE(Soon([&] { return widget_->Settings().opacity == 20; }));
  input.Release(platform::key::kLeftButton);
  Drain();
  ASSERT_TRUE(widget_->FlushSaves());
  EXPECT_EQ(settingsfile::LoadSettings(dir_ / "widget.json").settings.opacity, 20);

  widget_->Update([](settingsfile::Settings& st) { st.translucent = false; });
  input.MovePointer(at(14 + 130, OnPage(230)));
  input.Press(platform::key::kLeftButton);
  input.Release(platform::key::kLeftButton);
  Drain();
  EXPECT_EQ(widget_->Settings().opacity, 20) << "a solid widget's opacity slider is drawn disabled";
}

TEST_F(PlugTest, TheGeneralTabSwitchesAndCapturesTheHideShortcut) {
  Start();  // the General tab shows at first
  Switch(game_);
  ClickLogical(124, OnPage(372));  // the hide-other-windows switch
  EXPECT_TRUE(widget_->UiHidden());
  EXPECT_EQ(sim_.Desktop().Foreground(), game_) << "a click while playing leaves the game the keyboard";

  ClickLogical(296, OnPage(372));  // its shortcut button: the capture takes the keyboard
  EXPECT_EQ(sim_.Desktop().Foreground(), widget_->Window());
  Press({platform::key::kControl, 'J'});
  EXPECT_EQ(widget_->Settings().hideUIKey, (settingsfile::Hotkey{settingsfile::kModCtrl, 'J'}));
  EXPECT_EQ(sim_.Desktop().Foreground(), game_) << "the capture's end gives the keyboard back";

  // The keys that ended the capture do not toggle at once...
  Press({platform::key::kControl, 'J'});
  EXPECT_TRUE(widget_->UiHidden());
  // ...but after the quiet time the new shortcut works, the old one not.
  clock_.Advance(1s);
  Drain();
  Press({platform::key::kControl, 'H'});
  EXPECT_TRUE(widget_->UiHidden());
  Press({platform::key::kControl, 'J'});
  EXPECT_FALSE(widget_->UiHidden());
}

TEST_F(PlugTest, LosingTheFocusEndsTheCaptureAndKeepsTheShortcut) {
  Start();
  Switch(game_);
  ClickLogical(296, OnPage(372));
  ASSERT_EQ(sim_.Desktop().Foreground(), widget_->Window());
  Switch(browser_);
  Press({platform::key::kControl, 'J'});
  EXPECT_EQ(widget_->Settings().hideUIKey, (settingsfile::Hotkey{settingsfile::kModCtrl, 'H'}));
  // The saved shortcut is back in force once the game is in front again.
  Switch(game_);
  clock_.Advance(1s);
  Drain();
  Press({platform::key::kControl, 'H'});
  EXPECT_TRUE(widget_->UiHidden());
}

TEST_F(PlugTest, TheMonstersShortcutCaptureRefusesAnotherOwnersKeysAndTakesAFreeOne) {
  Start();
  Switch(game_);
  iface_->ClickControl(36);
  Drain();
  ASSERT_EQ(sim_.Desktop().Foreground(), widget_->Window());
  Press({platform::key::kControl, 'H'});  // the hide-other-windows shortcut
  EXPECT_EQ(widget_->Settings().Get(vistrel::kVistrelKey), (settingsfile::Hotkey{settingsfile::kModAlt, 192}));
  EXPECT_EQ(sim_.Desktop().Foreground(), widget_->Window()) << "a refused key leaves the capture running";
  Press({platform::key::kAlt, '1'});
  EXPECT_EQ(widget_->Settings().Get(vistrel::kVistrelKey), (settingsfile::Hotkey{settingsfile::kModAlt, '1'}));
  EXPECT_EQ(sim_.Desktop().Foreground(), game_);
  clock_.Advance(1s);
  Drain();
  Press({platform::key::kAlt, '1'});
  std::lock_guard lock(mu_);
  EXPECT_EQ(toggles_, 1) << "the new keys switch the held window";
}

// Lines counts the lines of the log that contain text.
size_t Lines(const applog::ScopedLogCapture& log, std::string_view text) {
  size_t n = 0;
  for (const std::string& line : log.Lines()) n += line.find(text) != std::string::npos;
  return n;
}

TEST_F(PlugTest, TheDisplayTurningOffAndDimmingAndAMonitorGoingAreNoted) {
  applog::ScopedLogCapture log;
  Start();
  EXPECT_EQ(iface_->Display(), feature::DisplayState{}) << "nothing changed yet this run";
  // What the capture loop is handed after each report: the time of the last
  // real change only.
  const WallTime start = Now();
  struct Step {
    platform::DisplayPower power;
    bool off;
    std::chrono::seconds changedAfter;
  };
  const std::vector<Step> steps = {{platform::DisplayPower::kOff, true, 1s},
                                   {platform::DisplayPower::kOff, true, 1s},
                                   {platform::DisplayPower::kDimmed, false, 3s},
                                   {platform::DisplayPower::kOn, false, 3s}};
  for (const Step& step : steps) {
    clock_.Advance(1s);
    sim_.SimWindows().SetDisplayPower(step.power);
    Drain();
    EXPECT_EQ(iface_->Display(), (feature::DisplayState{step.off, start + step.changedAfter}));
  }
  // Off once however often it is reported; dimmed counts as on; on again is no change.
  EXPECT_EQ(Lines(log, "widget: display off"), 1u);
  EXPECT_EQ(Lines(log, "widget: display on"), 1u);

  sim_.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1040), 96, true},
                                 {Rect::XYWH(1920, 0, 1920, 1080), Rect::XYWH(1920, 0, 1920, 1040), 96, false}});
  Drain();
  sim_.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1040), 96, true}});
  Drain();
  EXPECT_EQ(iface_->Display(), (feature::DisplayState{false, Now()})) << "the screens settle from now";
  EXPECT_EQ(Lines(log, "widget: the screens changed (2 monitors)"), 1u);
  EXPECT_EQ(Lines(log, "widget: the screens changed (1 monitors)"), 1u);
}

TEST_F(PlugTest, AShortcutAnotherProgramHoldsIsReportedWhenTheGameComesToTheFront) {
  applog::ScopedLogCapture log;
  sim_.SimWindows().HoldHotkeyElsewhere({.alt = true}, 192);
  Start();
  Switch(game_);
  EXPECT_EQ(Lines(log, "widget: shortcut Alt+` is taken by another program"), 1u);
}

TEST_F(PlugTest, ComingToTheWidgetFromTheGameGivesTheGameTheKeyboardBack) {
  struct Case {
    std::string name;
    bool fromGame;
    bool backToGame;
  };
  for (const Case& c : {Case{"from the game", true, true}, Case{"from another program", false, false}}) {
    SCOPED_TRACE(c.name);
    if (!widget_) Start();
    Switch(c.fromGame ? game_ : browser_);
    Switch(widget_->Window());  // alt-tab to the widget
    EXPECT_EQ(sim_.Desktop().Foreground(), c.backToGame ? game_ : widget_->Window());
  }
}

TEST_F(PlugTest, ClosingRemovesTheTrayIcon) {
  Start();
  const platform::Handle window = widget_->Window();
  ASSERT_TRUE(sim_.SimShell().Icon(window, Tray::kId));
  widget_->Close();
  runner_.Join();
  EXPECT_FALSE(sim_.SimShell().Icon(window, Tray::kId));
}

}  // namespace
}  // namespace bd::follow

namespace bd::follow {
namespace {

// A search panel the player types in, beside a map: made on the UI thread as
// the typing features make theirs, with the entry telling the watch of each
// character and composition.
class TypingPlugTest : public PlugTest {
 protected:
  void Open() {
    Start();
    OnUi([this] {
      platform::Windows& w = sim_.Windows();
      ASSERT_TRUE(w.RegisterClass({"SearchPanel", [this](const platform::Message& m) -> std::optional<int64_t> {
                                     if (m.id == platform::msg::kChar) typing_->Key(Typist::kWorldSearch, Mono());
                                     if (m.id == platform::msg::kImeStart) typing_->Composing(Typist::kWorldSearch, true);
                                     if (m.id == platform::msg::kImeEnd) typing_->Composing(Typist::kWorldSearch, false);
                                     return std::nullopt;
                                   }}));
      entry_ = *w.Create({"SearchPanel", "search", Rect::XYWH(1300, 600, 300, 200), {}});
      map_ = *w.Create({"SearchPanel", "map", Rect::XYWH(1300, 100, 500, 400), {}});
      (void)w.Show(entry_, platform::ShowCommand::kShowNoActivate);
      (void)w.Show(map_, platform::ShowCommand::kShowNoActivate);
      typing_->Windows(Typist::kWorldSearch, {.entry = [this] { return entry_; },
                                              .others = [this] { return std::vector<platform::Handle>{map_}; }});
    });
  }
  // Type starts typing in the entry, from whichever window is in front now.
  void Type() {
    OnUi([this] {
      typing_->Start(Typist::kWorldSearch, Mono());
      (void)sim_.Input().SetForeground(entry_);
    });
    sim_.SimWindows().Type("el");
    Drain();
  }
  void PointAt(platform::Handle h) {
    const Rect r = Info(h).window;
    sim_.SimWindows().MovePointer({r.x0 + 10, r.y0 + 10});
    Drain();
  }
  bool Watching() {
    bool on = false;
    OnUi([&] { on = typing_->Running(Typist::kWorldSearch); });
    return on;
  }

  platform::Handle entry_{}, map_{};
};

TEST_F(TypingPlugTest, ThePlayerMovingOnGivesTheGameTheKeyboardBack) {
  struct Case {
    std::string name;
    bool fromGame;
    bool onMap;                                             // the cursor rests on the map, else on the game
    std::chrono::milliseconds still;                         // the watch still runs then
    std::chrono::milliseconds over;                          // and has ended by then
  };
  const std::vector<Case> cases = {
      {"away over the game", true, false, 750ms, 1250ms},
      {"on the map beside the search", true, true, 3750ms, 4250ms},
      {"from another program", false, false, 750ms, 1250ms},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Switch(c.fromGame ? game_ : browser_);
    Type();
    ASSERT_EQ(sim_.Desktop().Foreground(), entry_);
    PointAt(c.onMap ? map_ : game_);
    Advance(c.still, 250ms);
    EXPECT_TRUE(Watching());
    EXPECT_EQ(sim_.Desktop().Foreground(), entry_);
    Advance(c.over - c.still, 250ms);
    EXPECT_FALSE(Watching());
    // Only a game that was in front gets the keyboard back, and the
    // shortcuts follow it there.
    EXPECT_EQ(sim_.Desktop().Foreground(), c.fromGame ? game_ : entry_);
    EXPECT_EQ(iface_->GameFront(), c.fromGame);
  }
}

TEST_F(TypingPlugTest, TheEntryUnderTheCursorOrAnOpenCompositionKeepsTheWatch) {
  Open();
  Switch(game_);
  Type();
  PointAt(entry_);
  Advance(10s, 250ms);
  EXPECT_TRUE(Watching()) << "resting on the entry, however long no key comes";

  sim_.SimWindows().StartComposition();
  PointAt(game_);
  Advance(3s, 250ms);
  EXPECT_TRUE(Watching()) << "an input method composes";
  EXPECT_EQ(sim_.Desktop().Foreground(), entry_);

  sim_.SimWindows().EndComposition();
  Advance(250ms, 250ms);
  EXPECT_FALSE(Watching());
  EXPECT_EQ(sim_.Desktop().Foreground(), game_);
}

TEST_F(TypingPlugTest, AMinimizedGameIsNotBroughtBackAndAnEndedTypingStopsItsTimer) {
  Open();
  Switch(game_);
  Type();
  OnUi([this] { typing_->Stop(Typist::kWorldSearch); });
  PointAt(game_);
  Advance(2s, 250ms);
  EXPECT_EQ(sim_.Desktop().Foreground(), entry_) << "the feature ended the typing itself";

  Switch(game_);
  Type();
  ASSERT_TRUE(sim_.SimDesktop().SetMinimized(game_, true));
  PointAt(map_);
  sim_.SimDesktop().SetCursor(platform::Point{5, 5});
  Advance(2s, 250ms);
  EXPECT_FALSE(Watching());
  EXPECT_EQ(sim_.Desktop().Foreground(), entry_);
}

}  // namespace
}  // namespace bd::follow
