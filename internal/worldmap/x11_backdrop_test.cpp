// The world backdrop on a real X desktop: Xvfb with and without a
// compositing manager, a stand-in game window of another program, the world
// map open over it and the backdrop over the game on the x11 backend. A real
// pointer click on the game beside the map closes the map and never reaches
// the game, whether or not anything composes the screen.
#include <gtest/gtest.h>

#include <string>

#include "worldmap/backdrop.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include "platform/x11/x11_test_support.h"

namespace bd::worldmap {
namespace {

namespace x11 = platform::x11;
using x11::testing::Foreign;
using x11::testing::Server;
using x11::testing::WaitFor;

class BackdropX11 : public ::testing::TestWithParam<bool> {};

TEST_P(BackdropX11, AClickOnTheGameClosesTheMapAndNeverReachesTheGame) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  Server server(GetParam());
  ASSERT_TRUE(server.Up()) << "Xvfb did not start";
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  ASSERT_EQ(p.Composited(), GetParam());
  platform::ScopedPlatform scope(p);
  auto world = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(world.has_value());

  Foreign other(server.display());
  const img::Rect game = img::Rect::XYWH(40, 60, 940, 660);
  const ::Window gw =
      other.Show(game, x11::testing::Solid(game.Dx(), game.Dy(), {110, 170, 230, 255}), "MapleStory", "maplestory.exe",
                 4242);
  const auto gameHandle = static_cast<platform::Handle>(gw);
  ASSERT_TRUE(WaitFor([&] {
    auto info = p.Desktop().Window(gameHandle);
    return info && info->visible;
  }));

  WorldMapWindow::Options o;
  o.game = [gameHandle] { return gameHandle; };
  WorldMapWindow win(p, o);
  Backdrop backdrop(p, {.owner = platform::Handle::kNone, .close = [&win] { win.Close(); }});
  win.SetBackdrop([&] { return win.IsOpen() && backdrop.Show(game, p.Desktop().Monitors().front().work, gameHandle); });
  win.SetTravelHome(game, game.y1 - 60);
  win.SetWorldMap(*world);
  win.Open();
  auto pumpUntil = [&](const std::function<bool()>& done) {
    return WaitFor([&] {
      while (auto m = p.Windows().Peek()) p.Windows().Dispatch(*m);
      return done();
    });
  };
  ASSERT_TRUE(pumpUntil([&] {
    auto b = p.Desktop().Window(backdrop.Handle());
    auto m = p.Desktop().Window(win.Handle());
    return b && b->visible && b->window == game && m && m->visible;
  }));
  (void)other.Pressed(gw);

  // The game's top-left corner lies outside the map, which stands inside it.
  const int x = game.x0 + 6, y = game.y0 + 6;
  auto mapNow = p.Desktop().Window(win.Handle());
  ASSERT_TRUE(mapNow.has_value());
  ASSERT_FALSE(mapNow->window.Contains({x, y})) << "the click must miss the map";
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                              server.display()),
            0);
  EXPECT_TRUE(pumpUntil([&] { return !win.IsOpen(); })) << "the click did not close the map";
  EXPECT_FALSE(other.Pressed(gw)) << "the game got the click";
  backdrop.Hide();
  win.Close();
}

// The click-away poll runs 25 times a second while the map is open: with the
// backdrop right above the game, every press on the game is the backdrop's
// own, so a poll of an unchanged desktop asks the X server nothing (before,
// each asked for the pointer's buttons). The game raised over the backdrop
// gets it back at the next poll, which asks again.
TEST_P(BackdropX11, APollOfAnUnchangedDesktopAsksTheServerNothing) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  Server server(GetParam());
  ASSERT_TRUE(server.Up()) << "Xvfb did not start";
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  platform::ScopedPlatform scope(p);
  auto world = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(world.has_value());

  Foreign other(server.display());
  const img::Rect game = img::Rect::XYWH(40, 60, 940, 660);
  const ::Window gw =
      other.Show(game, x11::testing::Solid(game.Dx(), game.Dy(), {110, 170, 230, 255}), "MapleStory", "maplestory.exe",
                 4242);
  const auto gameHandle = static_cast<platform::Handle>(gw);
  ASSERT_TRUE(WaitFor([&] {
    auto info = p.Desktop().Window(gameHandle);
    return info && info->visible;
  }));

  WorldMapWindow::Options o;
  o.game = [gameHandle] { return gameHandle; };
  WorldMapWindow win(p, o);
  Backdrop backdrop(p, {.owner = platform::Handle::kNone, .close = [&win] { win.Close(); }});
  win.SetBackdrop([&] { return win.IsOpen() && backdrop.Show(game, p.Desktop().Monitors().front().work, gameHandle); });
  win.SetTravelHome(game, game.y1 - 60);
  win.SetWorldMap(*world);
  win.Open();
  auto pump = [&] {
    while (auto m = p.Windows().Peek()) p.Windows().Dispatch(*m);
  };
  auto backdropOverGame = [&] {
    pump();
    return p.Desktop().Above(gameHandle) == backdrop.Handle();
  };
  ASSERT_TRUE(WaitFor(backdropOverGame));
  // Settled: the desktop's news read, a poll finds the backdrop in place.
  ASSERT_TRUE(WaitFor([&] {
    pump();
    const uint64_t before = p.RequestsSoFar();
    win.Poll();
    return p.RequestsSoFar() == before;
  })) << "a poll kept asking the X server";
  const uint64_t before = p.RequestsSoFar();
  for (int i = 0; i < 25; ++i) win.Poll();
  EXPECT_EQ(p.RequestsSoFar() - before, 0u) << "a second of polls asked the X server";
  EXPECT_TRUE(win.IsOpen());

  // The game raised over the backdrop (another program's doing).
  XRaiseWindow(other.display(), gw);
  XSync(other.display(), False);
  ASSERT_TRUE(WaitFor([&] { return !backdropOverGame(); }));
  const uint64_t raised = p.RequestsSoFar();
  win.Poll();
  EXPECT_GT(p.RequestsSoFar(), raised) << "the poll after the raise placed nothing and asked nothing";
  EXPECT_TRUE(WaitFor(backdropOverGame)) << "the backdrop did not come back above the game";
  EXPECT_TRUE(win.IsOpen()) << "no press was made";
  backdrop.Hide();
  win.Close();
}

INSTANTIATE_TEST_SUITE_P(Compositing, BackdropX11, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "composited" : "plain"); });

}  // namespace
}  // namespace bd::worldmap
