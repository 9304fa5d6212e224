#include "shades/veil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "platform/errors.h"
#include "platform/sim/sim_platform.h"
#include "testkit/soon.h"

namespace bd::shades {
namespace {
using platform::Handle;
using platform::Rect;
using testkit::Soon;

// Win describes a window for the sim desktop.
platform::sim::NewWindow Win(uint32_t pid, Rect r, bool topmost = false, bool own = false, bool visible = true) {
  platform::sim::NewWindow w;
  w.pid = pid;
  w.own = own;
  w.exe = "app.exe";
  w.title = "window";
  w.window = r;
  w.style.topmost = topmost;
  w.visible = visible;
  return w;
}
using ::testing::HasSubstr;

// A game on the sim desktop with a refusing or accepting owner.
struct VeilRig {
  applog::ScopedLogCapture quiet;
  platform::sim::SimPlatform p;
  platform::sim::Desktop& d = p.SimDesktop();
  int ownerTries = 0;
  bool refuseOwner = false;
  Handle game = d.AddWindow(Win(900, Rect::XYWH(100, 100, 800, 600)));

  VeilOptions Options() {
    VeilOptions o;
    o.makeOwned = [this](platform::Windows& w, const platform::WindowParams& params) -> Result<Handle> {
      ++ownerTries;
      if (refuseOwner) return Failf("access denied");
      return w.Create(params);
    };
    return o;
  }
  VeilInput On() { return {.on = true, .opacity = 0, .onTop = true, .game = game}; }
  Handle Above(Handle h) { return d.Above(h); }
};

TEST(Veil, RefusedOwnerIsReportedOnceAndTheUiVeilServes) {
  VeilRig rig;
  rig.refuseOwner = true;
  Veil veil(rig.p, rig.Options());
  applog::ScopedLogCapture log;
  EXPECT_TRUE(veil.Sync(rig.On()));
  EXPECT_TRUE(veil.Sync(rig.On()));
  EXPECT_EQ(rig.ownerTries, 1);  // the same game window is not tried again
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], HasSubstr("widget: Shades: Windows refused the veil's owner: "));
  EXPECT_THAT(lines[0], HasSubstr("access denied"));
  Handle v = veil.Unowned();
  ASSERT_NE(v, Handle::kNone);
  auto info = rig.d.Window(v);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->visible);
  EXPECT_EQ(info->window, Rect::XYWH(100, 100, 800, 600));
  EXPECT_EQ(info->alpha, 140);
  EXPECT_EQ(info->affinity, platform::Affinity::kExcludeFromCapture);
  EXPECT_TRUE(info->style.transparent && info->style.noActivate && info->style.layered);
}

TEST(Veil, ClassRefusalIsReportedAsWhatItIs) {
  VeilRig rig;
  rig.p.SimWindows().RefuseClasses(true);
  Veil veil(rig.p, rig.Options());
  applog::ScopedLogCapture log;
  veil.Sync(rig.On());
  EXPECT_THAT(log.Text(), HasSubstr("the veil's window class could not be registered"));
  EXPECT_THAT(log.Text(), ::testing::Not(HasSubstr("refused the veil's owner")));
  EXPECT_EQ(rig.ownerTries, 0);
}

TEST(Veil, GroupModeSitsRightAboveTheGamesOwnWindows) {
  VeilRig rig;
  rig.refuseOwner = true;
  // The game's own dialog lies on the game; another program lies on both.
  Handle dialog = rig.d.AddWindow(Win(900, Rect::XYWH(200, 200, 100, 100)));
  Handle other = rig.d.AddWindow(Win(901, Rect::XYWH(0, 0, 300, 300)));
  Veil veil(rig.p, rig.Options());
  auto in = rig.On();
  in.onTop = false;
  veil.Sync(in);
  Handle v = veil.Unowned();
  EXPECT_EQ(rig.Above(dialog), v);
  EXPECT_EQ(rig.Above(v), other);
  EXPECT_FALSE(rig.d.Window(v)->style.topmost);

  // The other program in front and overlapping keeps group mode even with
  // the widget on top.
  ASSERT_TRUE(rig.d.SetForeground(other));
  in.onTop = true;
  rig.d.Raise(rig.game);  // the game comes up over its dialog
  veil.Sync(in);
  EXPECT_EQ(rig.Above(rig.game), v);
  EXPECT_FALSE(rig.d.Window(v)->style.topmost);
}

