/*
 * Drives the button and drawer with simulated pointer moves and a fake clock, and checks
 * visibility, window rectangles, settings and hook counts. ButtonRig stands in for the widget: its
 * owner window passes the grace timer on to GraceDue, and its hooks read and write one Settings
 * object. Input and timers take effect when the message queue is pumped, so a test advances the
 * clock or moves the pointer, pumps, and then looks.
 */
#include "shades/windows.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "platform/sim/sim_platform.h"
#include "shades/keys.h"

namespace bd::shades {
namespace {
using platform::Handle;
using namespace std::chrono_literals;

// ButtonRig runs the Shades windows on the sim desktop with an owner window
// that answers the grace timer as the control widget does.
struct ButtonRig {
  // The order of the members matters: the fake clock is in place before the platform is built, and
  // sw, declared after the platform and the settings, is destroyed before them.
  FakeClock clock;
  ScopedClock scoped{clock};
  platform::sim::SimPlatform p;
  platform::Windows& w = p.Windows();
  settingsfile::Settings s;
  int toggles = 0, saves = 0, darker = 0;
  std::unique_ptr<ShadesWindows> sw;
  Handle owner{};

  ButtonRig() {
    s.Set(kShadesOn, true);
    platform::WindowClass c{"Owner", [this](const platform::Message& m) -> std::optional<int64_t> {
                              if (m.id == platform::msg::kTimer && m.wParam == kGraceTimer) {
                                sw->GraceDue();
                                return 0;
                              }
                              return std::nullopt;
                            }};
    EXPECT_TRUE(w.RegisterClass(c));
    platform::WindowParams params;
    params.className = "Owner";
    params.rect = img::Rect::XYWH(0, 0, 400, 500);
    owner = *w.Create(params);
    WindowsHooks h;
    // Returns a copy, while update changes s itself, so a test can set s directly and the next
    // sync sees it.
    h.settings = [this] { return s; };
    h.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(s); };
    h.save = [this] { ++saves; };
    h.toggle = [this] { ++toggles; };
    h.darknessSet = [this] { ++darker; };
    // A fixed place, from which the expected rectangles and pointer positions in the tests are
    // worked out.
    h.beside = [](img::Point) { return img::Point{1000, 300}; };
    // Scale 1.0 makes unscaled units and pixels the same, so distances can be read straight from
    // the coordinates.
    sw = std::make_unique<ShadesWindows>(p, owner, 1.0, h);
  }
  void Pump() {
    while (auto m = w.Peek()) w.Dispatch(*m);
  }
  void MoveTo(img::Point at) {
    p.SimWindows().MovePointer(at);
    Pump();
  }
};

TEST(ShadesWindows, ButtonShowsBesideTheWidgetAndTheDrawerOnHover) {
  ButtonRig rig;
  rig.sw->Sync({});
  ASSERT_TRUE(rig.sw->ButtonShown());
  auto info = rig.p.Desktop().Window(rig.sw->Button());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->window, img::Rect::XYWH(1000, 300, 121, 68));
  EXPECT_FALSE(info->style.topmost);
  EXPECT_EQ(info->owner, rig.owner);
  EXPECT_FALSE(rig.sw->DrawerShown());

  rig.MoveTo({1060, 334});
  ASSERT_TRUE(rig.sw->DrawerShown());
  auto drawer = rig.p.Desktop().Window(rig.sw->Drawer());
  // The drawer starts at the button's right edge, 1000 + 121, and is centred on its height: 300 +
  // (68 - 44) / 2 = 312.
  EXPECT_EQ(drawer->window, img::Rect::XYWH(1121, 312, 170, 44));

