#include "world.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>

#include "base/files.h"
#include "base/wire.h"
#include "skills/list.h"

namespace bd::standin {
namespace {

constexpr int64_t kMinute = 60'000;

// The inbox's kinds: a shared map and a shared quest, which the inbox opens,
// and the server's own notes, which it only shows. Two are unread.
std::vector<protocol::Notification> Notices(const WorldOptions& o, int64_t now) {
  return {
      {.id = 4, .kind = "map-share", .title = "Briar shared a map", .text = o.street + " - " + o.mapName,
       .mapId = o.mapId, .from = "Briar", .at = now - 3 * kMinute, .questId = 0, .readAt = 0},
      {.id = 3, .kind = "quest-share", .title = "Osric shared a quest", .text = "Bramble Trouble",
       .mapId = "", .from = "Osric", .at = now - 40 * kMinute, .questId = 2001, .readAt = 0},
      {.id = 2, .kind = "news", .title = "Server notes", .text = "This is the stand-in: nothing here is real",
       .mapId = "", .from = "", .at = now - 5 * 60 * kMinute, .questId = 0, .readAt = now - 4 * 60 * kMinute},
      {.id = 1, .kind = "level", .title = o.character + " reached level 38", .text = "",
       .mapId = "", .from = "", .at = now - 26 * 60 * kMinute, .questId = 0, .readAt = now - 25 * 60 * kMinute},
  };
}

// Marks places the view's marks on its picture: a portal to each near map
// along the ground, one more into a hidden street (no target known), two
// NPCs on the first map of a spot, and each monster's spawn points on the
// ledges.
void Marks(protocol::VistrelView& v, const std::map<std::string, std::string, std::less<>>& names, bool first) {
  v.portals.clear();
  v.npcs.clear();
  v.spawns.clear();
  const std::size_t n = v.near.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double x = n == 1 ? 0.92 : 0.06 + 0.88 * static_cast<double>(i) / static_cast<double>(n - 1);
    auto name = names.find(v.near[i]);
    const std::string to = name == names.end() ? "" : name->second;
    // A portal is named by where it stands; its label adds where it leads.
    const char* gate = x < 0.34 ? "West gate" : x > 0.66 ? "East gate" : "Middle gate";
    v.portals.push_back({.name = gate, .x = x, .y = 0.8, .target = v.near[i], .toName = to});
  }
  v.portals.push_back({.name = "Hidden street", .x = 0.55, .y = 0.38});
  if (first) {
    v.npcs.push_back({.name = "Rina", .x = 0.22, .y = 0.8});
    v.npcs.push_back({.name = "Olaf the Ferryman", .x = 0.7, .y = 0.55});
  }
  const double ledges[][2] = {{0.3, 0.8}, {0.48, 0.8}, {0.4, 0.55}, {0.8, 0.38}};
  std::size_t k = 0;
  for (const protocol::VistrelMonster& m : v.monsters) {
    for (int j = 0; j < 2; ++j, ++k) {
      const auto& at = ledges[k % std::size(ledges)];
      v.spawns.push_back({.monster = m.id, .x = at[0] + 0.03 * static_cast<double>(k / std::size(ledges)), .y = at[1]});
    }
  }
}

// Views makes a view of every map of the world: the maps of a spot are near
// each other and near the first map of the spots before and after it.
std::map<std::string, protocol::VistrelView, std::less<>> Views(const protocol::WorldMap& world) {
  std::map<std::string, protocol::VistrelView, std::less<>> out;
  for (const protocol::WorldRegion& r : world.regions) {
    for (std::size_t i = 0; i < r.spots.size(); ++i) {
      const protocol::WorldSpot& s = r.spots[i];
      for (const protocol::WorldEntry& m : s.maps) {
        protocol::VistrelView v{.mapId = m.id, .mapName = m.name, .known = true};
        v.picture = m.image.empty() ? "/maps/" + m.id + ".png" : m.image;
        for (const protocol::WorldEntry& o : s.maps) {
          if (o.id != m.id) v.near.push_back(o.id);
        }
        for (std::size_t j : {i - 1, i + 1}) {
          if (j < r.spots.size() && !r.spots[j].maps.empty()) v.near.push_back(r.spots[j].maps.front().id);
        }
        out[m.id] = std::move(v);
      }
    }
  }
  std::map<std::string, std::string, std::less<>> names;
  std::map<std::string, bool, std::less<>> first;
  for (const protocol::WorldRegion& r : world.regions) {
    for (const protocol::WorldSpot& s : r.spots) {
      for (std::size_t i = 0; i < s.maps.size(); ++i) {
        names[s.maps[i].id] = s.maps[i].name;
        first[s.maps[i].id] = i == 0;
      }
    }
  }
  for (auto& [id, v] : out) Marks(v, names, first[id]);
  return out;
}

}  // namespace

