/*
 * Drives a real Follower through a simulated desktop and a fake clock. Each test changes the
 * foreground, the stacking, the mouse button or the display, pumps the message queue so the
 * widget's window procedure hands the messages to the follower, and then checks windows, flags and
 * log lines. Time moves only when a test advances the clock, so the periodic checks and retries
 * run at known moments.
 */
#include "follow/follower.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "follow/front.h"
#include "platform/sim/sim_platform.h"

namespace bd::follow {
namespace {

using namespace std::chrono_literals;
using platform::Rect;

// A desktop with the game, a browser, the taskbar and the wallpaper, and the
// client's control widget and one feature window over the game.
class FollowDesk : public ::testing::Test {
 protected:
  // The game is already in front before the follower exists, so LastApp starts as kNone. The
  // hand-back tests therefore switch to the browser and back to the game first, to make the game
  // the remembered application.
  FollowDesk() : clockScope_(clock_), platformScope_(sim_) {
    auto& d = sim_.SimDesktop();
    wallpaper_ = d.AddWindow(
        {.exe = "explorer.exe", .title = "", .className = "Progman", .window = Rect::XYWH(0, 0, 1920, 1080)});
    (void)d.Lower(wallpaper_);
    taskbar_ =
        d.AddWindow({.exe = "explorer.exe", .className = "Shell_TrayWnd", .window = Rect::XYWH(0, 1040, 1920, 40)});
    browser_ = d.AddWindow({.exe = "browser.exe",
                            .title = "News",
                            .className = "BrowserWindow",
                            .window = Rect::XYWH(900, 100, 800, 600)});
    game_ = d.AddWindow(
        {.exe = "game.exe", .title = "Game", .className = "GameClass", .window = Rect::XYWH(0, 0, 1280, 720)});
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Widget", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                // The widget's window is created before the
                                                // follower, which needs its handle, so messages can
                                                // arrive while there is none.
                                                if (follower_) return follower_->OnMessage(m);
                                                return std::nullopt;
                                              }}));
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Feature", [](const platform::Message&) { return std::nullopt; }}));
    widget_ = *sim_.Windows().Create({"Widget", "control", Rect::XYWH(1300, 100, 400, 552), {}});
    feature_ = *sim_.Windows().Create({"Feature", "monsters", Rect::XYWH(100, 100, 300, 200), {}});
    sim_.SimWindows().SwitchForeground(game_);
    EXPECT_TRUE(sim_.Windows().Show(widget_, platform::ShowCommand::kShowNoActivate));
    EXPECT_TRUE(sim_.Windows().Show(feature_, platform::ShowCommand::kShowNoActivate));
    follower_ = std::make_unique<Follower>(sim_, widget_,
                                           FocusActions{
                                               .gameWindow = [this] { return game_; },
                                               .setGameFront =
                                                   [this](bool on) {
                                                     fronts_.push_back(on);
                                                     front_.SetGame(on);
                                                   },
                                               .setOwnFront = [this](bool on) { front_.SetOwn(on); },
                                               .needsKeys = [this] { return needsKeys_; },
                                               .onTop = [] { return false; },
                                               .shown =
                                                   [this] {
                                                     // Lowest first, as RaiseOverGame expects: the
                                                     // feature window ends up above the widget.
                                                     return std::vector{widget_, feature_};
                                                   },
                                               .info = [this](std::string_view line) { lines_.emplace_back(line); },
                                           },
                                           [this](std::string_view line) { lines_.emplace_back(line); });
    EXPECT_TRUE(follower_->Start());
  }
  // fronts_, front_ and lines_ are declared after follower_ and would be destroyed before it.
  // Resetting here ends the follower while the members its callbacks use still exist.
  ~FollowDesk() override { follower_.reset(); }

  // Runs until the queue is empty, including messages posted during dispatch. A hand-back posted
  // by a foreground event is thus finished within the same Pump.
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  void Switch(platform::Handle h) {
    sim_.SimWindows().SwitchForeground(h);
    Pump();
  }
  // Advances one second at a time and pumps after each, so the one-second timer is handled at
  // every step rather than once after a long jump.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      clock_.Advance(1s);
      Pump();
    }
  }
  platform::Handle Foreground() { return sim_.Desktop().Foreground(); }
  // A smaller position in the list means higher on the screen, since the list runs from the top
  // down.
  bool Above(platform::Handle upper, platform::Handle lower) {
    const auto z = sim_.Desktop().Windows();
    return std::ranges::find(z, upper) < std::ranges::find(z, lower);
  }
  bool IsCloaked(platform::Handle h) { return sim_.Desktop().Window(h)->cloaked; }
  // Compares whole lines, so a changed word in a log text fails the tests that look for it.
  bool Logged(std::string_view line) { return std::ranges::count(lines_, line) > 0; }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform platformScope_;
  platform::Handle wallpaper_, taskbar_, browser_, game_, widget_, feature_;
  std::unique_ptr<Follower> follower_;
  // Records every setGameFront call, repeats included, so a test can compare the exact sequence.
  std::vector<bool> fronts_;
  int frontChanges_ = 0;
  Front front_{[this] { ++frontChanges_; }};
  bool needsKeys_ = false;
  std::vector<std::string> lines_;
};

