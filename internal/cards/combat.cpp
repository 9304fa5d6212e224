/*
 * Turns a monster's combat line into parts with a picture, a translated text and a key for the
 * glow. Combat sets the order and lets the mode choose between damage figures and hit counts;
 * MagicAbove supplies the magic damage Combat leaves out, and HoverLines regroups both into two
 * rows. An absent line gives an empty result throughout, so callers need not check first.
 */
#include "cards/combat.h"

#include <cmath>

#include "cards/model.h"
#include "i18n/i18n.h"
#include "reader/meter_display.h"

namespace bd::cards {
namespace {

using reader::Thousands;

// Halves round away from zero: 0.875 becomes 88%.
std::string Percent(double chance) { return std::to_string(std::llround(100 * chance)) + "%"; }

// RangeOf is Range of damage figures, which the server sends as numbers
// that may carry a fraction.
std::string RangeOf(double low, double high) { return Range(std::llround(low), std::llround(high)); }

// The counts are the player's language's plural: "~{n} hits" in English,
// six forms in Arabic.
std::string HitsText(int64_t n) { return i18n::N("~{n} hit", "~{n} hits", n, Thousands(n)); }

std::string AttacksText(int64_t n) { return i18n::N("~{n} attack", "~{n} attacks", n, Thousands(n)); }

}  // namespace

// A surviveMax of 0 means there is no survival to tell. The key follows weapon damage when there
// is some, so the part glows with the damage it depends on.
std::optional<Part> Survive(const Line& line) {
  if (!line || line->surviveMax <= 0) return std::nullopt;
  // A range of hits takes the plural of its upper end.
  return Part{kHeadstone,
              i18n::N("{n} hit", "{n} hits", line->surviveMax, Range(line->surviveMin, line->surviveMax)),
              line->takenMax >= 1 ? "taken" : "takenMagic"};
}

std::vector<Part> Combat(const Line& line, bool attacksNote, int mode) {
  if (!line) return {};
  const protocol::CombatLine& c = *line;
  const std::optional<Part> survive = Survive(line);
  std::vector<Part> out;
  out.push_back({kBullseye, Percent(c.hit), "hit", false, true});
  if (c.evade) out.push_back({kDashingAway, Percent(*c.evade), "evade"});
  // The hits view drops the damage dealt only when it has hits to show instead; the damage view
  // treats hits the same way below. A row thus keeps whichever figure is known.
  if (c.dealtMax > 0 && (mode != kHitsView || c.hits <= 0)) {
    out.push_back({kCrossedSwords, RangeOf(c.dealtMin, c.dealtMax), "dealt"});
  }
  if (c.hits > 0 && (mode != kDamageView || c.dealtMax <= 0)) {
    std::string text = HitsText(c.hits);
    if (attacksNote && c.hits < c.attacks) {
      text = i18n::F("{hits} · {attacks}", {"hits", text, "attacks", AttacksText(c.attacks)});
    }
    out.push_back({kCollision, text, "hits", true});
  }
  // In the hits view the survival stands for the damage taken, which comes back when no survival
  // is known.
  const bool survivalInstead = mode == kHitsView && survive.has_value();
  if (c.takenMax > 0 && !survivalInstead) out.push_back({kBrokenHeart, RangeOf(c.takenMin, c.takenMax), "taken"});
  // Only for monsters without weapon damage; with both kinds, MagicAbove gives the magic part and
  // the caller places it.
  if (c.takenMagicMax > 0 && c.takenMax <= 0 && !survivalInstead) {
    out.push_back({kBlueBrokenHeart, RangeOf(c.takenMagicMin, c.takenMagicMax), "takenMagic"});
  }
  if (survive && mode != kDamageView) out.push_back(*survive);
  return out;
}

std::optional<Part> MagicAbove(const Line& line, int mode) {
  if (!line || line->takenMax <= 0 || line->takenMagicMax <= 0) return std::nullopt;
  if (mode == kHitsView && Survive(line)) return std::nullopt;
  return Part{kBlueBrokenHeart, RangeOf(line->takenMagicMin, line->takenMagicMax), "takenMagic"};
}

// Sorts the parts by picture. Weapon damage is held back and appended last, because Combat lists
// it before the magic part added here.
std::pair<std::vector<Part>, std::vector<Part>> HoverLines(const Line& line, bool attacksNote) {
  if (!line) return {};
  std::vector<Part> parts = Combat(line, attacksNote, kAllParts);
  if (auto magic = MagicAbove(line, kAllParts)) parts.push_back(*magic);
  std::vector<Part> one, two, weapon;
  for (const Part& p : parts) {
    if (p.pic == kCrossedSwords || p.pic == kBlueBrokenHeart) {
      two.push_back(p);
    } else if (p.pic == kBrokenHeart) {
      weapon.push_back(p);
    } else {
      one.push_back(p);
    }
  }
  two.insert(two.end(), weapon.begin(), weapon.end());
  return {one, two};
}

std::optional<Part> MinHits(const Line& line) {
  if (!line || line->hits <= 0) return std::nullopt;
  return Part{kCollision, "~" + Thousands(line->hits), "hits", true};
}

// Keeps the picture and key of Survive but drops the counted word: "3–5 hits" becomes "3–5".
std::optional<Part> MinTake(const Line& line) {
  std::optional<Part> p = Survive(line);
  if (p) p->text = Range(line->surviveMin, line->surviveMax);
  return p;
}

}  // namespace bd::cards
