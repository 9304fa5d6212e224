#include "mappanel/feature.h"

#include "charstat/feature.h"
#include "vistrel/feature.h"
#include "worldmap/feature.h"

namespace bd::mappanel {

MapPanelFeature::MapPanelFeature(std::shared_ptr<piclib::Cache> cache, const feature::Features* all)
    : cache_(std::move(cache)), all_(all) {}

void MapPanelFeature::Plug(widget::Iface& /*face*/) { widget_ = true; }

void MapPanelFeature::Start(feature::Host& host) {
  worldmap::WorldMapFeature* world = all_ ? all_->Find<worldmap::WorldMapFeature>() : nullptr;
  // Without the world map's data there is no map to choose.
  if (world == nullptr) return;
  vistrel::MonstersFeature* monsters = all_->Find<vistrel::MonstersFeature>();
  const std::filesystem::path data = host.DataDir();
  store_.emplace(data.empty() ? data : data / piclib::kVistrelFolder, piclib::InstalledLibrary());
  controller_.emplace(Controller::Setup{
      .world = &world->WorldData(),
      .views = &world->Views(),
      .cache = cache_,
      .store = &*store_,
      .window = widget_ ? panel_.get() : nullptr,
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .redrawMonsters =
          [monsters] {
            if (monsters != nullptr) monsters->Redraw();
          },
      .tryView = {},
      .tryCached = {},
  });
  search_.emplace(SearchController::Setup{
      .window = widget_ ? searchWindow_.get() : nullptr,
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .cache = cache_,
      .store = &*store_,
      .warm = {},
      .views = &world->Views(),
      .character =
          [this] {
            std::lock_guard lock(characterMu_);
            return character_;
          },
  });
  // The cards' combat numbers change with the character's stats.
  if (auto* stats = all_->Find<charstat::StatsFeature>()) stats->OnSent([this] { search_->Cards().Reset(); });
  world->SetMapArrived([this](const std::string& id) { controller_->MapArrived(id); });
}

void MapPanelFeature::Stop() {
  if (controller_) controller_->Stop();
}

void MapPanelFeature::Read(const feature::TickFacts& facts) {
  std::lock_guard lock(characterMu_);
  character_ = facts.name;
}

void MapPanelFeature::WorldMapChose(const std::string& id) {
  if (controller_) controller_->WorldMapChose(id);
}

}  // namespace bd::mappanel
