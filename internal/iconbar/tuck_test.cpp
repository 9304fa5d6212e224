/*
 * Runs Tucker against a simulated desktop, with the fixture itself as the host. The tests tuck
 * under different settings, pump queued messages where the taskbar button is involved, then check
 * window visibility and what the host calls recorded: the flag at each sync, saves, balloon titles
 * and close requests.
 */
#include "iconbar/tuck.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "platform/sim/sim_platform.h"

namespace bd::iconbar {
namespace {

class TuckDesk : public ::testing::Test, public TuckHost {
 protected:
  TuckDesk() : clockScope_(clock_), scope_(sim_) {
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Widget", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                if (m.id == platform::msg::kClose) {
                                                  ++closeAsked_;
                                                  return 0;  // the close question, answered "no"
                                                }
                                                return std::nullopt;
                                              }}));
    widget_ = *sim_.Windows().Create({"Widget", "widget", platform::Rect::XYWH(300, 200, 400, 300), {}});
    EXPECT_TRUE(sim_.Windows().Show(widget_, platform::ShowCommand::kShowNoActivate));
  }

  settingsfile::Settings Settings() override { return settings_; }
  platform::Handle WidgetWindow() override { return widget_; }
  // Storing the flag as seen inside the call checks both how often Tuck syncs and that it flips
  // the flag first.
  void SyncOthers() override { synced_.push_back(tucker_.Tucked()); }
  // Returns the old value and leaves true behind, so NoteTray gets past it on the first tuck
  // alone.
  bool MarkTrayNoted() override { return std::exchange(settings_.trayNoted, true); }
  void Save() override { ++saves_; }
  void Notify(const std::string& title, const std::string&) override { notes_.push_back(title); }

  // Runs until the queue is empty, so a message posted while dispatching is handled in the same
  // call.
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  bool Visible(platform::Handle h) { return sim_.SimDesktop().Window(h)->visible; }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle widget_;
  settingsfile::Settings settings_;
  // Declared after sim_ so that it is destroyed first: ~Tucker still needs the platform to remove
  // its window. The constructor just stores the two references, so it can take *this before the
  // fixture is complete.
  Tucker tucker_{sim_, *this};
  std::vector<bool> synced_;
  std::vector<std::string> notes_;
  int saves_ = 0, closeAsked_ = 0;
};

TEST_F(TuckDesk, ToTheTrayNotesOnceAndComesBack) {
  settings_.minimizeToTray = true;
  tucker_.Tuck(true);
  EXPECT_TRUE(tucker_.Tucked());
  EXPECT_FALSE(Visible(widget_));
  EXPECT_EQ(tucker_.Button(), platform::Handle::kNone) << "no taskbar entry with the tray";
  EXPECT_EQ(notes_, (std::vector<std::string>{kTrayNoteTitle}));
  EXPECT_EQ(saves_, 1);
  tucker_.Tuck(true);  // a second minimize does nothing
  // One entry after two calls: the second returned at the exchange, before SyncOthers.
  EXPECT_EQ(synced_, (std::vector<bool>{true}));
  tucker_.Tuck(false);
  EXPECT_TRUE(Visible(widget_));
  EXPECT_EQ(sim_.SimDesktop().Foreground(), platform::Handle::kNone) << "back without taking the keyboard";
  tucker_.Tuck(true);
  EXPECT_EQ(notes_.size(), 1u) << "the tray note shows once";
  EXPECT_EQ(synced_, (std::vector<bool>{true, false, true}));
}

TEST_F(TuckDesk, MinimalModeGoesToATaskbarButtonThatRestoresIt) {
  settings_.minimal = true;
  EXPECT_TRUE(sim_.Windows().Show(widget_, platform::ShowCommand::kHide));  // the icon bar stands in for it
  tucker_.Tuck(true);
  const platform::Handle button = tucker_.Button();
  ASSERT_NE(button, platform::Handle::kNone);
  auto info = sim_.SimDesktop().Window(button);
  EXPECT_TRUE(info->style.appWindow);
  EXPECT_TRUE(info->minimized);
  EXPECT_TRUE(notes_.empty());
  // A click on the taskbar entry restores the button, which brings all back.
  EXPECT_TRUE(sim_.Windows().Show(button, platform::ShowCommand::kRestore));
  // Pumping delivers the restore event to Proc, which calls Tuck(false).
  Pump();
  EXPECT_FALSE(tucker_.Tucked());
  EXPECT_FALSE(Visible(button));
  EXPECT_FALSE(Visible(widget_)) << "minimal mode: the bar comes back, not the widget";
  EXPECT_EQ(synced_, (std::vector<bool>{true, false}));
  // Tucked again, the button is reused.
  tucker_.Tuck(true);
  EXPECT_EQ(tucker_.Button(), button);
}

TEST_F(TuckDesk, ClosingTheTaskbarButtonAsksTheWidget) {
  // The settings are untouched, so this relies on minimizeToTray starting out false; otherwise
  // there would be no button to post to.
  tucker_.Tuck(true);
  ASSERT_TRUE(sim_.Windows().Post(tucker_.Button(), platform::msg::kClose));
  Pump();
  // Proc closes nothing itself: it posts kClose on to the widget, whose class procedure counts it
  // here.
  EXPECT_EQ(closeAsked_, 1);
  EXPECT_TRUE(sim_.SimDesktop().Window(tucker_.Button())) << "the button stays";
  tucker_.Forget();  // the game went away
  EXPECT_FALSE(tucker_.Tucked());
  EXPECT_FALSE(Visible(tucker_.Button()));
}

}  // namespace
}  // namespace bd::iconbar
