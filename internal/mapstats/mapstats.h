// The player's EXP statistics as the world map offers them: a statistics
// button in the single-map view's bar opens the per-map panel, and a button
// of the island view opens the all-maps panel. Both panels belong to the
// statistics, which fetch the data; this is the world map's side of the
// exchange: the record that holds the statistics controller's answers, the
// setters that store them and wake the UI thread, the handling of that
// wake-up, whether a map has statistics, the per-map toggle, the question
// for one map's statistics, and the two buttons.
//
// The world map window holds one MapStats; until the statistics controller
// is there to answer, the window offers neither button and nobody calls the
// setters.
//
// Lock order: the record's lock is taken alone; no hook runs under it.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "mapstats/record.h"
#include "protocol/stats.h"
#include "ui/icon_cache.h"
#include "ui/present.h"

namespace bd::mapstats {

using gfx::Rect;

class MapStats final : public StatsRecord {
 public:
  // What the record reaches; every slot may be empty and is then skipped.
  struct Hooks {
    std::function<void()> wake{};                          // post App+24 to the UI thread
    std::function<void(const std::string&)> onMapStats{};  // ask the controller for a map's statistics
    std::function<void(const std::string&)> onUse{};       // count a usage
    std::function<void()> redraw{};                        // redraw the world map
    std::function<void()> syncStatsWin{};                  // sync the per-map panel
    std::function<void()> syncAllStats{};                  // sync the all-maps panel
  };

  explicit MapStats(Hooks hooks) : hooks_(std::move(hooks)) {}

  // SetPanels hangs the panels' syncs on the record (the statistics'
  // feature brings the panels); before the UI thread runs. An empty one
  // keeps what was there.
  void SetPanels(std::function<void()> syncStatsWin, std::function<void()> syncAllStats) override {
    if (syncStatsWin) hooks_.syncStatsWin = std::move(syncStatsWin);
    if (syncAllStats) hooks_.syncAllStats = std::move(syncAllStats);
  }

  // --- any thread: each stores under the lock, then wakes the UI thread ---
  // SetStatsMaps stores the list of maps with statistics; it is known from
  // now on.
  void SetStatsMaps(std::string live, std::vector<std::string> characters, std::vector<protocol::StatsMapItem> maps);
  // SetMapStats stores one map's statistics with the controller's note.
  void SetMapStats(protocol::MapStatsBundle bundle, std::string note);
  // SetMapStatsNote stores a note in place of a map's statistics.
  void SetMapStatsNote(std::string mapId, std::string note);
  // Clear forgets everything stored: it was the previous server's or
  // account's.
  void Clear() override;
  // Data is a copy of what is stored.
  StatsData Data() const override;

  // --- the UI thread ---
  // StatsShownFor tells whether the map is listed with at least one
  // character; never for an empty ID.
  bool StatsShownFor(std::string_view mapId) const override;
  // AskMapStats asks for a map's statistics. Another map's answer is
  // emptied first, so that its numbers never show under the new map; the
  // map's own stays until the new answer replaces it. Nothing for an empty
  // ID.
  void AskMapStats(const std::string& mapId) override;
  // ToggleStats is the bar's statistics button: the per-map panel turns on
  // only from off with a map chosen (counting the usage), else off; the
  // panel's map is forgotten so that it asks afresh, and the map redrawn.
  void ToggleStats(StatsUI& ui, std::string_view chosen) const override;
  // StatsChanged handles the wake-up: nothing while the world map is
  // closed; else the single-map view is redrawn when shown (its statistics
  // button may come or go), then both panels sync.
  void StatsChanged(bool worldOpen, bool mapViewShown) const;

 private:
  void wake() const;

  Hooks hooks_;
  mutable std::mutex mu_;
  StatsData data_;
};

// StatsGlowOf is a statistics button's glow: hovered (1) when the world
// map's hot rectangle is the button's, else active (2) while its panel is
// on, else none.
uint8_t StatsGlowOf(Rect hot, Rect button, bool on);
// DrawStatsButton draws the view's statistics button, the picture as large
// as r is wide (59 in the bar).
void DrawStatsButton(const gfx::Dc& dc, ui::IconCache& icons, ui::Presenter& presenter, Rect r, Rect hot, bool statsOn);
// DrawAllStatsButton draws the island view's all-maps button: a pill in the
// hover colour, or in the field colour ringed in gold while the panel is
// on, with the picture centred in it; nothing for a rectangle under a pixel
// wide.
void DrawAllStatsButton(const gfx::Dc& dc, ui::IconCache& icons, ui::Presenter& presenter, Rect r, Rect hot,
                        bool allOn);

}  // namespace bd::mapstats
