// The store item card: the lines shown beside the store window's list for
// the item under the pointer (name with rarity and upgrade total, its state
// in the store, its stats with their bonuses, slots left, price, quantity),
// where the card goes, and its drawing.
#pragma once

#include <string>
#include <vector>

#include "gfx/dc.h"
#include "gfx/palette.h"
#include "platform/types.h"
#include "shop/live.h"

namespace bd::shop {

// CardLine is one line of the card: a title line (the item's name) or a
// label with its value, the value as coloured runs when it has them.
struct CardLine {
  std::string label;
  std::string value;
  int kind = gfx::kSegDim;
  bool title = false;
  int rarity = 0;
  std::string pill;  // beside the title: "+" and the upgrade total
  std::vector<gfx::Seg> segs;
  friend bool operator==(const CardLine&, const CardLine&) = default;
};

// StoreRowCard is the card of one store row.
std::vector<CardLine> StoreRowCard(const ScanRow& row);

// The card is this wide; its height is CardHeight (logical pixels).
inline constexpr int kCardWidth = 300;
int CardHeight(const std::vector<CardLine>& lines);

// CardPlace is the card's top-left on the screen (device pixels): right of
// the list 8 px away, or left of it when the work area has no room there,
// never left of the work area; level with the row, pushed up to end in the
// work area but never above its top. list is the list's screen rectangle
// (its left and right edges count), rowTop the row's top on the screen.
platform::Point CardPlace(platform::Rect list, int rowTop, platform::Rect work, int cardWidth, int cardHeight, int gap);

// DrawCard draws the lines on a card width logical pixels wide.
void DrawCard(const gfx::Dc& dc, const std::vector<CardLine>& lines, int width);

}  // namespace bd::shop
