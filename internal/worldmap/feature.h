// The world map's data side as a feature of the client: the world data,
// the kept map views, the favourites and the minimap band. At start it
// takes the kept world and asks the server for it when due; every reading
// tick tells it where the game sits and which map the player is on; every
// good status poll may bring a new game data revision, which makes every
// kept view due. The window side reaches it through WorldMapOpened and
// Favourite; it reaches the windows only through the sink.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "feature/feature.h"
#include "mapnav/navwin.h"
#include "mapnav/routectl.h"
#include "mapstats/mapstats.h"
#include "piclib/cache.h"
#include "piclib/store.h"
#include "statswin/api/expstats.h"
#include "worldmap/api/beside.h"
#include "worldmap/api/stats.h"
#include "worldmap/api/worldmaps.h"
#include "worldmap/backdrop.h"
#include "worldmap/band.h"
#include "worldmap/favourites.h"
#include "worldmap/favpanel.h"
#include "worldmap/hpwatch.h"
#include "worldmap/sink.h"
#include "worldmap/travel_plug.h"
#include "worldmap/views.h"
#include "worldmap/window.h"
#include "worldmap/world.h"

namespace bd::worldmap {

using mapnav::Navigation;
using mapnav::NavSink;
using mapnav::NavWindow;
using mapstats::MapStats;

// InstallStamp is the installer's stamp in the user's key store; empty when
// it is missing or cannot be read.
std::string InstallStamp();

class WorldMapFeature final : public feature::Feature, public WorldMaps, public MapBeside,
                              public StatsBeside {
 public:
  // cache is the picture cache shared with the other windows that show game
  // pictures; all are the assembled features, among which the Market is
  // closed with the world map when the character is hit (none: only the
  // world map).
  explicit WorldMapFeature(std::shared_ptr<piclib::Cache> cache = std::make_shared<piclib::Cache>(),
                           const feature::Features* all = nullptr);
  ~WorldMapFeature() override;

  std::string_view Name() const override { return "worldmap"; }
  // SetSink hands the windows' side over; before Start. Plug fills the
  // members left empty with the world map window and the Market.
  void SetSink(WorldSink sink) { sink_ = std::move(sink); }
  // SetNavSink hands the navigation window's side over; before Start. Plug
  // fills the world map's members left empty.
  void SetNavSink(NavSink sink) { navSink_ = std::move(sink); }
  void Plug(widget::Iface& face) override;
  std::vector<feature::ShotStep> Shots() const override;
  void Start(feature::Host& host) override;
  void Stop() override;
  void Read(const feature::TickFacts& facts) override;
  void TickEnd(const feature::TickFacts& facts) override;
  void GameAway(bool away) override;
  void StatusPolled(const protocol::ClientStatus& status) override;
  // Hear: another window over the game opened or closed, and the backdrop
  // under them follows.
  void Hear(const feature::Happening& h) override;

  // WorldMapOpened is the world map window's open or close (UI thread):
  // opening shows the world held and asks the server when due.
  void WorldMapOpened(bool open);
  // Favourite is the favourites panel's request (UI thread).
  void Favourite(FavOp op);
  // MapArrived refreshes the kept views of a map and its near maps on a task.
  void MapArrived(const std::string& mapId);
  // SetMapArrived hands the arrival on a map to another feature (the map
  // panel's controller) in place of MapArrived; before Start.
  void SetMapArrived(std::function<void(const std::string&)> arrived) override { arrived_ = std::move(arrived); }
  // RefreshWorld asks the server for the world and its pictures on a task.
  void RefreshWorld();

  // What the other features may ask of the world map.
  std::string MapName(std::string_view mapId) override;
  std::optional<std::pair<double, double>> PlaceOnMap(const img::Image& frame, double scale,
                                                      std::string_view mapId) override;
  void OpenMapAt(const std::string& mapId) override;
  void PressSeen() override;
  std::optional<protocol::VistrelView> KeptView(std::string_view mapId) override;
  std::string HereNow() const override;
  void NavigateToQuest(std::string target, std::string name, std::optional<protocol::Route> route,
                       std::string startMap) override;

  // After Start.
  World& WorldData() override { return *world_; }
  MapViews& Views() override { return *views_; }
  const Band& MinimapBand() const { return *band_; }
  // Navigation follows a route to a chosen map: the world map's Navigate
  // button calls its Navigate, the quests its Begin, the arrow window's
  // close button its Stop.
  Navigation& Nav() { return *nav_; }
  // Window is the world map window; null without a widget.
  WorldMapWindow* Window() override { return window_.get(); }
  // NavWin is the navigation window, which the navigation hands its record
  // (SetNav) and whose stop button stops it; null without a widget.
  NavWindow* NavWin() { return navWin_.get(); }
  // Favs is the favourites panel of the world map's left side window; null
  // without a widget.
  FavPanel* Favs() override { return favPanel_.get(); }
  // TheBackdrop is the window over the game that closes the world map and
  // the Market on a click; null until the widget's window exists.
  Backdrop* TheBackdrop() { return backdrop_.get(); }
  // Stats holds the statistics' answers for the world map's panels; null
  // without a widget or in a program without the statistics.
  MapStats* Stats() override { return stats_.get(); }
  // StatsState is the world map's switches of the statistics panels (UI
  // thread): the per-map panel wanted, the all-maps panel shown.
  StatsUI& StatsState() override { return statsUI_; }
  // The single-map view and the panels' hooks on the window, for the
  // statistics' windows; nothing without a widget.
  bool MapViewShown() const override { return window_ && window_->MapView(); }
  void ShowMapView(const std::string& mapId) override {
    if (window_) window_->ShowMapView(mapId);
  }
  void LeaveMapView() override {
    if (window_) window_->LeaveMapView();
  }
  void HangStats(std::function<void()> sync, std::function<void()> toggleAll, std::function<bool()> allOn) override {
    if (window_) window_->SetStats(std::move(sync), std::move(toggleAll), std::move(allOn));
  }

 private:
  // The parts of Plug: the data side's sinks to the windows, the
  // favourites panel, the backdrop over the game, the button, shortcuts and
  // Travel tab.
  void hangSinks(WorldMapWindow& map, NavWindow& nav);
  void plugFavourites(widget::Iface& face, WorldMapWindow& map);
  void plugBackdrop(widget::Iface& face, WorldMapWindow& map);
  void plugTravel(widget::Iface& face, WorldMapWindow& map, NavWindow& nav);
  void CheckNavigate(const feature::TickFacts& facts, double scale);
  void PlugStats(widget::Iface& face, WorldMapWindow& map);
  // FollowBackdrop shows, places or hides the backdrop; true when it
  // already lay right above the game over all of it (Backdrop::Show).
  bool FollowBackdrop();

  std::shared_ptr<piclib::Cache> cache_;
  const feature::Features* all_;
  std::unique_ptr<WorldMapWindow> window_;
  std::unique_ptr<NavWindow> navWin_;
  std::unique_ptr<FavPanel> favPanel_;
  std::unique_ptr<Backdrop> backdrop_;
  std::unique_ptr<MapStats> stats_;
  StatsUI statsUI_;
  statswin::ExpStats* expStats_ = nullptr;
  widget::Iface* face_ = nullptr;
  TravelFollow travel_;
  WorldSink sink_;
  NavSink navSink_;
  std::function<void(const std::string&)> arrived_;
  bool widget_ = false;  // the run has windows
  feature::Host* host_ = nullptr;
  std::optional<piclib::Store> vistrel_;
  std::optional<World> world_;
  std::optional<MapViews> views_;
  std::optional<Favourites> favourites_;
  std::optional<Band> band_;
  std::optional<Watcher> watcher_;
  std::optional<Navigation> nav_;
};

}  // namespace bd::worldmap