TEST_F(FollowDesk, AltTabAwayAndBack) {
  Switch(browser_);
  EXPECT_EQ(fronts_, std::vector<bool>{false});
  EXPECT_EQ(follower_->focus().LastApp(), browser_);
  // Puts the game over the client's windows first; without this the stacking checks below would
  // not show that the follower raised them.
  sim_.SimDesktop().Raise(game_);
  Switch(game_);
  EXPECT_EQ(fronts_, (std::vector<bool>{false, true}));
  EXPECT_TRUE(Above(feature_, game_)) << "raised over the game";
  EXPECT_TRUE(Above(widget_, game_));
  EXPECT_FALSE(sim_.Desktop().Window(feature_)->style.topmost) << "always-on-top off: back in the normal band";
  EXPECT_FALSE(follower_->hide().Hidden());
}

TEST_F(FollowDesk, FromTheGameToTheWidgetTheKeyboardGoesBack) {
  Switch(browser_);
  Switch(game_);
  Switch(widget_);  // the player alt-tabs to the control widget
  EXPECT_EQ(Foreground(), game_) << "the hand-back followed";
  EXPECT_FALSE(front_.Own());
  EXPECT_TRUE(front_.Game());
  // browser, game, widget (own in front, game not), game again (own not, game).
  EXPECT_EQ(frontChanges_, 5);

  // Through the taskbar the game is still the application the player left.
  Switch(taskbar_);
  // The taskbar's class is in the shell list, so LastApp is still the game and the hand-back is
  // posted again.
  Switch(widget_);
  EXPECT_EQ(Foreground(), game_);

  // Coming from a browser leaves the widget in front.
  Switch(browser_);
  // LastApp is now the browser, so OnForeground posts no hand-back at all.
  Switch(widget_);
  EXPECT_EQ(Foreground(), widget_);
}

TEST_F(FollowDesk, NoHandBackWhileKeysAreNeededOrTheButtonIsHeld) {
  Switch(browser_);
  Switch(game_);
  needsKeys_ = true;  // a shortcut capture runs
  // The hand-back is still posted here; GiveBackToGame is what turns it down, because needsKeys is
  // asked when the message is handled.
  Switch(widget_);
  EXPECT_EQ(Foreground(), widget_);
  needsKeys_ = false;

  Switch(game_);
  Switch(widget_);
  ASSERT_EQ(Foreground(), game_);
  // The player alt-tabs to the widget and presses on it before the
  // hand-back comes: the hand-back waits for the release.
  sim_.SimDesktop().Raise(widget_);
  sim_.SimWindows().MovePointer({1400, 200});
  sim_.SimWindows().SwitchForeground(widget_);
  // Pressed before the Pump, so the button is already down when the posted hand-back is handled
  // and it has to wait.
  sim_.SimWindows().Press(platform::key::kLeftButton);
  Pump();
  EXPECT_TRUE(follower_->focus().GiveBackWaiting());
  EXPECT_EQ(Foreground(), widget_);
  // The pointer is still over the widget, so the release message itself ends the wait and the
  // clock need not move.
  sim_.SimWindows().Release(platform::key::kLeftButton);
  Pump();
  EXPECT_EQ(Foreground(), game_) << "given back on the release";
  EXPECT_FALSE(follower_->focus().GiveBackWaiting());
}

