// internal/worldmap/info.h — write it EXACTLY like this (another helper writes the same file in
// parallel; identical content merges cleanly). Add fields only in a separate header of your own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "img/image.h"
#include "protocol/world.h"

namespace bd::worldmap {

// WorldMapInfo is the world data the world map window shows: the islands as
// the server sent them, the decoded pictures by name (islands and spot
// markers), where the player is, and a note shown instead of the islands.
struct WorldMapInfo {
  std::vector<protocol::WorldRegion> regions;
  std::map<std::string, std::shared_ptr<const img::Image>> pictures;
  std::string here;       // the map the player is on; empty until read
  std::string hereGroup;  // its group
  std::string lastHere;   // the last non-empty here, and its group
  std::string lastGroup;
  std::string note;  // shown instead of the islands; empty when none
};

}  // namespace bd::worldmap
