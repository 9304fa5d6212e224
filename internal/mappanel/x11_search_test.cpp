// The world search on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test, the world map opened on the invented
// world with the search panel pinned out beside it on the x11 backend; a
// real click into the search box takes the keyboard from the game, real keys
// type the text, Enter asks and gives the game the keyboard back.
#include <gtest/gtest.h>

#include <unistd.h>


#include "base/proc.h"

#include "mappanel/keys.h"
#include "mappanel/windows.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
#include "worldsearch/keys.h"
// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include "platform/x11/x11_test_support.h"

namespace bd::mappanel {
namespace {

namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;

TEST(WorldSearchX11, RealKeysTypeTheSearchAndEnterAsksAndGivesTheKeyboardBack) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("worldsearch-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  Server& server = desk.server();
  x11::testing::Foreign other(server.display());
  const ::Window game = other.Show(img::Rect::XYWH(0, 0, 1200, 900), x11::testing::Solid(1200, 900, {30, 60, 40, 255}),
                                   "Game", "game", static_cast<unsigned long>(bd::ProcessId()) + 1);
  // The stand-in's world, its player in Henesys, as the try-out shows it.
  auto world = worldmap::fixture::LoadStandin(std::string(BD_SOURCE_ROOT) + "/testdata/standin");
  ASSERT_TRUE(world.has_value());
  world->here = world->lastHere = "100000000";

  settingsfile::Settings settings;
  settings.Set(worldsearch::kMapLeftPin, true);
  auto update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
  worldmap::WorldMapWindow map(p, {.settings = [&] { return settings; }, .update = update});
  map.SetTravelHome(img::Rect::XYWH(320, 20, 700, 600), 560);
  map.SetWorldMap(*world);

  std::vector<std::string> asked;
  MapPanelWindows::Options o;
  o.map = &map;
  o.view.settings = [&] { return settings; };
  o.view.update = update;
  o.sides.settings = [&] { return settings; };
  o.sides.update = update;
  o.game = [game] { return static_cast<platform::Handle>(game); };
  o.search.search = [&](const std::string& mode, const std::string& text, const std::string&, const std::string&) {
    asked.push_back(mode + " " + text);
  };
  MapPanelWindows windows(p, o);
  map.SetSides([&] { windows.Follow(); });
  (void)p.Input().SetForeground(static_cast<platform::Handle>(game));

  map.Open();
  auto pump = [&] {
    while (auto m = p.Windows().Peek()) p.Windows().Dispatch(*m);
  };
  ASSERT_TRUE(WaitFor([&] {
    pump();
    auto side = p.Desktop().Window(windows.Sides().At(kSideLeft).hwnd);
    return map.Shown() && side && side->visible;
  })) << "the pinned search panel did not come out with the map";
  auto sideAt = p.Desktop().Window(windows.Sides().At(kSideLeft).hwnd);
  auto mapAt = p.Desktop().Window(map.Handle());
  ASSERT_TRUE(sideAt && mapAt);
  EXPECT_EQ(sideAt->window.x1, mapAt->window.x0) << "beside the map's left edge";

  const worldsearch::SearchLayout l = windows.Search()->LayoutNow().panel;
  const int x = sideAt->window.x0 + l.box.x + l.box.w / 2;
  const int y = sideAt->window.y0 + l.box.y + l.box.h / 2;
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                              server.display()),
            0);
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return windows.Search()->Typing();
  })) << "the click did not reach the search box";
  const platform::Handle side = windows.Sides().At(kSideLeft).hwnd;
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return p.Desktop().Foreground() == side;
  })) << "typing did not take the keyboard";
  ASSERT_EQ(x11::testing::Run({"xdotool", "type", "--delay", "40", "hol"}, server.display()), 0);
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return windows.Search()->Text() == "hol";
  })) << "the keys did not reach the search: \""
      << windows.Search()->Text() << "\"";
  // BD_X11_SHOTS names a folder for the screen as it shows the typed
  // search beside the map, to look at.
  if (x11::testing::ShotsWanted()) {
    const img::Rect both{sideAt->window.x0, mapAt->window.y0, mapAt->window.x1, mapAt->window.y1};
    pump();
    ASSERT_TRUE(x11::testing::SaveShot(p, both, "worldsearch.png"));
  }
  ASSERT_EQ(x11::testing::Run({"xdotool", "key", "Return"}, server.display()), 0);
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return !windows.Search()->Typing() && !asked.empty();
  })) << "Enter did not ask";
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), "any hol");
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return p.Desktop().Foreground() == static_cast<platform::Handle>(game);
  })) << "the game did not get the keyboard back";
  EXPECT_TRUE(p.Desktop().Window(side)->style.noActivate) << "no-activate is back";
  map.Close();
  pump();
}

}  // namespace
}  // namespace bd::mappanel