// A hand-back asked while the button is down waits for it to come up,
// however it comes up: the release may reach the widget after the ask, or
// be let go over another window, where the widget never hears of it (a
// press on the widget dragged onto the game). Never while it is held.
TEST_F(FollowDesk, AWaitingHandBackEndsHoweverTheButtonComesUp) {
  // The points follow from the window rectangles. The widget spans 1300 to 1700 across and 100 to
  // 652 down, so (1400, 200) is on it. (600, 400) is on the game and clear of the feature window,
  // and (1500, 680) is below the widget but still on the browser, which reaches down to 700.
  struct Case {
    const char* name;
    platform::Point releasedAt;
    bool heard;  // the widget gets the release
  } cases[] = {
      {"released over the widget", {1400, 200}, true},
      {"released over the game", {600, 400}, false},
      {"released over another program", {1500, 680}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Switch(browser_);
    Switch(game_);
    // From the second case on, the game is in front through the previous hand-back; this confirms
    // that the new round starts from the same state.
    ASSERT_EQ(follower_->focus().LastApp(), game_);
    // The browser's rectangle also contains (1400, 200), so the widget has to lie above it for the
    // press to land on the widget.
    sim_.SimDesktop().Raise(widget_);
    sim_.SimWindows().MovePointer({1400, 200});
    sim_.SimWindows().SwitchForeground(widget_);
    sim_.SimWindows().Press(platform::key::kLeftButton);
    Pump();
    ASSERT_TRUE(follower_->focus().GiveBackWaiting());
    // Held: the retries keep waiting.
    for (int i = 0; i < 5; ++i) {
      // Five steps of 100 ms make five retries; each finds the button down and leaves the wait as
      // it is.
      clock_.Advance(Focus::kRetryEvery);
      Pump();
    }
    EXPECT_EQ(Foreground(), widget_) << "a held button is never cut short";
    EXPECT_TRUE(follower_->focus().GiveBackWaiting());

    sim_.SimWindows().MovePointer(c.releasedAt);
    sim_.SimWindows().Release(platform::key::kLeftButton);
    Pump();
    if (!c.heard) {
      EXPECT_EQ(Foreground(), widget_) << "nothing told the widget yet";
      // One retry interval is enough: the timer calls ButtonReleased, which finds the button up
      // and gives the keyboard back.
      clock_.Advance(Focus::kRetryEvery);
      Pump();
    }
    EXPECT_EQ(Foreground(), game_) << "the keyboard went back";
    EXPECT_FALSE(follower_->focus().GiveBackWaiting());
  }
}

// The hand-back is asked after the release, the button up by then: it is
// not left waiting for a release that came before it.
TEST_F(FollowDesk, AHandBackAskedAfterTheReleaseHappensAtOnce) {
  Switch(browser_);
  Switch(game_);
  sim_.SimDesktop().Raise(widget_);
  sim_.SimWindows().MovePointer({1400, 200});
  sim_.SimWindows().Press(platform::key::kLeftButton);
  // This release is handled while nothing waits, so ButtonReleased does nothing with it. The
  // hand-back that follows reads the button's state, finds it up and goes through without a wait.
  sim_.SimWindows().Release(platform::key::kLeftButton);
  sim_.SimWindows().SwitchForeground(widget_);
  Pump();
  EXPECT_EQ(Foreground(), game_);
  EXPECT_FALSE(follower_->focus().GiveBackWaiting());
}

TEST_F(FollowDesk, AMinimizedGameIsNotBroughtBack) {
  Switch(browser_);
  Switch(game_);
  sim_.SimWindows().SwitchForeground(widget_);
  // Minimized before the Pump, so the hand-back is posted with the game as last application and
  // then stops at the minimized check.
  sim_.SimDesktop().SetMinimized(game_, true);
  Pump();
  EXPECT_EQ(Foreground(), widget_);
  EXPECT_TRUE(sim_.Desktop().Window(game_)->minimized) << "the game is not restored";
}

TEST_F(FollowDesk, AClickWhilePlayingKeepsTheKeyboardWithTheGame) {
  Switch(game_);
  EXPECT_EQ(follower_->focus().MouseActivate(), platform::kNoActivate);
  needsKeys_ = true;
  // With the game in front in both cases, needsKeys alone decides: nullopt lets the click activate
  // the widget so that it can take the keys.
  EXPECT_EQ(follower_->focus().MouseActivate(), std::nullopt);
  needsKeys_ = false;
  Switch(browser_);
  EXPECT_EQ(follower_->focus().MouseActivate(), std::nullopt);
}

TEST_F(FollowDesk, TheGameMinimizedCloaksTheClientsWindows) {
  Switch(game_);
  sim_.SimDesktop().SetMinimized(game_, true);
  // No time passes here: the window event about the game runs the check directly, without waiting
  // for the one-second timer.
  Pump();
  EXPECT_TRUE(follower_->hide().Hidden());
  EXPECT_EQ(follower_->hide().Reason(), "minimized");
  EXPECT_TRUE(IsCloaked(widget_));
  EXPECT_TRUE(IsCloaked(feature_));
  EXPECT_TRUE(sim_.Desktop().Window(feature_)->visible) << "cloaked, not hidden";
  EXPECT_TRUE(Logged("widget: the game is out of sight (minimized): the client's windows hide with it"));

  // A window opened meanwhile is cloaked within a second; a hidden one is not.
  auto late = *sim_.Windows().Create({"Feature", "clock", Rect::XYWH(10, 10, 50, 50), {}});
  // Never shown, unlike the window before it. Neither is in the fixture's shown list, so the
  // cloaking does not depend on that list.
  auto hidden = *sim_.Windows().Create({"Feature", "market", Rect::XYWH(10, 10, 50, 50), {}});
  (void)sim_.Windows().Show(late, platform::ShowCommand::kShowNoActivate);
  Seconds(1);
  EXPECT_TRUE(IsCloaked(late));
  EXPECT_FALSE(IsCloaked(hidden));

  sim_.SimDesktop().SetMinimized(game_, false);
  Pump();
  EXPECT_FALSE(follower_->hide().Hidden());
  EXPECT_FALSE(IsCloaked(widget_));
  EXPECT_FALSE(IsCloaked(late));
  EXPECT_TRUE(Logged("widget: the game is back: the client's windows show again"));
}

TEST_F(FollowDesk, TheTrayBringsThemBackUntilTheGameReturns) {
  Switch(game_);
  sim_.SimDesktop().SetMinimized(game_, true);
  Pump();
  follower_->hide().FromTray();
  EXPECT_FALSE(IsCloaked(widget_));
  // Three timer checks run with the game still minimized, and none of them may cloak the windows
  // again while the override holds.
  Seconds(3);
  EXPECT_FALSE(IsCloaked(widget_)) << "they stay while the game is still minimized";
  EXPECT_TRUE(follower_->hide().Override());
  // The game's return ends the override, which is why the next minimize hides the windows once
  // more.
  sim_.SimDesktop().SetMinimized(game_, false);
  Pump();
  EXPECT_FALSE(follower_->hide().Override());
  sim_.SimDesktop().SetMinimized(game_, true);
  Pump();
  EXPECT_TRUE(IsCloaked(widget_)) << "minimized again: they hide again";
}

TEST_F(FollowDesk, TheDesktopShownOverTheGame) {
  Switch(game_);
  // A click on the wallpaper: the desktop has the foreground, the game stays above it.
  Switch(wallpaper_);
  // Two timer checks pass with the wallpaper in front but below the game, where the constructor
  // put it. The foreground alone does not count as the desktop being shown; the stacking decides.
  Seconds(2);
  EXPECT_FALSE(follower_->hide().Hidden());
  Switch(game_);
  // The show-desktop command puts the desktop over everything.
  sim_.SimDesktop().Raise(wallpaper_);
  Switch(wallpaper_);
  EXPECT_TRUE(follower_->hide().Hidden());
  EXPECT_EQ(follower_->hide().Reason(), "desktop shown");
  EXPECT_TRUE(IsCloaked(feature_));
  // The game now lies above the client's windows too, so the last check holds only if the return
  // raised them.
  sim_.SimDesktop().Raise(game_);
  Switch(game_);
  EXPECT_FALSE(IsCloaked(feature_));
  EXPECT_TRUE(Above(feature_, game_)) << "raised over the game on its return";
}

TEST_F(FollowDesk, DisplayOffDimmedAndOn) {
  using platform::DisplayPower;
  EXPECT_FALSE(follower_->display().Now().changedAt.has_value());
  // lines is the running total of log lines, not the number added by a step. Off writes the first,
  // dimmed the second as the display counts as on again, the following on changes nothing, and the
  // last off writes the third.
  const struct {
    DisplayPower power;
    bool off;
    size_t lines;
  } steps[] = {
      {DisplayPower::kOff, true, 1},     {DisplayPower::kOff, true, 1},  // a repeat says nothing
      {DisplayPower::kDimmed, false, 2},                                 // dimmed is on
      {DisplayPower::kOn, false, 2},     {DisplayPower::kOff, true, 3},
  };
  for (const auto& s : steps) {
    sim_.SimWindows().SetDisplayPower(s.power);
    Pump();
    EXPECT_EQ(follower_->display().Now().off, s.off);
    EXPECT_EQ(lines_.size(), s.lines);
  }
  EXPECT_EQ(
      lines_[0],
      "widget: display off (Windows turned the display off): nothing on the screen is read, the store stays listed");
  EXPECT_EQ(lines_[1], "widget: display on");
  // The clock never moves in this test, so this shows that a time was set, not which of the steps
  // set it.
  EXPECT_EQ(follower_->display().Now().changedAt, Now());
}

TEST_F(FollowDesk, AMonitorRemoved) {
  sim_.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1040), 96, true},
                                 {Rect::XYWH(1920, 0, 1920, 1080), Rect::XYWH(1920, 0, 1920, 1080), 96, false}});
  Pump();
  // The gap separates the two changes in time, so changedAt can equal Now() below only if the
  // second change updated it.
  clock_.Advance(5s);
  sim_.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1040), 96, true}});
  Pump();
  EXPECT_EQ(lines_, (std::vector<std::string>{"widget: the screens changed (2 monitors)",
                                              "widget: the screens changed (1 monitors)"}));
  EXPECT_EQ(follower_->display().Now().changedAt, Now());
  EXPECT_FALSE(follower_->display().Now().off);
}

