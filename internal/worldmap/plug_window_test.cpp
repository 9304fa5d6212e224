// The world map window hung on the running control widget, on the sim
// desktop: owned by the widget's window, stacked above it as the head of its
// group, never taking the focus, and gone with the widget.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <tuple>

#include "base/proc.h"
#include "feature/testhost.h"
#include "hpbar/hpbar.h"
#include "platform/sim/sim_platform.h"
#include "protocol/account.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "widget/iface.h"
#include "worldmap/feature.h"
#include "worldmap/fixture.h"
#include "worldmap/test_support.h"
#include "worldmap/window.h"

namespace bd::worldmap {
namespace {

namespace fs = std::filesystem;
using testkit::Soon;

// An application message of this test only: it opens the map on the UI thread.
constexpr uint32_t kAppTestOpen = 240;

TEST(PluggedWorldMap, OwnedByTheWidgetStackedAboveItAndGoneWithIt) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, 2560, 1440), img::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
  const fs::path dir = fs::temp_directory_path() / fmt::format("worldmap-plug-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto widget = widget::Widget::New(dir / "widget.json", {}, sim);
  widget->Update([](settingsfile::Settings& s) { s.uiScaleWindows = true; });
  widget::Iface face(*widget);
  WorldMapWindow win(sim, {});
  win.Plug(face);
  widget->Plug([&win](ui::Dispatcher& tables, widget::Widget&) {
    tables.OnApp(kAppTestOpen, "the test opens the world map", [&win] { win.Open(); });
  });
  auto world = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(world.has_value());
  win.SetWorldMap(*world);
  testkit::Thread runner([&face] { (void)face.Run(); });
  // However the test ends, the widget closes before its thread is joined.
  struct Closing {
    widget::Widget& w;
    ~Closing() { w.Close(); }
  } closing{*widget};
  ASSERT_TRUE(Soon([&] { return widget->Window() != platform::Handle::kNone; }));
  const platform::Handle owner = widget->Window();
  ASSERT_TRUE(Soon([&] {
    auto info = sim.SimDesktop().Window(owner);
    return info && info->visible;
  }));

  widget->Post(kAppTestOpen);
  ASSERT_TRUE(Soon([&] {
    const platform::Handle h = win.Handle();
    if (h == platform::Handle::kNone) return false;
    auto info = sim.SimDesktop().Window(h);
    return info && info->visible;
  }));
  const platform::Handle map = win.Handle();
  EXPECT_TRUE(win.IsOpen());
  EXPECT_EQ(sim.SimDesktop().Window(map)->owner, owner);
  EXPECT_NE(sim.Desktop().Foreground(), map);
  // Lists are topmost first: the map lies above the widget.
  const std::vector<platform::Handle> z = sim.Desktop().Windows();
  const auto at = [&](platform::Handle h) { return std::ranges::find(z, h) - z.begin(); };
  EXPECT_LT(at(map), at(owner));

  widget->Close();
  runner.Join();
  EXPECT_FALSE(sim.SimDesktop().Window(map).has_value()) << "the map went with the widget";
  EXPECT_FALSE(win.IsOpen());
  fs::remove_all(dir);
}

// The X desktop's geometry: a 1366x768 game on a 1920x1080 screen, the
// monsters window and the EXP meter beside it, What's New and the Market
// open at the top of the screen. The world map opened after them has no
// room off the game's minimap and status bar at its full size: it is drawn
// smaller, off the HUD and off every window of ours; once they are closed
// and it opens again it has its full size.
TEST(PluggedWorldMap, WithoutRoomOffTheHudItIsDrawnSmallerRatherThanOnTheStatusBar) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, 1920, 1080), img::Rect::XYWH(0, 0, 1920, 1080), 96, true}});
  const fs::path dir = fs::temp_directory_path() / fmt::format("worldmap-room-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const img::Rect game = img::Rect::XYWH(208, 131, 1366, 768);
  const std::vector<img::Rect> hud{img::Rect::XYWH(208, 131, 320, 150), img::Rect::XYWH(208, 859, 1366, 40)};
  const img::Rect monsters = img::Rect::XYWH(1207, 131, 366, 460);
  const img::Rect exp = img::Rect::XYWH(1620, 576, 290, 276);
  const img::Rect market = img::Rect::XYWH(0, 0, 645, 450);
  const img::Rect news = img::Rect::XYWH(653, 0, 522, 509);
  std::atomic<bool> others = true;
  auto widget = widget::Widget::New(dir / "widget.json", {}, sim);
  widget->Update([](settingsfile::Settings& s) { s.placed = true; });
  widget::Iface face(*widget);
  // The game and its HUD where this test puts them (in the place of the
  // capture loop's game, which the interface gives the widget).
  widget->SetHome([game, hud] { return widget::Widget::Home{.game = game, .hud = hud}; });
  WorldMapWindow win(sim, {});
  win.Plug(face);
  widget->Plug([&](ui::Dispatcher& tables, widget::Widget& w) {
    tables.OnApp(kAppTestOpen, "the test opens the world map", [&win] { win.Open(); });
    tables.OnApp(kAppTestOpen + 1, "the test closes the world map", [&win] { win.Close(); });
    for (const auto& [name, at, kind] : {std::tuple{"monsters", monsters, ui::PlaceKind::kWindow},
                                         std::tuple{"exp", exp, ui::PlaceKind::kWindow},
                                         std::tuple{"market", market, ui::PlaceKind::kOverGame},
                                         std::tuple{"news", news, ui::PlaceKind::kOverGame}}) {
      w.plugs().OnBeside({.name = name, .kind = kind, .slot = 0, .now = [&others, at] {
                            return others ? widget::BesideNow{.stands = at} : widget::BesideNow{};
                          }});
    }
  });
  auto world = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(world.has_value());
  win.SetWorldMap(*world);
  win.SetTravelHome(game, hud.back().y0);
  testkit::Thread runner([&face] { (void)face.Run(); });
  struct Closing {
    widget::Widget& w;
    ~Closing() { w.Close(); }
  } closing{*widget};
  ASSERT_TRUE(Soon([&] { return widget->Window() != platform::Handle::kNone; }));
  ASSERT_TRUE(sim.Windows().SetPosition(widget->Window(), {}, img::Rect::XYWH(1582, 131, 300, 414),
                                        {.noZOrder = true, .noActivate = true}));
  const auto opened = [&]() -> std::optional<img::Rect> {
    widget->Post(kAppTestOpen);
    std::optional<img::Rect> r;
    EXPECT_TRUE(Soon([&] {
      const platform::Handle h = win.Handle();
      if (h == platform::Handle::kNone) return false;
      auto info = sim.SimDesktop().Window(h);
      if (!info || !info->visible) return false;
      r = info->window;
      return true;
    }));
    return r;
  };
  const std::optional<img::Rect> small = opened();
  ASSERT_TRUE(small.has_value());
  for (const img::Rect h : hud) EXPECT_FALSE(small->Overlaps(h)) << "on the HUD at " << small->x0 << "," << small->y0;
  for (const img::Rect o : {monsters, exp, market, news, img::Rect::XYWH(1582, 131, 300, 414)}) {
    EXPECT_FALSE(small->Overlaps(o)) << "on ours at " << small->x0 << "," << small->y0;
  }
  // Closed, the others gone, and opened again: its full size.
  others = false;
  widget->Post(kAppTestOpen + 1);
  EXPECT_TRUE(Soon([&] {
    auto info = sim.SimDesktop().Window(win.Handle());
    return !info || !info->visible;
  }));
  const std::optional<img::Rect> full = opened();
  ASSERT_TRUE(full.has_value());
  EXPECT_GT(full->Dx() * full->Dy(), small->Dx() * small->Dy()) << "no larger with the room";
  widget->Close();
  runner.Join();
  fs::remove_all(dir);
}

