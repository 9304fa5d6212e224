// The single-map view's marks as the map panel hands them over: the shown
// map's portals, spawn points and NPCs with the kinds the server could not
// place, the chosen map's panel, and one map of the crumb trail.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "img/image.h"

namespace bd::mapview {

// The marks of the shown map, as the map panel's record carries them.
// Positions are fractions 0..1 of the map's picture from its left and top.
struct MarkPortal {
  std::string name{};
  std::string target{};  // the map it leads to; empty when not known
  std::string toName{};  // that map's full name
  double x = 0, y = 0;
};
struct MarkSpawn {
  std::string monster{};  // may be empty
  double x = 0, y = 0;
};
struct MarkNPC {
  std::string name{};
  double x = 0, y = 0;
  std::shared_ptr<const img::Image> picture{};
};
// The kinds the server may list as unplaced: their positions are not known.
inline constexpr std::string_view kUnplacedPortals = "portals";
inline constexpr std::string_view kUnplacedSpawns = "spawns";
inline constexpr std::string_view kUnplacedNPCs = "npcs";
struct MarkLists {
  std::vector<MarkPortal> portals{};
  std::vector<MarkSpawn> spawns{};
  std::vector<MarkNPC> npcs{};
  std::vector<std::string> unplaced{};
  // Marks tells whether a kind's marks are drawn and hit at all: it is not
  // listed as unplaced.
  bool Marks(std::string_view kind) const;
};

// ViewPanel is the chosen map as the map panel holds it: the map, its
// picture and its marks. An empty mapId is no panel yet.
struct ViewPanel {
  std::string mapId{};
  std::string mapName{};  // empty until the map's data came
  std::shared_ptr<const img::Image> picture{};
  MarkLists marks{};
};

// WorldCrumb is one map on the crumb trail: its ID and full name.
struct WorldCrumb {
  std::string id{};
  std::string name{};
  friend bool operator==(const WorldCrumb&, const WorldCrumb&) = default;
};

}  // namespace bd::mapview
