// An item's base stats by name, as item tooltips and drop cards show them.
#pragma once

#include <string>
#include <vector>

#include "base/wire.h"

namespace bd::protocol {

// ItemStat is one stat line of an item: its label and its value as text.
struct ItemStat {
  std::string label{};
  std::string value{};

  bool operator==(const ItemStat&) const = default;
};
BD_WIRE_RECORD(ItemStat);

// ItemBase is an item's base stats, looked up by its name.
struct ItemBase {
  std::string id{};
  std::string name{};
  std::vector<ItemStat> stats{};

  bool operator==(const ItemBase&) const = default;
};
BD_WIRE_RECORD(ItemBase);

}  // namespace bd::protocol
