/*
 * Tests the stats report's encoder and decoder through their two public functions. Small reports
 * built in code pin the exact text of each stat form, a fixture covers a full report in both
 * directions, and tables of stats fragments cover what reading accepts and the error texts it
 * gives.
 */
#include <gtest/gtest.h>

#include "protocol/charstats.h"
#include "protocol/fixture_test.h"

namespace bd::protocol {
namespace {

// inner is what stands between the braces of "stats". One key is enough, since absent keys read as
// zero or empty.
std::string StatsJSON(const char* inner) {
  return std::string(R"({"character":"c","stats":{)") + inner + "}}";
}

TEST(CharacterStats, StatValueTakesTheShortestForm) {
  struct Case {
    StatValue v;
    const char* json;
  };
  const Case cases[] = {
      {{45, 0, false}, "45"},
      {{60, 15, false}, R"({"v":60,"b":15})"},
      {{45, 0, true}, R"({"v":45,"red":true})"},
      {{0, 0, true}, R"({"v":0,"red":true})"},
      {{12, 8, true}, R"({"v":12,"b":8,"red":true})"},
      {{-3, 0, false}, "-3"},
      {{0, 0, false}, "0"},
  };
  for (const auto& c : cases) {
    CharacterStatsReport r;
    r.stats.dexterity = c.v;
    const std::string text = MarshalCharacterStatsReport(r);
    // The closing comma keeps 45 from matching the start of 450. One always follows, because "int"
    // is written right after "dex".
    const std::string want = std::string(R"("dex":)") + c.json + ",";
    EXPECT_NE(text.find(want), std::string::npos) << want << " in " << text;
    auto back = UnmarshalCharacterStatsReport(text);
    ASSERT_TRUE(back.has_value()) << back.error().Message();
    EXPECT_EQ(back->stats.dexterity, c.v) << c.json;
  }
}

TEST(CharacterStats, NotZeroStatsAreLeftOutOnlyWhenAllZero) {
  // Pins the whole text of an empty report: the plain figures and main stats stay as 0, while job,
  // attack and the later stats disappear.
  EXPECT_EQ(MarshalCharacterStatsReport(CharacterStatsReport{}),
            R"({"character":"","stats":{"level":0,"hp":0,"mp":0,"fame":0,"str":0,"dex":0,"int":0,"luk":0}})");

  CharacterStatsReport r;
  // Red alone or a bonus alone is enough to keep a stat whose total is zero.
  r.stats.wdef.red = true;
  r.stats.jump.b = 2;
  const std::string text = MarshalCharacterStatsReport(r);
  EXPECT_NE(text.find(R"("wdef":{"v":0,"red":true})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("jump":{"v":0,"b":2})"), std::string::npos) << text;
  EXPECT_EQ(text.find("magic"), std::string::npos) << text;
}

TEST(CharacterStats, ReportWritesBackEveryKey) {
  const std::string text = testing::ReadFixture("character_stats_report.json");
  auto r = UnmarshalCharacterStatsReport(text);
  ASSERT_TRUE(r.has_value()) << r.error().Message();
  EXPECT_EQ(r->character, "Mapleknight");
  EXPECT_EQ(r->stats.strength, (StatValue{4, 0, false}));
  EXPECT_EQ(r->stats.dexterity, (StatValue{60, 15, false}));
  EXPECT_EQ(r->stats.intelligence, (StatValue{4, 0, false}));
  EXPECT_EQ(r->stats.luck, (StatValue{45, 0, true}));
  EXPECT_EQ(r->stats.magic, (StatValue{12, 8, true}));
  EXPECT_EQ(r->stats.critDmg, (StatValue{150, 0, false}));
  EXPECT_EQ(r->stats.attack, (std::vector<int64_t>{120, 145}));
  // Compares parsed JSON, not text, so the fixture's spacing does not matter.
  EXPECT_EQ(wire::ParseJSON(MarshalCharacterStatsReport(*r)).value(), wire::ParseJSON(text).value());
}

TEST(CharacterStats, ReadingStats) {
  struct Case {
    const char* stats;
    StatValue want;
  };
  // Covers both forms, keys in other letter cases, and an empty object or null as zero. INT64_MAX
  // shows that the number does not pass through a double, which would round it.
  const Case cases[] = {
      {R"("str":45)", {45, 0, false}},
      {R"("str":{"v":60,"b":15})", {60, 15, false}},
      {R"("str":{"V":60,"RED":true})", {60, 0, true}},
      {R"("str":{})", {0, 0, false}},
      {R"("str":null)", {0, 0, false}},
      {R"("str":9223372036854775807)", {INT64_MAX, 0, false}},
      {R"("STR":7)", {7, 0, false}},
  };
  for (const auto& c : cases) {
    auto r = UnmarshalCharacterStatsReport(StatsJSON(c.stats));
    ASSERT_TRUE(r.has_value()) << c.stats << ": " << r.error().Message();
    EXPECT_EQ(r->stats.strength, c.want) << c.stats;
  }
}

TEST(CharacterStats, BadStatsAreErrors) {
  struct Case {
    const char* stats;
    const char* error;
  };
  // The "v" and "hp" rows expect the codec's own wording, which ends in (int64); the others expect
  // the texts of DecodeStat, which end in (StatValue).
  const Case cases[] = {
      {R"("str":{"v":45,"bonus":3})", R"(json: unknown field "bonus" in CharacterStats.str (StatValue))"},
      {R"("crit":"5")", "json: cannot read string into CharacterStats.crit (StatValue)"},
      {R"("luk":4.5)", "json: cannot read number 4.5 into CharacterStats.luk (StatValue)"},
      {R"("int":[4])", "json: cannot read array into CharacterStats.int (StatValue)"},
      {R"("dex":true)", "json: cannot read bool into CharacterStats.dex (StatValue)"},
      {R"("str":{"v":"45"})", "json: cannot read string into StatValue.v (int64)"},
      {R"("hp":"1")", "json: cannot read string into CharacterStats.hp (int64)"},
  };
  for (const auto& c : cases) {
    auto r = UnmarshalCharacterStatsReport(StatsJSON(c.stats));
    ASSERT_FALSE(r.has_value()) << c.stats;
    EXPECT_EQ(r.error().Message(), c.error);
  }
  // Null is accepted for a stat but not for the whole report.
  EXPECT_FALSE(UnmarshalCharacterStatsReport("null").has_value());
  EXPECT_FALSE(UnmarshalCharacterStatsReport("{").has_value());
}

}  // namespace
}  // namespace bd::protocol
