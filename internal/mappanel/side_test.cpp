/*
 * Runs the side windows against a simulated desktop and a fake clock, so slides, grip drags and
 * clicks are checked without waiting for real time. The fixture is the windows' whole
 * surroundings: it supplies the map window and the settings, records timer requests, saves and
 * clicks, and calls Animate itself in place of the timer. Slide tests call Set and then TickTo;
 * pointer tests queue simulated input and must Pump before they look at the result. Expectations
 * are screen rectangles, composed pixels, drawing counts and saved settings.
 */
#include "mappanel/side.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "mappanel/keys.h"
#include "platform/sim/sim_platform.h"
#include "ui/routes.h"

namespace bd::mappanel {
namespace {

using namespace std::chrono_literals;
using platform::key::kLeftButton;

// Rectangles hold two corners, not a size: the map is 800 wide and 600 high, so the right window
// belongs at x 1200 and the left one ends at x 400.
constexpr img::Rect kScreen{0, 0, 1920, 1080};
constexpr img::Rect kMap{400, 200, 1200, 800};

// The side windows beside a stand-in world map window on the sim desktop,
// pumped on the test's thread; each window's drawing is blue on its left
// half and red on its right half, so a picture shows which part is out.
class SideDesk : public ::testing::Test {
 protected:
  SideDesk() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors({{kScreen, kScreen, 96, true}});
    platform::WindowParams params{"StandInMap", "map", kMap, {}, platform::Handle::kNone};
    params.style.layered = true;
    params.style.toolWindow = true;
    params.style.noActivate = true;
    map_ = ui::CreateRouted(sim_, params, [](const platform::Message&) { return std::nullopt; }).value();
    (void)sim_.Windows().Show(map_, platform::ShowCommand::kShowNoActivate);
    SideWindows::Options o;
    o.map = [this] { return map_; };
    o.mapOpen = [] { return true; };
    o.bare = [] { return false; };
    o.mapWidth = [] { return 800; };
    o.scale = [this] { return scale_; };
    o.settings = [this] { return settings_; };
    // Changes are applied at once and counted, so a test can tell a width that is shown during a
    // drag from one that was saved.
    o.update = [this](const std::function<void(settingsfile::Settings&)>& f) {
      f(settings_);
      ++saves_;
    };
    o.timer = [this](bool on) { timer_ = on; };
    for (SideWindows::Content& c : o.content) {
      c.draw = [](const gfx::Dc& dc, int w, int h) {
        dc.Fill({0, 0, w / 2, h}, gfx::Rgb(0x0000FF), 0, gfx::Rgb(0x0000FF));
        dc.Fill({w / 2, 0, w - w / 2, h}, gfx::Rgb(0xFF0000), 0, gfx::Rgb(0xFF0000));
      };
      c.click = [this](int x, int y) { clicks_.push_back({x, y}); };
    }
    sides_ = std::make_unique<SideWindows>(sim_, o);
  }
  // The side windows go first: they are owned by the map window and their options still read map_.
  ~SideDesk() override {
    sides_.reset();
    ui::DestroyRouted(sim_, map_);
  }
  // Simulated input waits in the queue until this runs; looping until Peek is empty also handles
  // messages posted by the handlers.
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // Tick steps the clock by one timer period and animates, as timer 17 does.
  void TickTo(std::chrono::milliseconds since) {
    // Times count from the fixture's start, not from the last call: TickTo(90ms) followed by
    // TickTo(179ms) advances the clock by 89 ms.
    clock_.Advance(since - stepped_);
    stepped_ = since;
    sides_->Animate();
  }
  // A window that was never created and one that is hidden both give an empty rectangle.
  img::Rect Shown(int side) {
    auto info = sim_.SimDesktop().Window(sides_->At(side).hwnd);
    return info && info->visible ? info->window : img::Rect{};
  }
  img::RGBA Pixel(int x, int y) { return sim_.SimDesktop().Compose(img::Rect::XYWH(x, y, 1, 1), false).At(0, 0); }

