/*
 * Runs the bell's window on a simulated desktop with a fake clock, checking where it stands, what
 * a click or drag does and how a ring plays out. The fixture is also the button's host, so a test
 * changes settings_ and the next Sync works from it. Input and timer messages reach the button
 * when Pump drains the queue, so those actions need a Pump before their effect is checked.
 */
#include "iconbar/bell_button.h"

#include <set>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "iconbar/keys.h"
#include "platform/sim/sim_platform.h"

namespace bd::iconbar {
namespace {

using namespace std::chrono_literals;
using platform::key::kLeftButton;

class BellDesk : public ::testing::Test, public BellHost {
 protected:
  BellDesk() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Widget", [](const platform::Message&) { return std::nullopt; }}));
    widget_ = *sim_.Windows().Create({"Widget", "widget", platform::Rect::XYWH(300, 200, 400, 300), {}});
    EXPECT_TRUE(sim_.Windows().Show(widget_, platform::ShowCommand::kShowNoActivate));
  }
  ~BellDesk() override { button_.reset(); }

  settingsfile::Settings Settings() override { return settings_; }
  double WidgetScale() override { return 1; }
  platform::Handle WidgetWindow() override { return widget_; }
  bool OffStage() override { return false; }
  void ToggleInbox() override { ++inbox_; }
  // Keeps the new place in settings_; without kBellPlaced the next Sync would put the bell back
  // beside the widget.
  void Moved(platform::Point p) override {
    settings_.Set(kBellX, p.x);
    settings_.Set(kBellY, p.y);
    settings_.Set(kBellPlaced, true);
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  platform::Rect Where() { return sim_.SimDesktop().Window(button_->Window())->window; }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle widget_;
  settingsfile::Settings settings_;
  Bell bell_;
  // Declared after sim_ and bell_, which it holds by reference.
  std::unique_ptr<BellButton> button_ = std::make_unique<BellButton>(sim_, *this, bell_);
  int inbox_ = 0;
};

TEST_F(BellDesk, PlacedBesideTheWidgetOrWhereDraggedAndSized) {
  button_->Sync();
  ASSERT_TRUE(button_->Shown());
  EXPECT_EQ(Where(), platform::Rect::XYWH(708, 400, 60, 60)) << "8 right of the widget, 200 below its top";
  settings_.Set(kBellPlaced, true);
  settings_.Set(kBellX, 50);
  settings_.Set(kBellY, 60);
  // 150 % of the 60-pixel side gives 90.
  settings_.Set(kBellSize, 150);
  button_->Sync();
  EXPECT_EQ(Where(), platform::Rect::XYWH(50, 60, 90, 90));
  settings_.Set(kBellX, 5000);  // a monitor that is gone: beside the widget again
  button_->Sync();
  EXPECT_EQ(Where().x0, 708);
  settings_.Set(kBellOff, true);
  button_->Sync();
  EXPECT_FALSE(button_->Shown());
}

TEST_F(BellDesk, ClickOpensTheInboxDragMovesUnlessPinned) {
  button_->Sync();
  sim_.SimWindows().Click({730, 430});
  Pump();
  EXPECT_EQ(inbox_, 1);
  // The pointer travels 30 by 40 pixels here, yet with the pin on the press still ends as a click.
  settings_.Set(kBellPin, true);
  sim_.SimWindows().MovePointer({730, 430});
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  sim_.SimWindows().MovePointer({760, 470});
  Pump();
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(inbox_, 2) << "a pinned bell clicks";
  settings_.Set(kBellPin, false);
  sim_.SimWindows().MovePointer({730, 430});
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  // The Pump after this turns the press into a move at (740, 430) with the bell still at 708, so
  // the first 10 pixels are not counted: the rest is 40 across and 50 down.
  sim_.SimWindows().MovePointer({740, 430});
  Pump();
  sim_.SimWindows().MovePointer({780, 480});
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(inbox_, 2);
  EXPECT_TRUE(settings_.Get(kBellPlaced));
  EXPECT_EQ(settings_.Get(kBellX), 708 + 40);  // the move loop took over at (740, 430)
  EXPECT_EQ(settings_.Get(kBellY), 400 + 50);
}

TEST_F(BellDesk, RingAnimatesOnItsTimerThenStops) {
  // The first count only becomes known; the rise from 1 to 2 below is what rings.
  bell_.SetCount(1, 1, settings_);
  settings_.Set(kBellShake, "arrive");
  button_->Sync();
  bell_.SetCount(2, 2, settings_);
  button_->Sync();
  std::set<int> xs;
  // Ten steps of 60 ms cover the whole 0.6 s shake.
  for (int i = 0; i < 10; ++i) {
    clock_.Advance(60ms);
    Pump();  // the timer's sync
    xs.insert(Where().x0);
  }
  EXPECT_GT(xs.size(), 1u) << "the shake moves the bell";
  // Now 3.6 s after the rise, past both the shake and the 2 s ring.
  clock_.Advance(3s);
  Pump();
  Pump();
  EXPECT_EQ(Where().x0, 708) << "back in place";
  // Once nothing is due no timer runs: no more repaints.
  EXPECT_FALSE(sim_.Windows().KillTimer(button_->Window(), kBellTimer));
}

}  // namespace
}  // namespace bd::iconbar
