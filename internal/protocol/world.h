// Routes between maps and the world map of islands, spots and their maps.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/wire.h"

namespace bd::protocol {

// RouteStep is one step of a route; every key but "mapId" and "mapName" is
// left out when empty.
struct RouteStep {
  std::string mapId{};
  std::string mapName{};
  std::string portal{};
  double x = 0;  // where the portal is
  double y = 0;
  bool placed = false;     // the portal is placed on the picture
  std::string transport{};   // a ride or another way on
  std::string how{};
  std::vector<std::string> board{};
  int64_t picW = 0;  // the map picture's size
  int64_t picH = 0;

  bool operator==(const RouteStep&) const = default;
};
BD_WIRE_RECORD(RouteStep);

// Route is a route between two maps.
struct Route {
  std::string from{};  // start map
  std::string to{};    // target map
  std::string toName{};
  bool found = false;    // a route exists
  bool noWay = false;    // the target cannot be reached
  bool special = false;  // the route needs a special way
  int64_t weight = 0;    // the route's cost
  std::vector<RouteStep> steps{};  // in order

  bool operator==(const Route&) const = default;
};
BD_WIRE_RECORD(Route);

// RouteNear is a route to the nearest place of a target: the route's keys at
// the top level, then where it leads.
struct RouteNear : Route {
  int64_t spawns = 0;
  std::string nearest{};
  int64_t farther = 0;
  int64_t extra = 0;
  double x = 0;
  double y = 0;

  bool operator==(const RouteNear&) const = default;
};
BD_WIRE_RECORD(RouteNear);

// WorldEntry is one map of a world-map spot.
struct WorldEntry {
  std::string id{};
  std::string name{};
  int64_t kind = 0;
  int64_t w = 0;  // minimap picture size
  int64_t h = 0;
  std::string image{};  // minimap picture path
  std::vector<std::vector<double>> portals{};  // points
  std::vector<std::vector<double>> falls{};    // points
  std::optional<int64_t> via{};
  std::optional<int64_t> back{};

  bool operator==(const WorldEntry&) const = default;
};
BD_WIRE_RECORD(WorldEntry);

// WorldSpot is a point on an island picture.
struct WorldSpot {
  std::string key{};
  int64_t x = 0;  // pixels of the island picture
  int64_t y = 0;
  int64_t type = 0;  // kind of spot
  std::string title{};
  bool town = false;
  int64_t levelMin = 0;
  int64_t levelMax = 0;
  int64_t mapCount = 0;
  std::vector<WorldEntry> maps{};

  bool operator==(const WorldSpot&) const = default;
};
BD_WIRE_RECORD(WorldSpot);

// WorldRegion is one island of the world map.
struct WorldRegion {
  std::string id{};
  std::string label{};
  std::string picture{};
  int64_t w = 0;  // the island picture's size
  int64_t h = 0;
  std::vector<WorldSpot> spots{};

  bool operator==(const WorldRegion&) const = default;
};
BD_WIRE_RECORD(WorldRegion);

// WorldMap is the world map as the knowledge base keeps it.
struct WorldMap {
  int64_t fetchedAt = 0;  // Unix ms
  std::vector<WorldRegion> regions{};
  std::map<std::string, std::string> pictures{};  // picture name to path

  bool operator==(const WorldMap&) const = default;
};
BD_WIRE_RECORD(WorldMap);

// WorldMapAnswer is the world-map call's answer: the world map's keys at the
// top level, and whether the server has world-map data at all.
struct WorldMapAnswer : WorldMap {
  bool available = false;

  bool operator==(const WorldMapAnswer&) const = default;
};
BD_WIRE_RECORD(WorldMapAnswer);

// MapPictureAnswer names a map's picture; empty when the map has none.
struct MapPictureAnswer {
  std::string imageUrl{};

  bool operator==(const MapPictureAnswer&) const = default;
};
BD_WIRE_RECORD(MapPictureAnswer);

}  // namespace bd::protocol
