// The single-map view on a real X desktop: Xvfb with a compositing manager,
// a stand-in game of another program, the world map opened on a map over
// it, zoomed by real wheel notches and panned by a real drag (xdotool). The
// world and the map are the stand-in's (testdata/standin) with their
// pictures, so that the picture of the screen shows what the try-out shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "worldmap/fixture.h"
#include "worldmap/window.h"
// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include "platform/x11/x11_test_support.h"

namespace bd::worldmap {

using mapview::MapViewLayout;

namespace {

namespace x11 = platform::x11;
using x11::testing::Foreign;
using x11::testing::Server;
using x11::testing::WaitFor;

TEST(MapViewX11, RealWheelNotchesZoomAndARealDragPans) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("mapview-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  Server& server = desk.server();
  const std::filesystem::path standin = std::string(BD_SOURCE_ROOT) + "/testdata/standin";
  auto world = fixture::LoadStandin(standin);
  ASSERT_TRUE(world.has_value());
  // The player stands in Henesys and looks at Bramble Hill beside it.
  constexpr const char* kHere = "100000000";
  constexpr const char* kShown = "100010000";
  world->here = world->lastHere = kHere;

  Foreign other(server.display());
  const img::Rect game = img::Rect::XYWH(40, 60, 940, 660);
  const ::Window gw = other.Show(game, x11::testing::Solid(game.Dx(), game.Dy(), {110, 170, 230, 255}), "MapleStory",
                                 "maplestory.exe", 4242);
  ASSERT_TRUE(WaitFor([&] {
    auto info = p.Desktop().Window(static_cast<platform::Handle>(gw));
    return info && info->visible;
  }));

  ViewPanel panel;
  panel.mapId = kShown;
  panel.mapName = "Bramble Hill";
  panel.picture = fixture::StandinPicture(standin, "/maps/100010000.png");
  ASSERT_TRUE(panel.picture) << "the stand-in's picture of Bramble Hill";
  // Its portals and NPCs where the stand-in places them.
  panel.marks.portals = {{.name = "West gate", .target = "100020000", .toName = "Mushroom Meadow", .x = 0.05, .y = 0.8},
                         {.name = "Middle gate", .target = kHere, .toName = "Henesys", .x = 0.35, .y = 0.8},
                         {.name = "East gate", .target = "101000000", .toName = "Willowmere", .x = 0.95, .y = 0.8}};
  panel.marks.npcs = {{.name = "Rina", .x = 0.22, .y = 0.74}, {.name = "Olaf the Ferryman", .x = 0.7, .y = 0.49}};
  settingsfile::Settings settings;
  WorldMapWindow::Options o;
  o.game = [gw] { return static_cast<platform::Handle>(gw); };
  o.settings = [&] { return settings; };
  o.update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
  o.view.panel = [&] { return panel; };
  WorldMapWindow win(p, o);
  win.SetTravelHome(game, game.y1 - 60);
  win.SetWorldMap(*world);
  win.Open();
  auto pump = [&] {
    while (auto m = p.Windows().Peek()) p.Windows().Dispatch(*m);
  };
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return win.Shown();
  }));
  win.ShowMapView(kShown);
  pump();
  // From the whole picture (the view opens filled, zoomed to its body).
  win.ZoomView(-1, -1, 1);
  pump();
  ASSERT_TRUE(win.ViewUI().icon.icon) << "the map's picture was not drawn";
  auto at = p.Desktop().Window(win.Handle());
  ASSERT_TRUE(at.has_value());
  const MapViewLayout l = win.ViewLayout();
  const int cx = at->window.x0 + l.body.x + l.body.w / 2, cy = at->window.y0 + l.body.y + l.body.h / 3;
  auto run = [&](std::vector<std::string> args) { return x11::testing::Run(std::move(args), server.display()); };

  // Three notches away from the player (button 4): 1.3, the point under
  // the pointer kept.
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(cx), std::to_string(cy), "click", "--repeat", "3",
                 "--delay", "50", "4"}),
            0);
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return win.ViewUI().zoom > 1.29 && win.ViewUI().zoom < 1.31;
  })) << "zoom "
      << win.ViewUI().zoom;

  // A drag of 60 pixels to the right moves the picture with it; each step
  // is taken before the next, as a hand would.
  const int before = win.ViewLayout().pic.x;
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(cx), std::to_string(cy), "mousedown", "1"}), 0);
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return win.Dragging() == kDragViewPan;
  })) << "the press did not start a pan";
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(cx + 60), std::to_string(cy)}), 0);
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return win.ViewLayout().pic.x == std::min(before + 60, l.body.x);
  })) << "the picture stands at "
      << win.ViewLayout().pic.x << ", was " << before;
  ASSERT_EQ(run({"xdotool", "mouseup", "1"}), 0);
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return win.Dragging() == kDragNone;
  })) << "the release did not end the pan";

  // BD_X11_SHOTS names a folder for the screen as it shows the view.
  if (x11::testing::ShotsWanted()) {
    pump();
    ASSERT_TRUE(x11::testing::SaveShot(p, at->window, "mapview.png"));
  }
  win.Close();
  pump();
}

}  // namespace
}  // namespace bd::worldmap