  // Each scope comes after the object it is given, so it is destroyed before that object.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle map_ = platform::Handle::kNone;
  double scale_ = 1;
  settingsfile::Settings settings_;
  int saves_ = 0;
  bool timer_ = false;
  std::chrono::milliseconds stepped_{0};
  std::vector<gfx::Point> clicks_;
  std::unique_ptr<SideWindows> sides_;
};

constexpr img::RGBA kBlue{0, 0, 255, 255}, kRed{255, 0, 0, 255};

TEST_F(SideDesk, TheRightWindowSlidesOutShowingItsRightPartFirst) {
  sides_->Set(kSideRight, true);
  EXPECT_TRUE(timer_);
  EXPECT_TRUE(Shown(kSideRight).Empty()) << "nothing is out yet";
  TickTo(90ms);
  EXPECT_EQ(Shown(kSideRight), img::Rect::XYWH(1200, 244, 150, 556)) << "half out, below the title strip";
  // With srcX 150, screen column 1201 shows column 151 of the 300-wide drawing, just past the blue
  // half. Once the window is fully out, the same pixel shows column 1, which is blue.
  EXPECT_EQ(Pixel(1201, 300), kRed) << "its right half shows beside the map";
  EXPECT_EQ(sides_->At(kSideRight).srcX, 150);
  const int draws = sides_->Draws();
  TickTo(179ms);
  EXPECT_FALSE(sides_->At(kSideRight).slide.Out());
  EXPECT_TRUE(timer_);
  TickTo(180ms);
  EXPECT_TRUE(sides_->At(kSideRight).slide.Out());
  EXPECT_FALSE(timer_) << "no slide runs: the timer stops";
  EXPECT_EQ(sides_->Draws(), draws + 2) << "one drawing per tick";
  EXPECT_EQ(Shown(kSideRight), img::Rect::XYWH(1200, 244, 300, 556));
  EXPECT_EQ(Pixel(1201, 300), kBlue);
  // Placing follows the map without drawing.
  ASSERT_TRUE(sim_.Windows().SetPosition(map_, {}, img::Rect::XYWH(300, 150, 0, 0), {.noSize = true}));
  sides_->Place();
  // The map moved by -100 and -50, and the side window moves by the same amount.
  EXPECT_EQ(Shown(kSideRight), img::Rect::XYWH(1100, 194, 300, 556));
  EXPECT_EQ(sides_->Draws(), draws + 2);
}

TEST_F(SideDesk, LeftAndBottomWindowsAndASlideTurnedHalfWay) {
  sides_->Set(kSideLeft, true);
  sides_->Set(kSideBottom, true);
  TickTo(90ms);
  EXPECT_EQ(Shown(kSideLeft), img::Rect::XYWH(255, 244, 145, 556)) << "290 wide, half out";
  EXPECT_EQ(Pixel(256, 300), kBlue) << "its left half shows first";
  EXPECT_EQ(Shown(kSideBottom), img::Rect::XYWH(400, 800, 800, 88));
  // Taken back half-way: the way back starts where it was and takes 180 ms.
  sides_->Set(kSideLeft, false);
  // The clock already stands at 90 ms, so this advances by nothing and shows that turning round
  // does not make the window jump.
  TickTo(90ms);
  EXPECT_EQ(Shown(kSideLeft).Dx(), 145);
  TickTo(90ms + 90ms);
  EXPECT_EQ(Shown(kSideLeft).Dx(), 73) << "half-way back from half out: a quarter, 72.5 rounded away from zero";
  TickTo(90ms + 179ms);
  // The bottom window finished at 180 ms, so at 269 ms the left slide alone keeps the timer
  // running.
  EXPECT_TRUE(timer_) << "the way back lasts the whole 180 ms";
  TickTo(90ms + 180ms);
  EXPECT_TRUE(Shown(kSideLeft).Empty()) << "back behind the map, hidden";
  EXPECT_FALSE(timer_);
  sides_->Hide();
  EXPECT_TRUE(Shown(kSideBottom).Empty());
}

TEST_F(SideDesk, TheGripDragsTheWidthAndADoublePressPutsTheUsualOneBack) {
  scale_ = 1.25;
  sides_->Jump(kSideRight, true);
  sides_->Sync();
  const img::Rect r = Shown(kSideRight);
  ASSERT_EQ(r.Dx(), 375);
  // Two pixels inside the outer edge, because x1 itself is already outside the window.
  const int grip = r.x1 - 2;
  sim_.SimWindows().MovePointer({grip - 20, 400});
  Pump();
  EXPECT_EQ(sim_.Input().CursorShape(), platform::Cursor::kArrow);
  sim_.SimWindows().MovePointer({grip, 400});
  Pump();
  EXPECT_EQ(sim_.Input().CursorShape(), platform::Cursor::kSizeWE) << "the edge shows it widens";
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  sim_.SimWindows().MovePointer({grip + 50, 400});
  Pump();
  // 50 screen pixels at scale 1.25 are 40 logical ones, so 300 becomes 340; on screen that is 340
  // * 1.25 = 425.
  EXPECT_EQ(sides_->Width(kSideRight), 340) << "shown while dragged";
  EXPECT_EQ(saves_, 0);
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(settings_.Get(kMapRightW), 340);
  EXPECT_EQ(Shown(kSideRight).Dx(), 425);
  // A second press within half a second of the first puts 300 back, kept as 0.
  clock_.Advance(600ms);
  sim_.SimWindows().MovePointer({Shown(kSideRight).x1 - 2, 400});
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(settings_.Get(kMapRightW), 340);
  // The 600 ms wait kept the previous press from pairing with the drag's press. This one follows
  // it by 200 ms, so the two make a double press.
  clock_.Advance(200ms);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(settings_.Get(kMapRightW), 0);
  EXPECT_EQ(sides_->Width(kSideRight), 300);
  EXPECT_TRUE(clicks_.empty()) << "presses on the grip are not the panel's clicks";
}

TEST_F(SideDesk, LosingTheCaptureMidDragKeepsTheSavedWidth) {
  settings_.Set(kMapRightW, 320);
  sides_->Jump(kSideRight, true);
  sides_->Sync();
  const int grip = Shown(kSideRight).x1 - 2;
  sim_.SimWindows().MovePointer({grip, 400});
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  sim_.SimWindows().MovePointer({grip + 80, 400});
  Pump();
  EXPECT_EQ(sides_->Width(kSideRight), 400);
  // Handing the capture to another window ends the drag without a button release; the dragged 400
  // is dropped and the saved 320 returns.
  ASSERT_TRUE(sim_.Input().SetCapture(map_));
  Pump();
  EXPECT_EQ(sides_->Width(kSideRight), 320);
  EXPECT_EQ(Shown(kSideRight).Dx(), 320);
  EXPECT_EQ(saves_, 0);
}

TEST_F(SideDesk, NoGripWhileSlidingAndClicksReachTheContentInItsPixels) {
  sides_->Set(kSideRight, true);
  TickTo(90ms);
  const img::Rect half = Shown(kSideRight);
  sim_.SimWindows().Click({half.x1 - 2, 400});
  Pump();
  EXPECT_EQ(settings_.Get(kMapRightW), 0);
  ASSERT_EQ(clicks_.size(), 1u) << "while sliding the edge is the panel's";
  // x is 148 pixels into the visible part plus srcX 150, giving 298; y is 400 - 244 = 156.
  EXPECT_EQ(clicks_[0], (gfx::Point{298, 156})) << "in the whole panel's pixels, not the part's";
  const platform::Handle before = sim_.Desktop().Foreground();
  sim_.SimWindows().Click({half.x0 + 10, 400});
  Pump();
  EXPECT_EQ(sim_.Desktop().Foreground(), before) << "a click never activates a side window";
}

}  // namespace
}  // namespace bd::mappanel
