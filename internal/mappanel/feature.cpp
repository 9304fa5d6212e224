/*
 * Joins the map panel and the world search to the widget, the world map and the server. Plug
 * builds the side windows when a world map window exists, hangs them on that map and registers
 * their start, stop, timers and messages; Start builds the picture store and the two controllers
 * that fetch data. Choices and searches go from the windows through callbacks to the controllers,
 * and the answers return through panel_ and the picture tee. Plug has to come before Start, which
 * gives the controllers a window only if widget_ is set. The callbacks test windows_, search_ or
 * controller_ where these may not exist yet or may be gone.
 */
#include "mappanel/feature.h"

#include "applog/log.h"
#include "base/clock.h"
#include "cards/kind.h"
#include "ctl/ctl.h"
#include "follow/api/typing.h"
#include "mappanel/keys.h"
#include "prices/api/hover.h"
#include "questtypes/opener.h"
#include "ui/dispatch.h"
#include "ui/dropdown.h"
#include "ui/scale.h"
#include "ui/work_area.h"
#include "widget/iface.h"
#include "widget/widget.h"

namespace bd::mappanel {

namespace {

// ViewPanelOf is the panel as the single-map view draws it.
worldmap::ViewPanel ViewPanelOf(const WorldPanel& p) {
  worldmap::ViewPanel v;
  v.mapId = p.mapId;
  v.mapName = p.mapName;
  v.picture = p.picture;
  // These braces fill the view's marks by position, so the order of values must follow the fields
  // of the target types.
  for (const WorldPanelPortal& x : p.portals) v.marks.portals.push_back({x.name, x.target, x.toName, x.x, x.y});
  for (const WorldPanelSpawn& x : p.spawns) v.marks.spawns.push_back({x.monster, x.x, x.y});
  for (const WorldPanelNPC& x : p.npcs) v.marks.npcs.push_back({x.name, x.x, x.y, x.picture});
  v.marks.unplaced = p.unplaced;
  return v;
}

// ViewHooks are what the single-map view takes from the panel's windows:
// the chosen map's panel, the trail, the choice, and the list window.
// The hooks reach the windows through their owner's slot: the world map
// outlives them and may still ask while it closes after they are gone.
worldmap::PanelHooks ViewHooks(const std::unique_ptr<MapPanelWindows>& w) {
  // Once the windows are gone, the hooks answer with an empty panel, an empty trail and a list
  // that is not out, and the commands do nothing.
  worldmap::PanelHooks h;
  h.panel = [&w] { return w ? ViewPanelOf(w->View()->Panel()) : worldmap::ViewPanel{}; };
  h.trail = [&w] {
    std::vector<worldmap::WorldCrumb> out;
    if (!w) return out;
    for (const Crumb& c : w->View()->Trail()) out.push_back({c.id, c.name});
    return out;
  };
  h.choose = [&w](const std::string& id, bool crumb, bool slide) {
    if (w) w->View()->ChooseFrom(id, crumb, slide);
  };
  h.cutTrail = [&w](size_t keep) {
    if (w) w->View()->CutTrail(keep);
  };
  h.listOut = [&w] { return w && w->Sides().At(kSideBottom).slide.want; };
  h.slideList = [&w](bool out) {
    if (w) w->Sides().Set(kSideBottom, out);
  };
  return h;
}

// PictureTee hands the search's answers to the search window and the
// minimap pictures it was asked for to the world map too, whose preview
// asked for them.
class PictureTee final : public worldsearch::SearchWindow {
 public:
  PictureTee(std::shared_ptr<worldsearch::LateSearch> search, worldmap::MapBeside* world)
      : search_(std::move(search)), world_(world) {}
  void SetWorldSearch(const worldsearch::WorldSearch& s) override { search_->SetWorldSearch(s); }
  void SetSearchCards(const worldsearch::SearchCards& cards, const std::vector<std::string>& buffed) override {
    search_->SetSearchCards(cards, buffed);
  }
  void SetWorldPictures(const worldsearch::SearchPictures& pictures) override {
    search_->SetWorldPictures(pictures);
    // The search window has its pictures by now; a missing world map, or one without a window,
    // only ends the second delivery.
    if (world_ == nullptr || world_->Window() == nullptr) return;
    std::map<std::string, std::shared_ptr<const img::Image>> table(pictures.begin(), pictures.end());
    world_->Window()->SetWorldPictures(table);
  }

