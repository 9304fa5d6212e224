/*
 * Checks the skill summary from whole cards down to its helpers. LevelField and Changed build the
 * input, and the expected value is the full list of parts, so text, arguments and order are all
 * compared. A table of cases covers moved, reworded, added and removed levels together with
 * whole-skill changes. The last test runs LevelRuns, numberLabel and levelOf on their own edge
 * values.
 */
#include "changecards/summary.h"

#include <gtest/gtest.h>

namespace bd::changecards {
namespace {

GameUpdateField LevelField(int level, std::string old, std::string now) {
  return {.key = "level:" + std::to_string(level), .old = std::move(old), .newValue = std::move(now)};
}

// Sets op to "changed", without which SkillSummary returns nothing.
GameUpdateCard Changed(std::vector<GameUpdateField> fields) {
  GameUpdateCard c;
  c.op = "changed";
  c.fields = std::move(fields);
  return c;
}

TEST(SkillSummary, OneNumberUpOverThreeLevels) {
  std::vector<GameUpdateField> fields;
  for (int lv = 1; lv <= 3; ++lv) {
    // The damage goes from 100 to 120 at level 1 and from 110 to 130 at level 3. The 10 MP is
    // equal on both sides and must not appear.
    fields.push_back(LevelField(lv, fmt::format("Consumes 10 MP. Deals {}% damage.", 95 + 5 * lv),
                                fmt::format("Consumes 10 MP. Deals {}% damage.", 115 + 5 * lv)));
  }
  const auto parts = SkillSummary(Changed(fields));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].Text, "Lv {levels}: {changes}");
  EXPECT_EQ(parts[0].Args.at("levels"), "1–3");
  // Level 2's move from 105 to 125 is left out, as only the first and last moves are written.
  EXPECT_EQ(parts[0].Args.at("changes"), "Deals 100→120% … 110→130%");
}

TEST(SkillSummary, Cases) {
  struct Case {
    const char* what;
    std::vector<GameUpdateField> fields;
    std::vector<SummaryPart> want;
  };
  // "Hits 3" to "Hits 3 or 4" gains a number and so counts as reworded; the bare "5" to "6" is
  // expected there too. The level:x field has an empty new text yet gives no Removed line, because
  // its level does not parse. An empty book turns into a dash.
  const Case cases[] = {
      {"one level, down",
       {LevelField(4, "Cooldown: 30 sec", "Cooldown: 25 sec")},
       {{"Lv {levels}: {changes}", {{"levels", "4"}, {"changes", "sec 30→25"}}}}},
      {"the same move at every level: no continuation",
       {LevelField(1, "Deals 10 hits", "Deals 12 hits"), LevelField(2, "Deals 10 hits", "Deals 12 hits")},
       {{"Lv {levels}: {changes}", {{"levels", "1–2"}, {"changes", "Deals 10→12"}}}}},
      {"two numbers at once",
       {LevelField(1, "Consumes 10 MP, deals 100% damage", "Consumes 12 MP, deals 120% damage")},
       {{"Lv {levels}: {changes}", {{"levels", "1"}, {"changes", "Consumes 10→12, deals 100→120%"}}}}},
      {"a fourth label",
       {LevelField(1, "A 1, B 1, C 1, D 1", "A 2, B 2, C 2, D 2")},
       {{"Lv {levels}: {changes}", {{"levels", "1"}, {"changes", "A 1→2, B 1→2, C 1→2, …"}}}}},
      {"added, removed and reworded, in that order",
       {LevelField(30, "Hits 3", ""), LevelField(21, "", "x"), LevelField(22, "", "x"), LevelField(25, "", "x"),
        LevelField(5, "Hits hard", "Hits softly"), LevelField(6, "Hits 3", "Hits 3 or 4"), LevelField(7, "5", "6")},
       {{"Reworded: Lv {levels}", {{"levels", "5–7"}}},
        {"Added: Lv {levels}", {{"levels", "21–22, 25"}}},
        {"Removed: Lv {levels}", {{"levels", "30"}}}}},
      {"whole-skill changes first, whatever their order",
       {LevelField(2, "Deals 1 hit", "Deals 2 hit"), {.key = "description", .old = "a", .newValue = "b"},
        {.key = "maxLevel", .old = "20", .newValue = "30"}, {.key = "book", .old = "x", .newValue = ""},
        {.key = "icon"}, {.key = "name", .old = "Old Slash", .newValue = "Slash"}, {.key = "level:x", .old = "1", .newValue = ""}},
       {{"New description", {}},
        {"Max level {old} → {new}", {{"old", "20"}, {"new", "30"}}},
        {"Moved to {job}", {{"job", "—"}}},
        {"New icon", {}},
        {"Renamed from {old}", {{"old", "Old Slash"}}},
        {"Lv {levels}: {changes}", {{"levels", "2"}, {"changes", "Deals 1→2"}}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SkillSummary(Changed(c.fields)), c.want) << c.what;

  // This field would give an Added line on a changed card; the op alone empties the result.
  GameUpdateCard added = Changed({LevelField(1, "", "x")});
  added.op = "added";
  EXPECT_TRUE(SkillSummary(added).empty());
}

TEST(SkillSummary, LevelRunsAndLabels) {
  // The doubled 3 is dropped, and the ellipsis stands for the runs 11–12 and 20.
  EXPECT_EQ(LevelRuns({5, 1, 2, 3, 3, 9, 11, 12, 20}), "1–3, 5, 9, …");
  EXPECT_EQ(LevelRuns({7}), "7");
  EXPECT_EQ(LevelRuns({}), "");
  struct Case {
    const char* before;
    const char* after;
    const char* want;
  } cases[] = {
      {"Consumes ", " MP", "Consumes"},
      {" MP. Deals ", "% damage.", "Deals"},
      {"Cooldown: ", " sec", "sec"},
      {"Recover the party's lost HP by ", " points", "lost HP by"},
      {"(", ")", "value"},
      {"", " times, then", "times"},
      {"'Mr. Big's' ", "", "Big's"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberLabel(c.before, c.after), c.want) << c.before << "|" << c.after;
  EXPECT_EQ(levelOf("level:12"), 12);
  EXPECT_EQ(levelOf("level:-3"), -3);
  EXPECT_EQ(levelOf("level:+3"), 3);
  // Twenty digits do not fit in 64 bits, so the key counts as having no level.
  EXPECT_EQ(levelOf("level:99999999999999999999"), 0);
  EXPECT_EQ(levelOf("hp"), 0);
}

}  // namespace
}  // namespace bd::changecards
