/*
 * Builds the lines of the item card for one store row and works out where the card goes on the
 * screen. StoreRowCard puts the title and the state first, then the stats, and ends with slots,
 * price and quantity, each left out when it has nothing to show. CardPlace is plain arithmetic on
 * rectangles and shares no state with it.
 */
#include "shop/storecard.h"

#include <algorithm>
#include <cstdlib>

#include "i18n/i18n.h"
#include "ui/window_helpers.h"

namespace bd::shop {

namespace {

// The stat the game reports the upgrade slots in; it becomes "Slots left".
constexpr std::string_view kSlotsStat = "Remaining Enhancements";

// The first match wins, so the order matters: a removed row says so even if it was sold, and a row
// being read again says so even if it was pushed.
std::string Status(const ScanRow& row) {
  if (row.removed) return "Taken off the list: + puts it back";
  if (row.sold) return "Sold";
  if (row.rescanning) return "Hover it in the game to read it again";
  if (row.pushed) return "On the market";
  if (row.scanned) return "Scanned, waiting for Push";
  if (row.noScan) return "On the market · nothing to scan";
  return "Not scanned yet: hover it in your store";
}

CardLine StatLine(const tooltips::Stat& stat) {
  CardLine line;
  line.label = stat.name == "Avoidability" ? "Evasion" : stat.name;
  line.kind = gfx::kSegText;
  line.segs.push_back({std::to_string(stat.total), gfx::kSegText});
  if (stat.bonus > 0) {
    line.segs.push_back({" (+" + std::to_string(stat.bonus) + ")", gfx::kSegBonus});
  } else if (stat.bonus < 0) {
    // The true minus sign: a hyphen reads as a dash beside the brackets.
    line.segs.push_back({" (\u2212" + std::to_string(std::llabs(stat.bonus)) + ")", gfx::kSegMalus});
  }
  // The value is the runs joined: a total of 12 with a bonus of 3 gives "12 (+3)". The runs carry
  // the colours, so both must hold the same text.
  for (const gfx::Seg& s : line.segs) line.value += s.text;
  return line;
}

CardLine Labelled(std::string label, std::string value, int kind) {
  CardLine line;
  line.label = std::move(label);
  line.value = std::move(value);
  line.kind = kind;
  return line;
}

}  // namespace

std::vector<CardLine> StoreRowCard(const ScanRow& row) {
  std::vector<CardLine> lines;
  CardLine title;
  title.label = row.name;
  title.title = true;
  title.tiered = true;
  title.rarity = row.tier;
  const bool unscrolled = row.plus == 0;
  // The pill needs a known tier, a positive total and a plus other than 0.
  if (row.tier > 0 && row.total > 0 && !unscrolled) title.pill = "+" + std::to_string(row.total);
  lines.push_back(std::move(title));
  lines.push_back(Labelled(Status(row), "", gfx::kSegDim));
  // Held back from the loop so that the slots follow the other stats; a negative count is not
  // shown.
  std::optional<int64_t> slots;
  for (const tooltips::Stat& stat : row.stats) {
    if (stat.name == kSlotsStat) {
      slots = stat.total;
      continue;
    }
    lines.push_back(StatLine(stat));
  }
  if (slots && *slots >= 0) lines.push_back(Labelled("Slots left", std::to_string(*slots), gfx::kSegText));
  if (row.price > 0) lines.push_back(Labelled("Price", i18n::N("{n} mesos", "{n} mesos", row.price, ui::Thousands(row.price)), gfx::kSegPrice));
  if (row.qty > 1 || row.bundle > 1) {
    // A quantity below 2 shows as 1: qty 0 with bundle 5 gives "1 × 5", and qty 3 with bundle 1
    // gives "3".
    std::string value = std::to_string(row.qty < 2 ? 1 : row.qty);
    if (row.bundle >= 2) value += " × " + std::to_string(row.bundle);
    lines.push_back(Labelled("Quantity", value, gfx::kSegQty));
  }
  return lines;
}

platform::Point CardPlace(platform::Rect list, int rowTop, platform::Rect work, int cardWidth, int cardHeight,
                          int gap) {
  int x = list.x1 + gap;
  // With the list from 600 to 900, a gap of 8 and a width of 300, the right side needs 1208; a
  // work area ending at 1200 sends the card left to 292.
  if (work.x1 < list.x1 + gap + cardWidth) x = list.x0 - gap - cardWidth;
  x = std::max(x, work.x0);
  int y = std::min(rowTop, work.y1 - cardHeight);
  // Raising to the top comes last, so a card taller than the work area starts at its top and runs
  // past the bottom.
  y = std::max(y, work.y0);
  return {x, y};
}

}  // namespace bd::shop
