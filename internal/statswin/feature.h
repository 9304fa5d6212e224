// The EXP statistics as a feature of the client: it owns the statistics
// controller and offers the windows that show statistics (the world map's
// panels) the questions they may ask and a place for their setters. A run
// stored on the server and a reset or deletion of the statistics make its
// cached list and bundles stale. The per-map panel over the world map is
// its window.
#pragma once

#include <memory>
#include <mutex>

#include "feature/feature.h"
#include "statswin/api/expstats.h"
#include "statswin/controller.h"
#include "statswin/allwin.h"
#include "statswin/panel.h"
#include "worldmap/api/stats.h"

namespace bd::statswin {

class StatsFeature final : public feature::Feature, public ExpStats {
 public:
  std::string_view Name() const override { return "statswin"; }
  void Start(feature::Host& host) override;
  void Stop() override;
  void RunsChanged() override;
  // Plug hangs the per-map panel over the assembled world map.
  void Plug(widget::Iface& face) override;
  std::vector<feature::ShotStep> Shots() const override;

  void AddSink(ExpStatsSink sink) override;
  void MapsWanted() override;
  void AskMapStats(const std::string& mapId) override;
  void AskAllStats() override;
  void GoalChanged(std::string character, int64_t level, std::string day) override;

  // Controller is null before Start.
  StatsController* Controller() const;
  // Panel is the per-map panel; null without the world map's windows.
  StatsPanel* Panel() const { return panel_.get(); }
  // AllMaps is the all-maps window; null without the world map's windows.
  AllStatsWindow* AllMaps() const { return all_.get(); }

 private:
  mutable std::mutex mu_;
  ExpStatsSink sink_;
  std::shared_ptr<StatsController> ctl_;
  std::unique_ptr<StatsPanel> panel_;
  std::unique_ptr<AllStatsWindow> all_;

  std::shared_ptr<StatsController> ctl() const;
  // The parts of Plug: the per-map panel, the all-maps window, and both
  // hung on the world map.
  void plugPanel(widget::Iface& face, worldmap::StatsBeside& world);
  void plugAllMaps(widget::Iface& face, worldmap::StatsBeside& world);
  void hangOnMap(widget::Iface& face, worldmap::StatsBeside& world);
};

}  // namespace bd::statswin
