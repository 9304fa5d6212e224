/*
 * Builds an item's card from the title down, with name and rate from the drop and description,
 * stats and price from the full record. The title and one closing rate line are always there; the
 * lines between appear only when there is something to tell.
 */
#include "cards/droplines.h"

#include "i18n/i18n.h"
#include "ui/window_helpers.h"

namespace bd::cards {

namespace {

// An unknown type gives an empty name, which lets the caller try the next source.
std::string_view TypeName(std::string_view type) {
  if (type == "etc") return "Etc";
  if (type == "use") return "Consumable";
  if (type == "cash") return "NX";
  if (type == "equip") return "Equip";
  if (type == "setup") return "Setup";
  return {};
}

std::string Trimmed(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const size_t a = s.find_first_not_of(kSpace);
  if (a == std::string_view::npos) return {};
  // Both ends are inclusive, hence the + 1: " Cap " has its ends at 1 and 3, so 3 characters are
  // kept.
  return std::string(s.substr(a, s.find_last_not_of(kSpace) - a + 1));
}

}  // namespace

std::vector<DropLine> DropCardLines(const protocol::VistrelDrop& drop, const protocol::VistrelDrop& full) {
  std::vector<DropLine> out;
  out.push_back({.label = Trimmed(drop.name), .value = {}, .kind = gfx::kSegText, .title = true});
  // The record's own label comes first, then the name of the drop's type, then that of the
  // record's type.
  std::string type = !full.typeLabel.empty() ? full.typeLabel : std::string(TypeName(drop.type));
  if (type.empty()) type = TypeName(full.type);
  if (!type.empty()) out.push_back({.label = type, .value = {}, .kind = gfx::kSegDim, .title = false});
  if (!full.desc.empty()) out.push_back({.label = full.desc, .value = {}, .kind = gfx::kSegText, .title = false});
  for (const protocol::ItemStat& s : full.stats) {
    out.push_back({.label = s.label, .value = s.value, .kind = gfx::kSegBonus, .title = false});
  }
  if (full.sell > 0) {
    out.push_back({.label = "NPC shops pay", .value = i18n::N("{n} meso", "{n} meso", full.sell, ui::Thousands(full.sell)), .kind = gfx::kSegMeso,
                   .title = false});
  }
  // A known rate wins over a player's report; exactly one of the three lines is added.
  if (!drop.rate.empty()) {
    out.push_back({.label = "Drop rate (reference)", .value = drop.rate, .kind = gfx::kSegChance, .title = false});
  } else if (drop.seen) {
    out.push_back({.label = "Reported by players · rate unknown", .value = {}, .kind = gfx::kSegDim, .title = false});
  } else {
    out.push_back(
        {.label = "No drop rate known: Velmadex lists it without one", .value = {}, .kind = gfx::kSegDim, .title = false});
  }
  return out;
}

}  // namespace bd::cards
