/*
 * Checks the card layout functions on small hand-built cards and compares the results with exact
 * cells, runs, lines and offsets. Each test builds its own input and shares no fixture. The inputs
 * sit around the edges: 24 against 25 characters, names inside longer words, level keys that do
 * not parse, and keys whose prefix has no tone.
 */
#include "changecards/layout.h"

#include <gtest/gtest.h>

namespace bd::changecards {
namespace {

// The card model's run of text (gtest's tests have a Run of their own).
using TextRun = ::bd::changecards::Run;

TEST(CardLayout, KeyTones) {
  EXPECT_EQ(KeyTone("sellPrice"), ToneMeso);
  EXPECT_EQ(KeyTone("spawn:Bramble Snail"), ToneMonster);
  EXPECT_EQ(KeyTone("level:10"), ToneLevel);
  EXPECT_EQ(KeyTone("hp"), TonePlain);
  // Only the part before the colon is looked up, so "level" after it gives no tone.
  EXPECT_EQ(KeyTone("hp:level"), TonePlain);
}

TEST(CardLayout, CellsOfAChangedCard) {
  GameUpdateCard c;
  c.op = "changed";
  c.fields = {
      {.key = "hp", .old = "10", .newValue = "12", .dir = 1},
      {.key = "icon", .old = "a.png", .newValue = "b.png", .picture = true},
      {.key = "weak", .old = "", .newValue = "abcdefghijklmnopqrst"},    // 24 characters with "— → "
      {.key = "strong", .old = "", .newValue = "abcdefghijklmnopqrstu"},  // 25
      {.key = "title", .old = "a", .newValue = "b\nc"},
      {.key = "description", .old = "x", .newValue = "y"},
      {.key = "level:3", .old = "x", .newValue = "y"},
  };
  const std::vector<Cell> all = Cells(false, c);
  // Seven fields give seven cells in the same order, which the indexes below rely on.
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all[0].tone, ToneUp);
  EXPECT_EQ(all[0].Value, "10 → 12 ▲");
  EXPECT_TRUE(all[1].Picture);
  EXPECT_EQ(all[1].Value, "");
  EXPECT_EQ(all[1].Pics, (std::array<std::string, 2>{"a.png", "b.png"}));
  EXPECT_FALSE(all[2].Long);
  EXPECT_TRUE(all[3].Long);
  EXPECT_TRUE(all[4].Long);
  // No dir is given for this field, so the tone falls back to that of its key.
  EXPECT_EQ(all[6].tone, ToneLevel);
  EXPECT_EQ(Cells(true, c).size(), 5u);  // no description, no level texts
}

TEST(CardLayout, CellsOfAnAddedCard) {
  GameUpdateCard c;
  c.op = "added";
  c.picture = "card.png";
  // The icon repeats the card's own picture and drops out, while the minimap holds another picture
  // and stays. The empty meso still yields a cell.
  c.facts = {{"kind", "Potion"}, {"icon", "card.png", true}, {"minimap", "m.png", true}, {"boss", "yes"},
             {"description", "A potion."}, {"level:1", "x"}, {"meso", ""}};
  std::vector<std::string> keys;
  for (const Cell& cell : Cells(false, c)) keys.push_back(cell.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"kind", "minimap", "boss", "description", "level:1", "meso"}));
  const std::vector<Cell> cells = Cells(false, c);
  EXPECT_EQ(cells[1].Pics, (std::array<std::string, 2>{"", "m.png"}));
  EXPECT_EQ(cells[2].Value, "✓");
  EXPECT_EQ(cells[5].tone, ToneMeso);
  // With a category set the kind goes as well, and skipText removes the description and level:1,
  // which leaves three of the seven facts.
  c.category = "use";
  keys.clear();
  for (const Cell& cell : Cells(true, c)) keys.push_back(cell.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"minimap", "boss", "meso"}));
}

TEST(CardLayout, DescriptionRuns) {
  GameUpdateCard c;
  // "Al" has two characters, below the minimum of three, and so stays in the running text. The mob
  // names come from behind the colon, the item name from the value.
  c.facts = {{"mob:Bramble Snail", ""}, {"item", "Snail Shell"}, {"startNpc", "Al"}, {"mob:Snail", ""}};
  // A field offers its new value as a name, here "Red Potion".
  c.fields = {{.key = "reward", .old = "", .newValue = "Red Potion"}};
  struct Case {
    const char* desc;
    std::vector<TextRun> want;
  } cases[] = {
      {"Hunt the Bramble Snail today.",
       {{"Hunt the ", ToneText}, {"Bramble Snail", ToneMonster}, {" today.", ToneText}}},
      {"Bring 20 Snail Shell to Al for 3 Red Potion",
       {{"Bring ", ToneText}, {"20", TonePlain}, {" ", ToneText}, {"Snail Shell", ToneItem}, {" to Al for ", ToneText},
        {"3", TonePlain}, {" ", ToneText}, {"Red Potion", ToneItem}}},
      {"XSnail and Snails stay text", {{"XSnail and Snails stay text", ToneText}}},
      {"A Snail, then", {{"A ", ToneText}, {"Snail", ToneMonster}, {", then", ToneText}}},
      {"", {}},
  };
  for (const Case& k : cases) {
    c.desc = k.desc;
    EXPECT_EQ(DescRuns(c), k.want) << k.desc;
  }
}

TEST(CardLayout, HoverLinesOfAChangedSkill) {
  GameUpdateCard c;
  c.op = "changed";
  // Level 2 stands before level 1 here, yet the result must rise. Zero, a signed number and a
  // letter are not positive levels, so six fields leave three lines.
  c.fields = {{.key = "level:2", .old = "a", .newValue = "b"},
              {.key = "level:1", .old = "c", .newValue = "d"},
              {.key = "description", .old = "old", .newValue = "new"},
              {.key = "level:0", .old = "x", .newValue = "y"},
              {.key = "level:+4", .old = "x", .newValue = "y"},
              {.key = "level:x", .old = "x", .newValue = "y"}};
  const std::vector<HoverLine> lines = HoverLines(c);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (HoverLine{0, "old", "new", true}));
  EXPECT_EQ(lines[1].Level, 1);
  EXPECT_EQ(lines[2].Level, 2);
  c.fields = {{.key = "level:1", .old = "c", .newValue = "d"}};
  EXPECT_EQ(HoverLines(c).front().Level, 1);  // no description line

  GameUpdateCard added;
  added.op = "added";
  added.desc = "A skill.";
  added.facts = {{"level:2", "Two"}, {"level:1", "One"}, {"hp", "3"}};
  const std::vector<HoverLine> a = HoverLines(added);
  // The card's desc takes the level 0 line and hp yields none, so level 1 lands at index 1.
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[1], (HoverLine{1, "", "One", false}));
}

TEST(CardLayout, MovedAt) {
  const Moves m = MovedAt("MP 10, damage 120%", "MP 12, damage 150%");
  ASSERT_TRUE(m.ok);
  // Byte offsets in the new text: "MP " is three bytes long and "MP 12, damage " fourteen.
  EXPECT_EQ(m.at, (std::vector<size_t>{3, 14}));
  EXPECT_EQ(m.old, (std::vector<std::string>{"10", "120"}));
  // The words differ as well as the number, so the pair is refused.
  EXPECT_FALSE(MovedAt("MP 10", "HP 12").ok);
}

}  // namespace
}  // namespace bd::changecards
