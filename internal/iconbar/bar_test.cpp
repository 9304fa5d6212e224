/*
 * Drives a real IconBar on the simulated platform with a fake clock. The fixture is the bar's
 * host: it owns the widget window, forwards that window's timer messages to the bar, and records
 * clicks and stored places. Tests change state_, call Sync or Draw, then move the pointer, press
 * buttons or let time pass, and compare the window's rectangle with worked-out pixels. Input and
 * timers take effect when the message queue is pumped, which Move and Wait do themselves, while a
 * press or release needs its own Pump.
 */
#include "iconbar/bar.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "iconbar/keys.h"
#include "platform/sim/sim_platform.h"

namespace bd::iconbar {
namespace {

using namespace std::chrono_literals;
using platform::key::kLeftButton;

// A control widget stand-in: its window takes the slide's timers and hands
// them to the bar; it records clicks and places.
class BarDesk : public ::testing::Test, public BarHost {
 protected:
  BarDesk() : clockScope_(clock_), scope_(sim_) {
    state_.settings.minimal = true;
    state_.settings.x = 300;
    state_.settings.y = 200;
    // five buttons: 26, 52, 50, 1, 2
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Widget", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                // The window exists before the bar does, hence the
                                                // check of bar_.
                                                if (m.id == platform::msg::kTimer && bar_) bar_->OnTimer(m.wParam);
                                                return std::nullopt;
                                              }}));
    widget_ = *sim_.Windows().Create({"Widget", "widget", platform::Rect::XYWH(300, 200, 400, 300), {}});
    bar_ = std::make_unique<IconBar>(sim_, *this);
  }
  // The members declared after bar_ would be destroyed before it, so the bar is ended here while
  // the state it asks for still lives.
  ~BarDesk() override { bar_.reset(); }

  BarState State() override { return state_; }
  double WidgetScale() override { return 1; }
  double IconScale() override { return 1; }
  platform::Handle WidgetWindow() override { return widget_; }
  bool OffStage() override { return offStage_; }
  void Click(int control) override { clicks_.push_back(control); }
  void SetHover(int control) override {
    state_.hover = control;
    // Redraws at once as the BarHost contract asks, so a hover change replaces the bar's layout
    // during its own mouse handling.
    bar_->Draw();
  }
  void Pressed() override {}
  void Placed(platform::Point p) override { places_.push_back(p); }

  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  void Move(int x, int y) {
    sim_.SimWindows().MovePointer({x, y});
    Pump();
  }
  void Wait(std::chrono::milliseconds d) {
    // Time advances in steps of 1 ms with a pump after each, so a timer restarted by its handler
    // counts from the right moment instead of after one long jump.
    for (auto left = d; left > 0ms; left -= 1ms) {
      clock_.Advance(1ms);
      Pump();
    }
  }
  platform::Rect Where() { return sim_.SimDesktop().Window(bar_->Window())->window; }

  // The order matters: the clock and the platform are declared before the scopes that refer to
  // them, and so outlive them.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle widget_;
  std::unique_ptr<IconBar> bar_;
  BarState state_;
  bool offStage_ = false;
  std::vector<int> clicks_;
  std::vector<platform::Point> places_;
};

TEST_F(BarDesk, ShowsClosedAtTheWidgetsPlaceAndHidesOutOfMinimalMode) {
  bar_->Sync();
  ASSERT_TRUE(bar_->Shown());
  // At scale 1 the closed bar is a square of 52 pixels on the widget's own place.
  EXPECT_EQ(Where(), platform::Rect::XYWH(300, 200, 52, 52));
  auto info = sim_.SimDesktop().Window(bar_->Window());
  EXPECT_TRUE(info->style.noActivate);
  EXPECT_EQ(info->owner, widget_);
  offStage_ = true;  // tucked away
  bar_->Sync();
  EXPECT_FALSE(bar_->Shown());
  EXPECT_FALSE(sim_.SimDesktop().Window(bar_->Window())->visible);
  // Back on stage, but with minimal mode off the bar has to stay hidden.
  offStage_ = false;
  state_.settings.minimal = false;
  bar_->Sync();
  EXPECT_FALSE(bar_->Shown());
}

