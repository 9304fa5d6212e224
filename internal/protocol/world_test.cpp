/*
 * Checks the JSON form of the map, route, world-map and search records. Stored fixtures and inline
 * JSON go through the helpers of the fixture header, and the fixture helper hands back the decoded
 * record so that single fields can be compared. Default-built records are marshalled and held
 * against exact text, and JSON with odd letter case or extra keys is decoded directly. The tests
 * share no state, so their order does not matter.
 */
#include <limits>

#include <gtest/gtest.h>

#include "protocol/fixture_test.h"
#include "protocol/search.h"
#include "protocol/vistrel.h"
#include "protocol/world.h"

namespace bd::protocol {
namespace {

using testing::FixtureWritesBack;
using testing::WritesBack;

TEST(World, MonsterViewOfAMapDecodes) {
  const VistrelView v = FixtureWritesBack<VistrelView>("vistrel_view.json");
  EXPECT_EQ(v.mapId, "104040000");
  EXPECT_TRUE(v.refreshing);
  // ASSERT ends the test on a wrong size, so the indexing of monsters 0 and 1 below cannot run
  // past the end.
  ASSERT_EQ(v.monsters.size(), 2u);
  const VistrelMonster& snail = v.monsters[0];
  ASSERT_TRUE(snail.combat.has_value());
  // Compared without a tolerance: the decoded number must be the very double the literal 0.98
  // gives.
  EXPECT_EQ(snail.combat->hit, 0.98);
  EXPECT_EQ(snail.combat->evade, std::optional<double>(0)) << "a chance of 0 to evade is not an unknown chance";
  EXPECT_EQ(snail.combat->dealtMax, 48.5);
  ASSERT_EQ(snail.drops.size(), 1u);
  EXPECT_EQ(snail.drops[0].stats, (std::vector<ItemStat>{{"Sell", "1 meso"}}));
  // With its own id this row stands for three monsters, which is why expMax is filled as the upper
  // end of their range.
  EXPECT_EQ(snail.also, (std::vector<std::string>{"100101", "100102"}));
  EXPECT_EQ(snail.expMax, 8);
  // A monster without figures must leave the optional empty; a default CombatLine would read as a
  // 0 chance to hit.
  EXPECT_FALSE(v.monsters[1].combat.has_value());
  ASSERT_EQ(v.portals.size(), 1u);
  // The half pixel shows that coordinates stay doubles and are not rounded to whole pixels.
  EXPECT_EQ(v.portals[0].x, 1530.5);
  ASSERT_EQ(v.npcs.size(), 1u);
  EXPECT_EQ(v.npcs[0].pictureVer, "2");
}

TEST(World, RoutesWorldMapAndSearchesWriteBackEveryKey) {
  const RouteNear near = FixtureWritesBack<RouteNear>("route_near.json");
  EXPECT_EQ(near.from, "100000000") << "the route's keys sit beside nearest";
  EXPECT_TRUE(near.found);
  ASSERT_EQ(near.steps.size(), 2u);
  EXPECT_EQ(near.steps[0].board, (std::vector<std::string>{"Ellinia", "Perion"}));
  EXPECT_EQ(near.nearest, "104040000");
  EXPECT_EQ(near.y, 260.5);
  // RouteNear derives from Route, so this refers to the same object without a copy, and weight is
  // read as code that knows only Route would read it.
  const Route& route = near;
  EXPECT_EQ(route.weight, 3);

  const WorldMapAnswer w = FixtureWritesBack<WorldMapAnswer>("world_map_answer.json");
  EXPECT_TRUE(w.available);
  EXPECT_EQ(w.fetchedAt, 1772716029042);
  EXPECT_EQ(w.pictures.at("victoria.png"), "/images/world/victoria.png");
  ASSERT_EQ(w.regions.size(), 1u);
  const WorldEntry& town = w.regions[0].spots[0].maps[0];
  // Points are plain number lists, x then y; whole and fractional numbers may be mixed, and both
  // become doubles.
  EXPECT_EQ(town.portals, (std::vector<std::vector<double>>{{12, 40.5}, {170, 40}}));
  // A via of 0 is a value of its own. The second map leaves the key out and must give nullopt, a
  // difference a plain integer could not hold.
  EXPECT_EQ(town.via, std::optional<int64_t>(0));
  EXPECT_EQ(w.regions[0].spots[0].maps[1].via, std::nullopt);

  const FindAnswer find = FixtureWritesBack<FindAnswer>("find_answer.json");
  ASSERT_TRUE(find.facets.has_value());
  EXPECT_EQ(find.facets->categories[0].gear, "glove");
  EXPECT_EQ(find.next, 30);

  const SearchAll all = FixtureWritesBack<SearchAll>("search_all.json");
  ASSERT_EQ(all.monsters.size(), 2u);
  // The largest int64_t, 9223372036854775807, has no exact double. A decoder that went through
  // floating point would round it to 2^63, so this holds only if integers are read as integers.
  EXPECT_EQ(all.monsters[0].hpTotal, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(all.monsters[0].dropRates.at("4000019"), "1/4");
  EXPECT_TRUE(all.monsters[1].drops.empty());
  EXPECT_EQ(all.totals.at("monsters"), 2);
}

TEST(World, SmallAnswersWriteBack) {
  WritesBack<CombatView>(
      R"({"character":"Mapleknight","known":true,"buffed":true,"buffedParts":["Focus"],"readAt":1772716029042,)"
      R"("monsters":{"100100":{"hit":1,"dealtMin":20},"1210100":{"hit":0.5,"evade":0.25,"spell":true}}})",
      "combat view");
  // The item is spelled out as null because this record writes its four keys even when they are
  // empty, as the "where card" case of the next test shows.
  WritesBack<WhereCardAnswer>(
      R"({"maps":[{"id":"104040000","name":"Hunting Ground","spawns":4,"monsters":["100100"],"rate":"1/4",)"
      R"("x":10,"y":20.5}],"monster":{"id":"100100","name":"Snail"},"item":null,"buffedParts":["Haste"]})",
      "where card");
  WritesBack<CardsAnswer>(R"({"monsters":[{"id":"100100","name":"Snail","level":1}],"buffedParts":null})",
                          "cards");
  WritesBack<FoundList>(R"({"found":[{"id":"100100","name":"Snail","level":1}]})", "find list");
  WritesBack<MapSearchAnswer>(
      R"({"groups":["Victoria Island"],"cities":["Henesys"],"maps":[{"id":"1","street":"s","name":"n"}]})",
      "map search");
  WritesBack<MapPictureAnswer>(R"({"imageUrl":"/maps/104040000/map.png"})", "map picture");

  // Decoded only, not written back: the second title spells its keys ID, Street and NAME, and must
  // still fill the same fields as the first.
  auto titles = wire::Unmarshal<std::vector<MapTitle>>(
      R"([{"id":"100000000","street":"Victoria Road","name":"Henesys"},{"ID":"1","Street":"s","NAME":"n"}])");
  ASSERT_TRUE(titles.has_value());
  EXPECT_EQ(*titles, (std::vector<MapTitle>{{"100000000", "Victoria Road", "Henesys"}, {"1", "s", "n"}}));
}

// The comparison is of whole strings, so the order of the keys and the form of the numbers are
// fixed here as well as which keys appear.
TEST(World, EmptyRecordsWriteOnlyTheirAlwaysKeys) {
  VistrelMonster pig;
  pig.id = "1210100";
  pig.name = "Pig";
  struct Case {
    const char* what;
    std::string got;
    const char* want;
  };
  // An empty value shows in one of three ways: its key is left out, a list or map is written as
  // null, or a zero value is written. Zeros follow the field's type: the double x of a portal
  // gives 0.0, the integer x of a spot gives 0. In the derived records the base's keys come first,
  // so "available" stands after "pictures".
  const Case cases[] = {
      {"monster row with only id and name, no combat", wire::Marshal(pig), R"({"id":"1210100","name":"Pig"})"},
      {"search monster without drops", wire::Marshal(MonsterView{}), R"({"id":"","name":"","drops":null})"},
      {"view", wire::Marshal(VistrelView{}), R"({"mapId":"","mapName":"","known":false,"monsters":null})"},
      {"combat line", wire::Marshal(CombatLine{}), R"({"hit":0.0})"},
      {"combat view", wire::Marshal(CombatView{}), R"({"character":"","known":false,"monsters":null})"},
      {"drop", wire::Marshal(VistrelDrop{}), R"({"id":"","name":""})"},
      {"portal", wire::Marshal(MapPortal{}), R"({"name":"","x":0.0,"y":0.0})"},
      {"npc", wire::Marshal(MapNPC{}), R"({"name":"","x":0.0,"y":0.0})"},
      {"route", wire::Marshal(Route{}), R"({"from":"","to":"","found":false})"},
      {"route near", wire::Marshal(RouteNear{}), R"({"from":"","to":"","found":false})"},
      {"step", wire::Marshal(RouteStep{}), R"({"mapId":"","mapName":""})"},
      {"world map", wire::Marshal(WorldMap{}), R"({"regions":null,"pictures":null})"},
      {"world map answer", wire::Marshal(WorldMapAnswer{}), R"({"regions":null,"pictures":null,"available":false})"},
      {"region", wire::Marshal(WorldRegion{}), R"({"id":"","label":"","picture":"","w":0,"h":0,"spots":null})"},
      {"spot", wire::Marshal(WorldSpot{}), R"({"key":"","x":0,"y":0,"type":0,"title":"","maps":null})"},
      {"entry", wire::Marshal(WorldEntry{}), R"({"id":"","name":"","kind":0})"},
      {"map ref", wire::Marshal(MapRef{}), R"({"id":"","street":"","name":""})"},
      {"found", wire::Marshal(Found{}), R"({"id":"","name":""})"},
      {"find answer", wire::Marshal(FindAnswer{}), R"({"found":null,"total":0,"filtered":false})"},
      {"group", wire::Marshal(FoundGroup{}), R"({"key":"","label":"","count":0})"},
      {"facets", wire::Marshal(Facets{}), "{}"},
      {"facet category", wire::Marshal(FacetCategory{}), R"({"key":"","label":"","count":0})"},
      {"monster ref", wire::Marshal(MonsterRef{}), R"({"name":""})"},
      {"where", wire::Marshal(WhereMap{}), R"({"id":"","name":"","spawns":0})"},
      {"where card", wire::Marshal(WhereCardAnswer{}),
       R"({"maps":null,"monster":null,"item":null,"buffedParts":null})"},
      {"search all", wire::Marshal(SearchAll{}),
       R"({"maps":null,"monsters":null,"items":null,"npcs":null,"totals":null})"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports every record that differs,
  // named by what.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(World, KeysMatchWithoutCaseAndUnknownKeysAreIgnored) {
  // The unknown keys sit at two depths: "aura" is a string inside a monster, "weather" a whole
  // object at the top. Both must be skipped without spoiling the known keys around them.
  auto v = wire::Unmarshal<VistrelView>(
      R"({"MAPID":"1","Monsters":[{"ID":"100100","imageURL":"/i.png","HPMAX":45,"Combat":{"HIT":1},"aura":"x"}],)"
      R"("NPCs":[{"Name":"Rina","X":1,"Y":2}],"weather":{"rain":true}})");
  ASSERT_TRUE(v.has_value()) << v.error().Message();
  EXPECT_EQ(v->mapId, "1");
  ASSERT_EQ(v->monsters.size(), 1u);
  EXPECT_EQ(v->monsters[0].imageUrl, "/i.png");
  EXPECT_EQ(v->monsters[0].hpMax, 45);
  ASSERT_TRUE(v->monsters[0].combat.has_value());
  EXPECT_EQ(v->monsters[0].combat->hit, 1);
  EXPECT_EQ(v->npcs, (std::vector<MapNPC>{{"Rina", 1, 2, "", ""}}));

  // Own and inherited keys lie side by side at the top level, and both are matched without regard
  // to case.
  auto w = wire::Unmarshal<WorldMapAnswer>(R"({"AVAILABLE":true,"Regions":[],"FetchedAt":5})");
  ASSERT_TRUE(w.has_value());
  EXPECT_TRUE(w->available);
  EXPECT_EQ(w->fetchedAt, 5);
}

}  // namespace
}  // namespace bd::protocol
