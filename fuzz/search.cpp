// The world search's and the navigation's answers, read from the same text:
// the search of everything, the map search, a filtered find, where a monster
// or item is with its card, the monster cards, a route and a route to the
// nearest place, and the character's combat figures. Each becomes what the
// search panel lists (its lines, its card, the item under a line, a further
// page merged in), the cards kept, the hops a route draws and the
// navigation's step, and the monster card with its combat line.
#include <set>

#include "base/wire.h"
#include "cards/combat.h"
#include "harness.h"
#include "mapnav/routefollow.h"
#include "mappanel/model.h"
#include "protocol/search.h"
#include "protocol/vistrel.h"
#include "protocol/world.h"
#include "worldsearch/cards.h"
#include "worldsearch/controller.h"
#include "worldsearch/lines.h"
#include "worldsearch/model.h"

namespace {

namespace mp = bd::mappanel;
namespace ws = bd::worldsearch;
namespace p = bd::protocol;

// Panel lists an answer as the search panel does, folded and not, with its
// card, and merges it as a further page into itself.
void Panel(const ws::WorldSearch& s) {
  std::set<std::string, std::less<>> folded;
  for (const ws::WorldSearchGroup& g : s.groups) {
    (void)ws::SearchGroupLabel(s.mode, g);
    folded.insert(g.key);
  }
  for (const auto& f : {folded, std::set<std::string, std::less<>>{}}) {
    const std::vector<ws::SearchLine> lines = ws::SearchLines(f, s);
    for (int i = 0; i < static_cast<int>(lines.size()) && i < 200; ++i) {
      if (auto item = ws::SearchItemAt(s.mode, lines, i, s)) FUZZ_CHECK(item->first <= item->last);
    }
  }
  for (int width : {120, 280}) {
    const std::vector<ws::SearchLine> card = ws::SearchCardLines(s.of, nullptr, width, nullptr, s);
    for (int i = 0; i < static_cast<int>(card.size()) && i < 200; ++i) (void)ws::SearchItemAt(s.mode, card, i, s);
  }
  ws::WorldSearch page = s;
  page.more = true;
  page.moreOf = s.groups.empty() ? "" : s.groups.front().key;
  (void)ws::StoreSearch(s, page);
  (void)ws::StoreSearch(s, s);
}

std::vector<ws::WorldSearchName> Names(std::string_view mode, const std::vector<p::Found>& found) {
  std::vector<ws::WorldSearchName> out;
  for (const p::Found& f : found) {
    out.push_back({.id = f.id, .name = f.name, .sub = ws::FoundSub(mode, "meso", f), .picture = nullptr,
                   .phase = f.phase, .level = f.level, .boss = f.boss});
    (void)ws::FoundNameSub(f);
  }
  return out;
}

void Searches(std::string_view text) {
  if (auto a = bd::wire::Unmarshal<p::SearchAll>(text)) {
    ws::WorldSearch s;
    s.mode = "any";
    s.query = "slime";
    s.groups = ws::AnyGroups(a->maps, a->monsters, a->items, a->npcs, a->totals);
    for (const ws::WorldSearchGroup& g : s.groups) FUZZ_CHECK(g.count >= static_cast<int64_t>(g.names.size()));
    Panel(s);
  }
  if (auto a = bd::wire::Unmarshal<p::MapSearchAnswer>(text)) {
    ws::WorldSearch s;
    s.mode = "maps";
    s.query = "henesys";
    s.regions = a->groups;
    s.towns = a->cities;
    for (const p::MapRef& m : a->maps) s.maps.push_back({.id = m.id, .name = ws::MapRefName(m), .extra = "", .spawns = 0});
    Panel(s);
  }
  if (auto a = bd::wire::Unmarshal<p::FindAnswer>(text)) {
    for (const char* mode : {"monster", "item", "npc"}) {
      ws::WorldSearch s;
      s.mode = mode;
      s.filtered = a->filtered;
      s.names = Names(mode, a->found);
      s.total = a->total;
      s.next = a->next;
      for (const p::FoundGroup& g : a->groups) {
        s.groups.push_back({.key = g.key, .label = g.label, .count = g.count, .names = Names(mode, g.found), .next = g.next});
      }
      if (a->facets) {
        for (const p::FacetCategory& c : a->facets->categories) {
          s.cats.push_back({.key = c.key, .label = c.label, .type = c.type, .count = c.count});
        }
      }
      Panel(s);
    }
  }
  if (auto a = bd::wire::Unmarshal<p::WhereCardAnswer>(text)) {
    for (const char* mode : {"monster", "item", "npc"}) {
      ws::WorldSearch s;
      s.mode = mode;
      s.of = "Blue Snail";
      s.monster = a->monster;
      s.item = a->item;
      s.buffed = a->buffedParts;
      for (const p::WhereMap& m : a->maps) s.maps.push_back({.id = m.id, .name = m.name, .extra = m.rate, .spawns = m.spawns});
      Panel(s);
    }
  }
  if (auto a = bd::wire::Unmarshal<p::CardsAnswer>(text)) {
    ws::CardCache cards;
    cards.ForCharacter("Brannock");
    std::vector<std::string> ids;
    for (const p::VistrelMonster& m : a->monsters) ids.push_back(m.id);
    const ws::CardCache::Ask ask = cards.Missing(ids);
    FUZZ_CHECK(ask.ids.size() <= ws::kCardsPerAsk);
    (void)cards.Keep(ask, a->monsters, a->buffedParts);
    (void)cards.Missing(ids);
  }
}

void Routes(const p::Route& route) {
  const auto hops = bd::mapnav::RouteHops(route);
  std::vector<std::string> heres{""};
  for (const p::RouteStep& s : route.steps) {
    if (heres.size() < 8) heres.push_back(s.mapId);
  }
  for (const std::string& here : heres) {
    for (bool titled : {false, true}) {
      const auto read = [] {
        bd::mapnav::MinimapRead r;
        r.x = 0.5;
        r.y = 0.25;
        r.pic = bd::img::Rect::XYWH(10, 10, 160, 90);
        r.ok = true;
        return r;
      };
      const auto worked = bd::mapnav::NavInfoOf(
          route.toName, true, false, here, [titled](std::string_view) { return titled; }, read, route);
      FUZZ_CHECK(worked.info.step >= -1 && worked.info.step < static_cast<int>(route.steps.size()));
    }
  }
  (void)hops;
}

void Combat(const p::CombatView& v) {
  const std::vector<p::VistrelMonster> here;
  for (const auto& [id, line] : v.monsters) {
    mp::WorldPanelMonster m;
    m.id = m.name = id;
    m.stats.id = id;
    (void)mp::PanelCardMonster("910000001", v.monsters, "910000001", m, here);
    for (int mode : {0, 1, 2}) (void)bd::cards::Combat(line, true, mode);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = bd::fuzz::Bytes(data, size);
  Searches(text);
  if (auto r = bd::wire::Unmarshal<p::Route>(text)) Routes(*r);
  if (auto r = bd::wire::Unmarshal<p::RouteNear>(text)) Routes(*r);
  if (auto c = bd::wire::Unmarshal<p::CombatView>(text)) Combat(*c);
  return 0;
}
