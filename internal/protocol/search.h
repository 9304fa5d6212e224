// The knowledge base's search answers: maps, monsters, items, NPCs and quests
// found by name or filter, their groups and facets, where a monster or item is
// found, and the answers that bundle them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/wire.h"
#include "protocol/vistrel.h"

namespace bd::protocol {

// MapRef is a map in search answers.
struct MapRef {
  std::string id{};
  std::string street{};
  std::string name{};
  std::string group{};
  std::string city{};
  int64_t levelMin = 0;
  int64_t levelMax = 0;
  bool pending = false;

  bool operator==(const MapRef&) const = default;
};
BD_WIRE_RECORD(MapRef);

// Found is one hit of a knowledge-base find (a monster, item, NPC, quest and so
// on); every key but "id" and "name" is left out when empty.
struct Found {
  std::string id{};
  std::string name{};
  int64_t level = 0;
  std::string type{};
  std::string picture{};
  int64_t maps = 0;  // maps where found
  int64_t exp = 0;
  int64_t mesoMin = 0;
  int64_t mesoMax = 0;
  bool mesoEstimated = false;
  std::vector<std::string> weak{};
  int64_t reqLevel = 0;
  std::string category{};
  std::string cat{};
  std::vector<std::string> jobs{};
  bool hidden = false;
  std::string tag{};
  int64_t phase = 0;
  bool boss = false;

  bool operator==(const Found&) const = default;
};
BD_WIRE_RECORD(Found);

// FoundGroup is one group of hits.
struct FoundGroup {
  std::string key{};
  std::string label{};
  int64_t count = 0;
  std::vector<Found> found{};
  int64_t next = 0;  // offset of the group's next page

  bool operator==(const FoundGroup&) const = default;
};
BD_WIRE_RECORD(FoundGroup);

// FacetValue is one value of a search facet with its hit count.
struct FacetValue {
  std::string key{};
  std::string label{};
  int64_t count = 0;

  bool operator==(const FacetValue&) const = default;
};
BD_WIRE_RECORD(FacetValue);

// FacetCategory is one item category facet.
struct FacetCategory {
  std::string key{};
  std::string label{};
  std::string type{};
  std::string gear{};
  int64_t count = 0;

  bool operator==(const FacetCategory&) const = default;
};
BD_WIRE_RECORD(FacetCategory);

// Facets is what the hits of a find can be narrowed by.
struct Facets {
  std::vector<FacetValue> elements{};
  std::vector<FacetValue> types{};
  std::vector<FacetValue> gears{};
  std::vector<FacetValue> jobs{};
  std::vector<FacetCategory> categories{};

  bool operator==(const Facets&) const = default;
};
BD_WIRE_RECORD(Facets);

// FindAnswer is the answer of a filtered find.
struct FindAnswer {
  std::vector<Found> found{};
  int64_t total = 0;
  int64_t next = 0;  // offset of the next page
  std::vector<FoundGroup> groups{};
  std::optional<Facets> facets{};
  bool filtered = false;  // the server applied filters

  bool operator==(const FindAnswer&) const = default;
};
BD_WIRE_RECORD(FindAnswer);

// MonsterRef names a monster that revives into or from another.
struct MonsterRef {
  std::string id{};
  std::string name{};
  std::string imageUrl{};
  std::string group{};

  bool operator==(const MonsterRef&) const = default;
};
BD_WIRE_RECORD(MonsterRef);

// MonsterView is a monster as a search hit. Only "id", "name" and "drops" are
// always written.
struct MonsterView {
  bool hidden = false;
  std::string id{};
  std::string name{};
  std::string imageUrl{};     // picture path
  std::string tansydexUrl{};  // the monster's page on an outside data site
  int64_t level = 0;
  int64_t weaponDef = 0;
  int64_t magicDef = 0;
  std::string resists{};
  std::string atkType{};
  bool magicAttack = false;
  int64_t exp = 0;
  int64_t mesoMin = 0;
  int64_t mesoMax = 0;
  bool mesoEstimated = false;
  std::vector<std::string> weak{};
  std::vector<std::string> strong{};
  int64_t spawns = 0;
  bool boss = false;
  int64_t respawnMin = 0;
  int64_t respawnMax = 0;
  std::vector<std::string> drops{};
  std::map<std::string, std::string> dropRates{};
  std::vector<std::string> also{};
  int64_t levelMax = 0;
  int64_t expMax = 0;
  int64_t weaponDefMax = 0;
  int64_t magicDefMax = 0;
  std::string tag{};
  int64_t phase = 0;
  bool joined = false;
  int64_t hpTotal = 0;
  int64_t mpTotal = 0;
  std::string group{};
  std::vector<MonsterRef> revives{};
  std::vector<MonsterRef> revivedFrom{};

  bool operator==(const MonsterView&) const = default;
};
BD_WIRE_RECORD(MonsterView);

// WhereMap is a map where a monster or item is found.
struct WhereMap {
  std::string id{};
  std::string name{};
  int64_t spawns = 0;
  std::vector<std::string> monsters{};
  std::string rate{};
  double x = 0;
  double y = 0;

  bool operator==(const WhereMap&) const = default;
};
BD_WIRE_RECORD(WhereMap);

// The answers below write every key, an empty list as null.

// FoundList is the answer of a plain find.
struct FoundList {
  std::vector<Found> found{};

  bool operator==(const FoundList&) const = default;
};
BD_WIRE_RECORD(FoundList);

// MapSearchAnswer is the answer of the map search.
struct MapSearchAnswer {
  std::vector<std::string> groups{};
  std::vector<std::string> cities{};
  std::vector<MapRef> maps{};

  bool operator==(const MapSearchAnswer&) const = default;
};
BD_WIRE_RECORD(MapSearchAnswer);

// SearchAll is the answer of the search over every kind.
struct SearchAll {
  std::vector<MapRef> maps{};
  std::vector<MonsterView> monsters{};
  std::vector<Found> items{};
  std::vector<Found> npcs{};
  std::map<std::string, int64_t> totals{};  // by kind

  bool operator==(const SearchAll&) const = default;
};
BD_WIRE_RECORD(SearchAll);

// WhereCardAnswer is where a monster or an item is found, with its card.
struct WhereCardAnswer {
  std::vector<WhereMap> maps{};
  std::optional<VistrelMonster> monster{};
  std::optional<VistrelDrop> item{};
  std::vector<std::string> buffedParts{};

  bool operator==(const WhereCardAnswer&) const = default;
};
BD_WIRE_RECORD(WhereCardAnswer);

// CardsAnswer is the monster cards of search results.
struct CardsAnswer {
  std::vector<VistrelMonster> monsters{};
  std::vector<std::string> buffedParts{};

  bool operator==(const CardsAnswer&) const = default;
};
BD_WIRE_RECORD(CardsAnswer);

}  // namespace bd::protocol