// The assembled feature joins the navigation to its arrow window: a started
// navigation reaches the window's record and a stop clears it there.
TEST(PluggedWorldMap, TheNavigationDrivesItsWindow) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, 2560, 1440), img::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
  const fs::path dir = fs::temp_directory_path() / fmt::format("worldmap-nav-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto widget = widget::Widget::New(dir / "widget.json", {}, sim);
  widget::Iface face(*widget);
  testkit::FakeServer srv;
  protocol::Route way{.from = "A", .to = "E", .found = true};
  way.steps = {{.mapId = "A", .mapName = "Alpha"}, {.mapId = "E", .mapName = "Echo"}};
  srv.Handle("GET", "/api/route", testkit::Answer::JSON(wire::Encode(way).dump()));
  feature::TestHost host;
  host.SetServer(test::ClientOf(srv));
  WorldMapFeature f;
  f.Plug(face);
  f.Start(host);
  host.Wait();
  ASSERT_NE(f.NavWin(), nullptr);
  testkit::Thread runner([&face] { (void)face.Run(); });
  struct Closing {
    widget::Widget& w;
    ~Closing() { w.Close(); }
  } closing{*widget};

  f.Nav().Navigate("E", "Victoria Road : Echo");
  host.Wait();
  EXPECT_TRUE(Soon([&] { return f.NavWin()->Nav().active && f.NavWin()->Target() == "E"; }));
  f.Nav().Stop();
  EXPECT_TRUE(Soon([&] { return !f.NavWin()->Nav().active && f.NavWin()->Target().empty(); }));

  widget->Close();
  runner.Join();
  f.Stop();
  fs::remove_all(dir);
}

