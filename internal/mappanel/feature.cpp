#include "mappanel/feature.h"

#include "charstat/feature.h"
#include "mappanel/favside.h"
#include "ui/dispatch.h"
#include "ui/scale.h"
#include "ui/work_area.h"
#include "vistrel/feature.h"
#include "vistrel/keys.h"
#include "widget/iface.h"
#include "widget/widget.h"
#include "worldmap/feature.h"

namespace bd::mappanel {

MapPanelFeature::MapPanelFeature(std::shared_ptr<piclib::Cache> cache, const feature::Features* all)
    : cache_(std::move(cache)), all_(all) {}

void MapPanelFeature::Plug(widget::Iface& face) {
  widget_ = true;
  worldmap::WorldMapFeature* world = all_ ? all_->Find<worldmap::WorldMapFeature>() : nullptr;
  // The panel stands beside the world map window; without it, no windows.
  if (world == nullptr || world->Window() == nullptr) return;
  widget::Widget& w = face.widget();
  platform::Platform& p = w.platform();
  worldmap::WorldMapWindow* map = world->Window();
  auto settings = [&w] { return w.Settings(); };
  auto update = [&w](const std::function<void(settingsfile::Settings&)>& change) {
    w.Update(change);
    w.SaveSettings();
  };
  MapPanelWindows::Options o;
  o.map = map;
  o.view.settings = settings;
  o.view.update = update;
  o.view.choose = [this](const std::string& id) { WorldMapChose(id); };
  o.view.wake = [&p, map] {
    if (const platform::Handle h = map->Handle(); h != platform::Handle::kNone) {
      (void)p.Windows().Post(h, platform::msg::kApp + worldmap::kAppWorldData);
    }
  };
  o.sides.scale = [&w] { return w.Scale(); };
  o.sides.settings = settings;
  o.sides.update = update;
  o.sides.presenter = &face.presenter();
  o.sides.follow = [&w](platform::Handle h) { w.Stack(h); };
  o.sides.timer = [this, &p](bool on) {
    if (widgetWindow_ == platform::Handle::kNone) return;
    if (on) {
      (void)p.Windows().SetTimer(widgetWindow_, kTimerSides, ui::kSlideEvery);
    } else {
      (void)p.Windows().KillTimer(widgetWindow_, kTimerSides);
    }
  };
  o.card.owner = [this] { return widgetWindow_; };
  o.card.scale = [&w] { return ui::KindScale(w.Settings(), vistrel::kWindowKind, w.Scale()); };
  o.card.settings = settings;
  o.card.work = [this, &p](img::Rect r) { return ui::WorkAround(p, r, widgetWindow_); };
  o.card.presenter = &face.presenter();
  o.card.follow = [&w](platform::Handle h) { w.Stack(h); };
  // The favourites share the left window with the world search.
  if (worldmap::FavPanel* favs = world->Favs()) {
    HangFavourites(
        o.sides.content[kSideLeft], *favs, [this] { return windows_ ? &windows_->Sides() : nullptr; }, p,
        [&face] { return face.GameWindow(); });
  }
  windows_ = std::make_unique<MapPanelWindows>(p, std::move(o));
  map->SetSides([this] {
    if (windows_) windows_->Follow();
  });
  w.plugs().OnStart("map panel", [this](platform::Handle owner) {
    widgetWindow_ = owner;
    panel_->Attach(windows_->View());
  });
  w.plugs().OnStop("map panel", [this, map] {
    map->SetSides({});
    (void)panel_->Detach();
    windows_.reset();
  });
  w.Plug([this](ui::Dispatcher& tables, widget::Widget&) {
    (void)tables.OnTimer(kTimerSides, "map panel slides", [this] {
      if (windows_) windows_->Sides().Animate();
    });
  });
}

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
