/*
 * Runs the real window code on the simulated platform. Run blocks until the editor is answered, so
 * a test posts App+n to the widget first; the nested loop delivers it to the Main procedure, which
 * calls onApp_ with n, and there the test looks at the open editor and plays the user. Some step
 * has to close the editor or post a quit, or Run does not return. Steps that depend on earlier
 * input having been handled post the next number themselves.
 */
#include "shop/placewin.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/clock.h"
#include "gfx/painter.h"
#include "platform/sim/sim_platform.h"

namespace bd::shop {
namespace {

namespace msg = platform::msg;
using platform::key::kLeftButton;

// The scaled case allows 120 × 1.5 = 180, less than the middle at (828 - 204) / 2 = 312. On the
// short widget the middle, (240 - 136) / 2 = 52, wins. A pop-up wider than the widget sticks out
// evenly: (200 - 400) / 2 moves it 100 to the left.
TEST(PlacePosTest, CentredOverTheWidgetAndAtMost120Below) {
  struct Case {
    const char* name;
    platform::Rect widget;
    int width, height;
    double scale;
    platform::Point want;
  } cases[] = {
      {"a tall widget: 120 below its top", platform::Rect::XYWH(100, 100, 400, 552), 400, 136, 1, {100, 220}},
      {"120 scaled", platform::Rect::XYWH(100, 100, 600, 828), 600, 204, 1.5, {100, 280}},
      {"a short widget: the middle", platform::Rect::XYWH(100, 100, 400, 240), 400, 136, 1, {100, 152}},
      {"wider than the widget", platform::Rect::XYWH(500, 0, 200, 552), 400, 136, 1, {400, 120}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlacePos(c.widget, c.width, c.height, c.scale), c.want) << c.name;
}

// PlaceWindowTest runs the editor on the test thread; the widget's App+n
// messages play the user from inside the editor's loop.
class PlaceWindowTest : public ::testing::Test {
 protected:
  PlaceWindowTest() : clockScope_(clock_), scope_(sim_), place_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    (void)sim_.SimWindows().RegisterClass({"Main", [this](const platform::Message& m) -> std::optional<int64_t> {
                                             // Without onApp_ set, or outside the 100 numbers from
                                             // kApp, the message gets its default handling.
                                             if (m.id >= msg::kApp && m.id < msg::kApp + 100 && onApp_) {
                                               onApp_(m.id - msg::kApp);
                                               return 0;
                                             }
                                             return std::nullopt;
                                           }});
    // The same rectangle as the first PlacePos case, so the editor opens at (100, 220).
    widget_ = *sim_.SimWindows().Create({"Main", "main", platform::Rect::XYWH(100, 100, 400, 552), {.layered = true}});
    (void)sim_.SimWindows().Show(widget_, platform::ShowCommand::kShow);
    // At scale 1 logical and device pixels are equal, which At relies on.
    look_ = {1.0, painter_.get(), &gfx::ThemeOf(false)};
  }
  // A failed ASSERT here leaves only this helper; the test itself goes on.
  void Post(uint32_t n) { ASSERT_TRUE(sim_.SimWindows().Post(widget_, msg::kApp + n)); }
  // Valid only while the editor is open, as it dereferences the window's info without a check.
  platform::Rect Window() { return sim_.SimDesktop().Window(place_.Current())->window; }
  // At is the screen point of a logical point of the editor.
  platform::Point At(int x, int y) { return {Window().x0 + x, Window().y0 + y}; }
  static PlaceEdit ThreeRooms(int room) {
    PlaceEdit e;
    e.rooms = {{"m1", "Market 1"}, {"m2", "Market 2"}, {"m3", "Market 3"}};
    e.room = room;
    return e;
  }

  // The order of declaration counts: the scopes and place_ are built from clock_ and sim_, which
  // must therefore come first and are destroyed after them.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  PlaceWindow place_;
  std::unique_ptr<gfx::Painter> painter_ = gfx::Painter::New(1);
  PlaceLook look_;
  platform::Handle widget_;
  std::function<void(uint32_t)> onApp_;
};

TEST_F(PlaceWindowTest, KeysAndButtonsAnswerAndTheWidgetIsDisabledMeanwhile) {
  struct Case {
    const char* name;
    std::function<void()> act;
    bool ok;
  } cases[] = {
      {"enter", [&] { sim_.SimWindows().KeyDown(platform::key::kReturn); }, true},
      {"esc", [&] { sim_.SimWindows().KeyDown(platform::key::kEscape); }, false},
      {"close", [&] { (void)sim_.SimWindows().Post(place_.Current(), msg::kClose); }, false},
      // Without a picture the buttons stand at y 90..120.
      {"save", [&] { sim_.SimWindows().Click(At(300, 100)); }, true},
      {"cancel", [&] { sim_.SimWindows().Click(At(200, 100)); }, false},
  };
  // The cases share one place_, so each Run after the first also shows that the state was cleared
  // and the registered class can be used again.
  for (const Case& c : cases) {
    platform::WindowInfo seen;
    bool widgetEnabled = true;
    // Runs inside the nested loop, after the window is shown and the widget disabled. The state is
    // noted before act, which closes the editor.
    onApp_ = [&](uint32_t) {
      seen = *sim_.SimDesktop().Window(place_.Current());
      widgetEnabled = *sim_.SimWindows().IsEnabled(widget_);
      c.act();
    };
    Post(1);
    const PlaceQuestions::Answer a = place_.Run(look_, widget_, ThreeRooms(1));
    EXPECT_EQ(a.ok, c.ok) << c.name;
    // Neither saving nor cancelling touches the room.
    EXPECT_EQ(a.edit.room, 1) << c.name;
    EXPECT_TRUE(seen.visible) << c.name;
    EXPECT_TRUE(seen.style.topmost);
    EXPECT_EQ(seen.owner, widget_);
    EXPECT_EQ(seen.title, "Brannockdale");
    // 400 wide; without a picture 136 high (86 + 50); centred, 120 below.
    EXPECT_EQ(seen.window, platform::Rect::XYWH(100, 220, 400, 136)) << c.name;
    EXPECT_FALSE(widgetEnabled) << c.name;
    EXPECT_TRUE(*sim_.SimWindows().IsEnabled(widget_)) << c.name;
    EXPECT_EQ(place_.Current(), platform::Handle::kNone);
    EXPECT_FALSE(sim_.SimDesktop().Window(seen.handle).has_value()) << "destroyed";
  }
}

TEST_F(PlaceWindowTest, RoomButtonsWrapAroundTheStreet) {
  struct Case {
    int start;
    int x;  // previous at 16..42, next at 358..384
    int want;
  } cases[] = {{0, 20, 2}, {2, 370, 0}, {1, 370, 2}, {1, 20, 0}};
  // y 60 lies in the button row, 52..78. A room button leaves the editor open, so Enter follows to
  // save; the click is queued before it and is taken first.
  for (const Case& c : cases) {
    onApp_ = [&](uint32_t) {
      sim_.SimWindows().Click(At(c.x, 60));
      sim_.SimWindows().KeyDown(platform::key::kReturn);
    };
    Post(1);
    const PlaceQuestions::Answer a = place_.Run(look_, widget_, ThreeRooms(c.start));
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.edit.room, c.want) << "from " << c.start << " at x " << c.x;
  }
}

TEST_F(PlaceWindowTest, DraggingTheMarkerPastTheEdgePinsItAndCancelKeepsItThere) {
  PlaceEdit e = ThreeRooms(0);
  // 200 × 100 shows 368 × 184 at (16, 86).
  e.picture = std::make_shared<const img::Image>(img::Rect::XYWH(0, 0, 200, 100));
  bool captured = false;
  double pressedX = 0, pressedY = 0;
  // Input is queued: each step runs once the one before was taken.
  onApp_ = [&](uint32_t n) {
    if (n == 1) {
      // (200 - 16) / 368 is 0.5 across and (132 - 86) / 184 is 0.25 down.
      sim_.SimWindows().MovePointer(At(200, 132));
      sim_.SimWindows().Press(kLeftButton);
      Post(2);
    } else if (n == 2) {
      // Has to be read here, before the button is released; Editor() too is null again once Run
      // returns.
      captured = sim_.SimWindows().Capture() == place_.Current();
      pressedX = place_.Editor()->edit.x;
      pressedY = place_.Editor()->edit.y;
      // Outside the window as well, so this move reaches the editor only through the capture. 600
      // is past the right edge at 384 and gives 1; -50 is above 86 and gives 0.
      sim_.SimWindows().MovePointer(At(600, -50));  // right of and above the picture
      sim_.SimWindows().Release(kLeftButton);
      sim_.SimWindows().KeyDown(platform::key::kEscape);
    }
  };
  Post(1);
  const PlaceQuestions::Answer a = place_.Run(look_, widget_, e);
  EXPECT_TRUE(captured);
  EXPECT_NEAR(pressedX, 184.0 / 368, 1e-9);
  EXPECT_NEAR(pressedY, 46.0 / 184, 1e-9);
  // Cancel only clears ok; the moved marker still comes back.
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.edit.x, 1.0);
  EXPECT_EQ(a.edit.y, 0.0);
  EXPECT_EQ(sim_.SimWindows().Capture(), platform::Handle::kNone);
}

