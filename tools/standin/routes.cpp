/*
 * Finds the way with the fewest steps between two maps of a world. The maps of each region form a
 * row whose neighbours are joined by an east and a west portal, and the first maps of the rows are
 * joined pairwise by ships. RouteOver lists the maps, builds these links, searches breadth first
 * and then walks the predecessors back from the destination to lay out the steps.
 */
#include "routes.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace bd::standin {

namespace {

// The walked portals' places on a map's picture, and the harbour's pier.
constexpr double kEastX = 0.95, kWestX = 0.05, kPortalY = 0.8;

struct Place {
  std::string id, name;
  size_t island = 0;
  size_t index = 0;  // along the island's row
};

struct Link {
  std::string to;
  protocol::RouteStep step;  // the step on the map the link leaves, less its map
};

}  // namespace

protocol::Route RouteOver(const protocol::WorldMap& world, std::string_view from, std::string_view to) {
  protocol::Route r{.from = std::string(from), .to = std::string(to)};
  std::map<std::string, Place, std::less<>> places;
  std::vector<std::vector<std::string>> rows(world.regions.size());
  for (size_t i = 0; i < world.regions.size(); ++i) {
    for (const protocol::WorldSpot& spot : world.regions[i].spots) {
      for (const protocol::WorldEntry& m : spot.maps) {
        // A map id listed twice keeps its first region and its place in that row.
        if (places.contains(m.id)) continue;
        places[m.id] = {m.id, m.name, i, rows[i].size()};
        rows[i].push_back(m.id);
      }
    }
  }
  auto to_ = places.find(to);
  if (to_ == places.end()) {
    r.noWay = true;
    return r;
  }
  r.toName = to_->second.name;
  // noWay marks an unknown destination only; an unknown start returns without it, with toName
  // filled in.
  if (!places.contains(from)) return r;

  std::map<std::string, std::vector<Link>, std::less<>> links;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string>& row = rows[i];
    // Written as k + 1 because size() - 1 would wrap around on an empty row.
    for (size_t k = 0; k + 1 < row.size(); ++k) {
      links[row[k]].push_back({row[k + 1], {.portal = "east", .x = kEastX, .y = kPortalY, .placed = true}});
      links[row[k + 1]].push_back({row[k], {.portal = "west", .x = kWestX, .y = kPortalY, .placed = true}});
    }
    for (size_t j = 0; j < rows.size(); ++j) {
      if (j == i || row.empty() || rows[j].empty()) continue;
      const std::string& there = rows[j].front();
      const std::string& island = world.regions[j].label.empty() ? world.regions[j].id : world.regions[j].label;
      links[row.front()].push_back({there,
                                    {.transport = "Ship to " + island,
                                     .how = "Take the ship to " + island + " at the pier",
                                     .board = {"ship-" + row.front() + "-" + there}}});
    }
  }
  // Breadth first: the fewest steps.
  std::map<std::string, std::pair<std::string, const Link*>, std::less<>> came;
  std::deque<std::string> queue{std::string(from)};
  came[std::string(from)] = {"", nullptr};
  while (!queue.empty() && !came.contains(to)) {
    const std::string at = queue.front();
    queue.pop_front();
    for (const Link& l : links[at]) {
      if (came.contains(l.to)) continue;
      // The pointer stays valid: the link vectors no longer grow, and std::map leaves its elements
      // in place when links[at] adds an entry.
      came[l.to] = {at, &l};
      queue.push_back(l.to);
    }
  }
  if (!came.contains(to)) return r;
  std::vector<protocol::RouteStep> back;
  back.push_back({.mapId = std::string(to), .mapName = to_->second.name});
  // For A to B to C, back gets C, B, A. Each step pairs the map left with the link out of it; the
  // start has no predecessor and ends the walk. When from equals to, the destination's step is the
  // whole route.
  for (std::string at(to); !came[at].first.empty(); at = came[at].first) {
    protocol::RouteStep s = came[at].second->step;
    s.mapId = came[at].first;
    s.mapName = places.find(s.mapId)->second.name;
    back.push_back(std::move(s));
  }
  std::reverse(back.begin(), back.end());
  r.steps = std::move(back);
  r.found = true;
  return r;
}

}  // namespace bd::standin
