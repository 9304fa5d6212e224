// The map statistics' record as the world map keeps it for the EXP
// statistics' panels: what the statistics controller handed over, the world
// map's own switches of both panels, and the record's interface the panels
// use; the wake-up of the UI thread, the usage counted and the buttons'
// picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/stats.h"

namespace bd::mapstats {

// The setters' wake-up of the UI thread (App+24), the usage counted when
// the per-map panel is turned on, and the picture of both buttons.
inline constexpr uint32_t kAppStats = 24;
inline constexpr std::string_view kStatsUsage = "client:worldmap-stats";
inline constexpr std::string_view kStatsPicture = "menu_exp_stats";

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
// for its panels (mapstats/mapstats.h has the whole of it).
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

}  // namespace bd::mapstats