TEST_F(BarDesk, ButtonsOfFeaturesNotBuiltAreLeftOut) {
  state_.settings.Set(kBellOff, true);  // the bell would have a button in the bar
  state_.settings.expButtonOff = true;  // and so would the EXP meter
  state_.absent = {179};                // but this build has no EXP meter window
  bar_->Sync();
  Move(320, 220);
  // Six slide ticks of 22 ms bring the strip wholly out.
  Wait(6 * 22ms);
  std::vector<int> shown;
  for (const auto& b : bar_->layout().buttons) shown.push_back(b.control);
  EXPECT_EQ(shown, (std::vector<int>{197, 26, 52, 50, 1, 2}));
  // The square's 52, six buttons of 32 each and 12 more make 256; a seventh button would make it
  // 288.
  EXPECT_EQ(Where().Dx(), 52 + 6 * 32 + 12) << "the strip is as long as the buttons it has";
}

TEST_F(BarDesk, HoverSlidesOutAndTheGraceSlidesBack) {
  bar_->Sync();
  Move(320, 220);
  Wait(6 * 22ms);
  EXPECT_EQ(bar_->slide().step, 6);
  // Five buttons here: 52 + 5 * 32 + 12 = 224.
  EXPECT_EQ(Where(), platform::Rect::XYWH(300, 200, 224, 52));
  Move(900, 900);  // leave
  Wait(440ms);
  EXPECT_EQ(bar_->slide().step, 6) << "still within the grace";
  // 582 ms after the pointer left, the grace and the six closing ticks are both over.
  Wait(10ms + 6 * 22ms);
  EXPECT_EQ(bar_->slide().step, 0);
  EXPECT_EQ(Where(), platform::Rect::XYWH(300, 200, 52, 52));
}

TEST_F(BarDesk, ButtonClickAndLogoClickRunTheDispatch) {
  bar_->Sync();
  Move(320, 220);
  Wait(6 * 22ms);
  // Click-through is the second button: (90, 12) in the bar.
  Move(300 + 100, 200 + 20);
  EXPECT_EQ(state_.hover, control::kClickThrough);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  // 3 across and 5 down is more than the 4 pixels that start a drag from the logo, so it is the
  // pressed button that prevents one.
  Move(300 + 103, 200 + 25);  // a move while pressing a button never drags
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(clicks_, (std::vector<int>{control::kClickThrough}));
  // The logo pauses.
  Move(320, 220);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(clicks_.back(), control::kPause);
  // A press on a button released over the logo does nothing (and never
  // pauses), however far it went.
  Move(300 + 100, 200 + 20);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  Move(320, 220);
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  // Still the two clicks from before, one on the button and one on the logo.
  EXPECT_EQ(clicks_.size(), 2u);
  EXPECT_EQ(Where().x0, 300) << "no drag either";
}

TEST_F(BarDesk, DragFromTheLogoMovesTheBarAndStoresTheWidgetPlace) {
  bar_->Sync();
  Move(320, 220);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  // The pointer has gone 2 across and 1 down, too little for a drag, so the press could still
  // become a click.
  Move(322, 221);  // under 4 logical pixels
  EXPECT_FALSE(places_.size());
  Move(330, 240);  // the move loop starts here
  Move(370, 290);
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_TRUE(clicks_.empty()) << "a drag is no pause";
  ASSERT_EQ(places_.size(), 1u);
  // The bar follows the pointer from where the move loop began: (370, 290) less (330, 240) is (40,
  // 50), added to (300, 200).
  EXPECT_EQ(places_[0], (platform::Point{340, 250}));
}

TEST_F(BarDesk, BellPeeksAndGivesItsScreenRectangle) {
  state_.settings.Set(kBellOff, true);
  state_.unread = 2;
  bar_->Sync();
  // The peek shows one button's width: 52 + 32 + 12 = 96.
  EXPECT_EQ(Where(), platform::Rect::XYWH(300, 200, 96, 52));
  EXPECT_EQ(bar_->BellScreen(), (platform::Rect{358, 212, 388, 240}));
  state_.unread = 0;
  // The bar itself stays shown; without unread items the redraw ends the peek, and the rectangle
  // goes with it.
  bar_->Draw();
  EXPECT_EQ(bar_->BellScreen(), std::nullopt) << "closed and nothing unread: the bell is covered";
}

}  // namespace
}  // namespace bd::iconbar