// The reading tick's one picture is at hand while the features read it
// (never at the tick's end): the HP watch reads the bar in it and closes the
// open world map when the character is hit.
TEST(PluggedWorldMap, TheHPWatchReadsTheTicksPictureAndClosesTheMapOnAHit) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, 2560, 1440), img::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
  const fs::path dir = fs::temp_directory_path() / fmt::format("worldmap-hp-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto widget = widget::Widget::New(dir / "widget.json", {}, sim);
  widget::Iface face(*widget);
  feature::TestHost host;
  WorldMapFeature f;
  std::atomic<int> closes{0};
  WorldSink sink;
  sink.closeWorldMap = [&] { ++closes; };
  f.SetSink(sink);
  f.Plug(face);
  f.Start(host);
  host.Wait();
  f.WorldMapOpened(true);

  const img::Rect client = img::Rect::XYWH(0, 0, 1366, 768);
  // A frame whose HP gauge alone is drawn, red for px pixels.
  struct Gauge final : feature::Look {
    img::Rect client;
    int px = 0;
    img::Image Picture() override {
      img::Image im(client);
      im.Fill(client, {20, 20, 24, 255});
      const img::Rect g = hpbar::regions::kHPGauge.At(roi::DefaultLayout(client));
      im.Fill(img::Rect{g.x0, g.y0, g.x0 + px, g.y1}, {220, 50, 40, 255});
      return im;
    }
    std::vector<img::Rect> Covers() const override { return {}; }
    double Scale() const override { return 1; }
    ocr::Engine* Ocr() override { return nullptr; }
  } look;
  look.client = client;
  feature::TickFacts facts;
  facts.gameFound = facts.windowFound = facts.scanned = true;
  facts.client = client;
  for (const int px : {84, 54}) {
    look.px = px;
    facts.look = &look;
    f.Read(facts);
    facts.look = nullptr;
    f.TickEnd(facts);
  }
  EXPECT_EQ(closes.load(), 1) << "the fall of the gauge closed the map";
  f.Stop();
  host.Wait();
  fs::remove_all(dir);
}

