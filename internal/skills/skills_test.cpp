/*
 * Pins the JSON form of the skill records, both read and written: which keys are left out when
 * empty, how the answer and the seed list look, and how oversized values are cut. The written text
 * is compared as a whole, so a change of key order or spacing fails here too.
 */
#include "skills/skills.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bd::skills {
namespace {

TEST(Skill, WritesBackEveryKey) {
  constexpr std::string_view kText =
      R"({"id":"1001004","name":"Power Strike","class":"Warrior","advancement":"first","maxLevel":20,)"
      R"("description":"Strikes hard.","required":"Level 1 of Slash Blast","levels":["MP 4; damage 165%","MP 4; damage 170%"],)"
      R"("page":"/skills/1001004","icon":"/images/skill/1001004.png"})";
  auto s = wire::Unmarshal<Skill>(kText);
  ASSERT_TRUE(s.has_value()) << s.error().Message();
  EXPECT_EQ(s->job, "Warrior");
  EXPECT_EQ(wire::Marshal(*s), kText);
}

// Class and maxLevel are written even when empty or zero, while the empty description, levels and
// the like are dropped.
TEST(Skill, LeavesOptionalTextsOutButAlwaysWritesClassAndMaxLevel) {
  EXPECT_EQ(wire::Marshal(Skill{.id = "1", .name = "N"}), R"({"id":"1","name":"N","class":"","maxLevel":0})");
}

TEST(Answer, CurrentVersionHasNoList) {
  auto a = wire::Unmarshal<Answer>(R"({"ver":"v3"})");
  ASSERT_TRUE(a.has_value());
  EXPECT_TRUE(a->skills.empty());
  EXPECT_EQ(wire::Marshal(*a), R"({"ver":"v3"})");
  // A number given as text fails the whole answer; the one bad skill is not skipped.
  EXPECT_FALSE(wire::Unmarshal<Answer>(R"({"ver":"v3","skills":[{"maxLevel":"20"}]})").has_value());
}

TEST(Data, SeedForm) {
  auto d = wire::Unmarshal<Data>(R"({"read":{"warrior":"2024-05-01T10:00:00Z"},"skills":[{"id":"1","name":"A","class":"Warrior","maxLevel":3}]})");
  ASSERT_TRUE(d.has_value()) << d.error().Message();
  EXPECT_EQ(d->read.at("warrior"), "2024-05-01T10:00:00Z");
  EXPECT_EQ(d->skills.at(0).maxLevel, 3);
}

}  // namespace
}  // namespace bd::skills

namespace bd::skills {
namespace {

// A record from outside is bounded as it is decoded: the pop-up is laid out
// from no more than a real skill holds.
TEST(Skill, IsBoundedAsItIsDecoded) {
  std::string levels;
  // 300 levels of 2000 characters each, over both the count limit of 200 and the text limit of
  // 1024.
  for (int i = 0; i < 300; ++i) levels += std::string(levels.empty() ? "" : ",") + "\"" + std::string(2000, 'x') + "\"";
  const std::string text = R"({"id":"1","name":")" + std::string(1000, 'n') + R"(","class":"Thief","maxLevel":5000,)" +
                           R"("description":")" + std::string(10000, 'd') + R"(","levels":[)" + levels + "]}";
  auto s = wire::Unmarshal<Skill>(text);
  // Oversized input is cut to fit, not refused: the 1000-character name keeps 256 and a maxLevel
  // of 5000 becomes 200.
  ASSERT_TRUE(s.has_value()) << s.error().Message();
  EXPECT_EQ(s->name.size(), 256u);
  EXPECT_EQ(s->maxLevel, 200);
  EXPECT_EQ(s->description.size(), 4096u);
  ASSERT_EQ(s->levels.size(), 200u);
  EXPECT_EQ(s->levels[0].size(), 1024u);
}

}  // namespace
}  // namespace bd::skills