// The checks run at seconds 1 to 90. The first logs at second 1, the next line is due once 60 s
// have passed, at second 61, and a third would come at 121, hence two lines. The raising itself is
// not limited and is checked at every step.
TEST_F(FollowDesk, KeepingAboveTheGameLogsOnceAMinute) {
  Switch(game_);
  for (int i = 0; i < 90; ++i) {
    sim_.SimDesktop().Raise(game_);  // the game climbs above every second
    Seconds(1);
    EXPECT_TRUE(Above(feature_, game_)) << i;
  }
  EXPECT_EQ(std::ranges::count(lines_, "widget: the game's window went above the client's windows: raised them again"),
            2);
  EXPECT_EQ(follower_->focus().GameTop(), -1);
  EXPECT_FALSE(Logged("widget: the game's window is topmost: false")) << "a never-topmost game writes nothing";
}

TEST_F(FollowDesk, AGameTurningTopmostIsLogged) {
  Switch(game_);
  // Lets the follower learn that the game is not topmost, which moves GameTop from 0 to -1 without
  // a line. The two style changes after it are then real flips, to 1 and back to -1, and each is
  // logged.
  Seconds(1);
  sim_.SimDesktop().SetStyle(game_, {.topmost = true});
  Seconds(1);
  sim_.SimDesktop().SetStyle(game_, {});
  Seconds(1);
  EXPECT_TRUE(Logged("widget: the game's window is topmost: true"));
  EXPECT_TRUE(Logged("widget: the game's window is topmost: false"));
}

}  // namespace
}  // namespace bd::follow
