#include "worldmap/feature.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/wire.h"
#include "ctl/ctl.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "questtypes/opener.h"
#include "scanner/scanner.h"
#include "widget/iface.h"
#include "widget/widget.h"
#include "worldmap/travel.h"

namespace bd::worldmap {

using mapnav::Navigation;
using mapnav::NavInfo;
using mapnav::NavLauncher;
using mapnav::NavTick;
using mapnav::NavWindow;
using mapstats::MapStats;
using mapview::MapViewHooks;

std::string InstallStamp() {
  auto v = platform::Get().System().ReadUserValue("InstallStamp");
  return v ? *v : std::string();
}

WorldMapFeature::WorldMapFeature(std::shared_ptr<piclib::Cache> cache, const feature::Features* all)
    : cache_(std::move(cache)), all_(all) {}

WorldMapFeature::~WorldMapFeature() = default;

void WorldMapFeature::Plug(widget::Iface& face) {
  widget_ = true;
  // The stop button runs on the UI thread after Start has made the
  // navigation; before that there is nothing to stop.
  navWin_ = std::make_unique<NavWindow>(face.widget().platform(), NavWindow::Options{.stop = [this] {
                                          if (nav_) nav_->Stop();
                                        }});
  NavWindow* nav = navWin_.get();
  window_ = std::make_unique<WorldMapWindow>(
      face.widget().platform(), WorldMapWindow::Options{.opened = [this](bool open) { WorldMapOpened(open); },
                                                        .navTarget = [nav] { return nav->Target(); },
                                                        .navRoute = [nav] { return nav->Route(); }});
  window_->Plug(face);
  WorldMapWindow* win = window_.get();
  nav->SetWorldMap([win] { win->PressSeen(); },
                   [win] {
                     // The target's marker and the route's pulses follow the navigation.
                     if (win->IsOpen()) win->Sync();
                   });
  nav->Plug(face);
  // The single-map view's Navigate button (its star and share button are
  // the favourites panel's, below).
  MapViewHooks view;
  view.navigate = [this](const std::string& id, const std::string& name) {
    if (nav_) nav_->Navigate(id, name);
  };
  // A click on an NPC that gives quests lists them in the Quests window, and
  // a way asked from the Quests window closes it once it is on.
  if (auto* quests = all_ ? all_->Find<questtypes::QuestsOpener>() : nullptr) {
    view.openNPCQuests = [quests](const std::string& name) { return quests->OpenNPCQuests(name); };
    if (!navSink_.closeQuests) navSink_.closeQuests = [quests] { quests->CloseQuests(); };
  }
  win->SetViewHooks(std::move(view));
  hangSinks(*win, *nav);
  face_ = &face;
  PlugStats(face, *win);
  plugFavourites(face, *win);
  plugBackdrop(face, *win);
  plugTravel(face, *win, *nav);
  if (!navSink_.worldOpen) navSink_.worldOpen = [win] { return win->IsOpen(); };
  if (!navSink_.closeWorldMap) navSink_.closeWorldMap = [win] { win->RequestClose(); };
}

void WorldMapFeature::hangSinks(WorldMapWindow& map, NavWindow& navWin) {
  WorldMapWindow* win = &map;
  NavWindow* nav = &navWin;
  if (!sink_.setWorldMap) sink_.setWorldMap = [win](WorldMapInfo info) { win->SetWorldMap(std::move(info)); };
  if (!sink_.setWorldHere) {
    sink_.setWorldHere = [win](std::string here, std::string group, std::string lastHere, std::string lastGroup) {
      win->SetWorldHere(std::move(here), std::move(group), std::move(lastHere), std::move(lastGroup));
    };
  }
  if (!sink_.setTravelHome)
    sink_.setTravelHome = [win](img::Rect game, int barTop) { win->SetTravelHome(game, barTop); };
  if (!sink_.closeWorldMap) sink_.closeWorldMap = [win] { win->RequestClose(); };
  // The other windows over the game (the Market) close with the world map
  // when HP falls; the watch looks while one of them is open.
  if (!sink_.closeMarket) sink_.closeMarket = [this] { Tell(feature::News::kHpFell); };
  if (!sink_.marketOpen) sink_.marketOpen = [this] { return Assembled() && Assembled()->OverGameOpen(); };
  if (!navSink_.setNav) navSink_.setNav = [nav](NavInfo info) { nav->SetNav(std::move(info)); };
}

void WorldMapFeature::plugFavourites(widget::Iface& face, WorldMapWindow& map) {
  WorldMapWindow* win = &map;
  // The favourites panel: its requests go to the data side, its list comes
  // back through the sink and wakes the world map's windows.
  widget::Widget& w = face.widget();
  platform::Platform& p = w.platform();
  favPanel_ = std::make_unique<FavPanel>(FavPanel::Hooks{
      .send = [this](FavOp op) { Favourite(std::move(op)); },
      .use =
          [&w](const std::string& event) {
            if (w.callbacks().onUse) w.callbacks().onUse(event);
          },
      .canShare =
          [&face] {
            const feature::ClientInfo c = face.ViewNow().client;
            return c.signIn && !c.user.empty();
          },
      .chosen = [win] { return win->Chosen(); },
      .leftWanted = {},
      .slideLeft = {},
      .openMap = [win](const std::string& id) { win->OpenAt(id); },
      .syncSides = {},
      .syncWorld =
          [win] {
            if (win->IsOpen()) win->Sync();
          },
      .startTyping = {},
      .endTyping = {},
      .searchTyping = {},
      .area = {},
      .wake =
          [win, &p] {
            if (const platform::Handle h = win->Handle(); h != platform::Handle::kNone) {
              (void)p.Windows().Post(h, platform::msg::kApp + kAppWorldData);
            }
          },
      .window = {},
  });
  FavPanel* favs = favPanel_.get();
  // The list wakes the world map, so the view's star follows it too.
  if (!sink_.setFavourites) sink_.setFavourites = [favs](WorldFavourites f) { favs->SetFavourites(std::move(f)); };
  win->SetViewHooks(FavViewHooks(*favs));
  win->SetFavs([favs] { favs->TogglePanel(); });
  win->SetPullLights([favs](WorldScene& scene) {
    scene.favsOn = favs->UI().on;
    scene.leftOut = favs->LeftWanted();
  });
}

void WorldMapFeature::plugBackdrop(widget::Iface& face, WorldMapWindow& map) {
  WorldMapWindow* win = &map;
  widget::Widget& w = face.widget();
  platform::Platform& p = w.platform();
  // The backdrop over the game, made with the widget's window. It has no
  // owner: an owned window always stands above its owner, and the backdrop
  // must lie below every window of ours, right above the game.
  w.plugs().OnStart("world backdrop", [this, win, &p](platform::Handle) {
    backdrop_ = std::make_unique<Backdrop>(p, Backdrop::Hooks{.owner = platform::Handle::kNone, .close = [this, win] {
                                                                 win->Close();
                                                                 Tell(feature::News::kGameClicked);
                                                               }});
  });
  w.plugs().OnStop("world backdrop", [this] { backdrop_.reset(); });
  w.Plug([this](ui::Dispatcher& tables, widget::Widget&) {
    tables.OnApp(widget::kAppGameMoved, "world backdrop follows the game", [this] { FollowBackdrop(); });
  });
  win->SetBackdrop([this] { return FollowBackdrop(); });
}

void WorldMapFeature::plugTravel(widget::Iface& face, WorldMapWindow& map, NavWindow& navWin) {
  WorldMapWindow* win = &map;
  NavWindow* nav = &navWin;
  // The floating button, the shortcuts and the Travel tab.
  travel_ = PlugTravel(face, TravelActs{
                                 .toggle = [win] { win->Toggle(); },
                                 .toggleHere = [win] { win->ToggleHere(); },
                                 .close = [win] { win->Close(); },
                                 .open = [win] { return win->IsOpen(); },
                                 .pressed = [win] { win->PressSeen(); },
                                 .frame =
                                     [win] {
                                       win->ReleaseIcons();
                                       if (win->IsOpen()) win->Sync();
                                     },
                                 .syncNav = [nav] { nav->Sync(); },
                                 .syncPreview =
                                     [win] {
                                       // The preview is drawn again with the world map.
                                       if (win->IsOpen()) win->Sync();
                                     },
                                 .routed = [nav] { return nav->Nav().active; },
                                 .target = [nav] { return nav->Nav().target; },
                                 .stop =
                                     [this] {
                                       if (nav_) nav_->Stop();
                                     },
                             });
}

void WorldMapFeature::PlugStats(widget::Iface& face, WorldMapWindow& map) {
  // The statistics answer into the world map's one record of them, which
  // the panels that show them read; each answer wakes the UI thread
  // (App+24), which redraws the single-map view (its button may come or
  // go) and syncs the panels the statistics' feature hung on the record.
  statswin::ExpStats* es = all_ ? all_->Find<statswin::ExpStats>() : nullptr;
  if (!es) return;
  expStats_ = es;
  widget::Widget& w = face.widget();
  WorldMapWindow* win = &map;
  stats_ = std::make_unique<MapStats>(MapStats::Hooks{
      .wake = [&w] { w.Post(kAppStats); },
      .onMapStats = [es](const std::string& mapId) { es->AskMapStats(mapId); },
      .onUse =
          [&w](const std::string& event) {
            if (w.callbacks().onUse) w.callbacks().onUse(event);
          },
      .redraw =
          [win] {
            if (win->IsOpen()) win->Sync();
          },
  });
  MapStats* ms = stats_.get();
  // The single-map view's statistics button: shown for a map with
  // statistics, it turns the per-map panel on and off.
  MapViewHooks view;
  view.statsShown = [ms](const std::string& id) { return ms->StatsShownFor(id); };
  view.toggleStats = [this, ms, win] { ms->ToggleStats(statsUI_, win->Chosen()); };
  view.statsOn = [this] { return statsUI_.statsOn; };
  win->SetViewHooks(std::move(view));
  w.Plug([ms, win](ui::Dispatcher& tables, widget::Widget&) {
    tables.OnApp(kAppStats, "world map: the statistics arrived", [ms, win] { ms->StatsChanged(win->IsOpen(), win->MapView()); });
  });
  es->AddSink({
      .setStatsMaps = [ms](std::string live, std::vector<std::string> characters,
                           std::vector<protocol::StatsMapItem> maps) {
        ms->SetStatsMaps(std::move(live), std::move(characters), std::move(maps));
      },
      .setMapStats = [ms](protocol::MapStatsBundle bundle,
                          std::string note) { ms->SetMapStats(std::move(bundle), std::move(note)); },
      .setMapStatsNote = [ms](std::string mapId,
                              std::string note) { ms->SetMapStatsNote(std::move(mapId), std::move(note)); },
      .cleared = [ms] { ms->Clear(); },
  });
}

void WorldMapFeature::Start(feature::Host& host) {
  host_ = &host;
  const std::filesystem::path data = host.DataDir();
  const piclib::Library* pack = piclib::InstalledLibrary();
  vistrel_.emplace(data.empty() ? data : data / piclib::kVistrelFolder, pack);
  world_.emplace(data.empty() ? data : data / piclib::kWorldFolder, pack, sink_);
  views_.emplace(data.empty() ? data : data / kViewsFile, InstallStamp,
                 [this](const ctl::Client& client, const std::vector<piclib::Want>& wants, WallTime now) {
                   piclib::Refresh(*cache_, *vistrel_, client, wants, now);
                 });
  favourites_.emplace(
      [&host] { return host.Server(); },
      [&host](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); }, sink_);
  band_.emplace(*views_, *cache_, *vistrel_);
  watcher_.emplace(
      *world_, sink_,
      [this](const std::string& id) {
        if (arrived_) {
          arrived_(id);
        } else {
          MapArrived(id);
        }
      },
      widget_);
  nav_.emplace(Navigation::Hooks{
                   .server = [&host] { return host.Server(); },
                   .startTask = [&host](std::string name,
                                        std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
                   .hereNow = [this] { return world_->HereNow(); }},
               &*band_, navSink_, widget_);
  if (!widget_) return;
  host.StartTask("worldmap preload", [this] {
    world_->Preload();
    RefreshWorld();
  });
}

void WorldMapFeature::Stop() {
  // The views' last use goes with the file, so the least used are dropped
  // first after a restart too.
  if (views_) views_->Save();
}

void WorldMapFeature::RefreshWorld() {
  feature::Host* host = host_;
  if (host == nullptr || !host->Server()) return;
  host->StartTask("worldmap", [this, host] {
    auto server = host->Server();
    if (!server) return;
    world_->Ask(*server, Now());
  });
}

void WorldMapFeature::Hear(const feature::Happening& h) {
  if (h.news == feature::News::kOverGameShown) FollowBackdrop();
}

bool WorldMapFeature::FollowBackdrop() {
  if (!backdrop_ || face_ == nullptr) return false;
  const bool map = window_ && window_->IsOpen();
  const bool market = sink_.marketOpen && sink_.marketOpen();
  if (!map && !market) {
    backdrop_->Hide();
    return false;
  }
  platform::Platform& p = face_->widget().platform();
  const platform::Handle game = face_->GameWindow();
  platform::Rect rect, fallback;
  if (game != platform::Handle::kNone) {
    if (auto info = p.Desktop().Window(game)) rect = info->window;
  }
  if (auto mon = game != platform::Handle::kNone ? p.Desktop().MonitorOf(game) : std::nullopt) {
    fallback = mon->work;
  } else if (auto all = p.Desktop().Monitors(); !all.empty()) {
    fallback = all.front().work;
  }
  return backdrop_->Show(rect, fallback, game);
}

void WorldMapFeature::WorldMapOpened(bool open) {
  if (open && expStats_) expStats_->MapsWanted();
  if (favPanel_ && open) favPanel_->Opened();
  if (travel_.mapOpened) travel_.mapOpened();
  if (!open && face_ != nullptr && window_) {
    const FavPanel::Hooks& h = favPanel_->Wiring();
    GiveMapKeyboardBack(face_->widget().platform(), window_->Handle(),
                        h.window ? h.window() : platform::Handle::kNone, face_->GameWindow());
  }
  if (!open) FollowBackdrop();
  if (!world_) return;
  world_->SetOpen(open);
  if (!open) return;
  world_->Show();
  RefreshWorld();
}

void WorldMapFeature::Favourite(FavOp op) {
  if (favourites_) favourites_->Request(std::move(op));
}

void WorldMapFeature::MapArrived(const std::string& mapId) {
  feature::Host* host = host_;
  if (host == nullptr || mapId.empty()) return;
  host->StartTask("map views", [this, host, mapId] {
    auto server = host->Server();
    if (auto r = views_->Refresh(server.get(), {mapId}, true, Now()); !r && !r.error().Is(ErrNoBulk())) {
      applog::Logf("client: map views: {}", r.error());
    }
  });
}

std::string WorldMapFeature::MapName(std::string_view mapId) {
  if (!world_ || mapId.empty()) return {};
  if (std::string name = world_->MapName(mapId); !name.empty()) return name;
  // A map of no spot of the world (a hidden or inner map) still has the
  // name its kept view gives it; the capture thread never waits for the file.
  if (auto view = views_->TryView(mapId, Now())) return view->mapName;
  return {};
}

std::optional<std::pair<double, double>> WorldMapFeature::PlaceOnMap(const img::Image& frame, double scale,
                                                                     std::string_view mapId) {
  if (!band_) return std::nullopt;
  return band_->PlaceOnMap(frame, scale, mapId, Now());
}

void WorldMapFeature::OpenMapAt(const std::string& mapId) {
  if (!window_ || mapId.empty()) return;
  window_->OpenAt(mapId);
}

void WorldMapFeature::PressSeen() {
  if (window_) window_->PressSeen();
}

std::optional<protocol::VistrelView> WorldMapFeature::KeptView(std::string_view mapId) {
  if (!views_ || mapId.empty()) return std::nullopt;
  return views_->TryView(mapId, Now());
}

std::string WorldMapFeature::HereNow() const { return world_ ? world_->HereNow() : std::string(); }

void WorldMapFeature::NavigateToQuest(std::string target, std::string name, std::optional<protocol::Route> route,
                                      std::string startMap) {
  if (!nav_) return;
  nav_->Begin(std::move(target), std::move(name), std::move(route), std::move(startMap), NavLauncher::kQuests);
}

void WorldMapFeature::GameAway(bool away) {
  if (away && nav_) nav_->Stop();
}

void WorldMapFeature::TickEnd(const feature::TickFacts& facts) {
  if (nav_) nav_->SetGameGone(!facts.gameFound);
}

void WorldMapFeature::Read(const feature::TickFacts& facts) {
  // A tick that read the status bar, while its one picture is at hand: the
  // HP watch and the navigation look at it.
  if (!watcher_ || !facts.scanned) return;
  Reading r;
  r.client = facts.client;
  feature::Camera* camera = host_->Capture();
  r.layout = camera != nullptr ? camera->Layout() : roi::DefaultLayout(facts.client);
  const wire::Json scale = host_->Setting("ocrScale");
  // The configuration's own default enlargement when the file names none.
  r.ocrScale = scale.is_number_integer() ? scale.get<int>() : 3;
  r.mapId = facts.mapId;
  r.group = facts.mapId.empty() ? std::string() : facts.mapGroup;
  feature::Look* look = facts.look;
  r.frame = [look]() -> std::optional<Sight> {
    if (look == nullptr) return std::nullopt;
    img::Image picture = look->Picture();
    if (picture.Empty()) return std::nullopt;
    return Sight{std::move(picture), look->Covers()};
  };
  watcher_->Check(r);
  CheckNavigate(facts, r.layout.scale);
}

void WorldMapFeature::CheckNavigate(const feature::TickFacts& facts, double scale) {
  NavTick t;
  t.now = facts.now;
  t.mono = facts.began;
  // A map the server cannot name is no place on a route.
  if (facts.mapId != "unknown" && !facts.mapId.starts_with('?')) t.mapId = facts.mapId;
  if (facts.reading != nullptr) {
    t.expanded = facts.reading->raw[scanner::kMapExpanded];
    t.minimized = facts.reading->raw[scanner::kMapMinimized];
  }
  feature::Look* look = facts.look;
  t.frame = [look] { return look != nullptr ? look->Picture() : img::Image(); };
  t.scale = look != nullptr ? look->Scale() : scale;
  nav_->Check(t);
}

void WorldMapFeature::StatusPolled(const protocol::ClientStatus& status) {
  if (!views_ || status.dataRev.empty()) return;
  if (views_->FollowDataRev(status.dataRev)) {
    applog::Logf("client: game data {}: kept map views are checked again", status.dataRev);
  }
}

}  // namespace bd::worldmap

