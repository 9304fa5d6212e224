// The per-map panel hung on the assembled world map: made with the world
// map's window as its owner, synced whenever the world map syncs and when
// the statistics arrive, stacked in the group of one map's statistics,
// painted through the widget's presenter, and destroyed before the widget's
// window goes.
#include "statswin/feature.h"

#include "ui/effects.h"
#include "statswin/keys.h"
#include "widget/iface.h"
#include "widget/plug.h"
#include "widget/widget.h"
#include "worldmap/api/stats.h"

namespace bd::statswin {

namespace {

// The hooks both statistics windows take alike: from the widget its
// settings and their saving, its scale, presenter, stacking, fade and
// tooltips; from the world map the window they lie over, its sync and the
// press on them that is no click on the game.
template <class Hooks>
void KitHooks(Hooks& h, widget::Iface& face) {
  widget::Widget& w = face.widget();
  h.settings = [&w] { return w.Settings(); };
  h.update = [&w](const std::function<void(settingsfile::Settings&)>& f) { w.Update(f); };
  h.save = [&w] { w.SaveSettings(); };
  h.scale = [&w] { return w.Scale(); };
  h.presenter = &face.presenter();
  h.stack = [&w](platform::Handle hwnd) { w.Stack(hwnd); };
  h.fade = [&face](platform::Handle hwnd) { face.effects().Show(hwnd); };
  h.tips = [&face] { return face.Tips(); };
}

template <class Hooks>
void WorldHooks(Hooks& h, worldmap::StatsBeside& world) {
  worldmap::MapWindowBeside* win = world.Window();
  worldmap::StatsBeside* map = &world;
  h.worldShown = [win] { return win->IsOpen() && win->Shown(); };
  h.worldWindow = [win] { return win->Handle(); };
  h.syncWorld = [win] {
    if (win->IsOpen()) win->Sync();
  };
  h.pressed = [map] { map->PressSeen(); };
}

}  // namespace

void StatsFeature::Plug(widget::Iface& face) {
  worldmap::StatsBeside* world = Assembled() ? Assembled()->Find<worldmap::StatsBeside>() : nullptr;
  if (world == nullptr || world->Window() == nullptr || world->Stats() == nullptr) return;
  plugPanel(face, *world);
  plugAllMaps(face, *world);
  hangOnMap(face, *world);
}

// The per-map panel over the single-map view.
void StatsFeature::plugPanel(widget::Iface& face, worldmap::StatsBeside& world) {
  worldmap::MapWindowBeside* win = world.Window();
  worldmap::StatsBeside* map = &world;
  widget::Widget& w = face.widget();
  PanelHooks h;
  KitHooks(h, face);
  WorldHooks(h, world);
  h.mapView = [map] { return map->MapViewShown(); };
  h.chosen = [win] { return win->Chosen(); };
  h.chosenName = [map, win] { return map->MapName(win->Chosen()); };
  panel_ = std::make_unique<StatsPanel>(w.platform(), *world.Stats(), world.StatsState(), std::move(h));
}

// The all-maps window, opened by the island view's button.
void StatsFeature::plugAllMaps(widget::Iface& face, worldmap::StatsBeside& world) {
  worldmap::MapWindowBeside* win = world.Window();
  worldmap::StatsBeside* map = &world;
  StatsPanel* panel = panel_.get();
  widget::Widget& w = face.widget();
  AllHooks a;
  KitHooks(a, face);
  WorldHooks(a, world);
  a.worldOpen = [win] { return win->IsOpen(); };
  a.openMap = [win, map](const std::string& id) {
    win->ChooseOnIsland(id);
    map->ShowMapView(id);
  };
  a.redrawPanel = [panel] {
    if (panel->Shown()) panel->DrawNow();
  };
  a.ask = [this] { AskAllStats(); };
  a.use = [&w](const std::string& event) {
    if (w.callbacks().onUse) w.callbacks().onUse(event);
  };
  a.chosen = [win] { return win->Chosen(); };
  a.world = [&face] {
    const feature::ClientInfo c = face.ViewNow().client;
    return AllWorld{.chosen = "", .level = c.level, .pct = c.percent, .expOK = c.expOK};
  };
  a.sendGoal = [this](const std::string& character, int64_t level, const std::string& day) {
    GoalChanged(character, level, day);
  };
  all_ = std::make_unique<AllStatsWindow>(w.platform(), world.StatsState(), std::move(a));
}

// Both windows on the world map: the answers' sink, the syncs with the
// world map's, the stacking, and their end before the widget's window.
void StatsFeature::hangOnMap(widget::Iface& face, worldmap::StatsBeside& world) {
  StatsPanel* panel = panel_.get();
  AllStatsWindow* all = all_.get();
  worldmap::StatsRecord* stats = world.Stats();
  worldmap::StatsBeside* map = &world;
  widget::Widget& w = face.widget();
  // The history's answer wakes the UI thread as the world map's record does
  // (App+24), whose handler syncs both windows.
  all->SetWake([&w] { w.Post(worldmap::kAppStats); });
  AddSink({.setAllStats = [all](AllStatsAnswer answer) { all->SetAllStats(std::move(answer)); },
           .setExpGoal = [all](std::string character,
                               std::optional<protocol::ExpGoal> goal) { all->SetExpGoal(std::move(character), goal); },
           .goalSaved = [all](std::string character) { all->GoalSaved(character); },
           .cleared =
               [stats, all] {
                 stats->Clear();
                 all->Clear();
               }});

  world.HangStats(
      [panel, all] {
        panel->Sync();
        all->Sync();
      },
      [all] { all->Toggle(); }, [map] { return map->StatsState().allOn; });
  stats->SetPanels([panel] { panel->Sync(); }, [all] { all->Sync(); });
  w.plugs().OnStacked({.name = "one map's statistics",
                       .band = widget::StackBand::kGroup,
                       .slot = kStatsStackSlot,
                       .windows = [panel]() -> std::vector<platform::Handle> { return {panel->Handle()}; }});
  w.plugs().OnStacked({.name = "all maps' statistics",
                       .band = widget::StackBand::kGroup,
                       .slot = kAllStatsStackSlot,
                       .windows = [all]() -> std::vector<platform::Handle> { return {all->Handle()}; }});
  w.plugs().OnStop("the statistics' windows", [panel, all] {
    panel->Destroy();
    all->Destroy();
  });
}

}  // namespace bd::statswin

