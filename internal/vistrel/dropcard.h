// The item card of a drop hovered in an opened card's strip: its lines
// (itemcard.h), measured in the monsters window's small card font.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/dc.h"
#include "protocol/vistrel.h"
#include "ui/item_card.h"

namespace bd::vistrel {

// The drop card's width in logical pixels; its lines are laid out within
// its margins.
inline constexpr int kDropCardW = 300;

// DropCardLines are the card's lines for a drop, its full record looked up
// in the map's item cards (a bare record when there is none); measure is a
// context of the window's painter and scale.
std::vector<ui::CardLine> DropCardLines(const gfx::Dc& measure,
                                        const std::optional<std::map<std::string, protocol::VistrelDrop>>& cards,
                                        const protocol::VistrelDrop& drop);

}  // namespace bd::vistrel
