// The per-map EXP Stats panel on a real X desktop: Xvfb with a compositing
// manager, a stand-in game of another program, the world map's view of a
// map over it; the view's statistics button pressed with a real click
// (xdotool), the Trend tab chosen, and a bar hovered with the real pointer
// until its tip shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "mapstats/mapstats.h"
#include "statswin/fixture_test.h"
#include "statswin/keys.h"
#include "statswin/panel.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include "platform/x11/x11_test_support.h"

namespace bd::statswin {
namespace {

namespace x11 = platform::x11;
using x11::testing::Foreign;
using x11::testing::Server;
using x11::testing::WaitFor;

std::shared_ptr<const img::Image> TunnelPicture() {
  auto im = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, 480, 270));
  for (int y = 0; y < 270; ++y) {
    im->Fill(img::Rect::XYWH(0, y, 480, 1), {static_cast<uint8_t>(90 + y / 5), 80, 70, 255});
  }
  im->Fill(img::Rect::XYWH(0, 220, 480, 50), {60, 50, 40, 255});
  return im;
}

TEST(StatsPanelX11, TheViewsButtonOpensItAndARealPointerShowsABarsTip) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("statspanel-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  Server& server = desk.server();
  auto world = worldmap::fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(world.has_value());
  world->here = world->lastHere = "1000";

  Foreign other(server.display());
  const img::Rect game = img::Rect::XYWH(20, 30, 1180, 760);
  const ::Window gw = other.Show(game, x11::testing::Solid(game.Dx(), game.Dy(), {110, 170, 230, 255}), "MapleStory",
                                 "maplestory.exe", 4243);
  ASSERT_TRUE(WaitFor([&] {
    auto info = p.Desktop().Window(static_cast<platform::Handle>(gw));
    return info && info->visible;
  }));

  const std::unique_ptr<Zone> utc = LoadZone("UTC");
  settingsfile::Settings settings;
  worldmap::StatsUI ui;
  std::unique_ptr<worldmap::WorldMapWindow> win;
  std::unique_ptr<StatsPanel> panel;
  mapstats::MapStats stats(mapstats::MapStats::Hooks{.redraw = [&win] {
    if (win && win->IsOpen()) win->Sync();
  }});
  stats.SetStatsMaps("Mai", {"Mai", "Rain", "Juno"}, {{.id = "100", .chars = {0, 1}}});
  worldmap::WorldMapWindow::Options o;
  o.game = [gw] { return static_cast<platform::Handle>(gw); };
  o.settings = [&] { return settings; };
  o.update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
  o.view.panel = [] {
    return worldmap::ViewPanel{.mapId = "100", .mapName = "Ant Tunnel", .picture = TunnelPicture(), .marks = {}};
  };
  o.view.statsShown = [&stats](const std::string& id) { return stats.StatsShownFor(id); };
  o.view.toggleStats = [&] { stats.ToggleStats(ui, win->Chosen()); };
  o.view.statsOn = [&ui] { return ui.statsOn; };
  win = std::make_unique<worldmap::WorldMapWindow>(p, o);
  PanelHooks h;
  h.worldShown = [&] { return win->IsOpen() && win->Shown(); };
  h.mapView = [&] { return win->MapView(); };
  h.chosen = [&] { return win->Chosen(); };
  h.worldWindow = [&] { return win->Handle(); };
  h.settings = [&] { return settings; };
  h.update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
  h.nowMs = [] { return fixture::kNow; };
  h.zone = utc.get();
  panel = std::make_unique<StatsPanel>(p, stats, ui, std::move(h));
  win->SetStats(
      [&panel] {
        if (panel) panel->Sync();
      },
      {}, {});
  win->SetTravelHome(game, game.y1 - 60);
  win->SetWorldMap(*world);
  win->Open();
  auto pump = [&] {
    while (auto m = p.Windows().Peek()) p.Windows().Dispatch(*m);
  };
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return win->Shown();
  }));
  win->ShowMapView("100");
  pump();
  const mapview::MapViewLayout l = win->ViewLayout();
  ASSERT_GT(l.stats.w, 0) << "a map with statistics shows the button";
  auto at = p.Desktop().Window(win->Handle());
  ASSERT_TRUE(at.has_value());
  auto run = [&](std::vector<std::string> args) { return x11::testing::Run(std::move(args), server.display()); };
  auto click = [&](int x, int y) {
    return run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
  };

  // The view's button turns the panel on; the statistics come.
  ASSERT_EQ(click(at->window.x0 + l.stats.x + l.stats.w / 2, at->window.y0 + l.stats.y + l.stats.h / 2), 0);
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return panel->Shown();
  })) << "the press did not open the panel";
  stats.SetMapStats(fixture::Bundle(), "");
  panel->Sync();
  pump();
  ASSERT_TRUE(panel->ShowsData());

  // The Trend tab, then the pointer on a bar of the last days.
  auto panelAt = [&] { return p.Desktop().Window(panel->Handle()); };
  ASSERT_TRUE(panelAt().has_value());
  const gfx::Rect tab = panel->Layout().tabs[1];
  ASSERT_EQ(click(panelAt()->window.x0 + tab.x + tab.w / 2, panelAt()->window.y0 + tab.y + tab.h / 2), 0);
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return settings.Get(kStatsTab) == 1 && !panel->Content().cols.empty();
  })) << "the Trend tab did not come";
  const std::vector<gfx::Rect> cols = panel->Content().cols;
  const int k = static_cast<int>(cols.size()) - 4;
  const gfx::Rect c = cols[static_cast<size_t>(k)];
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(panelAt()->window.x0 + c.x + c.w / 2),
                 std::to_string(panelAt()->window.y0 + c.y + c.h - 10)}),
            0);
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return panel->Content().hoverCol == k;
  })) << "the bar under the pointer: " << panel->Content().hoverCol;

  // BD_X11_SHOTS names a folder for the screen as it shows the panel.
  if (x11::testing::ShotsWanted()) {
    pump();
    // The map and the panel over it (it may reach past the map's left).
    const img::Rect pr = panelAt()->window;
    const img::Rect both{std::min(at->window.x0, pr.x0), std::min(at->window.y0, pr.y0),
                         std::max(at->window.x1, pr.x1), std::max(at->window.y1, pr.y1)};
    ASSERT_TRUE(x11::testing::SaveShot(p, both, "statspanel.png"));
  }
  win->Close();
  pump();
  EXPECT_FALSE(panel->Shown());
  panel.reset();
  win.reset();
}

}  // namespace
}  // namespace bd::statswin