 private:
  std::shared_ptr<worldsearch::LateSearch> search_;
  worldmap::MapBeside* world_;
};

}  // namespace

// Takes the account's value into the settings and tells whether the caller must save and redraw.
// That is so only when the value differs both from the last one known and from the setting. With
// last empty, the setting open and the account closed, the first poll returns true and the next,
// with the same value, false.
bool TakeAccountMapGroups(std::optional<bool>& last, settingsfile::Settings& s, std::optional<bool> closed) {
  if (!closed) {
    // Without a value from the account the memory is cleared, so the next value that comes is
    // compared as new.
    last.reset();
    return false;
  }
  const bool counts = last != closed && s.Get(kMapPhaseGroupsClosed) != *closed;
  last = closed;
  // The setting is written whatever the result; the result only decides about saving and
  // redrawing.
  s.Set(kMapPhaseGroupsClosed, *closed);
  return counts;
}

MapPanelFeature::MapPanelFeature(std::shared_ptr<piclib::Cache> cache, const feature::Features* all)
    : cache_(std::move(cache)), all_(all) {}

// This and the two finders below look the feature up at each call and give null when there is no
// feature list, so their callers test the result.
follow::Typing* MapPanelFeature::typing() const { return all_ ? all_->Find<follow::Typing>() : nullptr; }

prices::Hovering* MapPanelFeature::hover() const { return all_ ? all_->Find<prices::Hovering>() : nullptr; }

worldmap::MapBeside* MapPanelFeature::beside() const { return all_ ? all_->Find<worldmap::MapBeside>() : nullptr; }

void MapPanelFeature::drop(platform::Handle owner, gfx::Rect r, std::vector<std::string> labels, int selected,
                           int width, std::function<void(int)> picked) {
  // With no owner window there is nothing to hang the list on: nothing opens and picked is not
  // called.
  if (owner == platform::Handle::kNone) return;
  // One dropdown is made at first use and shared by the lists panel and the search. Its scale is
  // set at each opening because the widget's scale can change between two.
  if (!drop_) drop_ = kit_.dropdown();
  const double scale = kit_.scale();
  drop_->SetScale(scale);
  drop_->Open({.owner = owner, .ownerScale = scale, .anchor = r, .items = std::move(labels), .icons = {},
               .sel = selected, .width = width, .pick = std::move(picked)});
}

// Gathers the callbacks the windows are built with. It runs before windows_ is assigned, so the
// callbacks must read windows_, widgetWindow_ and drop_ when they are called; copying their values
// here would keep the empty ones.
MapPanelWindows::Options MapPanelFeature::windowOptions(widget::Iface& face, worldmap::MapBeside& world) {
  platform::Platform& p = face.widget().platform();
  worldmap::MapWindowBeside* map = world.Window();
  MapPanelWindows::Options o;
  o.map = map;
  o.view.groups = [this](bool closed) { keepGroups(closed); };
  o.view.settings = kit_.settings;
  o.view.update = kit_.keep;
  o.view.choose = [this](const std::string& id) { WorldMapChose(id); };
  o.view.wake = [map] { map->Wake(); };
  o.view.openDrop = [this](gfx::Rect r, std::vector<std::string> labels, int selected,
                           std::function<void(int)> picked) {
    drop(windows_->Sides().At(kSideRight).hwnd, r, std::move(labels), selected, 180, std::move(picked));
  };
  o.sides.scale = kit_.scale;
  o.sides.settings = kit_.settings;
  o.sides.update = kit_.keep;
  o.sides.presenter = kit_.presenter;
  o.sides.follow = kit_.stack;
  // Starts and stops the slide timer; its ticks come back through the handler registered in Plug,
  // which animates the side windows.
  o.sides.timer = [timer = kit_.timer](bool on) { timer(kTimerSides, on, ui::kSlideEvery); };
  o.sides.tips = kit_.tips;
  // An open dropdown gets the wheel first, and its answer tells the side windows whether the wheel
  // was used.
  o.sides.dropWheel = [this](const platform::Message& m) { return drop_ && drop_->Shown() && drop_->Wheel(m); };
  o.card.owner = [this] { return widgetWindow_; };
  o.card.scale = [kindScale = kit_.kindScale] { return kindScale(cards::kCardWindowKind); };
  o.card.settings = kit_.settings;
  o.card.work = [this, &p](img::Rect r) { return ui::WorkAround(p, r, widgetWindow_); };
  o.card.presenter = kit_.presenter;
  o.card.follow = kit_.stack;
  searchOptions(o.search, world);
  o.search.wake = o.view.wake;
  o.typing = [this](bool on) {
    follow::Typing* t = typing();
    if (!t) return;
    if (on) {
      t->Start(follow::Typist::kWorldSearch, Mono());
    } else {
      t->Stop(follow::Typist::kWorldSearch);
    }
  };
  o.game = [&face] { return face.GameWindow(); };
  o.prices = [this](const std::string& src, const std::string& item, img::Rect line) {
    if (prices::Hovering* h = hover()) {
      // hovered_ holds the sources whose line is under the cursor, and the sources registered at
      // start answer from it. The entry is made before At, so the source already counts as hovered
      // during that call.
      hovered_.insert(src);
      h->At(src, item, line);
    }
  };
  o.hidePrices = [this](const std::string& src) {
    // The entry goes even when the hover feature can't be found, so no source stays marked.
    hovered_.erase(src);
    if (prices::Hovering* h = hover()) h->HideOf(src);
  };
  // The NPC and portal list below the world map is the single-map view's.
  o.sides.content[kSideBottom] = map->MapList();
  // The favourites share the left window with the world search.
  o.favs = world.Favs();
  return o;
}

// Fills the search's callbacks. The controller search_ is built later, in Start, so each request
// tests it and is dropped if it comes too early.
void MapPanelFeature::searchOptions(worldsearch::SearchView::Options& q, worldmap::MapBeside& world) {
  // The world search asks its controllers directly.
  q.search = [this](const std::string& mode, const std::string& text, const std::string& region,
                    const std::string& town) {
    if (search_) search_->WorldSearch(mode, text, region, town);
  };
  q.where = [this](const std::string& mode, const std::string& of) {
    if (search_) search_->WorldWhere(mode, of);
  };
  q.find = [this](const worldsearch::WorldSearchAsk& ask) {
    if (search_) search_->WorldFind(ask);
  };
  // Arms the pause after typing; when it runs out, the timer handler in Plug calls Ask on the
  // search, so a request need not go out for each letter.
  q.pause = [timer = kit_.timer](bool on) { timer(worldsearch::kTimerSearch, on, worldsearch::kSearchPause); };
  q.here = [&world] { return world.WorldData().HereNow(); };
  q.openDrop = [this](gfx::Rect r, std::vector<std::string> labels, int selected, int width,
                      std::function<void(int)> picked) {
    drop(windows_->Sides().At(kSideLeft).hwnd, r, std::move(labels), selected, width, std::move(picked));
  };
  // An NPC found by the search says how many quests it gives and lists them
  // in the Quests window.
  if (auto* quests = all_ ? all_->Find<questtypes::QuestsOpener>() : nullptr) {
    q.npcQuests = [quests](const std::string& npc) -> int64_t { return quests->NPCQuests(npc); };
    q.openQuests = [quests](const std::string& npc) { (void)quests->OpenNPCQuests(npc); };
  }
  q.typed = [this] {
    if (follow::Typing* t = typing()) t->Key(follow::Typist::kWorldSearch, Mono());
  };
}

// Gives the map its ways into the side windows. Everything passed here can be called after
// windows_ is reset, so each callback tests it.
void MapPanelFeature::hangOnMap(worldmap::MapWindowBeside& map) {
  map.HangPanel(ViewHooks(windows_));
  map.SetSides([this] {
    if (windows_) windows_->Follow();
  });
  map.SetPulls(
      [this](int kind) {
        if (windows_) windows_->Pull(kind);
      },
      [this] {
        // The order is left, right, bottom, that is search, lists panel and the list below the
        // map. Without windows all three count as pulled in.
        std::array<bool, 3> out{};
        if (!windows_) return out;
        out[0] = windows_->Sides().At(kSideLeft).slide.want;
        out[1] = windows_->Sides().At(kSideRight).slide.want;
        out[2] = windows_->Sides().At(kSideBottom).slide.want;
        return out;
      });
  follow::Typing* t = typing();
  if (t == nullptr) return;
  // The search types in the left side window; the world map and the other
  // side windows are its own while the cursor rests on them.
  t->Windows(follow::Typist::kWorldSearch,
             {.entry = [this] { return windows_ ? windows_->Sides().At(kSideLeft).hwnd : platform::Handle::kNone; },
              .others =
                  [this, h = &map] {
                    std::vector<platform::Handle> others{h->Handle()};
                    if (windows_) {
                      others.push_back(windows_->Sides().At(kSideRight).hwnd);
                      others.push_back(windows_->Sides().At(kSideBottom).hwnd);
                      // The dropdown belongs to the search's windows only while it is shown, so
                      // the list is built anew at each call.
                      if (drop_ && drop_->Shown()) others.push_back(drop_->Window());
                    }
                    return others;
                  }});
}

void MapPanelFeature::Plug(widget::Iface& face) {
  // Set before the early return below: it records that a widget exists, even when there is no
  // world map window to stand beside.
  widget_ = true;
  worldmap::MapBeside* world = beside();
  // The panel stands beside the world map window; without it, no windows.
  if (world == nullptr || world->Window() == nullptr) return;
  widget::Widget& w = face.widget();
  worldmap::MapWindowBeside* map = world->Window();
  // The kit must be stored before windowOptions runs, which copies its functions into the options.
  kit_ = face.Kit();
  // StatusPolled does nothing while this is null, so without a world map window the account's
  // groups are not taken over.
  ui_ = &w;
  // The windows must exist before hangOnMap, and windows_ must keep its place in this object,
  // since the map's hooks hold a reference to it.
  windows_ = std::make_unique<MapPanelWindows>(w.platform(), windowOptions(face, *world));
  hangOnMap(*map);
  // At start the owner window becomes known, and only then are the panel and the search attached
  // to what the controllers talk to.
  w.plugs().OnStart("map panel", [this](platform::Handle owner) {
    widgetWindow_ = owner;
    panel_->Attach(windows_->View());
    searchWindow_->Attach(windows_->Search());
    if (prices::Hovering* h = hover()) {
      // "World map items: at the Prices window's place" puts both lists'
      // popups where the Prices window stands.
      for (const char* src : {"panel", "search"}) {
        // Capturing src keeps a pointer to a string literal, which lives as long as the program.
        h->AddSource(src, {.hovered = [this, src] { return hovered_.contains(src); },
                           .atHome = [h] { return h->MapAtHome(); }});
      }
    }
  });
  // Undoes the links from the outside in: the map's callbacks, the two attached views and the
  // favourites' hooks go first, then the dropdown and the windows. Resetting windows_ earlier
  // would leave the favourites hooks that lead to destroyed side windows.
  w.plugs().OnStop("map panel", [this, map, world] {
    map->SetSides({});
    map->SetPulls({}, {});
    (void)panel_->Detach();
    (void)searchWindow_->Detach();
    if (worldmap::FavouritesBeside* favs = world->Favs()) favs->Unhang();
    drop_.reset();
    windows_.reset();
  });
  // A tick or message can still be handled after the stop has reset the windows, hence the test in
  // each handler.
  w.Plug([this, map](ui::Dispatcher& tables, widget::Widget&) {
    (void)tables.OnTimer(kTimerSides, "map panel slides", [this] {
      if (windows_) windows_->Sides().Animate();
    });
    (void)tables.OnTimer(worldsearch::kTimerSearch, "world search: the pause after typing", [this] {
      if (windows_) windows_->Search()->Ask();
    });
    tables.OnApp(kAppMapGroups, "map panel: the account's phase groups", [this, map] {
      if (!windows_) return;
      // Folding or unfolding groups changes how many lines the monster list has, so the old offset
      // would point at other rows.
      windows_->View()->MonScroll() = 0;
      // An open map is synchronised as a whole; with the map closed, only the side windows are.
      if (map->IsOpen()) {
        map->Sync();
      } else {
        windows_->Sides().Sync();
      }
    });
  });
}

// Remembers the player's choice as the account's last known value and sends it to the server. When
// a later poll returns the same value, TakeAccountMapGroups finds no change, so the choice causes
// no second save or redraw.
void MapPanelFeature::keepGroups(bool closed) {
  {
    // The lock covers the assignment alone and is released before the task is started.
    std::lock_guard lock(accountMu_);
    accountGroups_ = closed;
  }
  feature::Host* host = host_;
  // Before Start there is no host to send with; the remembered value stays, and nothing is sent.
  if (host == nullptr) return;
  // The account keeps the choice, so the player's other PCs agree; a
  // failure is a note, and the next poll brings the account's value back.
  host->StartTask("map phase groups", [host, closed] {
    auto server = host->Server();
    if (!server) return;
    if (auto r = server->SetMapPhaseGroups(closed); !r) {
      applog::Notef("map phase groups: not saved on the account: {}", r.error());
    }
  });
}

void MapPanelFeature::StatusPolled(const protocol::ClientStatus& status) {
  widget::Widget* w = ui_;
  if (w == nullptr) return;
  bool changed = false;
  {
    // Held across the update, so keepGroups can't replace the remembered value between the
    // comparison and the write.
    std::lock_guard lock(accountMu_);
    w->Update([&](settingsfile::Settings& s) {
      changed = TakeAccountMapGroups(accountGroups_, s, status.settings.mapPhaseGroupsClosed);
    });
  }
  if (!changed) return;
  // Saving and posting wait until the lock is released. The posted message leads to the handler in
  // Plug, which redraws the windows there instead of from the poll.
  w->SaveSettings();
  w->Post(kAppMapGroups);
}

// Builds the store, then the panel's controller, then the search's. The order matters because both
// controllers keep a pointer to the store, and the search gets the tee made just before it.
void MapPanelFeature::Start(feature::Host& host) {
  // Kept before the early return, so keepGroups can reach the server even without a world map.
  host_ = &host;
  worldmap::MapBeside* world = beside();
  // Without the world map's data there is no map to choose.
  if (world == nullptr) return;
  const std::filesystem::path data = host.DataDir();
  // An empty data folder stays empty. Joining it with the folder name would give a relative path,
  // and the store would look in the current directory.
  store_.emplace(data.empty() ? data : data / piclib::kVistrelFolder, piclib::InstalledLibrary());
  controller_.emplace(Controller::Setup{
      .world = &world->WorldData(),
      .views = &world->Views(),
      .cache = cache_,
      .store = &*store_,
      .window = widget_ ? panel_.get() : nullptr,
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      // The monsters window shows the same pictures.
      .redrawMonsters = [this] { Tell(feature::News::kPicturesArrived); },
      .tryView = {},
      .tryCached = {},
  });
  tee_ = std::make_shared<PictureTee>(searchWindow_, world);
  search_.emplace(worldsearch::SearchController::Setup{
      .window = widget_ ? tee_.get() : nullptr,
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .cache = cache_,
      .store = &*store_,
      .warm = {},
      .views = &world->Views(),
      .character =
          [this] {
            // The name is written by Read at each tick, so it is copied under the same lock.
            std::lock_guard lock(characterMu_);
            return character_;
          },
  });
  // controller_ was built above and is used here without a test, so this must not move ahead of
  // it.
  world->SetMapArrived([this](const std::string& id) { controller_->MapArrived(id); });
  if (world->Window() != nullptr) {
    // The map preview's minimap pictures come through the world search.
    world->Window()->AskPictures([this](const std::vector<std::string>& names) {
      if (search_) search_->WorldPictures(names);
    });
  }
}

void MapPanelFeature::Hear(const feature::Happening& h) {
  // The cards' combat numbers change with the character's stats.
  if (h.news == feature::News::kStatsSent && search_) search_->Cards().Reset();
}

void MapPanelFeature::Stop() {
  if (controller_) controller_->Stop();
}

// Keeps the character's name for the search controller, which asks for it through its character
// callback.
void MapPanelFeature::Read(const feature::TickFacts& facts) {
  std::lock_guard lock(characterMu_);
  character_ = facts.name;
}

void MapPanelFeature::WorldMapChose(const std::string& id) {
  if (controller_) controller_->WorldMapChose(id);
}

// Starts a search on behalf of another window. An empty name, no side windows or no world map
// window ends it quietly; a missing picture does not, and the search then runs with a null one.
void MapPanelFeature::SearchWorld(const std::string& mode, const std::string& id, const std::string& name,
                                  const std::string& icon) {
  if (name.empty() || !windows_) return;
  worldmap::MapBeside* world = beside();
  if (world == nullptr || world->Window() == nullptr) return;
  applog::Debugf("mappanel: world search from outside: {} {:?}", mode, name);
  // Only a picture already loaded: the UI thread reads no file.
  Pic picture;
  if (cache_ && !icon.empty()) {
    if (std::optional<piclib::Picture> got = cache_->Get(icon); got && got->HasImage()) {
      // The picture gets an image object of its own, so it does not depend on the local result
      // that ends with this block.
      picture = std::make_shared<const img::Image>(got->img);
    }
  }
  // The map is opened first, because the search stands in a window beside it.
  if (!world->Window()->IsOpen()) world->Window()->Open();
  windows_->Search()->SearchFrom(mode, id, name, picture);
}

}  // namespace bd::mappanel

