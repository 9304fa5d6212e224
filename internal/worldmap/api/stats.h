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

#include "mapstats/record.h"
#include "protocol/stats.h"
#include "settingsfile/key.h"
#include "worldmap/api/beside.h"

namespace bd::worldmap {

// The world map window's bare look (without the title strip) and its own
// opacity in per cent (0 follows the widget's look), which the windows over
// it take too.
inline const settingsfile::Key<bool> kMapBare{"mapBare", false};
inline const settingsfile::Key<int64_t> kMapOpacity{"mapOpacity", 0};

// The bit of the per-tab tooltips-off setting that silences the Travel
// tab's tooltips: the world map's, its preview's and the windows over it.
inline constexpr int kTravelTipsBit = 5;
inline bool TravelTipsOn(uint16_t tipsOff) { return ((tipsOff >> kTravelTipsBit) & 1u) == 0; }

// The record of the statistics' answers and the world map's own switches
// of the panels are the map statistics' (mapstats/record.h); the world map
// publishes them under its name.
using mapstats::kAppStats;
using mapstats::kStatsPicture;
using mapstats::kStatsUsage;
using mapstats::StatsData;
using mapstats::StatsRecord;
using mapstats::StatsUI;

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
