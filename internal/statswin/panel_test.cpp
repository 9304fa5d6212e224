// The per-map panel over a world map window on the sim desktop and the fake
// clock, hung on it as the statistics' feature hangs it: the view's button,
// opening and asking, the characters chosen, the tabs and ranges, the
// wheel, the column edges and the place, each through the player's presses.
#include "statswin/panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "mapstats/mapstats.h"
#include "platform/sim/sim_platform.h"
#include "statswin/fixture_test.h"
#include "statswin/keys.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"

namespace bd::statswin {
namespace {
namespace panel_test {

using platform::key::kLeftButton;

std::shared_ptr<const img::Image> Picture(int w, int h) {
  auto im = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, w, h));
  im->Fill(im->Bounds(), {90, 150, 70, 255});
  return im;
}

class PanelDesk : public ::testing::Test {
 protected:
  PanelDesk()
      : clockScope_(clock_),
        scope_(sim_),
        zone_(LoadZone("UTC")),
        stats_(mapstats::MapStats::Hooks{.onMapStats = [this](const std::string& id) { asked_.push_back(id); },
                                         .redraw =
                                             [this] {
                                               if (win_ && win_->IsOpen()) win_->Sync();
                                             }}) {
    sim_.SimDesktop().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
    worldmap::WorldMapWindow::Options o;
    o.settings = [this] { return settings_; };
    o.update = [this](const std::function<void(settingsfile::Settings&)>& change) {
      change(settings_);
      ++saves_;
    };
    o.view.panel = [this] {
      return worldmap::ViewPanel{.mapId = shownMap_, .mapName = "Ant Tunnel", .picture = Picture(400, 240), .marks = {}};
    };
    o.view.choose = [this](const std::string& id, bool, bool) { shownMap_ = id; };
    // As the world map's feature hangs the statistics on its view.
    o.view.statsShown = [this](const std::string& id) { return stats_.StatsShownFor(id); };
    o.view.toggleStats = [this] { stats_.ToggleStats(ui_, win_->Chosen()); };
    o.view.statsOn = [this] { return ui_.statsOn; };
    win_ = std::make_unique<worldmap::WorldMapWindow>(sim_, o);
    PanelHooks h;
    h.worldShown = [this] { return win_->IsOpen() && win_->Shown(); };
    h.mapView = [this] { return win_->MapView(); };
    h.chosen = [this] { return win_->Chosen(); };
    h.chosenName = [] { return std::string("Ant Tunnel"); };
    h.worldWindow = [this] { return win_->Handle(); };
    h.syncWorld = [this] {
      if (win_->IsOpen()) win_->Sync();
    };
    h.settings = [this] { return settings_; };
    h.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(settings_); };
    h.save = [this] { ++saves_; };
    h.nowMs = [] { return fixture::kNow; };
    h.zone = zone_.get();
    panel_ = std::make_unique<StatsPanel>(sim_, stats_, ui_, std::move(h));
    win_->SetStats(
        [this] {
          if (panel_) panel_->Sync();
        },
        {}, {});
  }
  ~PanelDesk() override {
    panel_.reset();
    win_.reset();
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // OpenOn opens the world map's view of a map the statistics list.
  void OpenOn(const std::string& id) {
    auto info = worldmap::fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
    ASSERT_TRUE(info.has_value());
    stats_.SetStatsMaps("Mai", {"Mai", "Rain", "Juno"}, {{.id = "100", .chars = {0, 1}}, {.id = id, .chars = {0}}});
    win_->SetWorldMap(*info);
    win_->Open();
    Pump();
    win_->ShowMapView(id);
    Pump();
  }
  // Arrive is the controller's answer reaching the panel.
  void Arrive(protocol::MapStatsBundle b) {
    stats_.SetMapStats(std::move(b), "");
    stats_.StatsChanged(win_->IsOpen(), win_->MapView());
    panel_->Sync();
    Pump();
  }
  platform::Point MapScreen(gfx::Rect r) const {
    return {win_->At().x + r.x + r.w / 2, win_->At().y + r.y + r.h / 2};
  }
  platform::Point PanelScreen(int x, int y) {
    auto info = sim_.SimDesktop().Window(panel_->Handle());
    return {info->window.x0 + x, info->window.y0 + y};
  }
  platform::Point PanelScreen(gfx::Rect r) { return PanelScreen(r.x + r.w / 2, r.y + r.h / 2); }
  void Move(platform::Point p) {
    sim_.SimWindows().MovePointer(p);
    Pump();
  }
  void Click(platform::Point p) {
    Move(p);
    sim_.SimWindows().Press(kLeftButton);
    Pump();
    sim_.SimWindows().Release(kLeftButton);
    Pump();
  }
  // OpenPanel opens the view of map 100 and presses its statistics button.
  void OpenPanel() {
    OpenOn("100");
    ASSERT_GT(win_->ViewLayout().stats.w, 0);
    Click(MapScreen(win_->ViewLayout().stats));
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  std::unique_ptr<Zone> zone_;
  settingsfile::Settings settings_;
  int saves_ = 0;
  std::string shownMap_;
  std::vector<std::string> asked_;
  mapstats::MapStats stats_;
  worldmap::StatsUI ui_;
  std::unique_ptr<worldmap::WorldMapWindow> win_;
  std::unique_ptr<StatsPanel> panel_;
};

TEST_F(PanelDesk, TheButtonOnlyForAMapWithStatistics) {
  OpenOn("1001");
  EXPECT_GT(win_->ViewLayout().stats.w, 0);
  win_->ShowMapView("1002");
  Pump();
  EXPECT_EQ(win_->ViewLayout().stats.w, 0) << "not listed";
  // Chosen without statistics while on: the panel turns off and stays so.
  win_->ShowMapView("1001");
  Click(MapScreen(win_->ViewLayout().stats));
  EXPECT_TRUE(panel_->Shown());
  win_->ShowMapView("1002");
  Pump();
  EXPECT_FALSE(ui_.statsOn);
  EXPECT_FALSE(panel_->Shown());
  win_->ShowMapView("1001");
  Pump();
  EXPECT_FALSE(panel_->Shown()) << "until turned on again";
}

TEST_F(PanelDesk, OpensOnAllCharactersWhenTheCurrentOneHasNothingAndKeepsAChoice) {
  OpenPanel();
  ASSERT_TRUE(panel_->Shown());
  EXPECT_EQ(asked_, (std::vector<std::string>{"100"}));
  protocol::MapStatsBundle b = fixture::Bundle();
  b.live = "Juno";
  b.rows.clear();  // Juno has neither runs nor history here
  Arrive(b);
  EXPECT_TRUE(panel_->All());
  EXPECT_TRUE(panel_->ShowsData());
  // The player picks the current character; new data for the map keeps it.
  Click(PanelScreen(panel_->Layout().who[0]));
  EXPECT_FALSE(panel_->All());
  EXPECT_TRUE(panel_->Picked());
  Arrive(b);
  EXPECT_FALSE(panel_->All());
  // cards::Turned on again the panel starts over: asks afresh and decides again.
  Click(PanelScreen(panel_->Layout().close));
  EXPECT_FALSE(panel_->Shown());
  Click(MapScreen(win_->ViewLayout().stats));
  EXPECT_EQ(asked_.size(), 2u);
  b.live = "Mai";
  Arrive(b);
  EXPECT_FALSE(panel_->All()) << "Mai has runs here";
}

// After a switch of server or account nothing of the old one shows; the
// panel asks again.
TEST_F(PanelDesk, ClearedStatisticsAreAskedAgain) {
  OpenPanel();
  Arrive(fixture::Bundle());
  ASSERT_TRUE(panel_->ShowsData());
  stats_.Clear();
  stats_.SetStatsMaps("Mai", {"Mai"}, {{.id = "100", .chars = {0}}});
  panel_->Sync();
  EXPECT_TRUE(panel_->Shown());
  EXPECT_FALSE(panel_->ShowsData());
  EXPECT_EQ(asked_, (std::vector<std::string>{"100", "100"}));
  panel_->Sync();
  EXPECT_EQ(asked_.size(), 2u) << "asked once";
  Arrive(fixture::Bundle());
  EXPECT_TRUE(panel_->ShowsData());
}

// The world map syncs its panels whenever it redraws; the panel draws again
// only when what it shows changed.
TEST_F(PanelDesk, ASyncThatChangesNothingDrawsNothing) {
  OpenPanel();
  Arrive(fixture::Bundle());
  const int draws = panel_->Draws();
  win_->Sync();
  Pump();
  EXPECT_EQ(panel_->Draws(), draws);
  protocol::MapStatsBundle more = fixture::Bundle();
  more.records.pop_back();
  Arrive(more);
  EXPECT_EQ(panel_->Draws(), draws + 1) << "new data draws once";
  settings_.light = true;
  win_->Sync();
  Pump();
  EXPECT_EQ(panel_->Draws(), draws + 2) << "a new look draws";
}

TEST_F(PanelDesk, RecordsHaveNoRangesTrendHas) {
  OpenPanel();
  Arrive(fixture::Bundle());
  EXPECT_EQ(panel_->Layout().ranges[0].w, 0);
  Click(PanelScreen(panel_->Layout().tabs[1]));
  EXPECT_EQ(settings_.Get(kStatsTab), 1);
  EXPECT_GT(panel_->Layout().ranges[0].w, 0);
  Click(PanelScreen(panel_->Layout().ranges[2]));
  EXPECT_EQ(settings_.Get(kStatsRange), 365);
  EXPECT_EQ(StatsRangeDays(settings_), 365);
  EXPECT_EQ(saves_, 2);
}

TEST_F(PanelDesk, TheWheelStopsAtTheEndsWithoutDrawing) {
  OpenPanel();
  Arrive(fixture::Bundle());
  Move(PanelScreen(panel_->Layout().content));
  const int draws = panel_->Draws();
  sim_.SimWindows().Wheel(120);
  Pump();
  EXPECT_EQ(panel_->Content().scroll, 0);
  EXPECT_EQ(panel_->Draws(), draws) << "nothing to scroll up to";
  sim_.SimWindows().Wheel(-120);
  Pump();
  const int most = panel_->Content().contentH - panel_->Layout().content.h;
  ASSERT_GT(most, 0);
  EXPECT_EQ(panel_->Content().scroll, std::min(66, most));
  for (int i = 0; i < 40; ++i) {
    sim_.SimWindows().Wheel(-120);
    Pump();
  }
  EXPECT_EQ(panel_->Content().scroll, most);
}

TEST_F(PanelDesk, ADoublePressOnAnEdgeResetsTheWidthsWithoutCapturing) {
  OpenPanel();
  Arrive(fixture::Bundle());
  const ContentHit* edge = nullptr;
  for (const ContentHit& h : panel_->Content().hits)
    if (h.kind == widget::kHitEdge && edge == nullptr) edge = &h;
  ASSERT_NE(edge, nullptr);
  const platform::Point at = PanelScreen(edge->r.x + edge->r.w / 2, edge->r.y + edge->r.h / 2);
  // A drag of 10 pixels keeps widths for the Records table.
  Move(at);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  EXPECT_EQ(sim_.Input().Capture(), panel_->Handle());
  Move({at.x + 10, at.y});
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  ASSERT_TRUE(settings_.colW && settings_.colW->contains("stats.records"));
  clock_.Advance(std::chrono::seconds(2));
  // Two presses within half a second: the second resets, capturing nothing.
  Click({at.x + 10, at.y});
  clock_.Advance(std::chrono::milliseconds(200));
  Move({at.x + 10, at.y});
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  EXPECT_EQ(sim_.Input().Capture(), platform::Handle::kNone);
  EXPECT_FALSE(panel_->Held());
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_FALSE(settings_.colW && settings_.colW->contains("stats.records"));
}

TEST_F(PanelDesk, DraggedByItsHeaderItStaysWhereLeftBesideTheMap) {
  OpenPanel();
  Arrive(fixture::Bundle());
  const auto before = sim_.SimDesktop().Window(panel_->Handle())->window;
  const platform::Point from = PanelScreen(40, 20);
  Move(from);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  Move({from.x - 100, from.y - 30});
  const auto moving = sim_.SimDesktop().Window(panel_->Handle())->window;
  EXPECT_EQ(moving.x0, before.x0 - 100);
  EXPECT_EQ(moving.y0, before.y0 - 30);
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  // The drop is kept as it was; the panel snaps back within the map's
  // height (it stood 16 below the map's top, the drop was 30 higher).
  const auto after = sim_.SimDesktop().Window(panel_->Handle())->window;
  const auto map = sim_.SimDesktop().Window(win_->Handle())->window;
  ASSERT_EQ(before.y0, map.y0 + 16);
  EXPECT_EQ(after.x0, before.x0 - 100);
  EXPECT_EQ(after.y0, map.y0);
  EXPECT_TRUE(settings_.Get(kStatsPlaced));
  EXPECT_EQ(settings_.Get(kStatsX), after.x0 - map.x0);
  EXPECT_EQ(settings_.Get(kStatsY), -14);
  // The world map syncing again keeps it there.
  win_->Sync();
  EXPECT_EQ(sim_.SimDesktop().Window(panel_->Handle())->window.x0, after.x0);
}

TEST_F(PanelDesk, TheCloseButtonAndTheWorldMapsClosingTurnItOff) {
  OpenPanel();
  ASSERT_TRUE(ui_.statsOn);
  Click(PanelScreen(panel_->Layout().close));
  EXPECT_FALSE(ui_.statsOn);
  EXPECT_FALSE(panel_->Shown());
  // Closing the world map hides the panel too.
  Click(MapScreen(win_->ViewLayout().stats));
  EXPECT_TRUE(panel_->Shown());
  win_->Close();
  EXPECT_FALSE(panel_->Shown());
}

}  // namespace panel_test
}  // namespace
}  // namespace bd::statswin
