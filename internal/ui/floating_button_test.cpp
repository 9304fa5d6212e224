/*
 * Tests the drag threshold as plain arithmetic, then the whole handler on a simulated desktop. The
 * fixture's window procedure passes its messages to FloatMessage, and the handlers count their
 * calls. Most tests move the simulated pointer, press or release a button and pump the queue after
 * each step, so that the handler has seen one event before the next is made. The last two call
 * FloatMessage directly, because they check its return value.
 */
#include "ui/floating_button.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "platform/sim/sim_platform.h"

namespace bd::ui {
namespace {

namespace msg = platform::msg;
using platform::key::kLeftButton;
using platform::key::kRightButton;

TEST(FloatDrag, ThresholdInLogicalPixels) {
  struct Case {
    int dx, dy;
    double scale;
    bool drag;
  };
  const Case cases[] = {
      {3, 2, 1, false},                       // 13 < 16: still a click
      {3, 3, 1, true},                        // 18: a drag
      {4, 0, 1, true},                        // exactly 4 away
      {0, -4, 1, true},                       // any direction
      {5, 0, 1.5, false},                     // 5 screen pixels at 150 % are 3 logical pixels
      {6, 0, 1.5, true},  {-7, 0, 2, false},  // truncated towards zero: -3
      {8, 0, 2, true},
  };
  // The press point is fixed at (100, 100), since only the offset counts.
  for (const Case& c : cases) {
    EXPECT_EQ(FloatDragStarts(100, 100, 100 + c.dx, 100 + c.dy, c.scale), c.drag)
        << c.dx << "," << c.dy << " at " << c.scale;
  }
}

// A floating button of 40 × 40 at (200, 200) on the sim desktop, its
// procedure the shared handler, counting what the handlers were asked.
class FloatDesk : public ::testing::Test {
 protected:
  FloatDesk() : clockScope_(clock_), scope_(sim_) {
    // Read at each call, so a test can pin the button after the window exists. dragStart and
    // rightClick stay empty here, and tests that need them fill them in.
    handlers_.pinned = [this] { return pinned_; };
    handlers_.click = [this] { ++clicks_; };
    handlers_.hoverStart = [this] { ++hoverStarts_; };
    handlers_.hoverEnd = [this] { ++hoverEnds_; };
    handlers_.moved = [this](int x, int y) { moves_.push_back({x, y}); };
    handlers_.pressed = [this] { ++presses_; };
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Float", [this](const platform::Message& m) {
                                                seen_.push_back(m.id);
                                                // The handlers go in by reference to the member, so
                                                // a scale or handler that a test changes later
                                                // applies from the next message on.
                                                return FloatMessage(sim_, state_, handlers_, m);
                                              }}));
    platform::ExStyle style;
    style.layered = true;
    style.toolWindow = true;
    style.noActivate = true;
    button_ = *sim_.Windows().Create({"Float", "button", platform::Rect::XYWH(200, 200, 40, 40), style});
    platform::Bitmap solid{40, 40, std::vector<uint8_t>(40 * 40 * 4, 255)};
    EXPECT_TRUE(sim_.Windows().UpdateLayered(button_, solid, 255));
    EXPECT_TRUE(sim_.Windows().Show(button_, platform::ShowCommand::kShowNoActivate));
  }
  // Runs until the queue is empty, which includes messages posted while others are being handled.
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  void Move(int x, int y) {
    sim_.SimWindows().MovePointer({x, y});
    Pump();
  }
  // Press at (x0, y0), go to (x1, y1), release there.
  void PressMoveRelease(int x0, int y0, int x1, int y1) {
    Move(x0, y0);
    sim_.SimWindows().Press(kLeftButton);
    Pump();
    Move(x1, y1);
    sim_.SimWindows().Release(kLeftButton);
    Pump();
  }
  platform::Rect Where() { return sim_.SimDesktop().Window(button_)->window; }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle button_;
  FloatPress state_;
  FloatHandlers handlers_;
  bool pinned_ = false;
  int clicks_ = 0, hoverStarts_ = 0, hoverEnds_ = 0, presses_ = 0;
  std::vector<platform::Point> moves_;
  std::vector<platform::MessageId> seen_;
};

TEST_F(FloatDesk, SmallMoveClicksLargeMoveDragsAndStoresThePlace) {
  PressMoveRelease(210, 210, 213, 212);  // 3 and 2: 13 < 16
  EXPECT_EQ(clicks_, 1);
  EXPECT_TRUE(moves_.empty());
  EXPECT_EQ(Where(), platform::Rect::XYWH(200, 200, 40, 40));

  PressMoveRelease(210, 210, 213, 213);  // 3 and 3: 18, a drag
  EXPECT_EQ(clicks_, 1) << "a drag's release is no click";
  // The move loop took over at (213, 213), where the pointer already was.
  Move(0, 0);  // nothing: the drag has ended
  // The move loop began and ended without the pointer moving, so the end of the move reports the
  // old place, once.
  EXPECT_EQ(moves_, (std::vector<platform::Point>{{200, 200}}));
  EXPECT_FALSE(state_.press);
  // Both left presses count, the one that clicked and the one that became a drag.
  EXPECT_EQ(presses_, 2);
}

