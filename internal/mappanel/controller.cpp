/*
 * Fills the map panel in stages, each replacing the one before: a view and pictures already in
 * memory on the calling thread, then the kept view, then the server's answer from a task.
 * WorldMapChose gets a number for the choice and passes it along; Current compares it before a
 * task's result goes to the window, so late answers of an earlier choice are dropped. Combat
 * figures travel in a task of their own through PanelCombatCache. MapArrived stands apart from
 * choices and only refreshes kept views.
 */
#include "mappanel/controller.h"

#include <set>
#include <utility>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "i18n/i18n.h"
#include "piclib/names.h"

namespace bd::mappanel {

namespace {

// A picture name of a view is a path of the server's picture store; only
// one that would make a safe file name is ever looked up or fetched.
bool Usable(const std::string& path) {
  return !path.empty() && piclib::Fetchable(path) && piclib::SafeName(piclib::NameOf(path));
}

// Carries the id and the note alone; a caller that knows the map's name or whether the player is
// there sets those fields afterwards.
WorldPanel Placeholder(const std::string& id, std::string_view note) {
  WorldPanel p;
  p.mapId = id;
  p.note = std::string(note);
  return p;
}

}  // namespace

// Monsters, drops and NPCs keep the order and number they have in the view. KeptPanelWith pairs
// them by index, so skipping or sorting an entry here would put pictures on the wrong rows.
WorldPanel WorldPanelFrom(std::string_view id, std::string_view here, const protocol::VistrelView& view) {
  WorldPanel p;
  p.mapId = std::string(id);
  p.mapName = view.mapName;
  p.here = id == here;
  if (!view.known) p.note = i18n::T(kNoteUnknown);
  p.monsters.reserve(view.monsters.size());
  for (const protocol::VistrelMonster& m : view.monsters) {
    WorldPanelMonster w;
    w.id = m.id;
    w.name = m.name;
    w.level = m.level;
    w.exp = m.exp;
    w.mesoMax = m.mesoMax;
    w.spawns = m.spawns;
    w.def = m.resists;
    w.atk = m.atkType;
    w.stats = m;
    w.drops.reserve(m.drops.size());
    for (const protocol::VistrelDrop& d : m.drops) {
      w.drops.push_back({.id = d.id, .name = d.name, .type = d.type, .rate = d.rate, .seen = d.seen, .picture = {}});
    }
    p.monsters.push_back(std::move(w));
  }
  for (const protocol::MapPortal& o : view.portals) {
    p.portals.push_back({.name = o.name, .target = o.target, .toName = o.toName, .x = o.x, .y = o.y});
  }
  for (const protocol::MapSpawn& s : view.spawns) p.spawns.push_back({.monster = s.monster, .x = s.x, .y = s.y});
  for (const protocol::MapNPC& n : view.npcs) p.npcs.push_back({.name = n.name, .x = n.x, .y = n.y, .picture = {}});
  p.unplaced = view.unplaced;
  // The item table stays null when the view has no items. For a repeated id, emplace keeps the
  // first entry.
  if (!view.items.empty()) {
    auto items = std::make_shared<std::map<std::string, protocol::VistrelDrop>>();
    for (const protocol::VistrelDrop& d : view.items) items->emplace(d.id, d);
    p.items = std::move(items);
  }
  return p;
}

std::vector<std::string> WorldPanelPictures(const protocol::VistrelView& view) {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> listed;
  auto add = [&](const std::string& path) {
    if (Usable(path) && listed.insert(path).second) out.push_back(path);
  };
  // Two passes put the monsters' pictures ahead of those of the drops, and LoadWorldPanel builds
  // its list of wants in this order.
  for (const protocol::VistrelMonster& m : view.monsters) add(m.imageUrl);
  for (const protocol::VistrelMonster& m : view.monsters) {
    for (const protocol::VistrelDrop& d : m.drops) add(d.iconUrl);
  }
  return out;
}

// Only the rows' part is free of repeats; the map's or an NPC's picture may name a path that is
// already in the list.
std::vector<std::string> PanelPictureURLs(const protocol::VistrelView& view) {
  std::vector<std::string> out = WorldPanelPictures(view);
  if (Usable(view.picture)) out.push_back(view.picture);
  for (const protocol::MapNPC& n : view.npcs) {
    if (Usable(n.picture)) out.push_back(n.picture);
  }
  return out;
}

WorldPanel KeptPanelWith(std::string_view id, std::string_view here, const piclib::Pictures& set,
                         const protocol::VistrelView& view) {
  WorldPanel p = WorldPanelFrom(id, here, view);
  // One shared copy per picture, however many lines show it.
  std::map<std::string, Pic, std::less<>> made;
  // A path without an image is remembered as null too, so the set is searched once per usable
  // path.
  auto pic = [&](const std::string& path) -> Pic {
    if (!Usable(path)) return nullptr;
    if (auto m = made.find(path); m != made.end()) return m->second;
    auto it = set.find(path);
    Pic out = it == set.end() || !it->second.HasImage() ? nullptr : std::make_shared<const img::Image>(it->second.img);
    made.emplace(path, out);
    return out;
  };
  p.picture = pic(view.picture);
  // Indexing both sides with i relies on WorldPanelFrom having copied the lists one to one.
  for (size_t i = 0; i < p.npcs.size(); ++i) p.npcs[i].picture = pic(view.npcs[i].picture);
  for (size_t i = 0; i < p.monsters.size(); ++i) {
    const protocol::VistrelMonster& m = view.monsters[i];
    p.monsters[i].picture = pic(m.imageUrl);
    for (size_t j = 0; j < m.drops.size(); ++j) p.monsters[i].drops[j].picture = pic(m.drops[j].iconUrl);
  }
  return p;
}

// An unknown map that already has a name counts as being read even when refreshing is false. With
// neither a name nor refreshing there is nothing to wait for, and a known map never waits.
bool WorldPanelWaits(const protocol::VistrelView& view) {
  return !view.known && (view.refreshing || !view.mapName.empty());
}

std::optional<protocol::CombatView> PanelCombatCache::Fresh(std::string_view mapId, MonoTime now) const {
  std::lock_guard lock(mu_);
  auto it = m_.find(mapId);
  // The limit itself is stale: figures 59 s old are returned, at 60 s they are not. The old entry
  // stays in the map until the next Keep.
  if (it == m_.end() || now - it->second.at >= kCombatAge) return std::nullopt;
  return it->second.v;
}

void PanelCombatCache::Keep(const std::string& mapId, MonoTime now, protocol::CombatView view) {
  std::lock_guard lock(mu_);
  // Dropping stale entries on each store limits the map to what was fetched within the last
  // minute, without a timer.
  std::erase_if(m_, [&](const auto& e) { return now - e.second.at >= kCombatAge; });
  m_[mapId] = Entry{std::move(view), now};
}

size_t PanelCombatCache::Size() const {
  std::lock_guard lock(mu_);
  return m_.size();
}

Controller::Controller(Setup setup) : setup_(std::move(setup)) {
  if (!setup_.tryView) {
    worldmap::KeptViews* views = setup_.views;
    setup_.tryView = [views](std::string_view id, WallTime now) { return views->TryView(id, now); };
  }
  if (!setup_.tryCached) {
    // The plain pointer stays valid as long as the lambda, because setup_ holds the shared cache
    // beside it.
    piclib::Cache* cache = setup_.cache.get();
    setup_.tryCached = [cache](const std::vector<std::string>& paths) { return cache->TryCached(paths); };
  }
}

bool Controller::Current(int64_t g) const { return !stop_.stop_requested() && setup_.world->Current(g); }

void Controller::Show(int64_t g, const WorldPanel& p) {
  if (setup_.window != nullptr && Current(g)) setup_.window->SetWorldPanel(p);
}

// Wakes prove nothing by themselves, so the choice and the time are checked again after each one.
// The choice comes first: if it was dropped by the time the deadline passes, the result is false
// and the caller stops. Current takes the world's lock while waitMu_ is held, which fixes the lock
// order.
bool Controller::Wait(int64_t g, std::chrono::nanoseconds d) {
  const MonoTime deadline = Mono() + d;
  std::unique_lock lock(waitMu_);
  while (Current(g)) {
    if (Mono() >= deadline) return true;
    GetClock().WaitUntil(wake_, lock, deadline);
  }
  return false;
}

// Notifying under waitMu_ means a waiter between its check and its sleep cannot miss the wake.
// Stop does not join the tasks; they hold this, so they must have ended before the controller is
// destroyed.
void Controller::Stop() {
  stop_.request_stop();
  std::lock_guard lock(waitMu_);
  wake_.notify_all();
}

void Controller::WorldMapChose(const std::string& id) {
  // The new number has to exist before the waiters are woken; otherwise they would find their own
  // choice still current and sleep on.
  const int64_t g = setup_.world->Choose(id);
  const std::string here = setup_.world->HereNow();
  {
    // A poll of an earlier choice stops waiting now.
    std::lock_guard lock(waitMu_);
    wake_.notify_all();
  }
  // An empty id has done its work by now: it superseded the earlier choice and starts no task.
  if (setup_.window == nullptr || id.empty()) return;
  std::optional<WorldPanel> atHand = KeptPanelAtHand(id, here);
  if (atHand) setup_.window->SetWorldPanel(*atHand);
  std::shared_ptr<const ctl::Client> client = setup_.server ? setup_.server() : nullptr;
  if (client) {
    setup_.startTask("worldpanel combat", [this, client, id, g] { PanelCombat(client, id, g); });
  }
  const bool shown = atHand.has_value();
  // With a client the refresh runs even when a panel is already shown, since the kept view may be
  // old. Without one, the offline note appears only if neither memory nor the kept views had the
  // map.
  setup_.startTask("worldpanel", [this, client, id, g, here, shown] {
    const bool kept = !shown && ShowKeptPanel(id, g, here);
    if (client) {
      RefreshWorldPanel(client, id, g);
      return;
    }
    if (!shown && !kept) Show(g, Placeholder(id, kNoteOffline));
  });
}

// All or nothing: a lookup that yields no result leaves the whole panel to the task, so the UI
// thread does not wait for the rest.
std::optional<WorldPanel> Controller::KeptPanelAtHand(const std::string& id, const std::string& here) {
  if (setup_.views == nullptr || !setup_.views->Ready()) return std::nullopt;
  std::optional<protocol::VistrelView> view = setup_.tryView(id, Now());
  if (!view) return std::nullopt;
  std::optional<piclib::Pictures> set = setup_.tryCached(PanelPictureURLs(*view));
  if (!set) return std::nullopt;
  return KeptPanelWith(id, here, *set, *view);
}

WorldPanel Controller::KeptPanel(const std::string& id, const std::string& here, const protocol::VistrelView& view) {
  const piclib::Pictures set = setup_.cache->PictureSet(*setup_.store, PanelPictureURLs(view));
  return KeptPanelWith(id, here, set, view);
}

// The result tells whether a kept view was found, not whether the window took the panel; Show may
// have dropped it.
bool Controller::ShowKeptPanel(const std::string& id, int64_t g, const std::string& here) {
  std::optional<protocol::VistrelView> view = setup_.views->View(id, Now());
  WorldPanel p;
  if (view) {
    p = KeptPanel(id, here, *view);
  } else {
    p = Placeholder(id, kNoteLoading);
    p.here = id == here;
  }
  Show(g, p);
  return view.has_value();
}

void Controller::RefreshWorldPanel(const std::shared_ptr<const ctl::Client>& client, const std::string& id,
                                   int64_t g) {
  Result<void> r = setup_.views->Refresh(client.get(), {id}, true, Now());
  if (!Current(g)) return;
  // ErrNoBulk is no failure here: the map can still be asked for on its own in LoadWorldPanel.
  const bool failed = !r && !r.error().Is(worldmap::ErrNoBulk());
  if (failed) applog::Logf("client: world map panel {}: {}", id, r.error());
  // A kept view wins even after a failed refresh, so the failure note appears only when there is
  // nothing else to show. The player's map is read again because it may have changed since the
  // choice.
  if (std::optional<protocol::VistrelView> view = setup_.views->View(id, Now())) {
    Show(g, KeptPanel(id, setup_.world->HereNow(), *view));
    return;
  }
  if (failed) {
    Show(g, Placeholder(id, kNoteFailed));
    return;
  }
  LoadWorldPanel(client, id, g);
}

void Controller::LoadWorldPanel(const std::shared_ptr<const ctl::Client>& client, const std::string& id,
                                int64_t g) {
  protocol::VistrelView view;
  // Asks for i = 0 to 20, which is 21 requests with 20 waits of 3 s between them. The last answer
  // is shown as it stands, even if the map is still unknown.
  for (int i = 0;; ++i) {
    Result<protocol::VistrelView> answer = client->VistrelMap(id);
    if (!Current(g)) return;
    if (!answer) {
      applog::Logf("client: world map panel {}: {}", id, answer.error());
      Show(g, Placeholder(id, kNoteFailed));
      return;
    }
    view = std::move(*answer);
    if (!WorldPanelWaits(view) || i >= kPollAgain) break;
    WorldPanel reading = Placeholder(id, kNoteReading);
    reading.mapName = view.mapName;
    Show(g, reading);
    if (!Wait(g, kPollEvery)) return;
  }
  // The rows go out before the pictures are fetched, and once more with them at the end.
  Show(g, WorldPanelFrom(id, setup_.world->HereNow(), view));

  std::vector<piclib::Want> wants;
  std::map<std::string, size_t, std::less<>> at;
  auto want = [&](const std::string& path, const std::string& ver) {
    auto [it, added] = at.emplace(path, wants.size());
    if (added) {
      wants.push_back({path, ver});
    } else {
      wants[it->second].ver = ver;
    }
  };
  // Rows first with an empty version, then the view's own versions over them. In the other order
  // the empty strings would wipe out the versions. The map at finds the earlier want, so a path is
  // listed once.
  for (const std::string& path : WorldPanelPictures(view)) want(path, "");
  for (const auto& [path, ver] : worldmap::ViewPictures(view)) want(path, ver);
  if (!wants.empty()) piclib::Refresh(*setup_.cache, *setup_.store, *client, wants, Now());
  if (Current(g)) Show(g, KeptPanel(id, setup_.world->HereNow(), view));
}

// The cache's lock is not held during the request. The figures are kept even when the choice has
// been superseded, so choosing that map again within a minute needs no request.
void Controller::PanelCombat(const std::shared_ptr<const ctl::Client>& client, const std::string& id, int64_t g) {
  std::optional<protocol::CombatView> view = combat_.Fresh(id, Mono());
  if (!view) {
    Result<protocol::CombatView> answer = client->Combat(id);
    if (!answer) {
      applog::Logf("client: world map combat {}: {}", id, answer.error());
      return;
    }
    combat_.Keep(id, Mono(), *answer);
    view = std::move(*answer);
  }
  if (setup_.window != nullptr && Current(g)) {
    setup_.window->SetWorldPanelCombat({.mapId = id, .monsters = view->monsters, .buffedParts = view->buffedParts});
  }
}

// The server is asked for here to avoid starting a task offline, and again in the task to use the
// client of that moment. The redraw follows a failed refresh too.
void Controller::MapArrived(const std::string& id) {
  if (id.empty() || !setup_.server || !setup_.server()) return;
  setup_.startTask("maps", [this, id] {
    std::shared_ptr<const ctl::Client> client = setup_.server();
    Result<void> r = setup_.views->Refresh(client.get(), {id}, true, Now());
    if (!r && !r.error().Is(worldmap::ErrNoBulk())) applog::Logf("client: maps near {}: {}", id, r.error());
    if (setup_.redrawMonsters) setup_.redrawMonsters();
  });
}

}  // namespace bd::mappanel
