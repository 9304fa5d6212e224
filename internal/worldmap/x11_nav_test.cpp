// The pulses and the navigation window on a real X desktop (Xvfb with a
// compositing manager, started and stopped by the test): a real click at a
// pulse's place falls through its window onto the world map below, and the
// navigation window shows on the screen what it drew.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mapnav/navwin.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include "platform/x11/x11_test_support.h"

namespace bd::worldmap {

using mapnav::kNavMinW;
using mapnav::NavInfo;
using mapnav::NavWindow;

namespace {

namespace x11 = platform::x11;
using x11::testing::Foreign;
using x11::testing::Server;
using x11::testing::WaitFor;

// Differs counts the opaque pixels of a window's last picture that the
// screen does not show where it stands; −1 when either is missing.
int Differs(x11::X11Platform& p, platform::Handle h) {
  auto info = p.Desktop().Window(h);
  auto bitmap = p.Windows().LastBitmap(h);
  if (!info || !info->visible || !bitmap || bitmap->width != info->window.Dx() || bitmap->height != info->window.Dy()) {
    return -1;
  }
  auto screen = p.ScreenImage(info->window);
  if (!screen) return -1;
  int wrong = 0;
  for (int y = 0; y < bitmap->height; ++y) {
    for (int x = 0; x < bitmap->width; ++x) {
      const uint8_t* b = &bitmap->bgra[(static_cast<size_t>(y) * static_cast<size_t>(bitmap->width) + x) * 4];
      if (b[3] != 255) continue;
      const img::RGBA s = screen->At(screen->Bounds().x0 + x, screen->Bounds().y0 + y);
      if (s.r != b[2] || s.g != b[1] || s.b != b[0]) ++wrong;
    }
  }
  return wrong;
}

TEST(NavX11, AClickFallsThroughAPulseAndTheNavigationWindowShows) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  if (!platform::posix::FindProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  Server server(true);
  ASSERT_TRUE(server.Up()) << "Xvfb did not start";
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  platform::ScopedPlatform scope(p);
  auto world = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(world.has_value());
  // The player on the Hollows' last map, the way leading to its third.
  world->here = world->lastHere = "1041";

  Foreign other(server.display());
  const img::Rect game = img::Rect::XYWH(20, 40, 940, 660);
  const ::Window gw =
      other.Show(game, x11::testing::Solid(game.Dx(), game.Dy(), {110, 170, 230, 255}), "MapleStory", "maplestory.exe", 4242);
  ASSERT_TRUE(WaitFor([&] {
    auto info = p.Desktop().Window(static_cast<platform::Handle>(gw));
    return info && info->visible;
  }));

  WorldMapWindow::Options o;
  o.game = [gw] { return static_cast<platform::Handle>(gw); };
  o.navTarget = [] { return std::string("1020"); };
  WorldMapWindow win(p, o);
  win.SetTravelHome(game, game.y1 - 60);
  win.SetWorldMap(*world);
  win.Open();
  auto pumpUntil = [&](const std::function<bool()>& done) {
    return WaitFor([&] {
      while (auto m = p.Windows().Peek()) p.Windows().Dispatch(*m);
      return done();
    });
  };
  const PulseUI* here = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    here = &win.Pulses().Slots()[kPulseHere];
    return here->shown && Differs(p, win.Handle()) >= 0;
  })) << "the player's pulse did not show";

  // What the map holds under the pulse's middle, and the card pinned on
  // another spot, so that the click's effect shows either way: a spot
  // pins its card, the empty stage unpins.
  const platform::Point mid{here->at.x + here->pw / 2, here->at.y + here->ph / 2};
  const WorldHit under = win.WorldHitScreen(mid.x, mid.y);
  ASSERT_TRUE(under.kind == kHitSpot || under.kind == kHitStage) << "kind " << under.kind;
  const int expected = under.kind == kHitSpot ? under.index : -1;
  win.ShowCard(-1, expected == 0 ? 1 : 0);
  ASSERT_NE(win.Pinned(), expected);
  // The pulse lies above the map in the stacking and covers that point.
  auto pulseInfo = p.Desktop().Window(here->hwnd);
  ASSERT_TRUE(pulseInfo && pulseInfo->visible && pulseInfo->window.Contains({mid.x, mid.y}));
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(mid.x), std::to_string(mid.y), "click", "1"},
                              server.display()),
            0);
  EXPECT_TRUE(pumpUntil([&] { return win.Pinned() == expected; }))
      << "the click did not reach the map below the pulse (pinned " << win.Pinned() << ")";

  // The navigation window over the game once the map closed, guiding.
  win.Close();
  NavWindow::Options no;
  no.beside = [](int, int) { return platform::Point{700, 300}; };
  NavWindow nav(p, no);
  NavInfo n;
  n.active = true;
  n.target = "Old Mill";
  n.targetId = "1020";
  n.next = "Meadow Road";
  n.line = "Portal: Meadow gate";
  n.dir = 3;
  n.left = 2;
  nav.SetNav(n);
  nav.Sync();
  EXPECT_TRUE(pumpUntil([&] { return Differs(p, nav.Handle()) == 0; }))
      << Differs(p, nav.Handle()) << " pixels of the navigation window differ on the screen";
  auto navInfo = p.Desktop().Window(nav.Handle());
  ASSERT_TRUE(navInfo.has_value());
  EXPECT_TRUE(navInfo->style.noActivate);
  EXPECT_GE(navInfo->window.Dx(), kNavMinW);
  EXPECT_EQ(navInfo->window.Dy(), 190);
}

}  // namespace
}  // namespace bd::worldmap
