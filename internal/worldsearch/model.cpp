/*
 * Turns a search answer into result lines, and the panel's size into rectangles that a point can
 * be tested against. StoreSearch first settles which answer is kept, SearchLines then flattens it
 * by mode, and LayoutSearch and SearchHitAt map a point back to an index in that list. Scroll,
 * folded groups and the stored answer are passed in on each call, so nothing is remembered here.
 * The small text helpers at the end shorten map names, word the Navigate button and normalise NPC
 * names.
 */
#include "worldsearch/model.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "ui/typing.h"
#include "worldsearch/form.h"

namespace bd::worldsearch {
namespace {

// The right and bottom edges lie outside, so touching rectangles never share a point and one
// without width or height holds none.
bool InSearchRect(gfx::Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

SearchLine HeadLine(std::string text, int64_t count, bool folded, const std::string& key) {
  SearchLine l;
  l.head = true;
  l.text = std::move(text);
  l.sub = std::to_string(count);
  l.folded = folded;
  l.group = key;
  return l;
}

SearchLine NameLine(const WorldSearchName& n, std::string mode) {
  SearchLine l;
  l.name = true;
  l.id = n.id;
  l.text = n.name;
  l.sub = n.sub;
  l.picture = n.picture;
  l.phase = n.phase;
  l.level = n.level;
  l.boss = n.boss;
  l.mode = std::move(mode);
  return l;
}

// Sets none of the flags: a line that is no head, name or show-more line is a map.
SearchLine MapLine(std::string id, std::string text, std::string sub) {
  SearchLine l;
  l.id = std::move(id);
  l.text = std::move(text);
  l.sub = std::move(sub);
  return l;
}

SearchLine MoreLine(int64_t n, std::string group, int64_t offset) {
  SearchLine l;
  l.more = true;
  l.text = i18n::F("Show more ({n})", {"n", std::to_string(n)});
  l.group = std::move(group);
  l.offset = offset;
  return l;
}

// The result views the argument's own text, so the string passed in must outlive it.
std::string_view SearchModeOf(std::string_view mode) { return mode.empty() ? std::string_view("any") : mode; }

}  // namespace

WorldSearch StoreSearch(const WorldSearch& stored, WorldSearch next) {
  // Further pages are settled first, since a page may come without a mode and would otherwise
  // replace the whole answer.
  if (next.more) return MergeSearch(stored, next);
  if (next.cats.empty() && next.mode == stored.mode) next.cats = stored.cats;
  return next;
}

// The branches run from the any-search through map lists and grouped finds to the flat list, and
// the first that fits returns. A where-answer is caught by its subject before its groups or names
// are looked at.
std::vector<SearchLine> SearchLines(const std::set<std::string, std::less<>>& folded, const WorldSearch& s) {
  std::vector<SearchLine> out;
  const std::string_view mode = SearchModeOf(s.mode);
  if (mode == "any") {
    for (const WorldSearchGroup& g : s.groups) {
      const bool shut = folded.contains(g.key);
      out.push_back(HeadLine(g.label, g.count, shut, g.key));
      // A folded group keeps its head, with the full count, and loses just the lines below it.
      if (shut) continue;
      for (const WorldSearchName& n : g.names) {
        out.push_back(g.key == "maps" ? MapLine(n.id, n.name, n.sub) : NameLine(n, g.key));
      }
    }
    return out;
  }
  if (mode == "maps" || !s.of.empty()) {
    // Spawn counts are left out for a maps search and for an NPC's maps, where the extra text
    // stands alone.
    const bool plain = mode == "maps" || mode == "npc";
    for (const WorldSearchMap& m : s.maps) {
      std::string sub = m.extra;
      if (!plain) {
        sub = i18n::N("{n} spawn", "{n} spawns", m.spawns, std::to_string(m.spawns));
        // The dot joins two parts and is left out when there is no extra text: 3 spawns alone
        // reads "3 spawns".
        if (!m.extra.empty()) sub += " · " + m.extra;
      }
      out.push_back(MapLine(m.id, m.name, std::move(sub)));
    }
    return out;
  }
  if (!s.groups.empty()) {
    for (const WorldSearchGroup& g : s.groups) {
      const bool shut = folded.contains(g.key);
      out.push_back(HeadLine(SearchGroupLabel(mode, g), g.count, shut, g.key));
      if (shut) continue;
      for (const WorldSearchName& n : g.names) out.push_back(NameLine(n, ""));
      const auto loaded = static_cast<int64_t>(g.names.size());
      // A group of 45 with 30 names loaded gets "Show more (15)" with offset 30, the number
      // already loaded.
      if (g.count > loaded) out.push_back(MoreLine(g.count - loaded, g.key, loaded));
    }
    return out;
  }
  for (const WorldSearchName& n : s.names) out.push_back(NameLine(n, ""));
  const auto loaded = static_cast<int64_t>(s.names.size());
  // The flat list needs both a next offset and names still missing; the line carries the answer's
  // own offset.
  if (s.next > 0 && loaded < s.total) out.push_back(MoreLine(s.total - loaded, "", s.next));
  return out;
}

std::string SearchGroupLabel(std::string_view mode, const WorldSearchGroup& g) {
  if (mode == "monster") {
    static constexpr std::pair<std::string_view, std::string_view> kWeak[] = {
        {"ice", "Ice"}, {"fire", "Fire"}, {"holy", "Holy"}, {"poison", "Poison"}, {"lightning", "Lightning"}};
    for (const auto& [k, label] : kWeak) {
      if (g.key == k) return std::string(label);
    }
    // Every other key ends here, whatever the group's label says.
    return "No weakness";
  }
  static constexpr std::string_view kTypes[] = {"etc", "use", "cash", "equip", "setup"};
  if (std::ranges::find(kTypes, g.key) != std::end(kTypes)) {
    std::string out = g.key;
    // Only the listed keys get here, so the text is not empty and starts with a lower case letter:
    // "equip" becomes "Equip".
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
  }
  if (g.key == "unknown") return "Other";
  return g.label;
}

SearchLayout LayoutSearch(int x, int y, int w, int h) {
  SearchLayout l;
  const int r = x + w;
  l.panel = {x, y, w, h};
  l.close = {r - 32, y + 6, 26, 22};
  l.pin = {r - 58, y + 6, 22, 22};
  l.title = {x + 10, y + 6, w - 72, 22};
  l.find = {x + 10, y + 34, w - 90, 18};
  l.reset = {r - 74, y + 34, 64, 18};
  l.back = {x + 10, y + 54, w - 20, 28};
  l.trail = {x + 10, y + 86, w - 20, 18};
  const int gaps = 4;
  // Four gaps of 4 pixels lie between five tabs. At width 290 the room is 290 - 20 - 16 = 254, and
  // the first tab gets 254 * 8 / 50 = 40.
  const int room = w - 20 - gaps * (static_cast<int>(kSearchModes.size()) - 1);
  int tx = x + 10;
  for (size_t i = 0; i < kSearchModes.size(); ++i) {
    int tw = room * kSearchModes[i].weight / kSearchWeights;
    // The last tab takes what the rounding down left over, so the row ends 10 pixels before the
    // panel's right edge: 48 pixels at width 290, not 45.
    if (i + 1 == kSearchModes.size()) tw = r - 10 - tx;
    l.tabs.push_back({tx, y + 112, tw, 24});
    tx += tw + gaps;
  }
  l.box = {x + 10, y + 142, w - 20, 28};
  const int hw = (w - 26) / 2;
  l.region = {x + 10, y + 176, hw, 22};
  l.town = {x + 16 + hw, y + 176, hw, 22};
  // The list starts 204 below the top and stops 6 above the bottom. A panel lower than 210 would
  // give a negative height, so it is held at 0.
  const int lh = std::max(h - 210, 0);
  l.list = {x + 4, y + 204, w - 8, lh};
  l.rows = lh / kSearchLineH;
  return l;
}

SearchHitResult SearchHitAt(bool mapsMode, int x, int y, int scroll, const SearchLayout& l) {
  const std::pair<gfx::Rect, int> plain[] = {{l.close, kSearchHitClose}, {l.pin, kSearchHitPin},
                                             {l.reset, kSearchHitReset}, {l.back, kSearchHitBack},
                                             {l.trail, kSearchHitTrail}, {l.box, kSearchHitBox}};
  for (const auto& [r, kind] : plain) {
    if (InSearchRect(r, x, y)) return {kind, -1};
  }
  for (size_t i = 0; i < l.tabs.size(); ++i) {
    if (InSearchRect(l.tabs[i], x, y)) return {kSearchHitTab, static_cast<int>(i)};
  }
  if (mapsMode) {
    if (InSearchRect(l.region, x, y)) return {kSearchHitRegion, -1};
    if (InSearchRect(l.town, x, y)) return {kSearchHitTown, -1};
  }
  // Scroll counts lines, not pixels: 57 pixels into the list with scroll 7 is 57 / 26 + 7 = 9. The
  // index is not held to the number of lines, so callers must check it.
  if (InSearchRect(l.list, x, y)) return {kSearchHitList, scroll + (y - l.list.y) / kSearchLineH};
  return {};
}

SearchTyped SearchType(std::string_view text, uint32_t code) {
  ui::Typed t = ui::TypeChar(text, code, kSearchTextMax);
  return {std::move(t.text), t.changed};
}

NavButton NavButtonState(std::string_view mapId, std::string_view mapName, bool onMap, bool gameRuns) {
  // The order decides which reason is shown when several apply: being on the map comes before its
  // name still loading.
  if (!gameRuns) return {false, i18n::T("The game is not running")};
  if (mapId.empty()) return {false, i18n::T("Choose a map to go to")};
  if (onMap) return {false, i18n::T("You are on this map")};
  if (mapName.empty()) return {false, i18n::T("Loading the map…")};
  return {true, i18n::F("To {map}", {"map", CrumbName(mapId, mapName)})};
}

std::string CrumbName(std::string_view /*id*/, std::string_view name) {
  // The last separator counts, so "A : B : Deep" gives "Deep". A name that ends in the separator
  // leaves nothing and reads as "a map".
  const size_t at = name.rfind(" : ");
  std::string out(at == std::string_view::npos ? name : name.substr(at + 3));
  if (out.empty()) return i18n::T("a map");
  return out;
}

std::string KBNPCKey(std::string_view name) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  std::string out(name);
  for (char& c : out) {
    // Only ASCII letters are lowered; the bytes of other UTF-8 characters stay as they are.
    // Lookups match only if the stored keys are made the same way.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace bd::worldsearch