TEST_F(FloatDesk, DragFollowsThePointerUntilRelease) {
  Move(210, 210);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  Move(220, 210);  // starts the move loop here
  Move(260, 250);
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  // The window follows the pointer from where the loop began: (260, 250) - (220, 210) = (40, 40),
  // added to (200, 200). The 10 pixels that started the drag don't move it.
  EXPECT_EQ(Where(), platform::Rect::XYWH(240, 240, 40, 40));
  EXPECT_EQ(moves_, (std::vector<platform::Point>{{240, 240}}));
  EXPECT_EQ(clicks_, 0);
}

// The pointer goes 20 and 25 pixels away, far past the threshold, but the pinned check comes
// before the distance check, so the press stays open until the release.
TEST_F(FloatDesk, PinnedButtonAlwaysClicksAndNeverMoves) {
  pinned_ = true;
  PressMoveRelease(210, 210, 230, 235);
  EXPECT_EQ(clicks_, 1);
  EXPECT_TRUE(moves_.empty());
  EXPECT_EQ(Where(), platform::Rect::XYWH(200, 200, 40, 40));
}

TEST_F(FloatDesk, DragStepRunsOnceWhenGiven) {
  int drags = 0;
  handlers_.dragStart = [&] { ++drags; };
  PressMoveRelease(210, 210, 230, 210);
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(clicks_, 0);
}

TEST_F(FloatDesk, HighScaleNeedsMoreScreenPixels) {
  handlers_.scale = 1.5;
  // 5 / 1.5 = 3.3 truncates to 3, and 9 < 16. At scale 1 the same 5 pixels would be a drag, as 25
  // ≥ 16.
  PressMoveRelease(210, 210, 215, 210);  // 3 logical pixels
  EXPECT_EQ(clicks_, 1);
  EXPECT_TRUE(moves_.empty());
}

TEST_F(FloatDesk, LosingTheCaptureCancelsTheClick) {
  Move(210, 210);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  ASSERT_TRUE(state_.press);
  // Posted while the button is still down. It closes the press, so the release below has nothing
  // left to click.
  sim_.Windows().Post(button_, msg::kCaptureLost);
  Pump();
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(clicks_, 0);
}

// Three moves inside the button make one visit, because the hover flag is already set after the
// first. The second visit counts again only because the leave message cleared both the hover and
// the tracking flag.
TEST_F(FloatDesk, HoverStartsOnceAndEndsOncePerVisit) {
  Move(210, 210);
  Move(215, 212);
  Move(220, 220);
  EXPECT_EQ(hoverStarts_, 1);
  EXPECT_EQ(hoverEnds_, 0);
  Move(400, 400);
  EXPECT_EQ(hoverEnds_, 1);
  Move(210, 210);
  Move(400, 400);
  EXPECT_EQ(hoverStarts_, 2);
  EXPECT_EQ(hoverEnds_, 2);
}

TEST_F(FloatDesk, RightButtonOnlyWithAHandler) {
  platform::Message down{button_, msg::kRightDown}, up{button_, msg::kRightUp};
  EXPECT_EQ(FloatMessage(sim_, state_, handlers_, down), std::nullopt);
  EXPECT_EQ(FloatMessage(sim_, state_, handlers_, up), std::nullopt);
  int rights = 0;
  handlers_.rightClick = [&] { ++rights; };
  EXPECT_EQ(FloatMessage(sim_, state_, handlers_, down), 0);
  EXPECT_EQ(FloatMessage(sim_, state_, handlers_, up), 0);
  EXPECT_EQ(rights, 1);
  // Only the press with a handler counts: without one the message is passed on before pressed is
  // called.
  EXPECT_EQ(presses_, 1);
}

TEST_F(FloatDesk, NeverActivatesAndIsAllClientArea) {
  EXPECT_EQ(FloatMessage(sim_, state_, handlers_, {button_, msg::kMouseActivate}), platform::kNoActivate);
  EXPECT_EQ(FloatMessage(sim_, state_, handlers_, {button_, msg::kNcHitTest}),
            static_cast<int64_t>(platform::HitArea::kClient));
  // A message the button has no answer for comes back as nullopt, for the window procedure to pass
  // on.
  EXPECT_EQ(FloatMessage(sim_, state_, handlers_, {button_, msg::kKeyDown}), std::nullopt);
}

}  // namespace
}  // namespace bd::ui
