/*
 * Takes quest records from JSON text to typed values and back, and checks which keys survive the
 * trip. Unmarshal returns a result that either holds the record or an error, so each decoding test
 * asserts success before it looks inside. Encoding is checked from both sides: a full record must
 * come back unchanged, and a nearly empty one must shrink to its required keys. The last test
 * leaves JSON aside and checks when a set of item sources counts as empty.
 */
#include "questtypes/questtypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bd::questtypes {
namespace {

// A detail with every key set, in the declared order: a write-back that gives
// the same JSON catches a misspelt key, a key in the wrong record (the entry's
// keys and a reference's keys sit at the top level) and a wrong order.
constexpr std::string_view kDetail = R"({
  "id": "2001", "name": "Rowen's Errand", "chain": "Rowen", "area": 3, "areaName": "Victoria",
  "lvMin": 10, "lvMax": 30, "jobs": [100, 200], "npc": {"g": "npc:1", "id": "1", "name": "Rowen", "pic": "/images/npc/1.png"},
  "region": "Henesys", "exp": 1200, "meso": 500, "repeat": "daily", "event": true, "selfStart": true,
  "start": [{"t": "Bring ", "k": "item", "id": "4000", "g": "item:4000", "pic": "/images/item/4000.png", "c": "b", "b": true}],
  "doing": [{"t": "Still waiting"}], "done": [{"t": "Thanks"}],
  "startNpc": {"g": "npc:1", "id": "1", "name": "Rowen", "maps": [{"map": "100000000", "name": "Henesys", "x": 10.5, "y": -3}]},
  "endNpc": {"g": "npc:2", "name": "Mia"},
  "items": [{"g": "item:4000", "id": "4000", "name": "Snail Shell", "count": 10,
             "get": {"droppers": [{"g": "mob:100100", "name": "Snail"}], "quests": [{"id": "7", "name": "Q"}],
                     "given": true, "unknown": true, "more": 4, "velmadex": "https://example.test/4000"}}],
  "mobs": [{"g": "mob:100100", "name": "Snail", "count": 5, "level": 1}],
  "startItems": [{"g": "item:1", "name": "Map", "count": 1}],
  "rewards": [{"g": "item:2", "name": "Potion", "count": 3, "pick": true, "gender": 2}],
  "fameGain": 1, "skills": [{"g": "skill:1", "name": "Nimble Feet"}], "fame": 5,
  "before": [{"id": "1999", "name": "A"}], "after": [{"id": "2002", "name": "B"}],
  "chainQuests": [{"id": "1999", "name": "A"}, {"id": "2001", "name": "Rowen's Errand"}],
  "from": "202405011200", "until": "202406011200"
})";

TEST(Detail, WritesBackEveryKey) {
  // Both sides of the comparison below are JSON values, so the line breaks and spacing of kDetail
  // play no part. The field checks after it show that values also land in the right typed members.
  auto d = wire::Unmarshal<Detail>(kDetail);
  ASSERT_TRUE(d.has_value()) << d.error().Message();
  EXPECT_EQ(wire::Encode(*d), *wire::ParseJSON(kDetail));
  EXPECT_EQ(d->chain, "Rowen");
  ASSERT_EQ(d->chainQuests.size(), 2u);
  // These are ASSERTs because the next line dereferences the optional, which is undefined when it
  // holds nothing.
  ASSERT_TRUE(d->startNpc.has_value());
  EXPECT_EQ(d->startNpc->maps.at(0).x, 10.5);
  ASSERT_TRUE(d->items.at(0).get.has_value());
  EXPECT_EQ(d->items.at(0).get->more, 4);
}

TEST(Detail, LeavesEmptyKeysOutButAlwaysWritesCountsAndRefKeys) {
  Detail d;
  d.id = "1";
  d.name = "Q";
  d.items.push_back(Need{});  // count 0 and an empty "g" are still written
  d.rewards.push_back(Prize{});
  // Marshal gives text, so key order counts here. The prize also keeps "gender":0 while its unset
  // "pick" is dropped.
  EXPECT_EQ(wire::Marshal(d),
            R"({"id":"1","name":"Q","items":[{"g":"","name":"","count":0}],)"
            R"("rewards":[{"g":"","name":"","count":0,"gender":0}]})");
}

TEST(Answer, ListAndSources) {
  auto a = wire::Unmarshal<Answer>(R"({"ver":"v9","quests":[{"id":"5","name":"Q","npc":null}],"areas":[{"id":2,"title":"Ossyria"}]})");
  ASSERT_TRUE(a.has_value()) << a.error().Message();
  EXPECT_EQ(a->ver, "v9");
  // A JSON null for "npc" decodes to an empty optional and is not an error.
  EXPECT_FALSE(a->quests.at(0).npc.has_value());
  EXPECT_EQ(wire::Marshal(Answer{.ver = "v1"}), R"({"ver":"v1"})");

  auto s = wire::Unmarshal<SourcesAnswer>(
      R"({"items":{"4000":{"mobs":[{"id":"100100","name":"Snail","level":1,"rate":"1 in 10","pic":"/p"}],"moreMobs":2,)"
      R"("quests":[{"id":"7","name":"Q","lvMin":8}],"crafted":true,"velmadex":"v"}}})");
  ASSERT_TRUE(s.has_value()) << s.error().Message();
  // The items form a map keyed by the id as text, "4000", not by a number.
  const ItemSources& src = s->items.at("4000");
  EXPECT_EQ(src.mobs.at(0).rate, "1 in 10");
  EXPECT_EQ(src.quests.at(0).lvMin, 8);
}

// An outside link alone leaves the sources empty; a monster, a count of more monsters, a quest or
// the crafted flag does not.
TEST(ItemSources, Empty) {
  struct Case {
    const char* name;
    ItemSources src;
    bool empty;
  };
  const Case cases[] = {
      {"nothing", {}, true},
      {"only the outside link", {.velmadex = "https://example.test"}, true},
      {"a monster", {.mobs = {SourceMob{.id = "1"}}}, false},
      {"more monsters only", {.moreMobs = 3}, false},
      {"a quest", {.quests = {SourceQuest{.id = "7"}}}, false},
      {"crafted", {.crafted = true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.src.Empty(), c.empty) << c.name;
}

}  // namespace
}  // namespace bd::questtypes
