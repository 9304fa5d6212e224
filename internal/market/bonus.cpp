/*
 * Turns a listing's raw stat pairs into coloured text runs, ordered by how much each stat matters
 * to the listing's job. BonusParts drops malformed pairs, asks BonusOrder for the job's ranking
 * and sorts by BonusRank, which brings the different spellings of a stat to one key. Ranking works
 * on upper-case alias names, while the text shown keeps the listing's own spelling apart from what
 * StatName replaces. Nothing is kept between calls except the constant tables.
 */
#include "market/bonus.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/space.h"

namespace bd::market {
namespace {

// The names a listing may use for a stat, as the ranking knows them.
const std::map<std::string, std::string, std::less<>>& Aliases() {
  // Looked up once, with an upper-case key, so each value must be spelled exactly as BonusOrder
  // spells it or the stat would rank as unknown.
  static const std::map<std::string, std::string, std::less<>> aliases{
      {"AVOIDABILITY", "EVASION"},
      {"AVOID", "EVASION"},
      {"WEAPON ATTACK", "W.ATK"},
      {"MAGIC ATTACK", "M.ATK"},
      {"WEAPON DEFENSE", "W.DEF"},
      {"MAGIC DEFENSE", "M.DEF"},
      {"MAXHP", "HP"},
      {"MAXMP", "MP"},
  };
  return aliases;
}

// words are lower case, as BonusOrder compares them with lowered text; an empty one fills the
// place of a missing second word.
struct JobRow {
  std::array<std::string_view, 2> words;
  std::array<const char*, 4> mains;
};
// Rows higher up win a tie of positions in the job text.
constexpr std::array<JobRow, 5> kJobs{{
    {{"warrior", ""}, {"STR", "DEX", "LUK", "INT"}},
    {{"magician", "mage"}, {"INT", "LUK", "DEX", "STR"}},
    {{"bowman", "archer"}, {"DEX", "STR", "LUK", "INT"}},
    {{"thief", ""}, {"LUK", "DEX", "STR", "INT"}},
    {{"pirate", ""}, {"STR", "DEX", "LUK", "INT"}},
}};
constexpr std::array<const char*, 4> kNoJob{"STR", "DEX", "INT", "LUK"};
constexpr std::array<const char*, 10> kRest{"ACCURACY", "CRITICAL RATE", "CRITICAL DAMAGE", "HP",    "MP",
                                            "SPEED",    "JUMP",          "EVASION",         "W.DEF", "M.DEF"};

// Changes ASCII letters only, whatever the locale, so the bytes of other UTF-8 characters pass
// through untouched.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

struct Bonus {
  std::string name;
  int64_t bonus = 0;
};

}  // namespace

std::vector<std::string> BonusOrder(std::string_view job) {
  const std::string text = Lower(job);
  const std::array<const char*, 4>* mains = &kNoJob;
  size_t best = std::string::npos;
  for (const JobRow& row : kJobs) {
    for (std::string_view w : row.words) {
      // find("") answers 0, so without this skip the warrior row would match every text at its
      // very start.
      if (w.empty()) continue;
      const size_t at = text.find(w);
      // Strictly earlier only: at an equal place the row found first stays.
      if (at != std::string::npos && (best == std::string::npos || at < best)) {
        // For "pirate or thief" the thief row matches first, at 10, and then pirate at 0 replaces
        // it.
        best = at;
        mains = &row.mains;
      }
    }
  }
  std::vector<std::string> order{"W.ATK", "M.ATK"};
  for (const char* s : *mains) order.emplace_back(s);
  for (const char* s : kRest) order.emplace_back(s);
  return order;
}

int BonusRank(const std::vector<std::string>& order, std::string_view name) {
  std::string key = Upper(TrimSpace(name));
  if (auto it = Aliases().find(key); it != Aliases().end()) key = it->second;
  const auto at = std::find(order.begin(), order.end(), key);
  // A name that is not found gives end(), hence order.size(): 16 with BonusOrder's list, behind
  // every known stat.
  return static_cast<int>(at - order.begin());
}

std::string StatName(std::string_view name) { return name == "Avoidability" ? "Evasion" : std::string(name); }

std::vector<gfx::Seg> BonusParts(const protocol::MarketListing& l) {
  std::vector<Bonus> bonuses;
  for (const wire::Raw& e : l.extra) {
    // The checks run left to right: the size must be known to be 2 before e[0] and e[1] are read,
    // and the types before get converts them.
    if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_number_integer()) continue;
    Bonus b{e[0].get<std::string>(), e[1].get<int64_t>()};
    if (b.name.empty() || b.bonus == 0) continue;
    bonuses.push_back(std::move(b));
  }
  const std::vector<std::string> order = BonusOrder(l.job);
  // Must be stable: unknown stats all share the last rank and keep the listing's order only
  // because of it.
  std::stable_sort(bonuses.begin(), bonuses.end(), [&order](const Bonus& a, const Bonus& b) {
    return BonusRank(order, a.name) < BonusRank(order, b.name);
  });
  std::vector<gfx::Seg> runs;
  for (const Bonus& b : bonuses) {
    if (b.bonus > 0) {
      runs.push_back({"+" + std::to_string(b.bonus) + " " + StatName(b.name), gfx::kSegBonus});
    } else {
      // Negated as unsigned so the most negative number keeps its digits.
      const uint64_t magnitude = 0 - static_cast<uint64_t>(b.bonus);
      runs.push_back({"\u2212" + std::to_string(magnitude) + " " + StatName(b.name), gfx::kSegMalus});
    }
  }
  return runs;
}

}  // namespace bd::market
