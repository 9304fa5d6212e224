// The monster view of a map (the Vistrel view): its monsters with their drops,
// the character's combat figures against them, and the portals, spawn points
// and NPCs placed on the map's picture. Coordinates are pixels of that picture;
// picture paths are server paths.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/wire.h"
#include "protocol/item.h"

namespace bd::protocol {

// CombatLine is the character's figures against one monster; every key but
// "hit" is left out when empty.
struct CombatLine {
  double hit = 0;                // chance to hit
  std::optional<double> evade{};   // chance to evade
  double dealtMin = 0;           // damage dealt
  double dealtMax = 0;
  int64_t hits = 0;              // hits to kill
  int64_t hitsMin = 0;
  int64_t hitsMax = 0;
  int64_t attacks = 0;
  double takenMin = 0;           // damage taken
  double takenMax = 0;
  double takenMagicMin = 0;      // magic damage taken
  double takenMagicMax = 0;
  bool spell = false;
  int64_t surviveMin = 0;        // hits survived
  int64_t surviveMax = 0;

  bool operator==(const CombatLine&) const = default;
};
BD_WIRE_RECORD(CombatLine);

// VistrelDrop is one dropped item, also the item card of a search; every key
// but "id" and "name" is left out when empty.
struct VistrelDrop {
  std::string id{};
  std::string name{};
  std::string iconUrl{};  // icon picture path
  std::string iconVer{};
  std::string rate{};  // drop rate as text
  bool seen = false;  // the drop was seen in play
  std::string type{};
  std::string typeLabel{};  // type as shown
  std::string desc{};
  std::vector<ItemStat> stats{};
  int64_t sell = 0;  // NPC sell price
  std::vector<std::string> elsewhere{};  // other sources
  int64_t elsewhereN = 0;              // how many other sources in all

  bool operator==(const VistrelDrop&) const = default;
};
BD_WIRE_RECORD(VistrelDrop);

// VistrelMonster is one monster row of a map view; a row may stand for a range
// of monsters (also), and the ...Max fields are then the range's upper ends,
// zero otherwise. Every key but "id" and "name" is left out when empty.
struct VistrelMonster {
  std::string id{};
  std::string name{};
  std::string imageUrl{};  // picture path
  std::string imageVer{};
  int64_t level = 0;
  int64_t hp = 0;
  int64_t mp = 0;
  int64_t weaponAtk = 0;
  int64_t magicAtk = 0;
  int64_t weaponDef = 0;
  int64_t magicDef = 0;
  int64_t evasion = 0;
  int64_t exp = 0;
  int64_t mesoMin = 0;
  int64_t mesoMax = 0;
  bool mesoEstimated = false;
  std::string resists{};
  std::string atkType{};
  bool magicAttack = false;
  std::vector<std::string> weak{};
  std::vector<std::string> strong{};
  int64_t spawns = 0;
  bool boss = false;
  int64_t phase = 0;
  bool joined = false;
  std::string group{};
  int64_t respawnMin = 0;
  int64_t respawnMax = 0;
  std::optional<CombatLine> combat{};
  std::vector<VistrelDrop> drops{};
  std::vector<std::string> also{};  // further monster ids the row stands for
  int64_t levelMax = 0;
  int64_t hpMax = 0;
  int64_t mpMax = 0;
  int64_t weaponAtkMax = 0;
  int64_t magicAtkMax = 0;
  int64_t weaponDefMax = 0;
  int64_t magicDefMax = 0;
  int64_t evasionMax = 0;
  int64_t expMax = 0;

  // IDs is every monster id the row stands for: its own, then those of also.
  std::vector<std::string> IDs() const;

  bool operator==(const VistrelMonster&) const = default;
};
BD_WIRE_RECORD(VistrelMonster);

// MapPortal is a portal placed on the map's picture.
struct MapPortal {
  std::string name{};
  double x = 0;
  double y = 0;
  std::string target{};  // target map id
  std::string toName{};  // target map name

  bool operator==(const MapPortal&) const = default;
};
BD_WIRE_RECORD(MapPortal);

// MapSpawn is a monster spawn point.
struct MapSpawn {
  std::string monster{};  // monster id
  double x = 0;
  double y = 0;

  bool operator==(const MapSpawn&) const = default;
};
BD_WIRE_RECORD(MapSpawn);

// MapNPC is an NPC placed on the map's picture.
struct MapNPC {
  std::string name{};
  double x = 0;
  double y = 0;
  std::string picture{};
  std::string pictureVer{};

  bool operator==(const MapNPC&) const = default;
};
BD_WIRE_RECORD(MapNPC);

// VistrelView is the monster view of one map.
struct VistrelView {
  std::string mapId{};
  std::string mapName{};
  bool known = false;       // the server knows the map
  bool refreshing = false;  // the server is refreshing the map's data; ask again later
  bool buffed = false;      // combat figures count the character's buffs
  std::vector<std::string> buffedParts{};  // which buffs
  std::vector<VistrelMonster> monsters{};
  std::vector<VistrelMonster> joined{};  // monsters of joined phases
  std::vector<VistrelDrop> items{};      // one per dropped item
  std::vector<std::string> near{};       // ids of nearby maps
  std::string picture{};                 // picture path of the map
  std::string pictureVer{};
  std::vector<MapPortal> portals{};
  std::vector<MapSpawn> spawns{};
  std::vector<MapNPC> npcs{};
  std::vector<std::string> unplaced{};  // kinds of marks the server could not place

  bool operator==(const VistrelView&) const = default;
};
BD_WIRE_RECORD(VistrelView);

// CombatView is the character's combat figures on a map.
struct CombatView {
  std::string character{};
  bool known = false;  // the server knows the character's stats
  bool buffed = false;
  std::vector<std::string> buffedParts{};
  int64_t readAt = 0;  // when the stats were read, Unix ms
  std::map<std::string, CombatLine> monsters{};  // by monster id

  bool operator==(const CombatView&) const = default;
};
BD_WIRE_RECORD(CombatView);

// MapTitle is the title of one map as the game shows it, street and name.
struct MapTitle {
  std::string id{};
  std::string street{};
  std::string name{};

  bool operator==(const MapTitle&) const = default;
};
BD_WIRE_RECORD(MapTitle);

}  // namespace bd::protocol