TEST(Veil, TopmostModeIsTheLowestTopmostWindow) {
  VeilRig rig;
  rig.refuseOwner = true;
  Handle widget = rig.d.AddWindow(Win(0, Rect::XYWH(0, 0, 400, 500), true, true));
  Handle bar = rig.d.AddWindow(Win(902, Rect::XYWH(0, 0, 50, 50), true));
  ASSERT_TRUE(rig.d.SetForeground(widget));
  Veil veil(rig.p, rig.Options());
  veil.Sync(rig.On());
  Handle v = veil.Unowned();
  EXPECT_TRUE(rig.d.Window(v)->style.topmost);
  auto order = rig.d.Windows();
  // bar, widget, veil, then the normal band.
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0], bar);
  EXPECT_EQ(order[1], widget);
  EXPECT_EQ(order[2], v);

  // The game in front: back to group mode, not topmost.
  ASSERT_TRUE(rig.d.SetForeground(rig.game));
  veil.Sync(rig.On());
  EXPECT_FALSE(rig.d.Window(v)->style.topmost);
  EXPECT_EQ(rig.Above(rig.game), v);
}

TEST(Veil, HidesAndKeepsTheTimerByTheGamesState) {
  VeilRig rig;
  rig.refuseOwner = true;
  Veil veil(rig.p, rig.Options());
  ASSERT_TRUE(rig.d.SetMinimized(rig.game, true));
  EXPECT_TRUE(veil.Sync(rig.On()));  // minimised: nothing shown, the timer runs
  EXPECT_EQ(veil.Unowned(), Handle::kNone);
  ASSERT_TRUE(rig.d.SetMinimized(rig.game, false));
  EXPECT_TRUE(veil.Sync(rig.On()));
  EXPECT_TRUE(rig.d.Window(veil.Unowned())->visible);
  auto away = rig.On();
  away.away = true;
  EXPECT_FALSE(veil.Sync(away));  // away: hidden, the timer stops
  EXPECT_FALSE(rig.d.Window(veil.Unowned())->visible);
  auto off = rig.On();
  off.on = false;
  EXPECT_FALSE(veil.Sync(off));
  auto darker = rig.On();
  darker.opacity = 80;
  veil.Sync(darker);
  EXPECT_EQ(rig.d.Window(veil.Unowned())->alpha, 204);
}

TEST(Veil, OwnedVeilFollowsItsGameAndANewGameGetsANewOne) {
  VeilRig rig;
  Veil veil(rig.p, rig.Options());
  veil.Sync(rig.On());
  Handle first = veil.OwnedWindow();
  ASSERT_NE(first, Handle::kNone);
  EXPECT_EQ(veil.Unowned(), Handle::kNone);
  ASSERT_TRUE(Soon([&] {
    auto i = rig.d.Window(first);
    return i && i->visible && i->window == Rect::XYWH(100, 100, 800, 600) && i->alpha == 140;
  }));
  EXPECT_EQ(rig.d.Window(first)->owner, rig.game);
  EXPECT_EQ(rig.Above(rig.game), first);

  // The game restarts: the old veil closes, the new window gets its own.
  Handle second = rig.d.AddWindow(Win(903, Rect::XYWH(50, 60, 640, 480)));
  ASSERT_TRUE(rig.d.Remove(rig.game));
  rig.game = second;
  veil.Sync(rig.On());
  Handle next = veil.OwnedWindow();
  ASSERT_NE(next, Handle::kNone);
  EXPECT_NE(next, first);
  EXPECT_TRUE(Soon([&] { return !rig.d.Window(first); }));
  ASSERT_TRUE(Soon([&] {
    auto i = rig.d.Window(next);
    return i && i->visible && i->window == Rect::XYWH(50, 60, 640, 480);
  }));
  EXPECT_EQ(rig.d.Window(next)->owner, second);
  EXPECT_EQ(rig.ownerTries, 2);

  // Shades off hides the owned veil without closing it.
  auto off = rig.On();
  off.on = false;
  veil.Sync(off);
  EXPECT_TRUE(Soon([&] { return !rig.d.Window(next)->visible; }));
  EXPECT_EQ(veil.OwnedWindow(), next);
}

}  // namespace
}  // namespace bd::shades