  // Off the button, onto the drawer within the grace time: it stays.
  rig.MoveTo({800, 800});
  rig.clock.Advance(200ms);
  rig.MoveTo({1200, 334});
  // Now 500 ms have passed since the pointer left the button, more than the grace time, so the
  // drawer stays because of the hover and not because the timer is still to come.
  rig.clock.Advance(300ms);
  rig.Pump();
  EXPECT_TRUE(rig.sw->DrawerShown());
  // Off both: gone 450 ms later, not before.
  rig.MoveTo({800, 800});
  rig.clock.Advance(400ms);
  rig.Pump();
  EXPECT_TRUE(rig.sw->DrawerShown());
  // Brings the time since leaving to 460 ms.
  rig.clock.Advance(60ms);
  rig.Pump();
  EXPECT_FALSE(rig.sw->DrawerShown());

  rig.s.Set(kShadesButtonOff, true);
  rig.sw->Sync({});
  EXPECT_FALSE(rig.sw->ButtonShown());
}

TEST(ShadesWindows, ClickTogglesAndDragMoves) {
  ButtonRig rig;
  rig.sw->Sync({});
  auto& sim = rig.p.SimWindows();
  sim.Click({1060, 334});
  rig.Pump();
  EXPECT_EQ(rig.toggles, 1);

  // 3 pixels is still a click.
  rig.MoveTo({1060, 334});
  sim.Press(platform::key::kLeftButton);
  rig.MoveTo({1063, 334});
  sim.Release(platform::key::kLeftButton);
  rig.Pump();
  EXPECT_EQ(rig.toggles, 2);
  EXPECT_FALSE(rig.s.Get(kShadesPlaced));

  // 4 pixels starts a drag: the button moves and its place is saved.
  rig.MoveTo({1060, 334});
  sim.Press(platform::key::kLeftButton);
  rig.MoveTo({1064, 334});
  rig.MoveTo({900, 200});
  sim.Release(platform::key::kLeftButton);
  rig.Pump();
  EXPECT_EQ(rig.toggles, 2);
  EXPECT_TRUE(rig.s.Get(kShadesPlaced));
  // The press was 60, 34 into the button, so a release at 900, 200 leaves its corner at 840, 166.
  EXPECT_EQ(rig.s.Get(kShadesX), 840);
  EXPECT_EQ(rig.s.Get(kShadesY), 166);
  EXPECT_EQ(rig.saves, 1);

  // A pinned button only toggles.
  rig.s.Set(kShadesPin, true);
  rig.MoveTo({900, 200});
  sim.Press(platform::key::kLeftButton);
  // The pointer ends off the button, which stays put; the captured release still counts as a
  // click.
  rig.MoveTo({700, 100});
  sim.Release(platform::key::kLeftButton);
  rig.Pump();
  EXPECT_EQ(rig.toggles, 3);
  EXPECT_EQ(rig.s.Get(kShadesX), 840);
}

TEST(ShadesWindows, DrawerKnobSetsTheDarknessAndSavesAtTheEnd) {
  ButtonRig rig;
  rig.sw->Sync({});
  rig.MoveTo({1060, 334});
  ASSERT_TRUE(rig.sw->DrawerShown());
  auto& sim = rig.p.SimWindows();
  // The track runs from 1121 + 18 to 1121 + 118: the far end is 80 %.
  rig.MoveTo({1239, 334});
  // The knob is set by the press alone; the move before it was mere hovering.
  sim.Press(platform::key::kLeftButton);
  rig.Pump();
  EXPECT_EQ(rig.s.Get(kShadesOpacity), 80);
  // 1164 - 1139 is 25 of the track's 100 pixels.
  rig.MoveTo({1164, 334});  // a quarter along
  EXPECT_EQ(rig.s.Get(kShadesOpacity), 45);
  EXPECT_EQ(rig.saves, 0);
  sim.Release(platform::key::kLeftButton);
  rig.Pump();
  EXPECT_EQ(rig.saves, 1);
  // One call for each changed value, 80 and 45; the release adds none.
  EXPECT_EQ(rig.darker, 2);
}

}  // namespace
}  // namespace bd::shades
