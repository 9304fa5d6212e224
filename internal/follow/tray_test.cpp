/*
 * Drives the tray icon on a simulated desktop, with a real follower attached to the same widget
 * window. A click goes through the simulated shell into the widget's window procedure, which
 * offers the message to the tray first and to the follower next. Nearly all the tray's callbacks
 * append a word to one shared list, so a test reads what ran and in which order. The fixture makes
 * no tray itself: a test builds one and calls Add before it clicks.
 */
#include "follow/tray.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "applog/log.h"
#include "follow/follower.h"
#include "platform/sim/sim_platform.h"

namespace bd::follow {
namespace {

using platform::Rect;

class TrayDesk : public ::testing::Test {
 protected:
  TrayDesk() : platformScope_(sim_) {
    game_ = sim_.SimDesktop().AddWindow(
        {.exe = "game.exe", .className = "GameClass", .window = Rect::XYWH(0, 0, 1280, 720)});
    // Both pointers are tested because messages can arrive while the fixture is still being built,
    // before the follower or a tray exists. A message the tray takes ends here with 0, so the
    // follower does not see it.
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Widget", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                if (tray_ && tray_->OnMessage(m)) return 0;
                                                if (follower_) return follower_->OnMessage(m);
                                                return std::nullopt;
                                              }}));
    widget_ = *sim_.Windows().Create({"Widget", "control", Rect::XYWH(1300, 100, 400, 552), {}});
    (void)sim_.Windows().Show(widget_, platform::ShowCommand::kShowNoActivate);
    sim_.SimWindows().SwitchForeground(game_);
    follower_ = std::make_unique<Follower>(sim_, widget_, FocusActions{.gameWindow = [this] { return game_; }},
                                           [](std::string_view) {});
    EXPECT_TRUE(follower_->Start());
  }
  // showFromTray goes to the real follower and leaves no word in done_; its effect shows in the
  // widget's cloaked state. Without features, items stays empty and openLogs unset, which keeps
  // those entries out of the menu.
  std::unique_ptr<Tray> MakeTray(bool withFeatures) {
    TrayActions a{
        .paused = [this] { return paused_; },
        .clickThrough = [this] { return clickThrough_; },
        .showFromTray = [this] { follower_->hide().FromTray(); },
        .show = [this] { done_.push_back("show"); },
        .click = [this](int c) { done_.push_back("click " + std::to_string(c)); },
        .confirmClose = [this] { done_.push_back("confirm close"); },
        .notifyClick = [this] { done_.push_back("notice"); },
        .menuOpen = [this](bool on) { done_.push_back(on ? "menu open" : "menu closed"); },
        .giveBack = [this] { done_.push_back("give back"); },
        .error = [this](std::string_view e) { done_.emplace_back(e); },
    };
    if (withFeatures) {
      a.items = {{.text = "Save a test frame", .run = [this] { done_.push_back("save frame"); }},
                 {.text = "Another", .run = [this] { done_.push_back("another"); }}};
      a.openLogs = [this] { done_.push_back("open logs"); };
    }
    return std::make_unique<Tray>(sim_, widget_, std::move(a));
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  void Click(platform::TrayEvent e) {
    ASSERT_TRUE(sim_.SimShell().ClickTray(widget_, Tray::kId, e));
    Pump();
  }

  // Members are destroyed in reverse order, so sim_ outlives the follower and the tray. The tray
  // needs that: it holds a reference to the platform and its destructor calls Remove.
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform platformScope_;
  platform::Handle game_, widget_;
  std::unique_ptr<Follower> follower_;
  std::unique_ptr<Tray> tray_;
  bool paused_ = false, clickThrough_ = false;
  std::vector<std::string> done_;
};