Result<void> World::Load(World& w, WorldOptions o, int64_t nowMs) {
  auto text = ReadFile(o.monsters, 4 << 20);
  if (!text) return Failf("monsters: {}: {}", o.monsters.string(), text.error());
  auto read = wire::Unmarshal<protocol::VistrelView>(*text);
  if (!read) return Failf("monsters: {}: {}", o.monsters.string(), read.error());
  protocol::VistrelView view = std::move(*read);
  view.mapId = o.mapId;
  view.mapName = o.mapName;
  view.known = true;
  view.refreshing = false;
  if (view.picture.empty()) view.picture = "/maps/" + o.mapId + ".png";
  w.view = std::move(view);
  if (o.items.empty()) o.items = o.monsters.parent_path() / "items.json";
  auto items = ReadCatalogue(o.items);
  if (!items) return Fail(items.error());
  w.catalogue = std::move(*items);
  w.titles = {{.id = o.mapId, .street = o.street, .name = o.mapName}};
  w.startedMs = nowMs;
  if (!o.skills.empty()) {
    auto gz = ReadFile(o.skills, 4 << 20);
    if (!gz) return Failf("skills: {}: {}", o.skills.string(), gz.error());
    auto list = skills::Unpack(*gz);
    if (!list) return Failf("skills: {}: {}", o.skills.string(), list.error());
    w.skillList = std::move(list->skills);
  }
  if (!o.worldMap.empty()) {
    auto world = ReadFile(o.worldMap, 4 << 20);
    if (!world) return Failf("world: {}: {}", o.worldMap.string(), world.error());
    auto islands = wire::Unmarshal<protocol::WorldMapAnswer>(*world);
    if (!islands) return Failf("world: {}: {}", o.worldMap.string(), islands.error());
    w.islands = std::move(*islands);
    w.islands.fetchedAt = nowMs;
    w.islands.available = true;
    w.views = Views(w.islands);
    // The status's map keeps its monsters, and is near its spot's maps.
    if (auto it = w.views.find(o.mapId); it != w.views.end()) {
      std::vector<std::string> near = std::move(it->second.near);
      protocol::VistrelView marked = std::move(it->second);
      it->second = w.view;
      it->second.near = std::move(near);
      w.view.near = it->second.near;
      // The status's map keeps its monsters' spawn points beside its marks.
      w.view.portals = marked.portals;
      w.view.npcs = marked.npcs;
      w.view.spawns.clear();
      std::size_t k = 0;
      for (const protocol::VistrelMonster& m : w.view.monsters) {
        w.view.spawns.push_back({.monster = m.id, .x = 0.25 + 0.12 * static_cast<double>(k % 6), .y = k % 2 == 0 ? 0.8 : 0.55});
        ++k;
      }
      it->second.portals = w.view.portals;
      it->second.npcs = w.view.npcs;
      it->second.spawns = w.view.spawns;
    }
  }
  w.views[o.mapId] = w.view;

  std::lock_guard lock(w.mu);
  w.settings = {.captureMs = 500, .uiRefreshMs = 1000};
  w.notices.items = Notices(o, nowMs);
  w.favourites = {{.mapId = o.mapId, .alias = "", .addedAt = nowMs - 60 * kMinute, .name = o.mapName}};
  // A player's list has a few more: the first other maps of the world, each
  // starred a day before the one after it.
  for (const auto& [id, v] : w.views) {
    if (w.favourites.size() >= 5) break;
    if (id == o.mapId || v.mapName.empty()) continue;
    const int64_t days = static_cast<int64_t>(w.favourites.size());
    w.favourites.push_back({.mapId = id, .alias = "", .addedAt = nowMs - days * 24 * 60 * kMinute, .name = v.mapName});
  }
  // The invented account is the character's, at an address that is no one's.
  std::string email;
  for (char c : o.character) email += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  w.accounts = std::make_unique<Accounts>(o.token, email + "@standin.invalid", o.accounts);
  w.o = std::move(o);
  w.Recount();
  return Ok();
}

const protocol::VistrelDrop* World::Drop(std::string_view idOrName) const {
  for (const protocol::VistrelMonster& m : view.monsters) {
    for (const protocol::VistrelDrop& d : m.drops) {
      if (d.id == idOrName || d.name == idOrName) return &d;
    }
  }
  return nullptr;
}

const CatalogueItem* World::Item(std::string_view idOrName) const {
  for (const CatalogueItem& it : catalogue) {
    if (it.id == idOrName || it.name == idOrName) return &it;
  }
  return nullptr;
}

const protocol::VistrelMonster* World::Monster(std::string_view id) const {
  for (const auto* list : {&view.monsters, &view.joined}) {
    auto it = std::ranges::find(*list, id, &protocol::VistrelMonster::id);
    if (it != list->end()) return &*it;
  }
  return nullptr;
}

void World::Recount() {
  notices.unread = std::ranges::count_if(notices.items, [](const auto& n) { return n.readAt == 0; });
  ++notices.rev;
}

}  // namespace bd::standin
