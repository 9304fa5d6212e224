// The store item card: the lines shown beside the store window's list for
// the item under the pointer (name with rarity and upgrade total, its state
// in the store, its stats with their bonuses, slots left, price, quantity),
// and where the card goes. The toolkit's item card draws it.
#pragma once

#include <string>
#include <vector>

#include "gfx/dc.h"
#include "gfx/palette.h"
#include "platform/types.h"
#include "shop/live.h"
#include "ui/item_card.h"

namespace bd::shop {

// The card's lines are the toolkit's item card lines: a title line (the
// item's name, in its rarity's colour, with its upgrade total as a pill) or
// a label with its value, the value as coloured runs when it has them.
using ui::CardLine;
using ui::CardHeight;

// StoreRowCard is the card of one store row.
std::vector<CardLine> StoreRowCard(const ScanRow& row);

// The card is this wide; its height is CardHeight (logical pixels).
inline constexpr int kCardWidth = 300;

// CardPlace is the card's top-left on the screen (device pixels): right of
// the list 8 px away, or left of it when the work area has no room there,
// never left of the work area; level with the row, pushed up to end in the
// work area but never above its top. list is the list's screen rectangle
// (its left and right edges count), rowTop the row's top on the screen.
platform::Point CardPlace(platform::Rect list, int rowTop, platform::Rect work, int cardWidth, int cardHeight, int gap);

}  // namespace bd::shop