// The menu is reported closed before the chosen command runs, and the keyboard goes back last,
// also when nothing was chosen. A feature entry is found by its distance from kFeatureItem: 101 is
// index 1, "Another", while 102 is index 2 in a list of two and runs nothing.
TEST_F(TrayDesk, TheMenuAndWhatEachCommandDoes) {
  tray_ = MakeTray(true);
  tray_->Add({});
  ASSERT_TRUE(sim_.SimShell().Icon(widget_, Tray::kId).has_value());
  EXPECT_EQ(sim_.SimShell().Icon(widget_, Tray::kId)->tooltip, "Brannockdale client");
  const struct {
    std::optional<uint32_t> answer;
    std::vector<std::string> done;
  } cases[] = {
      {Tray::kShow, {"menu open", "menu closed", "show", "give back"}},
      {Tray::kPause, {"menu open", "menu closed", "click 32", "give back"}},
      {Tray::kClickThrough, {"menu open", "menu closed", "click 52", "give back"}},
      {Tray::kFeatureItem, {"menu open", "menu closed", "save frame", "give back"}},
      {Tray::kFeatureItem + 1, {"menu open", "menu closed", "another", "give back"}},
      {Tray::kFeatureItem + 2, {"menu open", "menu closed", "give back"}},  // no such entry
      {Tray::kOpenLogs, {"menu open", "menu closed", "open logs", "give back"}},
      {Tray::kExit, {"menu open", "menu closed", "show", "confirm close", "give back"}},
      {std::nullopt, {"menu open", "menu closed", "give back"}},  // dismissed
  };
  for (const auto& c : cases) {
    done_.clear();
    // The answer must be in place before the click, since Click pumps the queue and the menu has
    // opened and closed by the time it returns.
    sim_.SimShell().AnswerMenu(c.answer);
    Click(platform::TrayEvent::kRightUp);
    EXPECT_EQ(done_, c.done) << c.answer.value_or(0);
  }
}

TEST_F(TrayDesk, TheItemsFollowTheState) {
  tray_ = MakeTray(false);
  paused_ = true;
  clickThrough_ = true;
  const auto items = tray_->Items();
  ASSERT_EQ(items.size(), 5u) << "no test-frame or logs item without those features";
  EXPECT_EQ(items[1].text, "Resume capture");
  EXPECT_TRUE(items[2].checked);
  EXPECT_TRUE(items[3].separator);
  EXPECT_EQ(items[4].text, "Exit");
  paused_ = false;
  clickThrough_ = false;
  EXPECT_EQ(tray_->Items()[1].text, "Pause capture");
  EXPECT_FALSE(tray_->Items()[2].checked);
  // Four more than the plain menu's five, although the features bring two entries and the logs
  // item: one further item comes with them.
  EXPECT_EQ(MakeTray(true)->Items().size(), 9u);
}

// The follower cloaks the widget when the game is minimized, and the left click has to undo that
// while the game is still minimized.
TEST_F(TrayDesk, RestoreBringsBackWhatHidWithTheGame) {
  tray_ = MakeTray(false);
  tray_->Add({});
  sim_.SimDesktop().SetMinimized(game_, true);
  Pump();
  ASSERT_TRUE(sim_.Desktop().Window(widget_)->cloaked);
  Click(platform::TrayEvent::kLeftUp);
  EXPECT_FALSE(sim_.Desktop().Window(widget_)->cloaked);
  // No "give back" here: a left click opens no menu, so the keyboard is not handed to the game.
  EXPECT_EQ(done_, std::vector<std::string>{"show"});
  done_.clear();
  Click(platform::TrayEvent::kBalloonClicked);
  EXPECT_EQ(done_, (std::vector<std::string>{"show", "notice"}));
}

// A desktop without a notification area is no fault: one note a run, no
// error, and the client runs on.
TEST_F(TrayDesk, NoNotificationAreaIsNotedOnceAndTheClientRunsOn) {
  sim_.SimShell().NoTray(true);
  applog::ScopedLogCapture log;
  // Two trays stand for two starts of the widget in one process. The single line expected below
  // covers both, so the limit of one note holds across Tray objects.
  for (int start = 0; start < 2; ++start) {
    tray_ = MakeTray(false);
    tray_->Add({});
    EXPECT_FALSE(tray_->Shown());
  }
  EXPECT_EQ(done_, std::vector<std::string>{}) << "no error reported";
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u) << log.Text();
  EXPECT_TRUE(lines[0].starts_with("NOTE widget: tray icon: ")) << lines[0];
}

// The widget's window is still there, so it is the tray's destructor that takes the icon away.
TEST_F(TrayDesk, TheIconGoesWithTheTray) {
  tray_ = MakeTray(false);
  tray_->Add({});
  tray_.reset();
  EXPECT_FALSE(sim_.SimShell().Icon(widget_, Tray::kId).has_value());
}

}  // namespace
}  // namespace bd::follow
