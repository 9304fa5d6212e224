// The body of a drop's item card: the lines that describe one game item
// (name, kind, description, stats, NPC price, drop rate, other droppers).
// Pure; the monsters window draws them with ui::DrawItemCard.
#pragma once

#include <vector>

#include "protocol/vistrel.h"
#include "ui/item_card.h"
#include "ui/window_helpers.h"

namespace bd::vistrel {

// kCardDescLines is the most lines a description takes on a card.
inline constexpr int kCardDescLines = 7;

// ItemCardBody gives the card's lines for a drop as the caller lists it and
// the item's full record. measure is in logical pixels; without one every
// character is 7 pixels wide. withRate adds the drop rate line.
std::vector<ui::CardLine> ItemCardBody(int width, const ui::TextMeasure& measure, bool withRate,
                                       const protocol::VistrelDrop& drop, const protocol::VistrelDrop& full);

}  // namespace bd::vistrel
