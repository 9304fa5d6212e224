#include "ui/control_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/clock.h"
#include "platform/sim/sim_platform.h"

namespace bd::ui {
namespace {

using platform::Point;

constexpr int kButton = 10;    // at logical (10, 10) 20 × 20
constexpr int kOther = 11;     // at logical (50, 10) 20 × 20
constexpr int kDisabled = 12;  // at logical (90, 10) 20 × 20
constexpr int kGrip = 299;     // at logical (180, 80) 20 × 20
constexpr Point kOrigin{300, 200};

// A control window of 200 × 100 logical pixels at scale 1.5, owned by a
// stand-in for the control widget, driven by scripted mouse input.
class ControlDesk : public ::testing::Test {
 protected:
  ControlDesk() : clockScope_(clock_), scope_(sim_) {
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Owner", [](const platform::Message&) { return std::nullopt; }}));
    owner_ = *sim_.Windows().Create({"Owner", "owner", platform::Rect::XYWH(10, 10, 100, 100), {}});
    ControlHost host;
    host.owner = owner_;
    host.scale = [] { return 1.5; };
    host.enabled = [](int c) { return c != kDisabled; };
    host.hover = [this] { return hover_; };
    host.setHover = [this](int c) { hover_ = c; };
    host.click = [this](int c) { clicks_.push_back(c); };
    host.refresh = [this] { ++refreshes_; };
    host.pressed = [this] { ++pressed_; };
    win_ = std::make_unique<ControlWindow>(sim_, host);
    hooks_.onMoved = [this](int x, int y) { moves_.push_back({x, y}); };
    hooks_.afterMove = [this] { ++afterMoves_; };
    hooks_.pinned = [this] { return pinned_; };
    hooks_.gripControl = kGrip;
    hooks_.onResize = [this](double dx, double dy) { resizes_.push_back({dx, dy}); };
    hooks_.onResized = [this] { ++resized_; };
    hooks_.onLeave = [this] { ++leaves_; };
    bool registered = false;
    EXPECT_TRUE(win_->Create(registered, "CtlTest", "Control test",
                             [this](const platform::Message& m) { return win_->Proc(m, hooks_); }));
    EXPECT_TRUE(registered);
    win_->layout = {{kButton, {10, 10, 20, 20}},
                    {kOther, {50, 10, 20, 20}},
                    {kDisabled, {90, 10, 20, 20}},
                    {kGrip, {180, 80, 20, 20}}};
    EXPECT_TRUE(sim_.Windows().SetPosition(win_->window, {}, platform::Rect::XYWH(kOrigin.x, kOrigin.y, 300, 150),
                                           {.noZOrder = true}));
    // An opaque picture: a layered window is hit only where it has pixels.
    platform::Bitmap solid{300, 150, std::vector<uint8_t>(300 * 150 * 4, 255)};
    EXPECT_TRUE(sim_.Windows().UpdateLayered(win_->window, solid, 255));
    EXPECT_TRUE(sim_.Windows().Show(win_->window, platform::ShowCommand::kShowNoActivate));
    win_->shown = true;
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // At is the screen point of logical client point (x, y).
  static Point At(double x, double y) {
    return {kOrigin.x + static_cast<int>(x * 1.5), kOrigin.y + static_cast<int>(y * 1.5)};
  }
  void Move(Point p) {
    sim_.SimWindows().MovePointer(p);
    Pump();
  }
  void Down(Point p) {
    Move(p);
    sim_.SimWindows().Press(platform::key::kLeftButton);
    Pump();
  }
  void Up() {
    sim_.SimWindows().Release(platform::key::kLeftButton);
    Pump();
  }
  Point WindowAt() {
    return {sim_.Desktop().Window(win_->window)->window.x0, sim_.Desktop().Window(win_->window)->window.y0};
  }
  bool Transparent() { return sim_.Desktop().Window(win_->window)->style.transparent; }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle owner_;
  std::unique_ptr<ControlWindow> win_;
  ControlHooks hooks_;
  int hover_ = 0;
  bool pinned_ = false;
  std::vector<int> clicks_;
  std::vector<Point> moves_;
  std::vector<std::pair<double, double>> resizes_;
  int refreshes_ = 0, pressed_ = 0, afterMoves_ = 0, resized_ = 0, leaves_ = 0;
};

TEST_F(ControlDesk, CreatedAsOwnedNoActivateLayeredToolWindow) {
  auto info = sim_.Desktop().Window(win_->window);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->style.layered);
  EXPECT_TRUE(info->style.toolWindow);
  EXPECT_TRUE(info->style.noActivate);
  EXPECT_FALSE(info->style.transparent);
  EXPECT_EQ(info->owner, owner_);
  EXPECT_EQ(info->className, "CtlTest");
  // A press never takes the foreground from the window that has it.
  sim_.SimWindows().SwitchForeground(owner_);
  Down(At(150, 50));
  Up();
  EXPECT_EQ(sim_.Desktop().Foreground(), owner_);
}

TEST_F(ControlDesk, RefusedRegistrationIsTriedAgain) {
  ControlWindow other(sim_, {});
  bool registered = false;
  sim_.SimWindows().RefuseClasses(true);
  EXPECT_FALSE(other.Create(registered, "CtlOther", "t", [](const platform::Message&) { return std::nullopt; }));
  EXPECT_FALSE(registered);
  sim_.SimWindows().RefuseClasses(false);
  EXPECT_TRUE(other.Create(registered, "CtlOther", "t", [](const platform::Message&) { return std::nullopt; }));
  EXPECT_TRUE(registered);
  EXPECT_NE(other.window, platform::Handle::kNone);
}

TEST_F(ControlDesk, ControlAtScaleAndSlop) {
  struct Case {
    int x, y, slop, want;
  };
  // Device pixels at scale 1.5: logical 10 starts at device 15; the slop
  // widens in logical pixels; a disabled control is never found.
  const Case cases[] = {
      {15, 15, 0, kButton}, {14, 15, 0, 0},      {44, 44, 0, kButton}, {45, 15, 0, 0},
      {3, 3, 8, kButton},   {2, 15, 8, 0},       {56, 15, 8, kButton}, {140, 20, 0, 0},
      {140, 20, 8, 0},      {75, 15, 0, kOther}, {285, 135, 0, kGrip}, {299, 149, 0, kGrip},
  };
  for (const Case& c : cases) EXPECT_EQ(win_->At(c.x, c.y, c.slop), c.want) << c.x << "," << c.y << " slop " << c.slop;
}

TEST_F(ControlDesk, PressDragReleaseOnSameControlClicksWithoutMoving) {
  Down(At(15, 15));
  EXPECT_EQ(pressed_, 1);
  EXPECT_EQ(win_->press, kButton);
  Move(At(25, 15));  // 10 logical pixels, still on the button
  Up();
  EXPECT_EQ(clicks_, std::vector<int>{kButton});
  EXPECT_EQ(WindowAt(), kOrigin);
  EXPECT_TRUE(moves_.empty());
  EXPECT_EQ(sim_.Input().Capture(), platform::Handle::kNone);
}

TEST_F(ControlDesk, WindowHandlesItsOwnClickFirst) {
  std::vector<int> own;
  hooks_.onClick = [&](int c) {
    own.push_back(c);
    return c == kButton;
  };
  Down(At(15, 15));
  Up();
  Down(At(55, 15));
  Up();
  EXPECT_EQ(own, (std::vector<int>{kButton, kOther}));
  EXPECT_EQ(clicks_, std::vector<int>{kOther}) << "only what the window declined reaches the widget";
}

TEST_F(ControlDesk, PressOnOneControlReleaseOnAnotherClicksNothing) {
  Down(At(15, 15));
  Move(At(55, 15));
  Up();
  Down(At(55, 15));
  Move(At(150, 50));
  Up();
  Down(At(150, 50));  // outside, released outside without moving
  Up();
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(ControlDesk, DisabledControlIsNeverHotNorClicked) {
  Move(At(95, 15));
  EXPECT_EQ(win_->hot, 0);
  Down(At(95, 15));
  Up();
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(ControlDesk, OutsidePressMovesOnlyBeyondThreshold) {
  struct Case {
    int dx, dy;  // device pixels at scale 1.5
    bool moves;  // once the logical distance squared passes 15
  };
  const Case cases[] = {
      {3, 5, false},   // 2, 3: 13
      {5, 5, true},    // 3, 3: 18
      {5, 0, false},   // 3, 0: 9
      {6, 0, true},    // 4, 0: 16
      {-5, -5, true},  // -3, -3: 18
      {2, 2, false},   // 1, 1: 2
  };
  int moved = 0;
  for (const Case& c : cases) {
    (void)sim_.Windows().SetPosition(win_->window, {}, platform::Rect::XYWH(kOrigin.x, kOrigin.y, 300, 150),
                                     {.noZOrder = true});
    moves_.clear();
    const Point from = At(150, 50);
    Down(from);
    Move({from.x + c.dx, from.y + c.dy});
    Up();
    const Point want = c.moves ? Point{kOrigin.x + c.dx, kOrigin.y + c.dy} : kOrigin;
    EXPECT_EQ(WindowAt(), want) << c.dx << "," << c.dy;
    EXPECT_EQ(moves_, c.moves ? std::vector<Point>{want} : std::vector<Point>{}) << c.dx << "," << c.dy;
    moved += c.moves;
    EXPECT_TRUE(clicks_.empty());
  }
  EXPECT_EQ(afterMoves_, moved);
}

TEST_F(ControlDesk, WindowFollowsThePointerUntilRelease) {
  Down(At(150, 50));
  Move(At(160, 50));
  Move({At(160, 50).x + 100, At(160, 50).y + 40});
  EXPECT_EQ(WindowAt(), (Point{kOrigin.x + 15 + 100, kOrigin.y + 40}));
  EXPECT_TRUE(moves_.empty()) << "the move ends with the release";
  Up();
  EXPECT_EQ(moves_, std::vector<Point>{WindowAt()});
  EXPECT_EQ(afterMoves_, 1);
  Move({WindowAt().x + 5, WindowAt().y + 5});
  EXPECT_EQ(WindowAt(), (Point{kOrigin.x + 115, kOrigin.y + 40})) << "no longer following";
}

TEST_F(ControlDesk, PinnedWindowNeverMovesButGripStillResizes) {
  pinned_ = true;
  Down(At(150, 50));
  Move(At(190, 90));
  Up();
  EXPECT_EQ(WindowAt(), kOrigin);
  Down(At(185, 85));
  EXPECT_TRUE(win_->sizing);
  Move(At(185 + 30, 85 - 10));
  Up();
  ASSERT_FALSE(resizes_.empty());
  EXPECT_NEAR(resizes_.back().first, 30, 0.5);
  EXPECT_NEAR(resizes_.back().second, -10, 0.5);
  EXPECT_EQ(resized_, 1);
  EXPECT_FALSE(win_->sizing);
  EXPECT_EQ(WindowAt(), kOrigin);
}

TEST_F(ControlDesk, GripReportsLogicalMovementAndCaptureLossEndsIt) {
  Down(At(185, 85));
  Move({At(185, 85).x + 30, At(185, 85).y + 15});  // 20 and 10 logical
  ASSERT_EQ(resizes_.size(), 1u);
  EXPECT_DOUBLE_EQ(resizes_[0].first, 20);
  EXPECT_DOUBLE_EQ(resizes_[0].second, 10);
  EXPECT_TRUE(clicks_.empty());
  // Another window takes the capture: the drag ends there.
  ASSERT_TRUE(sim_.Input().SetCapture(owner_));
  Pump();
  EXPECT_EQ(resized_, 1);
  EXPECT_FALSE(win_->sizing);
  EXPECT_FALSE(win_->pressing);
  sim_.Input().ReleaseCapture();
  Up();
  EXPECT_EQ(resized_, 1) << "a release after the loss ends nothing twice";
}

TEST_F(ControlDesk, GripHotShowsTheResizeCursor) {
  Move(At(185, 85));
  EXPECT_EQ(win_->hot, kGrip);
  EXPECT_EQ(sim_.Input().CursorShape(), platform::Cursor::kSizeNWSE);
  Move(At(15, 15));
  EXPECT_EQ(sim_.Input().CursorShape(), platform::Cursor::kArrow);
}

TEST_F(ControlDesk, HoverFollowsAndLeaveClearsOnlyOwnControls) {
  Move(At(15, 15));
  EXPECT_EQ(win_->hot, kButton);
  EXPECT_EQ(hover_, kButton);
  Move({50, 50});  // off the window
  EXPECT_EQ(win_->hot, 0);
  EXPECT_EQ(hover_, 0);
  EXPECT_EQ(leaves_, 1);
  // A control widget control hovered meanwhile stays lit when we leave.
  Move(At(15, 15));
  hover_ = 77;
  Move({50, 50});
  EXPECT_EQ(hover_, 77);
  EXPECT_EQ(leaves_, 2);
}

TEST_F(ControlDesk, ClickThroughOutsideControlsOnly) {
  struct Case {
    Point at;
    bool through;
  };
  const Case cases[] = {
      {At(150, 50), true},  // far from every control
      {At(5, 5), false},    // within 8 of the button
      {At(3, 15), false},   // 8 left of it
      {At(0, 15), true},    // 10 left of it
      {At(95, 15), true},   // on a disabled control
      {At(36, 20), false},  // right of the button, within 8
      {At(40, 20), true},   // between the button and the other, 10 from each
      {{10, 10}, true},     // off the window
  };
  for (const Case& c : cases) {
    win_->ThroughBut(c.at);
    EXPECT_EQ(win_->through, c.through) << c.at.x << "," << c.at.y;
    EXPECT_EQ(Transparent(), c.through) << c.at.x << "," << c.at.y;
  }
  // Something clickable that is not a control holds the clicks too.
  win_->ThroughBut(At(150, 50), [](int x, int y) { return x > 200 && y > 50; });
  EXPECT_FALSE(win_->through);
  // While a press goes on the window keeps taking clicks.
  win_->pressing = true;
  win_->ThroughBut(At(150, 50));
  EXPECT_FALSE(win_->through);
}

TEST_F(ControlDesk, ClickThroughNeverOpensDuringAMoveAGripDragOrTheOwnersTyping) {
  const Point far = At(150, 50);
  struct Case {
    const char* name;
    std::function<void()> start;  // begins the busy state with scripted input
    std::function<bool()> busy;   // it is going on
  } cases[] = {
      {"grip drag", [&] {
         Down(At(185, 85));
         Move(At(230, 120));
       }, [&] { return win_->sizing; }},
      // Last, as it moves the window. The move clears the press: the
      // window must still take the clicks.
      {"window move", [&] {
         Down(far);
         Move({far.x + 30, far.y + 30});
       }, [&] { return win_->moving; }},
  };
  for (const Case& c : cases) {
    win_->ThroughBut({10, 10});
    ASSERT_TRUE(win_->through) << c.name;
    win_->SetThrough(false);  // the press needs the window to take it
    c.start();
    ASSERT_TRUE(c.busy()) << c.name;
    for (Point p : {far, Point{10, 10}, Point{far.x + 30, far.y + 30}}) {
      win_->ThroughBut(p);
      EXPECT_FALSE(win_->through) << c.name;
      EXPECT_FALSE(Transparent()) << c.name;
    }
    Up();
  }
  // The owner's own busy state (typing a channel) holds the clicks too.
  win_->ThroughBut(far, {}, true);
  EXPECT_FALSE(win_->through);
  win_->ThroughBut(far);
  EXPECT_TRUE(win_->through);
}

TEST_F(ControlDesk, WheelGoesToTheHookOrTheDefault) {
  platform::Message wheel{win_->window, platform::msg::kWheel, static_cast<uint64_t>(static_cast<int64_t>(-120))};
  EXPECT_EQ(win_->Proc(wheel, hooks_), std::nullopt);
  int16_t got = 0;
  hooks_.onWheel = [&](int16_t d) { got = d; };
  EXPECT_EQ(win_->Proc(wheel, hooks_), 0);
  EXPECT_EQ(got, -120);
  EXPECT_EQ(win_->Proc({win_->window, platform::msg::kMouseActivate}, hooks_), platform::kNoActivate);
}

}  // namespace
}  // namespace bd::ui
