/*
 * Turns the world map's monsters and drops into the rows of the panel's two lists.
 * MonsterRowsGrouped sorts the monsters, brings phase groups together, puts a head above each
 * group and the details under the open monster; ItemRowsFolded lists the drops merged, by monster
 * or for one monster. PanelLeads boils a phase group down to its lowest phase, and the item list's
 * choices, labels and stored setting go by the leads' ids, so a setting passes through PanelShowOf
 * before it is shown. Nothing is kept between calls, and the panel passed in is not changed.
 */
#include "mappanel/model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "cards/model.h"
#include "cards/phase.h"
#include "i18n/i18n.h"
#include "mappanel/rows.h"

namespace bd::mappanel {

namespace {

std::string BaseName(const WorldPanelMonster& m) { return cards::PhaseParts(m.name, m.stats.phase).first; }

bool InPhaseGroup(const WorldPanelMonster& m) { return !m.stats.group.empty() && m.stats.phase > 0; }

int Compare(std::string_view a, std::string_view b) { return a < b ? -1 : (a > b ? 1 : 0); }
int Compare(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The loop's bound must follow the length of kOrder. An unknown type gets 9 and so ranks after the
// known ones.
int TypeRank(std::string_view type) {
  static constexpr std::string_view kOrder[] = {"equip", "use", "setup", "etc", "cash"};
  for (int i = 0; i < 5; ++i) {
    if (type == kOrder[i]) return i;
  }
  return 9;
}

const std::vector<WorldPanelDrop> kNoDrops;

PanelRow ItemLine(const WorldPanelDrop& d, std::string group) {
  PanelRow r;
  r.item = true;
  r.id = d.id;
  r.name = d.name;
  r.sub = d.rate;
  r.picture = d.picture;
  r.seen = d.seen;
  r.type = d.type;
  r.group = std::move(group);
  return r;
}

}  // namespace

WorldPanel WorldPanel::Clone() const { return *this; }

std::string PanelSortLabel(std::string_view key) {
  if (key.empty()) return "Level";
  if (key == "atk") return "Attack type";
  if (key == "def") return "DEF type";
  if (key == "exp") return "EXP";
  if (key == "rate") return "Drop rate";
  std::string s(key);
  if (s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Number keys run from the largest down by themselves and text keys from A up; flip turns either
// round. So "exp" unflipped gives true, "name" unflipped false and "name" flipped true.
bool MonsterDescending(std::string_view key, bool flip) {
  const bool own = key.empty() || key == "level" || key == "exp" || key == "meso" || key == "spawns";
  return own != flip;
}

bool ItemDescending(std::string_view key, bool flip) { return (key.empty() || key == "rate") != flip; }

std::string_view MonsterSortArrow(std::string_view key, bool flip) {
  return MonsterDescending(key, flip) ? "↓" : "↑";
}

std::string_view ItemSortArrow(bool flip) { return flip ? "↓" : "↑"; }

// Reads "12.5%" as 12.5. The whole text must be a number, so "<1%" and "5 %" give 0, which
// SortedDrops takes for no rate. from_chars also accepts "nan" and "inf"; a nan let through would
// break the strict ordering the sort needs.
double RatePct(std::string_view rate) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const size_t a = rate.find_first_not_of(kSpace);
  if (a == std::string_view::npos) return 0;
  rate = rate.substr(a, rate.find_last_not_of(kSpace) - a + 1);
  if (rate.ends_with('%')) rate.remove_suffix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(rate.data(), rate.data() + rate.size(), v);
  if (ec != std::errc() || end != rate.data() + rate.size() || !std::isfinite(v)) return 0;
  return v;
}

// Equal values fall back to the name, and descending turns that round too: two monsters of level
// 30 stand Z to A in a descending list. The key "name" leaves c at 0 so that the name alone
// decides, and an unknown key sorts by level. Full ties keep their order from list.
std::vector<WorldPanelMonster> SortedMonsters(const std::vector<WorldPanelMonster>& list, std::string_view key,
                                              bool descending) {
  auto cmp = [&](const WorldPanelMonster& a, const WorldPanelMonster& b) {
    int c = 0;
    if (key == "atk") {
      c = Compare(a.atk, b.atk);
    } else if (key == "def") {
      c = Compare(a.def, b.def);
    } else if (key == "exp") {
      c = Compare(a.exp, b.exp);
    } else if (key == "meso") {
      c = Compare(a.mesoMax, b.mesoMax);
    } else if (key == "spawns") {
      c = Compare(a.spawns, b.spawns);
    } else if (key != "name") {
      c = Compare(a.level, b.level);
    }
    if (c == 0) c = Compare(a.name, b.name);
    return descending ? -c : c;
  };
  std::vector<WorldPanelMonster> out = list;
  std::ranges::stable_sort(out, [&](const auto& a, const auto& b) { return cmp(a, b) < 0; });
  return out;
}

std::vector<WorldPanelDrop> SortedDrops(const std::vector<WorldPanelDrop>& list, std::string_view key,
                                        bool descending) {
  auto cmp = [&](const WorldPanelDrop& a, const WorldPanelDrop& b) {
    int c = 0;
    if (key == "type") {
      // Rates play no part under this key: drops of one type go by name, rated or not.
      c = Compare(int64_t{TypeRank(a.type)}, int64_t{TypeRank(b.type)});
    } else if (key != "name") {
      const double ra = RatePct(a.rate), rb = RatePct(b.rate);
      // A drop without a rate stays below the rated ones whichever way the
      // list runs.
      if ((ra > 0) != (rb > 0)) return ra > 0 ? -1 : 1;
      c = ra > rb ? -1 : (ra < rb ? 1 : 0);
    }
    if (c == 0) c = Compare(a.name, b.name);
    return descending ? -c : c;
  };
  std::vector<WorldPanelDrop> out = list;
  std::ranges::stable_sort(out, [&](const auto& a, const auto& b) { return cmp(a, b) < 0; });
  return out;
}

std::vector<WorldPanelMonster> GroupPanelMonsters(const std::vector<WorldPanelMonster>& list) {
  // The monsters window's grouping, on the records with their place in the
  // list as id, so that the way back is exact even for repeated ids.
  cards::Monsters recs;
  recs.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    protocol::VistrelMonster s = list[i].stats;
    s.id = std::to_string(i);
    // A group key without a phase must not bring monsters together. Only the copy loses it, since
    // out takes its records from list.
    if (s.phase == 0) s.group.clear();
    recs.push_back(std::move(s));
  }
  std::vector<WorldPanelMonster> out;
  out.reserve(list.size());
  // Relies on GroupRows handing the ids back as they went in; stoul throws on a text that does not
  // start with a number.
  for (const protocol::VistrelMonster& s : cards::GroupRows(recs)) out.push_back(list[std::stoul(s.id)]);
  return out;
}

// Works in two passes, because the lowest phase may come late in the list while its place is that
// of the group's first member: phase 2, another monster, phase 1 becomes phase 1, the other
// monster. Of two members with the same phase the earlier one leads. The map points into list,
// which must stay unchanged meanwhile.
std::vector<WorldPanelMonster> PanelLeads(const std::vector<WorldPanelMonster>& list) {
  std::map<std::string, const WorldPanelMonster*, std::less<>> leads;
  for (const WorldPanelMonster& m : list) {
    if (!InPhaseGroup(m)) continue;
    auto [it, added] = leads.emplace(m.stats.group, &m);
    if (!added && m.stats.phase < it->second->stats.phase) it->second = &m;
  }
  std::vector<WorldPanelMonster> out;
  std::set<std::string, std::less<>> placed;
  for (const WorldPanelMonster& m : list) {
    if (!InPhaseGroup(m)) {
      out.push_back(m);
      continue;
    }
    if (!placed.insert(m.stats.group).second) continue;
    WorldPanelMonster lead = *leads.at(m.stats.group);
    // The lead stands for the whole group, so its name loses the phase, while its id, stats and
    // drops stay its own.
    lead.name = BaseName(lead);
    out.push_back(std::move(lead));
  }
  return out;
}

// An id that is not on this map, or is in no phase group, comes back as it is, so a result does
// not prove that the monster is here.
std::string PanelLeadOf(std::string_view id, const WorldPanel& panel) {
  auto m = std::ranges::find(panel.monsters, id, &WorldPanelMonster::id);
  if (m == panel.monsters.end() || !InPhaseGroup(*m)) return std::string(id);
  for (const WorldPanelMonster& lead : PanelLeads(panel.monsters)) {
    if (InPhaseGroup(lead) && lead.stats.group == m->stats.group) return lead.id;
  }
  return std::string(id);
}

std::vector<std::string> PanelShowChoices(const WorldPanel& panel) {
  std::vector<std::string> out{"", "group"};
  for (const WorldPanelMonster& m : PanelLeads(panel.monsters)) {
    if (!m.drops.empty()) out.push_back(m.id);
  }
  return out;
}

// Expects a lead's id, as PanelShowOf gives it: the id of a later phase matches no lead and would
// read "All items".
std::string PanelShowLabel(std::string_view choice, const WorldPanel& panel) {
  if (choice == "group") return "By monster";
  if (!choice.empty()) {
    for (const WorldPanelMonster& m : PanelLeads(panel.monsters)) {
      if (m.id == choice) return m.name;
    }
  }
  return "All items";
}

// Fits a stored choice to the map at hand. The id of a group's second phase becomes its lead's id,
// and a monster that is not here or whose lead has no drops falls back to "", all items. The
// setting itself is left alone, so it holds again on a map where it fits.
std::string PanelShowOf(std::string_view setting, const WorldPanel& panel) {
  const std::string lead = setting == "group" || setting.empty() ? std::string(setting) : PanelLeadOf(setting, panel);
  const auto choices = PanelShowChoices(panel);
  return std::ranges::find(choices, lead) != choices.end() ? lead : std::string();
}

// The row's id is the group key, not a monster's id, and MonsterRowsGrouped knows the head by it.
// The phases are counted over the whole map without the joined records. The copied stats lose
// their phase and joined mark, since the row speaks for the group.
PanelRow PhaseHeadRow(const std::vector<WorldPanelMonster>& all, bool groupsClosed, const WorldPanelMonster& m) {
  const auto n = std::ranges::count_if(
      all, [&](const WorldPanelMonster& o) { return o.stats.group == m.stats.group && !o.stats.joined; });
  std::string sub = i18n::N("{n} phase", "{n} phases", n, std::to_string(n));
  if (m.stats.respawnMax > 0) {
    sub += " · " + cards::RespawnMinutes(m.stats.respawnMin, m.stats.respawnMax);
  }
  PanelRow r;
  r.phaseHead = true;
  r.id = m.stats.group;
  r.name = BaseName(m);
  r.sub = std::move(sub);
  r.picture = m.picture;
  r.folded = groupsClosed;
  r.mon = m.stats;
  r.mon.name = r.name;
  r.mon.phase = 0;
  r.mon.joined = false;
  r.mon.level = m.level;
  return r;
}

// Parts whose value is 0 are left out together with their separator; a monster with none of them
// gives an empty text.
std::string MonsterSummary(const WorldPanelMonster& m) {
  std::vector<std::string> parts;
  if (m.level > 0) parts.push_back(i18n::F("Lv {level}", {"level", cards::StatRange(m.level, m.stats.levelMax)}));
  if (m.exp > 0) parts.push_back(i18n::F("{n} EXP", {"n", cards::StatRange(m.exp, m.stats.expMax)}));
  if (m.mesoMax > 0) parts.push_back(i18n::F("up to {n} meso", {"n", std::to_string(m.mesoMax)}));
  if (m.spawns > 0) parts.push_back(i18n::N("×{n} spawn", "×{n} spawns", m.spawns, std::to_string(m.spawns)));
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += " · ";
    out += p;
  }
  return out;
}

PanelRows MonsterRowsGrouped(std::string_view key, bool descending, std::string_view openId, bool groupsClosed,
                             const WorldPanel& panel) {
  // Counted ahead of the rows, because a group with a single unjoined member on this map gets no
  // head and its line stays ungrouped.
  std::map<std::string, int, std::less<>> members;
  for (const WorldPanelMonster& m : panel.monsters) {
    if (!m.stats.group.empty() && !m.stats.joined) ++members[m.stats.group];
  }
  PanelRows out;
  for (const WorldPanelMonster& m : GroupPanelMonsters(SortedMonsters(panel.monsters, key, descending))) {
    std::string gk;
    if (!m.stats.group.empty() && !m.stats.joined && members[m.stats.group] >= 2) gk = m.stats.group;
    if (!gk.empty()) {
      // A head is due only where a group begins. In an open group the row before carries the same
      // grouped key, detail rows included, which is why detail() sets it. In a closed group no
      // member lines follow, so the last row is still the head itself, and headHere keeps the
      // second phase from adding another. Three closed phases thus give one row, three open ones a
      // head and three lines.
      const bool headHere = !out.empty() && out.back().phaseHead && out.back().id == gk;
      if (out.empty() || (out.back().grouped != gk && !headHere)) {
        out.push_back(PhaseHeadRow(panel.monsters, groupsClosed, m));
      }
    }
    // Leaves before the open check, so an open monster in a closed group shows no details either.
    if (!gk.empty() && groupsClosed) continue;
    PanelRow line;
    line.id = m.id;
    line.name = m.name;
    if (m.level > 0) line.sub = i18n::F("Lv {level}", {"level", cards::StatRange(m.level, m.stats.levelMax)});
    line.picture = m.picture;
    line.open = m.id == openId;
    line.spawns = m.spawns;
    line.grouped = gk;
    line.mon = m.stats;
    line.mon.name = m.name;
    line.mon.level = m.level;
    out.push_back(std::move(line));
    if (m.id != openId) continue;

    auto detail = [&] {
      PanelRow d;
      d.detail = true;
      d.id = m.id;
      d.grouped = gk;
      return d;
    };
    for (const cards::Row& row : cards::Rows(m.stats)) {
      PanelRow d = detail();
      d.label = row.label;
      d.value = row.value;
      d.kind = row.kind;
      out.push_back(std::move(d));
    }
    auto hint = [&](std::string text, int pic) {
      PanelRow d = detail();
      d.trait = true;
      d.label = std::move(text);
      d.pic = pic;
      out.push_back(std::move(d));
    };
    if (m.stats.resists == "magic") hint("High magic DEF – use weapons", cards::kCrystalBall);
    if (m.stats.resists == "weapon") hint("High weapon DEF – use magic", cards::kShield);
    if (m.stats.magicAttack) hint("Attacks with magic", cards::kMagicWand);
    PanelRow sum = detail();
    sum.summary = true;
    sum.label = MonsterSummary(m);
    sum.segs = MonsterSummarySegs(m);
    out.push_back(std::move(sum));
    PanelRow search = detail();
    search.search = "monster";
    search.name = m.name;
    search.picture = m.picture;
    out.push_back(std::move(search));
  }
  return out;
}

PanelRows ItemRowsFolded(std::string_view show, std::string_view monsterKey, bool monsterDescending,
                         std::string_view itemKey, bool itemDescending, const std::map<std::string, bool>& folded,
                         const WorldPanel& panel) {
  PanelRows out;
  if (show.empty()) {
    std::vector<WorldPanelDrop> merged;
    // Holds places in merged rather than pointers, because merged may move its elements as it
    // grows.
    std::map<std::string, size_t, std::less<>> at;
    for (const WorldPanelMonster& m : panel.monsters) {
      for (const WorldPanelDrop& d : m.drops) {
        auto [it, added] = at.emplace(d.id, merged.size());
        if (added) {
          merged.push_back(d);
          continue;
        }
        WorldPanelDrop& kept = merged[it->second];
        // Must be worked out before kept is overwritten. The merged line takes the record with the
        // best rate but counts as seen only if each monster's drop was: 2% seen and 5% unseen give
        // 5% unseen. On equal rates the first record stays.
        const bool seen = kept.seen && d.seen;
        if (RatePct(d.rate) > RatePct(kept.rate)) kept = d;
        kept.seen = seen;
      }
    }
    for (const WorldPanelDrop& d : SortedDrops(merged, itemKey, itemDescending)) out.push_back(ItemLine(d, ""));
    return out;
  }
  if (show == "group") {
    const auto entries =
        PanelLeads(GroupPanelMonsters(SortedMonsters(panel.monsters, monsterKey, monsterDescending)));
    for (const WorldPanelMonster& m : entries) {
      if (m.drops.empty()) continue;
      PanelRow head;
      head.head = true;
      head.id = m.id;
      head.name = m.name;
      head.picture = m.picture;
      head.sub = std::to_string(m.drops.size());
      // Folds are kept by the lead's id; one without an entry counts as open.
      auto f = folded.find(m.id);
      head.folded = f != folded.end() && f->second;
      out.push_back(std::move(head));
      // Asks the row in the list, since head has been moved from. A folded head still shows its
      // number of drops.
      if (out.back().folded) continue;
      for (const WorldPanelDrop& d : SortedDrops(m.drops, itemKey, itemDescending)) out.push_back(ItemLine(d, m.id));
    }
    return out;
  }
  // A later phase's id is led to its group's lead here as well, so the rows are the lead's drops.
  // An id that is not on the map gives no rows.
  const std::string lead = PanelLeadOf(show, panel);
  for (const WorldPanelMonster& m : panel.monsters) {
    if (m.id != lead) continue;
    for (const WorldPanelDrop& d : SortedDrops(m.drops, itemKey, itemDescending)) out.push_back(ItemLine(d, m.id));
  }
  return out;
}

// Picks the combat numbers in order of preference: the line asked for this very map, then that of
// the same monster among here, then whatever the stats already hold. Lines asked for another map
// are passed over even if they contain the id. When the map matches but the monster has no line,
// here is still searched, skipping entries without combat numbers.
protocol::VistrelMonster PanelCardMonster(std::string_view combatMap,
                                          const std::map<std::string, protocol::CombatLine>& combat,
                                          std::string_view panelMap, const WorldPanelMonster& m,
                                          const std::vector<protocol::VistrelMonster>& here) {
  protocol::VistrelMonster r = m.stats;
  auto line = combat.find(m.id);
  if (combatMap == panelMap && line != combat.end()) {
    r.combat = line->second;
  } else {
    for (const protocol::VistrelMonster& h : here) {
      if (h.id == m.id && h.combat) {
        r.combat = h.combat;
        break;
      }
    }
  }
  // An empty name is taken as a monster without a stats record, so the card is filled from the
  // panel's own values; a named record keeps its own.
  if (r.name.empty()) {
    r.id = m.id;
    r.name = m.name;
    r.level = m.level;
    r.exp = m.exp;
    r.spawns = m.spawns;
  }
  return r;
}

}  // namespace bd::mappanel
