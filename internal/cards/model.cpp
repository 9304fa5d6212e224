/*
 * Turns a decoded view into what the monster cards show. BoundView first limits the texts and
 * drops repeated rows in place; ShownMonsters later joins phases, sorts by the values ValueFor
 * gives and groups the rows. The remaining functions format one monster's numbers and choose its
 * pictures, where an empty string or nullopt means there is nothing to draw. Nothing here keeps
 * state between calls.
 */
#include "cards/model.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "cards/phase.h"
#include "ctl/http.h"
#include "i18n/i18n.h"
#include "reader/meter_display.h"

namespace bd::cards {
namespace {

using reader::Thousands;

std::string Lower(std::string_view s) { return LowerText(s); }

// Both maps are ordered by key, so equal ones can be walked in step. The size check must come
// first, since the loop watches only the end of a.
bool SamePictures(const std::map<std::string, img::Image>& a, const std::map<std::string, img::Image>& b) {
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    if (ia->first != ib->first || !ia->second.SamePixels(ib->second)) return false;
  }
  return true;
}

// Characters of a UTF-8 text, not bytes.
size_t Characters(std::string_view s) {
  // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts code points, so
  // the three-byte "–" is one.
  return static_cast<size_t>(std::ranges::count_if(s, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The text must contain a decimal point, which stops the trimming before the zeros of the whole
// part: "10.0" becomes "10", while a bare "100" would become "1".
std::string TrimZeros(std::string s) {
  while (s.ends_with('0')) s.pop_back();
  if (s.ends_with('.')) s.pop_back();
  return s;
}

std::string Meso(const Monster& m) {
  std::string t = Range(m.mesoMin, m.mesoMax);
  if (!t.empty() && m.mesoEstimated) t = "~" + t;
  return t;
}

// Cut shortens s to at most n bytes on a whole character; counts what it cut.
void Cut(std::string& s, std::size_t n, int& cut) {
  // Texts within the limit are left alone and not counted, so cut is the number of texts
  // shortened, not of bytes removed.
  if (s.size() <= n) return;
  s.resize(ctl::CutUTF8(s, n).size());
  ++cut;
}

void CutLines(std::vector<std::string>& list, int& cut) {
  for (std::string& s : list) Cut(s, kMaxLineBytes, cut);
}

void BoundDrop(protocol::VistrelDrop& d, int& cut) {
  for (std::string* s : {&d.name, &d.rate, &d.type, &d.typeLabel}) Cut(*s, kMaxLineBytes, cut);
  Cut(d.desc, kMaxDescBytes, cut);
  for (protocol::ItemStat& st : d.stats) {
    for (std::string* s : {&st.label, &st.value}) Cut(*s, kMaxLineBytes, cut);
  }
  CutLines(d.elsewhere, cut);
}

// Keeps the first row of each id in its original order. The set belongs to one call, so a monster
// may still stand in both of a view's lists.
void BoundMonsters(Monsters& list, Bounded& b) {
  std::set<std::string> seen;
  Monsters kept;
  kept.reserve(list.size());
  for (Monster& m : list) {
    // Checked before the cutting, so the texts of a dropped row do not add to b.cut.
    if (!seen.insert(m.id).second) {
      ++b.duplicates;
      continue;
    }
    for (std::string* s : {&m.name, &m.resists, &m.atkType, &m.group}) Cut(*s, kMaxLineBytes, b.cut);
    CutLines(m.weak, b.cut);
    CutLines(m.strong, b.cut);
    for (protocol::VistrelDrop& d : m.drops) BoundDrop(d, b.cut);
    kept.push_back(std::move(m));
  }
  list = std::move(kept);
}

}  // namespace

Bounded BoundView(protocol::VistrelView& view) {
  Bounded b;
  Cut(view.mapName, kMaxLineBytes, b.cut);
  CutLines(view.buffedParts, b.cut);
  BoundMonsters(view.monsters, b);
  BoundMonsters(view.joined, b);
  for (protocol::VistrelDrop& d : view.items) BoundDrop(d, b.cut);
  return b;
}

// Compares field by field, so a field added to Info must be added here too, or a change in it
// would pass as equal. The pixel comparisons come after the cheaper fields.
bool operator==(const Info& a, const Info& b) {
  if (a.show != b.show || a.map != b.map || a.buffed != b.buffed || a.buffedParts != b.buffedParts ||
      a.level != b.level || a.monsters != b.monsters || a.joined != b.joined || a.itemCards != b.itemCards) {
    return false;
  }
  if (!SamePictures(a.pictures, b.pictures)) return false;
  // An absent map differs from an empty one; after this line both sides are known to be present or
  // absent together.
  if (a.dropPictures.has_value() != b.dropPictures.has_value()) return false;
  if (a.dropPictures && !SamePictures(*a.dropPictures, *b.dropPictures)) return false;
  // An animation is decoded once and then shared: the same one is the same.
  return a.animated == b.animated;
}

// SortedMonsters accepts only keys listed here, and ValueFor needs a branch for each: a key
// without one would silently sort by level, as "level" itself does through the last return.
const std::array<SortKey, 11> kSortKeys = {{
    {"name", "Name", false},
    {"level", "Level", false},
    {"def", "DEF type", false},
    {"atk", "Attack type", false},
    {"exp", "EXP", true},
    {"meso", "Meso", true},
    {"spawns", "Spawns", true},
    {"hit", "Hit", true},
    {"hits", "Hits", false},
    {"take", "Hits you can take", false},
    {"evade", "Evade", true},
}};

// The has flag marks a missing value, which for most keys is an empty text or a 0. Text is
// lower-cased so that case does not affect the order.
SortValue ValueFor(std::string_view key, const Monster& m) {
  auto text = [](std::string_view s) { return SortValue{0, Lower(s), !s.empty()}; };
  auto number = [](int64_t n, bool has) { return SortValue{n, {}, has}; };
  const auto& c = m.combat;
  if (key == "name") return text(m.name);
  if (key == "def") return text(m.resists);
  if (key == "atk") return text(m.atkType);
  if (key == "exp") return number(m.exp, m.exp != 0);
  if (key == "meso") return number(m.mesoMax, m.mesoMax != 0);
  if (key == "spawns") return number(m.spawns, m.spawns != 0);
  // Fractions become whole thousandths, 0.5 giving 500, so chances that round alike tie and fall
  // to the name. A chance of 0 is still a value here.
  if (key == "hit") return c ? number(std::llround(1000 * c->hit), true) : SortValue{};
  if (key == "hits") return c && c->hits > 0 ? number(c->hits, true) : SortValue{};
  // The upper bound tells whether there is a value, but the cards are ordered by the lower one.
  if (key == "take") return c && c->surviveMax > 0 ? number(c->surviveMin, true) : SortValue{};
  if (key == "evade") return c && c->evade ? number(std::llround(1000 * *c->evade), true) : SortValue{};
  return number(m.level, m.level != 0);
}

Monsters SortedMonsters(const Monsters& list, const Sorting& sorting) {
  // Stays in force when the wanted key is empty or unknown.
  std::string_view key = "level";
  for (const SortKey& k : kSortKeys) {
    if (k.key == sorting.key) key = k.key;
  }
  Monsters out = list;
  std::ranges::stable_sort(out, [&](const Monster& a, const Monster& b) {
    const SortValue va = ValueFor(key, a);
    const SortValue vb = ValueFor(key, b);
    // Decided before the direction is applied, which keeps monsters without a value last when
    // descending too.
    if (va.has != vb.has) return va.has;
    if (va.has) {
      // For one key either the number or the text is filled, so the unused part compares equal and
      // the other decides.
      int cmp = va.number < vb.number ? -1 : va.number > vb.number ? 1 : va.text.compare(vb.text);
      cmp = cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
      // Only the key's result is turned round; ties still go by name from A to Z.
      if (sorting.descending) cmp = -cmp;
      if (cmp != 0) return cmp < 0;
    }
    return Lower(a.name) < Lower(b.name);
  });
  return out;
}

Monsters ShownMonsters(const Info& info, const Sorting& sorting) {
  Monsters list = sorting.splitPhases ? info.monsters : WithJoinedPhases(info.monsters, info.joined);
  // Grouping has to follow the sort, which would otherwise scatter the members of a group again.
  return GroupRows(SortedMonsters(list, sorting));
}

std::string StatRange(int64_t value, int64_t top) {
  if (value == 0) return {};
  // Also covers a top left at 0, which then shows the single value.
  if (value >= top) return Thousands(value);
  return Thousands(value) + "–" + Thousands(top);
}

std::string Range(int64_t low, int64_t high) {
  if (low == 0 && high == 0) return {};
  // A low end of 0 counts as not known, so only the high end is shown.
  if (low == high || low == 0) return Thousands(high);
  return Thousands(low) + "–" + Thousands(high);
}

// A side of 0 shows a dash as long as the other has a value: 12 and 0 give "12 / —". With both 0
// the text is empty, and Rows leaves the row out.
std::string Pair(int64_t weapon, int64_t weaponTop, int64_t magic, int64_t magicTop) {
  if (weapon == 0 && magic == 0) return {};
  auto side = [](int64_t v, int64_t top) { return v == 0 ? std::string("—") : StatRange(v, top); };
  return side(weapon, weaponTop) + " / " + side(magic, magicTop);
}

std::vector<Row> Rows(const Monster& m) {
  // The order here is the order on the card.
  const Row all[] = {
      {"Level", StatRange(m.level, m.levelMax), 2},
      {"HP", StatRange(m.hp, m.hpMax), 13},
      {"MP", StatRange(m.mp, m.mpMax), 14},
      {"Weapon / magic ATK", Pair(m.weaponAtk, m.weaponAtkMax, m.magicAtk, m.magicAtkMax), 1},
      {"Weapon / magic DEF", Pair(m.weaponDef, m.weaponDefMax, m.magicDef, m.magicDefMax), 1},
      {"Evasion", StatRange(m.evasion, m.evasionMax), 1},
      {"EXP", StatRange(m.exp, m.expMax), 4},
      {"Meso", Meso(m), 7},
  };
  std::vector<Row> out;
  for (const Row& r : all) {
    if (!r.value.empty()) out.push_back(r);
  }
  return out;
}

// Keeps about three digits and cuts the rest off instead of rounding. With unit 1000, 1500 gives v
// = 150, "1.50" and then "1.5k"; 12345 gives v = 123 and "12.3k"; 999999 gives "999k". The unit
// must be at least 100, or the first division would be by zero.
std::string Scaled(int64_t n, int64_t unit, std::string_view suffix) {
  if (n < 10 * unit) {
    const int64_t v = n / (unit / 100);
    return TrimZeros(fmt::format("{}.{:02}", v / 100, v % 100)) + std::string(suffix);
  }
  if (n < 100 * unit) {
    const int64_t v = n / (unit / 10);
    return TrimZeros(fmt::format("{}.{}", v / 10, v % 10)) + std::string(suffix);
  }
  return std::to_string(n / unit) + std::string(suffix);
}

std::string Compact(int64_t n) {
  if (n < 1000) return std::to_string(n);
  if (n >= 1'000'000) return Scaled(n, 1'000'000, "m");
  return Scaled(n, 1000, "k");
}

std::string MesoShort(const Monster& m) {
  const std::string t = Meso(m);
  // Nine characters still fit "100–1,500". A longer text is shortened: 1,200 to 1,500 becomes
  // "1.2k~1.5k". The mark of an estimate is kept only on this path.
  if (Characters(t) <= 9 && m.mesoMax < 1'000'000) return t;
  if (m.mesoMin == 0 || m.mesoMin == m.mesoMax) return Compact(m.mesoMax);
  return Compact(m.mesoMin) + "~" + Compact(m.mesoMax);
}

std::string RespawnMinutes(int64_t min, int64_t max) {
  return i18n::F("{min}–{max}m", {"min", std::to_string(min), "max", std::to_string(max)});
}

std::string Spawns(const Monster& m) {
  // A boss without a respawn time falls through to its spawn count.
  if (m.boss && m.respawnMax > 0) return RespawnMinutes(m.respawnMin, m.respawnMax);
  if (m.spawns > 0) return fmt::format("×{}", m.spawns);
  return {};
}

// An empty or unknown type has no picture. The same words are tested in DefensePicture and Traits,
// so a new type must be added in each place.
std::optional<int> AttackPicture(const Monster& m) {
  if (m.atkType == "magic") return kMagicWand;
  if (m.atkType == "weapon") return kDagger;
  return std::nullopt;
}

std::optional<int> DefensePicture(const Monster& m) {
  if (m.resists == "magic") return kCrystalBall;
  if (m.resists == "weapon") return kShield;
  return std::nullopt;
}

// The two defence lines exclude each other, while the magic line depends on its own flag and not
// on atkType, so a tip has at most two of them.
std::vector<Trait> Traits(const Monster& m) {
  std::vector<Trait> out;
  if (m.resists == "magic") out.push_back({kCrystalBall, "High magic DEF – use weapons"});
  if (m.resists == "weapon") out.push_back({kShield, "High weapon DEF – use magic"});
  if (m.magicAttack) out.push_back({kMagicWand, "Attacks with magic"});
  return out;
}

// Any other kind, 0 included, means no glow.
std::optional<img::RGBA> GlowColour(int kind) {
  if (kind == 1) return img::RGBA{255, 214, 64, 255};
  if (kind == 2) return img::RGBA{255, 170, 40, 255};
  return std::nullopt;
}

}  // namespace bd::cards