namespace bd::mappanel {

// Describes two staged views, each with the steps that set it up and take it back. Nothing happens
// here: the steps run later and look up the map and the windows at that time.
std::vector<feature::ShotStep> MapPanelFeature::Shots() const {
  // The steps act on the side windows later, on the UI thread, as the
  // player's clicks on the world map's pull tabs would.
  auto* self = const_cast<MapPanelFeature*>(this);
  auto map = [self]() -> worldmap::MapWindowBeside* {
    worldmap::MapBeside* world = self->beside();
    return world ? world->Window() : nullptr;
  };
  // Makes a step that pulls one tab. The search view uses the same pull to set up and to undo,
  // which relies on a second pull reversing the first.
  auto pull = [self](int kind) {
    return [self, kind](widget::Iface&) {
      if (self->windows_) self->windows_->Pull(kind);
    };
  };
  return {
      // The player's map chosen on its island, its lists panel pulled out.
      {.name = "mappanel",
       .line = "the lists panel beside the world map: the player's map's monsters, items, NPCs",
       .open = {worldmap::kOpenMapControl},
       .act =
           [self, map](widget::Iface&) {
             worldmap::MapWindowBeside* m = map();
             if (m == nullptr || !self->windows_) return;
             // The lists view chooses the map the player is on instead of pulling the tab, so the
             // panel has content to show.
             self->windows_->Choose(m->HereNow(), std::nullopt, false);
           },
       .undo = pull(worldmap::kPullLists)},
      {.name = "worldsearch",
       .line = "the world search beside the world map",
       .close = {worldmap::kOpenMapControl},
       .act = pull(worldmap::kPullSearch),
       .undo = pull(worldmap::kPullSearch)},
  };
}

}  // namespace bd::mappanel