TEST_F(PlaceWindowTest, TheTopStripDragsTheWindow) {
  platform::Rect before, after;
  onApp_ = [&](uint32_t n) {
    if (n == 1) {
      before = Window();
      // y 10 is within the 36 high caption strip, so the press drags the window and does not reach
      // the editor as a click.
      sim_.SimWindows().MovePointer(At(100, 10));
      sim_.SimWindows().Press(kLeftButton);
      Post(2);
    } else if (n == 2) {
      // The window has not moved yet, so At still counts from the old corner and the pointer
      // travels by (30, 40).
      sim_.SimWindows().MovePointer(At(130, 50));
      sim_.SimWindows().Release(kLeftButton);
      Post(3);
    } else if (n == 3) {
      // Read in a step of its own, once the move and the release have been handled.
      after = Window();
      sim_.SimWindows().KeyDown(platform::key::kEscape);
    }
  };
  Post(1);
  (void)place_.Run(look_, widget_, ThreeRooms(0));
  EXPECT_EQ(after, before.Translate(30, 40));
}

TEST_F(PlaceWindowTest, AQuitDuringTheEditorIsPostedAgainForTheOuterLoop) {
  // The quit ends the loop although the editor is not done, so ok keeps its false.
  onApp_ = [&](uint32_t) { sim_.SimWindows().PostQuit(3); };
  Post(1);
  EXPECT_FALSE(place_.Run(look_, widget_, ThreeRooms(0)).ok);
  platform::Message m;
  // Get returns false for a quit and leaves the exit code in wParam; the 3 shows it is the same
  // quit.
  EXPECT_FALSE(sim_.SimWindows().Get(m));
  EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
}  // namespace bd::shop
