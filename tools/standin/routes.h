// The stand-in's routes over its invented world: on an island the maps lie
// in a row (spot by spot, map by map), each joined to the next by a walked
// portal at the east edge of its picture and back by one at the west edge;
// the islands' first maps are harbours, joined to each other by ship. The
// route is the fewest steps; a map of no island has no way.
#pragma once

#include <string_view>

#include "protocol/world.h"

namespace bd::standin {

// RouteOver is the route from one map of world to another, as the route
// call answers it: found with one step per map (the last step the target),
// noWay when the target is no map of the world, not found when the start
// is none.
protocol::Route RouteOver(const protocol::WorldMap& world, std::string_view from, std::string_view to);

}  // namespace bd::standin
