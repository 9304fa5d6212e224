// The map panel on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test, the world map window opened on the
// invented world, the panel sliding out beside it on the x11 backend, and a
// real click on its monster order button. The world, the map and its
// monsters are the stand-in's (testdata/standin), with their pictures, so
// that the picture of the screen shows what the try-out shows.
#include <gtest/gtest.h>

#include <unistd.h>


#include "base/files.h"
#include "base/wire.h"

#include "mappanel/controller.h"
#include "mappanel/keys.h"
#include "mappanel/windows.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include "platform/x11/x11_test_support.h"

namespace bd::mappanel {
namespace {

namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;

TEST(MapPanelX11, SlidesOutBesideTheWorldMapAndTakesARealClick) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("mappanel-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  Server& server = desk.server();
  const std::filesystem::path standin = std::string(BD_SOURCE_ROOT) + "/testdata/standin";
  auto world = worldmap::fixture::LoadStandin(standin);
  ASSERT_TRUE(world.has_value());
  auto text = ReadFile(standin / "vistrel.json");
  ASSERT_TRUE(text.has_value());
  auto view = wire::Unmarshal<protocol::VistrelView>(*text);
  ASSERT_TRUE(view.has_value()) << view.error().Message();
  const std::string here = view->mapId;
  world->here = world->lastHere = here;

  settingsfile::Settings settings;
  auto update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
  worldmap::WorldMapWindow map(p, {.settings = [&] { return settings; }, .update = update});
  map.SetTravelHome(img::Rect::XYWH(20, 20, 700, 600), 560);
  map.SetWorldMap(*world);

  MapPanelWindows::Options o;
  o.map = &map;
  o.view.settings = [&] { return settings; };
  o.view.update = update;
  o.sides.settings = [&] { return settings; };
  o.sides.update = update;
  MapPanelWindows windows(p, o);
  map.SetSides([&] { windows.Follow(); });
  // The player's map as the stand-in answers it, every monster and drop
  // with the picture the stand-in serves for it.
  WorldPanel panel = WorldPanelFrom(here, here, *view);
  std::map<std::string, std::string> dropPictures;
  for (const protocol::VistrelMonster& m : view->monsters) {
    for (const protocol::VistrelDrop& d : m.drops) dropPictures.emplace(d.id, d.iconUrl);
  }
  ASSERT_FALSE(panel.monsters.empty());
  for (WorldPanelMonster& m : panel.monsters) {
    m.picture = worldmap::fixture::StandinPicture(standin, m.stats.imageUrl);
    EXPECT_TRUE(m.picture) << m.name << " has no picture";
    for (WorldPanelDrop& d : m.drops) d.picture = worldmap::fixture::StandinPicture(standin, dropPictures[d.id]);
  }
  windows.View()->SetWorldPanel(panel);

  map.Open();
  auto pump = [&] {
    while (auto m = p.Windows().Peek()) p.Windows().Dispatch(*m);
  };
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return map.Shown() && windows.View()->Chosen() == here;
  })) << "the world map did not open on the player's map";
  windows.View()->ChooseFrom(here, false, true);
  // The slide's timer is the widget's; here its steps run while pumping.
  ASSERT_TRUE(WaitFor([&] {
    pump();
    windows.Sides().Animate();
    return windows.Sides().At(kSideRight).slide.Out();
  })) << "the panel never came out";
  auto mapAt = p.Desktop().Window(map.Handle());
  auto sideAt = p.Desktop().Window(windows.Sides().At(kSideRight).hwnd);
  ASSERT_TRUE(mapAt && sideAt);
  EXPECT_TRUE(sideAt->visible);
  EXPECT_EQ(sideAt->window.x0, mapAt->window.x1) << "beside the map's right edge";
  EXPECT_EQ(sideAt->window.y0, mapAt->window.y0 + 44);
  EXPECT_EQ(sideAt->window.Dx(), 300);
  EXPECT_TRUE(sideAt->style.noActivate);

  const PanelLayout l = windows.View()->Layout();
  const int x = sideAt->window.x0 + l.monSort.x + l.monSort.w / 2;
  const int y = sideAt->window.y0 + l.monSort.y + l.monSort.h / 2;
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                              server.display()),
            0);
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return settings.Get(kMapMonSort) == "level";
  })) << "the click on the order button did not reach the panel";
  // BD_X11_SHOTS names a folder for the screen as it shows the map and
  // the panel, to look at.
  if (x11::testing::ShotsWanted()) {
    const img::Rect both{mapAt->window.x0, mapAt->window.y0, sideAt->window.x1, mapAt->window.y1};
    pump();
    ASSERT_TRUE(x11::testing::SaveShot(p, both, "mappanel.png"));
  }
  map.Close();
  pump();
  EXPECT_FALSE(p.Desktop().Window(windows.Sides().At(kSideRight).hwnd)->visible) << "the panel goes with the map";
}

}  // namespace
}  // namespace bd::mappanel
