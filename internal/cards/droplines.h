// The lines of a dropped item's card as the map's lists and the world
// search show it: a label with a coloured value, or a text alone, from the
// item's title down to its drop rate.
#pragma once

#include <string>
#include <vector>

#include "gfx/dc.h"
#include "protocol/vistrel.h"

namespace bd::cards {

// DropLine is one line of an item's card body.
struct DropLine {
  std::string label, value;
  int kind = gfx::kSegText;
  bool title = false;
};
// DropCardLines are the lines of an item's card with its drop-rate line:
// the title, the type, the description, the stats, what NPC shops pay and
// the rate. drop is the line's own drop, full the map's record of the item.
std::vector<DropLine> DropCardLines(const protocol::VistrelDrop& drop, const protocol::VistrelDrop& full);

}  // namespace bd::cards
