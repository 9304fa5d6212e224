/*
 * Turns the sections, cards and changed fields of a game update into what a window can show.
 * Sections splits items by category, Families and MergeSameName arrange or condense cards, and
 * KindLabel and Label name things from constant tables. FieldValue builds on ValueText, which
 * first tries inlineNumbers, itself built on numberSpans, and falls back to an old → new pair.
 * Inputs are left unchanged and results are new values; the only shared state is the label tables,
 * built on first use.
 */
#include "changecards/changecards.h"

#include <algorithm>
#include <unordered_map>

#include "changecards/text.h"

namespace bd::changecards {
namespace {

// Built on the first call and kept for the whole run. Keys and labels are views of string
// literals, so they stay valid and a lookup needs no string copy. Two keys may share a label:
// "maxLevel" and "lvMax" are both "Max level".
const std::unordered_map<std::string_view, std::string_view>& FieldLabels() {
  static const std::unordered_map<std::string_view, std::string_view> kLabels = {
      {"name", "Name"},
      {"level", "Level"},
      {"hp", "HP"},
      {"mp", "MP"},
      {"exp", "EXP"},
      {"weaponAtk", "W.ATK"},
      {"magicAtk", "M.ATK"},
      {"weaponDef", "W.DEF"},
      {"magicDef", "M.DEF"},
      {"accuracy", "ACC"},
      {"evasion", "AVOID"},
      {"boss", "Boss"},
      {"undead", "Undead"},
      {"weak", "Weak to"},
      {"strong", "Strong against"},
      {"revive", "Comes back as"},
      {"picture", "Picture"},
      {"kind", "Type"},
      {"sellPrice", "NPC sell price"},
      {"description", "Description"},
      {"icon", "Icon"},
      {"function", "Function"},
      {"maxLevel", "Max level"},
      {"street", "Street"},
      {"region", "Region"},
      {"town", "Town"},
      {"returnMap", "Return map"},
      {"npcs", "NPCs"},
      {"minimap", "Minimap"},
      {"chain", "Chain"},
      {"lvMin", "Min level"},
      {"lvMax", "Max level"},
      {"fame", "Fame needed"},
      {"startNpc", "Start NPC"},
      {"endNpc", "End NPC"},
      {"meso", "Meso"},
      {"fameGain", "Fame gained"},
      {"next", "Next quest"},
      {"hidden", "Hidden"},
      {"title", "Title"},
      {"crafted", "Craftable"},
      {"cash", "NX"},
      {"noFrame", "No minimap frame"},
      {"book", "Job book"},
      {"order", "Chain order"},
      {"area", "Category"},
      {"start", "Start text"},
      {"doing", "Text while doing it"},
      {"done", "Completion text"},
      {"demandSummary", "Requirements summary"},
      {"rewardSummary", "Rewards summary"},
      {"jobs", "Jobs"},
      {"prereqs", "Quests needed first"},
      {"skills", "Skills taught"},
      {"from", "Starts"},
      {"until", "Ends"},
      {"repeat", "Repeats"},
      {"selfStart", "Starts by itself"},
  };
  return kLabels;
}

// Labels for keys of the form "prefix:rest", looked up by the part before the colon. The empty
// label of "stat" is on purpose: Label then shows the rest alone, "stat:STR" as "STR".
const std::unordered_map<std::string_view, std::string_view>& PrefixLabels() {
  static const std::unordered_map<std::string_view, std::string_view> kLabels = {
      {"stat", ""},         {"level", "Level"},  {"spawn", "Spawns"}, {"portal", "Portal"},
      {"item", "Brings"},   {"mob", "Hunts"},    {"reward", "Reward"}, {"startItem", "Given at start"},
  };
  return kLabels;
}

constexpr std::pair<std::string_view, std::string_view> kKindLabels[] = {
    {"maps", "Maps"}, {"monsters", "Monsters"}, {"items", "Items"},
    {"npcs", "NPCs"}, {"skills", "Skills"},     {"quests", "Quests"},
};

// The order here is also the order of the split item sections, since CategoryRank returns the
// index in this table.
constexpr std::pair<std::string_view, std::string_view> kItemCategories[] = {
    {"equip", "Equip"}, {"use", "Use"}, {"setup", "Setup"}, {"etc", "Etc"}, {"cash", "Cash"},
};

bool Digit(char c) { return c >= '0' && c <= '9'; }

int CategoryRank(std::string_view category) {
  if (category.empty()) return -1;
  for (size_t i = 0; i < std::size(kItemCategories); ++i) {
    if (kItemCategories[i].first == category) return static_cast<int>(i);
  }
  // Unknown categories come after the table's indices 0 to 4. This number has to stay above the
  // last index: with a sixth entry in the table, that entry and the unknown ones would tie.
  return 5;
}

std::string Shown(std::string_view v) {
  if (v.empty()) return "—";
  if (v == "no") return "✗";
  if (v == "yes") return "✓";
  return std::string(v);
}

}  // namespace

// A nameless family whose one job is nameless too is also flat, because both names are empty.
bool Family::Flat() const { return Jobs.size() == 1 && Jobs.front().Name == Name; }

std::string KindLabel(std::string_view kind) {
  if (kind.starts_with("items:")) {
    // "items:" is 6 bytes long. The plain kind "items" does not start with it and is found in
    // kKindLabels below.
    const std::string_view category = kind.substr(6);
    for (const auto& [c, label] : kItemCategories) {
      if (c == category) return std::string(label);
    }
    return std::string(category);
  }
  for (const auto& [k, label] : kKindLabels) {
    if (k == kind) return std::string(label);
  }
  return std::string(kind);
}

std::vector<GameUpdateSection> Sections(const std::vector<GameUpdateSection>& sections) {
  std::vector<GameUpdateSection> out;
  for (const GameUpdateSection& s : sections) {
    if (s.kind != "items") {
      out.push_back(s);
      continue;
    }
    // The groups are local to one items section, so two items sections in the input are split
    // separately and not joined.
    std::vector<GameUpdateSection> groups;
    for (const GameUpdateCard& c : s.cards) {
      auto it = std::find_if(groups.begin(), groups.end(), [&](const GameUpdateSection& g) {
        return g.kind == (c.category.empty() ? std::string("items") : "items:" + c.category);
      });
      if (it == groups.end()) {
        groups.push_back({c.category.empty() ? std::string("items") : "items:" + c.category, {}});
        // push_back may move the vector's storage and leave the old iterator dangling, so it is
        // taken anew from the end.
        it = groups.end() - 1;
      }
      it->cards.push_back(c);
    }
    // The sort must be stable: unknown categories share rank 5 and keep their order of first
    // appearance only that way.
    std::stable_sort(groups.begin(), groups.end(), [](const GameUpdateSection& a, const GameUpdateSection& b) {
      auto rank = [](const GameUpdateSection& g) {
        // "items" has to be tested first. It is 5 characters long, so substr(6) on it would throw.
        return g.kind == "items" ? -1 : CategoryRank(std::string_view(g.kind).substr(6));
      };
      return rank(a) < rank(b);
    });
    for (GameUpdateSection& g : groups) out.push_back(std::move(g));
  }
  return out;
}

// Both levels are searched by name from the front, so a card joins its family and job even when
// others lie between, and new ones go to the end. Count is the number of cards over all jobs of
// the family.
std::vector<Family> Families(const std::vector<GameUpdateCard>& cards) {
  std::vector<Family> out;
  for (const GameUpdateCard& c : cards) {
    auto fam = std::find_if(out.begin(), out.end(), [&](const Family& f) { return f.Name == c.family; });
    if (fam == out.end()) {
      out.push_back({c.family, {}, 0});
      fam = out.end() - 1;
    }
    auto job = std::find_if(fam->Jobs.begin(), fam->Jobs.end(), [&](const Bucket& b) { return b.Name == c.group; });
    if (job == fam->Jobs.end()) {
      fam->Jobs.push_back({c.group, {}});
      job = fam->Jobs.end() - 1;
    }
    job->Cards.push_back(c);
    ++fam->Count;
  }
  return out;
}

std::pair<std::string, std::string> FieldLabel(std::string_view key) {
  // The first colon splits the key, so the rest may hold further colons. An unknown prefix gives
  // back the whole key, "buff:haste" for example, without a look at the plain labels.
  if (const size_t colon = key.find(':'); colon != std::string_view::npos) {
    const auto it = PrefixLabels().find(key.substr(0, colon));
    if (it != PrefixLabels().end()) return {std::string(it->second), std::string(key.substr(colon + 1))};
    return {"", std::string(key)};
  }
  const auto it = FieldLabels().find(key);
  if (it != FieldLabels().end()) return {std::string(it->second), ""};
  return {"", std::string(key)};
}

std::string Label(std::string_view key, const std::function<std::string(std::string_view)>& translate) {
  auto [label, rest] = FieldLabel(key);
  // An empty label means either a "stat:" key or one that no table knows; the rest is shown
  // untranslated in both cases.
  if (label.empty()) return rest;
  if (rest.empty()) return translate(label);
  return translate(label) + " " + rest;
}

std::string ValueText(const GameUpdateField& f) {
  // inlineNumbers declines equal or empty texts, other words and bare numbers, so "10" to "12"
  // becomes "10 → 12" below.
  if (auto [text, ok] = inlineNumbers(f.old, f.newValue); ok) return text;
  return Shown(f.old) + " → " + Shown(f.newValue);
}

std::string FieldValue(const GameUpdateField& f) {
  std::string out = ValueText(f);
  if (f.dir > 0) out += " ▲";
  if (f.dir < 0) out += " ▼";
  return out;
}

std::vector<Span> numberSpans(std::string_view text) {
  std::vector<Span> out;
  size_t i = 0;
  while (i < text.size()) {
    if (!Digit(text[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    // The minus counts as a sign at the start of the text or after something other than an ASCII
    // letter or digit. "MP -10" gives "-10", but "x-5" gives "5" and "3-4" gives "3" and "4".
    if (i > 0 && text[i - 1] == '-' && (i == 1 || !detail::AsciiAlnum(text[i - 2]))) start = i - 1;
    size_t end = i;
    while (end < text.size()) {
      if (Digit(text[end])) {
        ++end;
      } else if ((text[end] == '.' || text[end] == ',') && end + 1 < text.size() && Digit(text[end + 1])) {
        // The separator is taken together with the digit after it. "1,000.5" is thus one number,
        // while the full stop in "Lasts 30." stays outside.
        end += 2;
      } else {
        break;
      }
    }
    out.push_back({start, end});
    i = end;
  }
  return out;
}

std::pair<std::string, bool> inlineNumbers(std::string_view oldText, std::string_view newText) {
  if (oldText.empty() || newText.empty() || oldText == newText) return {"", false};
  const std::vector<Span> a = numberSpans(oldText), b = numberSpans(newText);
  if (a.size() != b.size() || a.empty()) return {"", false};
  bool letter = false;
  // n numbers leave n + 1 stretches of text around them, the first and last possibly empty, hence
  // the <=. One stretch that differs means that the words changed, and the inline form is
  // declined.
  for (size_t i = 0; i <= a.size(); ++i) {
    const size_t fromA = i == 0 ? 0 : a[i - 1].end, toA = i == a.size() ? oldText.size() : a[i].start;
    const size_t fromB = i == 0 ? 0 : b[i - 1].end, toB = i == b.size() ? newText.size() : b[i].start;
    const std::string_view stretch = oldText.substr(fromA, toA - fromA);
    if (stretch != newText.substr(fromB, toB - fromB)) return {"", false};
    letter = letter || detail::HasLetter(stretch);
  }
  // Without a letter around the numbers, as in "10 / 20" to "10 / 25", the inline form is
  // declined.
  if (!letter) return {"", false};
  std::string out;
  size_t at = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    out.append(newText.substr(at, b[i].start - at));
    const std::string_view was = oldText.substr(a[i].start, a[i].end - a[i].start);
    const std::string_view now = newText.substr(b[i].start, b[i].end - b[i].start);
    // Numbers are compared as text, so "1000" to "1,000" counts as a change. From "Deals 100%
    // damage 3 times" to "Deals 120% damage 3 times", the first becomes "100→120" and the 3 is
    // written once.
    if (was != now) {
      out.append(was);
      out.append("→");
    }
    out.append(now);
    at = b[i].end;
  }
  out.append(newText.substr(at));
  return {out, true};
}

// A minimap fact or field counts when it is flagged as a picture and not empty; otherwise the
// search goes on to the next one.
std::string CardPicture(const GameUpdateCard& card) {
  if (!card.picture.empty()) return card.picture;
  for (const GameUpdateFact& f : card.facts) {
    if (f.picture && f.key == "minimap" && !f.value.empty()) return f.value;
  }
  for (const GameUpdateField& f : card.fields) {
    if (f.picture && f.key == "minimap" && !f.newValue.empty()) return f.newValue;
  }
  return "";
}

std::vector<GameUpdateCard> MergeSameName(const std::vector<GameUpdateCard>& cards) {
  std::vector<std::vector<const GameUpdateCard*>> groups;
  // The keys are views of the names in cards, and the groups hold pointers to its elements; both
  // rely on cards staying unchanged during the call.
  std::unordered_map<std::string_view, size_t> byName;
  for (const GameUpdateCard& c : cards) {
    if (c.name.empty()) {
      groups.push_back({&c});
      continue;
    }
    // The index stored for a new name is that of the group appended on the next line, so the two
    // steps belong together.
    auto [it, fresh] = byName.try_emplace(c.name, groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(&c);
  }
  std::vector<GameUpdateCard> out;
  for (const auto& group : groups) {
    const GameUpdateCard& first = *group.front();
    if (group.size() == 1) {
      out.push_back(first);
      continue;
    }
    GameUpdateCard merged = first;
    // The picture is settled from the complete first card, because the minimap fact or field it
    // may come from can be dropped below.
    merged.picture = CardPicture(first);
    merged.same = static_cast<int64_t>(group.size());
    // Starts at the second card, since the first supplies the candidates. Facts and fields that
    // stay keep the first card's order, and what is not handled below, such as the id, stays the
    // first card's as well.
    auto everyHas = [&](auto pred) {
      return std::all_of(group.begin() + 1, group.end(), [&](const GameUpdateCard* c) { return pred(*c); });
    };
    merged.facts.clear();
    for (const GameUpdateFact& f : first.facts) {
      if (everyHas([&](const GameUpdateCard& c) {
            return std::any_of(c.facts.begin(), c.facts.end(),
                               [&](const GameUpdateFact& g) { return g.key == f.key && g.value == f.value; });
          })) {
        merged.facts.push_back(f);
      }
    }
    merged.fields.clear();
    for (const GameUpdateField& f : first.fields) {
      // The direction is not compared; a shared change keeps the first card's.
      if (everyHas([&](const GameUpdateCard& c) {
            return std::any_of(c.fields.begin(), c.fields.end(), [&](const GameUpdateField& g) {
              return g.key == f.key && g.old == f.old && g.newValue == f.newValue;
            });
          })) {
        merged.fields.push_back(f);
      }
    }
    if (!everyHas([&](const GameUpdateCard& c) { return c.desc == first.desc; })) merged.desc.clear();
    out.push_back(std::move(merged));
  }
  return out;
}

}  // namespace bd::changecards
