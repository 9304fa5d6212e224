// The world search reached from outside the world map, with the Market, the
// world map and the map panel assembled on the running control widget on the
// sim desktop: a right click on a Market listing opens the closed world map
// with its search slid out on that item.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "base/proc.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "mappanel/feature.h"
#include "mappanel/side.h"
#include "market/feature.h"
#include "market/layout.h"
#include "piclib/cache.h"
#include "platform/input.h"
#include "platform/sim/sim_platform.h"
#include "testkit/server.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "widget/iface.h"
#include "worldmap/feature.h"

namespace bd::mappanel {
namespace {

namespace fs = std::filesystem;
using testkit::Soon;

// A message only this test posts: it opens the Market on the UI thread.
constexpr uint32_t kAppTestMarket = 240;

TEST(SearchFromOutside, ARightClickOnAListingOpensTheMapSearchingItsItem) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors(
      {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
  const fs::path dir = fs::temp_directory_path() / fmt::format("mappanel-outside-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);
  testkit::FakeServer server;
  server.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha"],"refreshSec":5})"));
  server.Handle("GET", "/api/market/listings",
                testkit::Answer::JSON(
                    R"({"items":[{"id":1,"itemId":"1302000","name":"Red Cape","price":100}],"stamp":"s1"})"));
  feature::TestHost host;
  host.SetServer(ctl::Client::New(server.URL(), "token", "inst"));

  feature::Features all;
  auto pictures = std::make_shared<piclib::Cache>();
  all.Add(std::make_unique<market::MarketFeature>(&all, pictures));
  all.Add(std::make_unique<worldmap::WorldMapFeature>(pictures, &all));
  all.Add(std::make_unique<MapPanelFeature>(pictures, &all));
  auto* market = all.Find<market::MarketFeature>();
  auto* world = all.Find<worldmap::WorldMapFeature>();

  auto widget = widget::Widget::New(dir / "widget.json", {}, sim);
  widget->Update([](settingsfile::Settings& s) { s.uiScaleWindows = true; });
  widget::Iface face(*widget);
  all.Plug(face);
  all.Start(host);
  widget->Plug([market](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestMarket, "test: open the Market", [market] { market->Toggle(); });
  });
  testkit::Thread runner([&face] { (void)face.Run(); });
  // However the test ends, the widget closes before its thread is joined.
  struct Closing {
    widget::Widget& w;
    ~Closing() { w.Close(); }
  } closing{*widget};
  ASSERT_TRUE(Soon([&] { return widget->Window() != platform::Handle::kNone; }));

  widget->Post(kAppTestMarket);
  const auto marketWin = [&]() -> std::optional<platform::WindowInfo> {
    const platform::Handle h = sim.Windows().Find("BrannockdaleMarket", "Brannockdale Market");
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim.SimDesktop().Window(h);
    if (!info) return std::nullopt;
    return *info;
  };
  // The window takes clicks once it faded in.
  ASSERT_TRUE(Soon([&] { return marketWin() && marketWin()->visible && marketWin()->alpha.value_or(255) == 255; }));
  ASSERT_TRUE(Soon([&] { return market->controller()->Held().page.items.size() == 1; }));
  EXPECT_FALSE(world->Window()->IsOpen());

  // The first listing's row, found through the Market's own hit test.
  const market::Layout l = market::LayoutMarket(false, market::kMinW, market::kMinH, false);
  std::optional<platform::Point> row;
  for (int y = l.listRect.y; y < l.listRect.y + l.listRect.h && !row; y += 2) {
    const int x = l.listRect.x + l.listRect.w / 4;
    if (market::Hit(false, 0, 1, x, y, l) == std::pair{int{market::kListing}, 0}) row = platform::Point{x, y + 4};
  }
  ASSERT_TRUE(row);
  const platform::Point at{marketWin()->window.x0 + row->x, marketWin()->window.y0 + row->y};
  sim.SimWindows().MovePointer(at);
  sim.SimWindows().Press(platform::key::kRightButton);
  sim.SimWindows().Release(platform::key::kRightButton);

  // The map opens, the search asks where that very item is, and the
  // search's side window stands out beside the map.
  ASSERT_TRUE(Soon([&] {
    for (const testkit::Request& r : server.Requests()) {
      if (r.path == "/api/kb/where" && r.query == "item=1302000&card=1") return true;
    }
    return false;
  }));
  EXPECT_TRUE(world->Window()->IsOpen());
  ASSERT_TRUE(Soon([&] {
    const platform::Handle h = sim.Windows().Find(std::string(kSideClass), "Brannockdale map search");
    if (h == platform::Handle::kNone) return false;
    const auto info = sim.SimDesktop().Window(h);
    return info && info->visible;
  }));
  // One right click, one search.
  int wheres = 0;
  for (const testkit::Request& r : server.Requests()) wheres += r.path == "/api/kb/where" ? 1 : 0;
  EXPECT_EQ(wheres, 1);

  widget->Close();
  runner.Join();
  all.Stop();
  host.Wait();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::mappanel