// The assembled feature hands the server's favourites to the panel, which
// the single-map view's star follows.
TEST(PluggedWorldMap, TheFavouritesListReachesThePanel) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  const fs::path dir = fs::temp_directory_path() / fmt::format("worldmap-favs-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto widget = widget::Widget::New(dir / "widget.json", {}, sim);
  widget::Iface face(*widget);
  testkit::FakeServer srv;
  protocol::Favourites list;
  list.max = 30;
  list.maps = {{.mapId = "A", .alias = "", .addedAt = 1, .name = "Alpha"}, {.mapId = "E", .alias = "", .addedAt = 2, .name = "Echo"}};
  srv.Handle("GET", "/api/favourites", testkit::Answer::JSON(wire::Marshal(list)));
  feature::TestHost host;
  host.SetServer(test::ClientOf(srv));
  WorldMapFeature f;
  f.Plug(face);
  f.Start(host);
  host.Wait();
  ASSERT_NE(f.Favs(), nullptr);
  f.Favs()->Ask();
  host.Wait();
  EXPECT_TRUE(Soon([&] {
    const WorldFavourites now = f.Favs()->Now();
    return now.loaded && now.maps.size() == 2 && now.max == 30;
  }));
  f.Stop();
  fs::remove_all(dir);
}

// The statistics' feature, as the world map meets it: what it was asked and
// the setters it was handed.
struct FakeExpStats final : feature::Feature, statswin::ExpStats {
  std::string_view Name() const override { return "fake stats"; }
  void AddSink(statswin::ExpStatsSink s) override { sink = std::move(s); }
  void MapsWanted() override { ++wanted; }
  void AskMapStats(const std::string& mapId) override { asked.push_back(mapId); }
  void AskAllStats() override {}
  void GoalChanged(std::string, int64_t, std::string) override {}
  statswin::ExpStatsSink sink;
  std::atomic<int> wanted{0};
  std::vector<std::string> asked;
};

TEST(PluggedWorldMap, TheStatisticsAnswerIntoItsRecordAndOpeningAsksForTheList) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  const fs::path dir = fs::temp_directory_path() / fmt::format("worldmap-stats-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto widget = widget::Widget::New(dir / "widget.json", {}, sim);
  widget::Iface face(*widget);
  feature::TestHost host;
  feature::Features all;
  all.Add(std::make_unique<FakeExpStats>());
  FakeExpStats& stats = *all.Find<FakeExpStats>();
  WorldMapFeature f(std::make_shared<piclib::Cache>(), &all);
  f.Plug(face);
  f.Start(host);
  host.Wait();
  ASSERT_NE(f.Stats(), nullptr);
  f.WorldMapOpened(true);
  f.WorldMapOpened(false);
  EXPECT_EQ(stats.wanted, 1);
  f.Stats()->AskMapStats("100");
  EXPECT_EQ(stats.asked, (std::vector<std::string>{"100"}));
  ASSERT_TRUE(stats.sink.setStatsMaps && stats.sink.setMapStats && stats.sink.cleared);
  stats.sink.setStatsMaps("Mai", {"Mai"}, {{.id = "100", .chars = {0}}});
  stats.sink.setMapStats({.mapId = "100"}, "");
  EXPECT_TRUE(f.Stats()->StatsShownFor("100"));
  EXPECT_TRUE(f.Stats()->Data().has);
  stats.sink.cleared();
  EXPECT_FALSE(f.Stats()->StatsShownFor("100"));
  EXPECT_FALSE(f.Stats()->Data().has);
  f.Stop();
  // Opening asked for the favourites on a task, which the host (as the
  // controller does) finishes before the feature goes.
  host.Wait();
  fs::remove_all(dir);

  // Without the statistics there is no record, and opening asks nobody.
  WorldMapFeature alone;
  EXPECT_EQ(alone.Stats(), nullptr);
}

}  // namespace
}  // namespace bd::worldmap
