/*
 * Checks how the simulated desktop answers questions about windows: stacking order, hit tests,
 * monitors, frames, processes, capture affinity and object counts. Each test builds its own
 * Desktop, fills it through AddWindow, mostly with Foreign's plain window and a few fields
 * changed, and reads the outcome back through handles. The order of the AddWindow calls matters,
 * because a later window lands above the earlier ones of its band. CoveringWindows adds a caller's
 * view on top: it combines Above and Window into a search that a program using the desktop would
 * make.
 */
#include "platform/sim/desktop.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "base/proc.h"
#include "platform/errors.h"
#include "img/solid.h"

namespace bd::platform::sim {
namespace {

using img::Solid;

// Sets only title, executable and outer rectangle; everything else keeps NewWindow's defaults, so
// a test changes just the fields it is about.
NewWindow Foreign(std::string title, Rect r, std::string exe = "Other.exe") {
  NewWindow w;
  w.title = std::move(title);
  w.exe = std::move(exe);
  w.window = r;
  return w;
}

// The finder's walk: the windows of other programs that show above the game
// and overlap it, nearest first.
std::vector<Handle> CoveringWindows(Desktop& d, Handle game, uint32_t ownPid) {
  // The handle must name a live window, since the result is dereferenced unchecked. The client
  // area is used, so a window that touches only the game's frame does not count as covering.
  Rect area = d.Window(game)->client;
  std::vector<Handle> out;
  // Starting from the window just above the game leaves out the game itself and all that lies
  // under it. The order of the walk gives the nearest-first order of the result.
  for (Handle h = d.Above(game); h != Handle::kNone; h = d.Above(h)) {
    WindowInfo w = d.Window(h).value();
    if (w.pid == ownPid || !w.visible || w.minimized || w.cloaked || w.style.transparent) continue;
    if (w.window.Overlaps(area)) out.push_back(h);
  }
  return out;
}

// The client area spans x 108 to 1474 and y 131 to 899. Chat (x 50 to 450, y 600 to 900) and
// Player (x 1200 to 1600, y 100 to 400) reach into it; Aside starts at x 1500, y 950 and misses
// it. Hidden and Widget overlap too, but drop out for being invisible and for having the test's
// own pid.
TEST(SimDesktop, CoveredGameIsFoundUnderTwoForeignWindows) {
  Desktop d;
  Handle below = d.AddWindow(Foreign("Below", Rect::XYWH(0, 0, 1920, 1040)));
  NewWindow gw = Foreign("MapleStory", Rect::XYWH(100, 100, 1382, 807), "MapleStory.exe");
  gw.client = Rect::XYWH(108, 131, 1366, 768);
  Handle game = d.AddWindow(gw);
  Handle chat = d.AddWindow(Foreign("Chat", Rect::XYWH(50, 600, 400, 300)));
  Handle hidden = d.AddWindow(Foreign("Hidden", Rect::XYWH(200, 200, 300, 300)));
  ASSERT_TRUE(d.SetVisible(hidden, false));
  Handle aside = d.AddWindow(Foreign("Aside", Rect::XYWH(1500, 950, 300, 80)));
  NewWindow own = Foreign("Widget", Rect::XYWH(120, 140, 200, 200));
  own.own = true;
  d.AddWindow(own);
  NewWindow top = Foreign("Player", Rect::XYWH(1200, 100, 400, 300));
  top.style.topmost = true;
  Handle player = d.AddWindow(top);

  // The game is found by its executable among all windows, not by position.
  Handle found = Handle::kNone;
  for (Handle h : d.Windows()) {
    // The lookup can fail for a process, so the result is tested before it is read as a path.
    auto exe = d.ProcessImage(d.Window(h)->pid);
    if (exe && std::filesystem::path(*exe).filename() == "MapleStory.exe") found = h;
  }
  ASSERT_EQ(found, game);

  uint32_t ownPid = ProcessId();
  EXPECT_EQ(CoveringWindows(d, game, ownPid), (std::vector<Handle>{chat, player}));
  (void)below;
  (void)aside;
}

TEST(SimDesktop, ZOrderKeepsTheTopmostBandAbove) {
  Desktop d;
  Handle a = d.AddWindow(Foreign("A", Rect::XYWH(0, 0, 10, 10)));
  NewWindow tw = Foreign("T", Rect::XYWH(0, 0, 10, 10));
  tw.style.topmost = true;
  Handle t = d.AddWindow(tw);
  Handle b = d.AddWindow(Foreign("B", Rect::XYWH(0, 0, 10, 10)));
  // B was added after T but comes below it: a new window goes to the top of its own band, not of
  // the whole stack.
  EXPECT_EQ(d.Windows(), (std::vector<Handle>{t, b, a}));

  // Raising A lifts it over B only; T stays first.
  ASSERT_TRUE(d.Raise(a));
  EXPECT_EQ(d.Windows(), (std::vector<Handle>{t, a, b}));

  ExStyle topmost;
  topmost.topmost = true;
  // Gaining the topmost style moves B into the upper band, and there to the front, ahead of T.
  ASSERT_TRUE(d.SetStyle(b, topmost));
  EXPECT_EQ(d.Windows(), (std::vector<Handle>{b, t, a}));
  // Lower keeps B within the topmost band: it drops behind T but stays above A.
  ASSERT_TRUE(d.Lower(b));
  EXPECT_EQ(d.Windows(), (std::vector<Handle>{t, b, a}));

  // The walk upwards crosses from the normal band into the topmost band.
  EXPECT_EQ(d.Above(a), b);
  EXPECT_EQ(d.Above(b), t);
  EXPECT_EQ(d.Above(t), Handle::kNone);
}

TEST(SimDesktop, HandlesAreNeverReused) {
  Desktop d;
  Handle a = d.AddWindow(Foreign("A", Rect::XYWH(0, 0, 10, 10)));
  // Makes A the foreground window so that removing it has something to clear.
  ASSERT_TRUE(d.SetForeground(a));
  ASSERT_TRUE(d.Remove(a));
  Handle b = d.AddWindow(Foreign("B", Rect::XYWH(0, 0, 10, 10)));
  EXPECT_NE(a, b);
  // A stale handle yields an error from Window and Remove, while Above has no error to give and
  // answers kNone.
  EXPECT_TRUE(d.Window(a).error().Is(ErrNoWindow()));
  EXPECT_TRUE(d.Remove(a).error().Is(ErrNoWindow()));
  EXPECT_EQ(d.Above(a), Handle::kNone);
  EXPECT_EQ(d.Foreground(), Handle::kNone);  // the foreground window went away
  EXPECT_EQ(d.Windows(), std::vector<Handle>{b});
}

// The overlay (100 by 100) lies over the game (200 by 200) and both contain the point, so a hit
// that passes through the overlay must land on the game. Each row varies the overlay's style,
// alpha, pixel or state.
TEST(SimDesktop, WindowUnderPoint) {
  const Point p{50, 50};
  struct Case {
    const char* name;
    ExStyle style;
    uint8_t alpha;
    img::RGBA pixel;
    bool visible, minimized, cloaked;
    bool overlayHit;  // whether the overlay, not the game, is under p
  };
  ExStyle layered;
  layered.layered = true;
  ExStyle clickThrough = layered;
  clickThrough.transparent = true;
  ExStyle transparentOnly;
  transparentOnly.transparent = true;
  const img::RGBA opaque{255, 0, 0, 255}, clear{255, 0, 0, 0};
  const Case cases[] = {
      {"plain window", {}, 255, opaque, true, false, false, true},
      {"layered opaque", layered, 255, opaque, true, false, false, true},
      {"layered half alpha", layered, 128, opaque, true, false, false, true},
      {"layered click-through", clickThrough, 255, opaque, true, false, false, false},
      {"layered clear pixel", layered, 255, clear, true, false, false, false},
      {"layered alpha zero", layered, 0, opaque, true, false, false, false},
      // Without the layered style the transparent style does not pass clicks.
      {"transparent, not layered", transparentOnly, 255, clear, true, false, false, true},
      {"hidden", {}, 255, opaque, false, false, false, false},
      {"minimized", {}, 255, opaque, true, true, false, false},
      {"cloaked", {}, 255, opaque, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desktop d;
    Handle game = d.AddWindow(Foreign("Game", Rect::XYWH(0, 0, 200, 200)));
    NewWindow ow = Foreign("Overlay", Rect::XYWH(0, 0, 100, 100));
    ow.style = c.style;
    ow.alpha = c.alpha;
    // One colour throughout, so the pixel under the point is the row's pixel wherever the point
    // falls.
    ow.picture = Solid(100, 100, c.pixel);
    ow.visible = c.visible;
    ow.minimized = c.minimized;
    ow.cloaked = c.cloaked;
    Handle overlay = d.AddWindow(ow);
    Handle want = c.overlayHit ? overlay : game;
    EXPECT_EQ(d.WindowAt(p), (Hit{want, want}));
  }
}

TEST(SimDesktop, WindowUnderPointOffEveryMonitorIsNone) {
  Desktop d;
  // The window spans x -500 to 2500 and contains both points asked about; only the monitor's edge
  // at x 0 tells them apart.
  d.AddWindow(Foreign("Wide", Rect::XYWH(-500, 0, 3000, 100)));
  EXPECT_EQ(d.WindowAt({-10, 10}), Hit{});
  EXPECT_NE(d.WindowAt({10, 10}), Hit{});
}

TEST(SimDesktop, MinimizedWindowIsParkedButKeepsItsMonitor) {
  Desktop d;
  // The window below spans x 1800 to 3166: 120 pixels on the first monitor and 1246 on the second.
  // The different dpi values show which one was picked.
  d.SetMonitors({{Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1040), 96, true},
                 {Rect::XYWH(1920, 0, 2560, 1440), Rect::XYWH(1920, 0, 2560, 1400), 144, false}});
  // Mostly on the second monitor.
  Handle h = d.AddWindow(Foreign("Game", Rect::XYWH(1800, 100, 1366, 768)));
  ASSERT_TRUE(d.SetMinimized(h, true));
  WindowInfo w = d.Window(h).value();
  EXPECT_TRUE(w.minimized);
  // The right edge is negative, so the parked window lies left of both monitors and its monitor
  // cannot come from its present rectangle.
  EXPECT_LT(w.window.x1, 0);
  EXPECT_TRUE(w.client.Empty());
  ASSERT_TRUE(d.MonitorOf(h).has_value());
  EXPECT_EQ(d.MonitorOf(h)->dpi, 144);

  // The monitors end at x 4480 and y 1440, so this window touches neither.
  Handle away = d.AddWindow(Foreign("Away", Rect::XYWH(5000, 5000, 100, 100)));
  EXPECT_FALSE(d.MonitorOf(away).has_value());
}

// The frame is 8 pixels left, right and below, and 31 above. Moved to 1038 by 615, the client
// becomes 1038 - 16 = 1022 by 615 - 39 = 576, at (8, 31).
TEST(SimDesktop, MoveKeepsTheFrameAroundTheClient) {
  Desktop d;
  NewWindow w = Foreign("Game", Rect::XYWH(100, 100, 1382, 807));
  w.client = Rect::XYWH(108, 131, 1366, 768);
  Handle h = d.AddWindow(w);
  ASSERT_TRUE(d.Move(h, Rect::XYWH(0, 0, 1038, 615)));
  EXPECT_EQ(d.Window(h)->client, Rect::XYWH(8, 31, 1022, 576));
}

TEST(SimDesktop, CursorAndProcesses) {
  Desktop d;
  ASSERT_TRUE(d.CursorPos().has_value());
  d.SetCursor(Point{3, 4});
  EXPECT_EQ(d.CursorPos().value(), (Point{3, 4}));
  d.SetCursor(std::nullopt);
  EXPECT_FALSE(d.CursorPos().has_value());

  NewWindow locked = Foreign("Locked", Rect::XYWH(0, 0, 10, 10), "");
  Handle h = d.AddWindow(locked);
  EXPECT_FALSE(d.ProcessImage(d.Window(h)->pid).has_value());
  EXPECT_FALSE(d.ProcessImage(999999).has_value());
  // The test's own process is known to the desktop although no own window was added.
  auto self = d.ProcessImage(ProcessId());
  ASSERT_TRUE(self.has_value());
  // The program's name without ".exe", which Windows' has.
  EXPECT_EQ(std::filesystem::path(*self).stem(), "platform_test");
}

TEST(SimDesktop, OnlyOwnWindowsChangeTheirAffinity) {
  Desktop d;
  NewWindow ow = Foreign("Widget", Rect::XYWH(0, 0, 10, 10));
  ow.own = true;
  Handle own = d.AddWindow(ow);
  Handle other = d.AddWindow(Foreign("Other", Rect::XYWH(0, 0, 10, 10)));
  ASSERT_TRUE(d.SetDisplayAffinity(own, Affinity::kExcludeFromCapture));
  EXPECT_EQ(d.DisplayAffinity(own).value(), Affinity::kExcludeFromCapture);
  // The refused call must also leave the other window's affinity as it was.
  EXPECT_FALSE(d.SetDisplayAffinity(other, Affinity::kExcludeFromCapture).has_value());
  EXPECT_EQ(d.DisplayAffinity(other).value(), Affinity::kNone);
  EXPECT_TRUE(d.SetDisplayAffinity(Handle{1}, Affinity::kNone).error().Is(ErrNoWindow()));
}

TEST(SimDesktop, ObjectCountsFollowOwnWindows) {
  Desktop d;
  d.AddWindow(Foreign("Other", Rect::XYWH(0, 0, 10, 10)));
  NewWindow ow = Foreign("Widget", Rect::XYWH(0, 0, 10, 10));
  ow.own = true;
  Handle a = d.AddWindow(ow);
  // Adding the same description twice makes two windows, so the count is two own ones; the foreign
  // window is left out.
  d.AddWindow(ow);
  EXPECT_EQ(d.ObjectCounts().windows, 2);
  EXPECT_EQ(d.ObjectCounts().drawing, 0);
  // Drawing objects are counted from the first presentation, not from the creation of the window.
  ASSERT_TRUE(d.Present(a, Solid(10, 10, {1, 2, 3, 255})));
  EXPECT_EQ(d.ObjectCounts().drawing, 1);
}

}  // namespace
}  // namespace bd::platform::sim