namespace bd::statswin {

std::vector<feature::ShotStep> StatsFeature::Shots() const {
  // The steps reach the world map and the panel later, on the UI thread,
  // as the player's clicks would; the world map's own steps have brought
  // the list of maps with statistics by then.
  const StatsFeature* self = this;
  auto world = [self]() -> worldmap::StatsBeside* {
    return self->Assembled() ? self->Assembled()->Find<worldmap::StatsBeside>() : nullptr;
  };
  return {
      {.name = "statspanel",
       .line = "the EXP Stats panel over the world map's view of the player's map",
       .open = {worldmap::kOpenMapControl},
       .close = {worldmap::kOpenMapControl},
       .act = [world](widget::Iface&) {
         worldmap::StatsBeside* f = world();
         if (f == nullptr || f->Window() == nullptr || f->Stats() == nullptr) return;
         worldmap::MapWindowBeside* win = f->Window();
         const std::string here = win->HereNow();
         if (here.empty()) return;
         f->ShowMapView(here);
         if (!f->StatsState().statsOn) f->Stats()->ToggleStats(f->StatsState(), win->Chosen());
       },
       .undo = [world, self](widget::Iface&) {
         worldmap::StatsBeside* f = world();
         if (self->panel_) self->panel_->Close();
         if (f != nullptr && f->Window() != nullptr) f->LeaveMapView();
       },
       .ready = [self](widget::Iface&) { return self->panel_ && self->panel_->ShowsData(); }},
      {.name = "allstats",
       .line = "the EXP Stats of all maps over the world map's island, a year of the stand-in's history",
       .open = {worldmap::kOpenMapControl},
       .act = [world, self](widget::Iface&) {
         worldmap::StatsBeside* f = world();
         if (f == nullptr || !self->all_) return;
         if (!f->StatsState().allOn) self->all_->Toggle();
         self->all_->ShowTab(0);
       },
       .ready = [self](widget::Iface&) { return self->all_ && self->all_->ShowsData(); }},
      {.name = "allstats-overtime",
       .line = "the EXP Stats of all maps: EXP and hours over time",
       .act = [self](widget::Iface&) {
         if (self->all_) self->all_->ShowTab(1);
       }},
      // The stand-in keeps a goal for the character, adopted as the
      // history is read.
      {.name = "allstats-goal",
       .line = "the EXP Stats of all maps: the goal kept on the account, and the maps that reach it",
       .close = {worldmap::kOpenMapControl},
       .act = [self](widget::Iface&) {
         if (self->all_) self->all_->ShowTab(5);
       },
       .undo = [world, self](widget::Iface&) {
         worldmap::StatsBeside* f = world();
         if (!self->all_) return;
         self->all_->ShowTab(0);
         if (f != nullptr && f->StatsState().allOn) self->all_->Toggle();
       },
       .ready = [self](widget::Iface& face) {
         return self->all_ && self->all_->ShowsData() && face.widget().Settings().Get(kGoalSynced);
       }},
  };
}

}  // namespace bd::statswin
