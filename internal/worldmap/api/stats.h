// What the world map offers the EXP statistics' windows that hang on it (the
// per-map panel over the single-map view, the all-maps window over the
// island view): the record of the statistics' answers it keeps, its own
// switches of both panels, the window they follow, the single-map view they
// open and leave, and the look they share with it (its bare look, its own
// opacity, the Travel tab's tooltips switch). The world map's feature
// provides it; the statistics find it with Features::Find<worldmap::StatsBeside>()
// and hang nothing in a program built without the world map.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/stats.h"
#include "settingsfile/key.h"
#include "worldmap/api/beside.h"

namespace bd::worldmap {

// The setters' wake-up of the UI thread (App+24), the usage counted when
// the per-map panel is turned on, and the picture of both buttons.
inline constexpr uint32_t kAppStats = 24;
inline constexpr std::string_view kStatsUsage = "client:worldmap-stats";
inline constexpr std::string_view kStatsPicture = "menu_exp_stats";

// The world map window's bare look (without the title strip) and its own
// opacity in per cent (0 follows the widget's look), which the windows over
// it take too.
inline const settingsfile::Key<bool> kMapBare{"mapBare", false};
inline const settingsfile::Key<int64_t> kMapOpacity{"mapOpacity", 0};

// The bit of the per-tab tooltips-off setting that silences the Travel
// tab's tooltips: the world map's, its preview's and the windows over it.
inline constexpr int kTravelTipsBit = 5;
inline bool TravelTipsOn(uint16_t tipsOff) { return ((tipsOff >> kTravelTipsBit) & 1u) == 0; }

// StatsData is what the statistics controller handed over.
struct StatsData {
  protocol::StatsMaps maps{};         // the maps with statistics and who has data there
  bool known = false;                 // the list came at least once
  protocol::MapStatsBundle bundle{};  // one map's statistics, or only the map asked for
  bool has = false;                   // the bundle holds an answer
  std::string note{};                 // shown instead of data, translated by the controller
  friend bool operator==(const StatsData&, const StatsData&) = default;
};

// StatsUI is the world map's own state of the statistics (UI thread).
struct StatsUI {
  bool statsOn = false;   // the per-map panel is wanted
  bool allOn = false;     // the all-maps panel is shown
  std::string swinMap{};  // the map whose statistics the per-map panel holds
};

// StatsRecord is the record of the statistics' answers the world map keeps
// for its panels (worldmap/mapstats.h has the whole of it).
class StatsRecord {
 public:
  virtual ~StatsRecord() = default;
  // SetPanels hangs the panels' syncs on the record; before the UI thread
  // runs. An empty one keeps what was there.
  virtual void SetPanels(std::function<void()> syncStatsWin, std::function<void()> syncAllStats) = 0;
  // Clear forgets everything stored (any thread); Data is a copy of it.
  virtual void Clear() = 0;
  virtual StatsData Data() const = 0;
  // StatsShownFor tells whether the map is listed with at least one
  // character; AskMapStats asks for a map's statistics (UI thread).
  virtual bool StatsShownFor(std::string_view mapId) const = 0;
  virtual void AskMapStats(const std::string& mapId) = 0;
  // ToggleStats is the bar's statistics button (UI thread): the per-map
  // panel on from off with a map chosen, else off.
  virtual void ToggleStats(StatsUI& ui, std::string_view chosen) const = 0;
};

// StatsBeside is the world map as its statistics' windows hang on it. Window
// and Stats are null in a run without windows (or before the widget plugs
// them). UI thread.
class StatsBeside {
 public:
  virtual ~StatsBeside() = default;
  virtual MapWindowBeside* Window() = 0;
  virtual StatsRecord* Stats() = 0;
  virtual StatsUI& StatsState() = 0;
  // MapName is a map's name as the world data knows it (any thread).
  virtual std::string MapName(std::string_view mapId) = 0;
  // PressSeen: the left button went down on one of the statistics' windows,
  // not on the game.
  virtual void PressSeen() = 0;
  // MapViewShown tells whether the window shows one map; ShowMapView shows
  // one, LeaveMapView goes back to the islands.
  virtual bool MapViewShown() const = 0;
  virtual void ShowMapView(const std::string& mapId) = 0;
  virtual void LeaveMapView() = 0;
  // HangStats hangs the panels on the window: their sync when the world map
  // syncs, the island view's all-maps button and whether that panel is on;
  // before the window runs.
  virtual void HangStats(std::function<void()> sync, std::function<void()> toggleAll,
                         std::function<bool()> allOn) = 0;
};

}  // namespace bd::worldmap