namespace bd::worldmap {

std::vector<feature::ShotStep> WorldMapFeature::Shots() const {
  // The steps act on the feature's windows later, on the UI thread, as the
  // player's clicks would.
  auto* self = const_cast<WorldMapFeature*>(this);
  auto world = [self](widget::Iface&) { return self->window_ && !self->window_->Layout().tabs.empty(); };
  return {
      {.name = "worldmap", .line = "the world map over the game: the player's island", .open = {travel::kOpen},
       .ready = world},
      {.name = "preview",
       .line = "the preview beside the player's point on the island",
       .act = [self](widget::Iface&) {
         if (self->window_) self->window_->PreviewHere();
       }},
      {.name = "mapview",
       .line = "the single-map view of the player's map",
       .act = [self](widget::Iface&) {
         if (self->window_) self->window_->ToggleHere();
       },
       .undo = [self](widget::Iface&) {
         if (self->window_) self->window_->LeaveMapView();
       }},
      {.name = "favourites",
       .line = "the favourites panel beside the world map",
       .act = [self](widget::Iface&) {
         if (self->favPanel_) self->favPanel_->TogglePanel();
       },
       .undo = [self](widget::Iface&) {
         if (self->favPanel_) self->favPanel_->TogglePanel();
       }},
      // Navigating closes the world map: the arrow shows over the game.
      {.name = "navigation",
       .line = "navigating to the next point of the island: the arrow over the game",
       .act = [self](widget::Iface&) {
         if (self->window_) self->window_->NavigateNear();
       },
       .undo = [self](widget::Iface&) {
         if (self->nav_) self->nav_->Stop();
         if (self->window_ && self->window_->IsOpen()) self->window_->Close();
       },
       .ready = [self](widget::Iface&) { return self->navWin_ && self->navWin_->Route() != nullptr; }},
      {.name = "worldmap-he",
       .line = "the world map in Hebrew beside the widget, both right to left, the map picture upright",
       .stage = feature::ShotStage::kLanguage,
       .open = {travel::kOpen},
       .close = {travel::kOpen},
       .language = "he",
       .ready = world},
  };
}

}  // namespace bd::worldmap
