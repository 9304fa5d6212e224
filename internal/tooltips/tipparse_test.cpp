/*
 * Tables of line texts and the records they must give, from single helpers up to ParseStat,
 * ScoreLine and BasesFrom. Many rows are OCR slips, and they come beside near misses that must not
 * be repaired, so a looser rule fails here as surely as a stricter one.
 */
#include "tooltips/tipparse.h"

#include <gtest/gtest.h>

#include <optional>

namespace bd::tooltips {
namespace {

TEST(TipParse, StatLines) {
  struct Case {
    const char* text;
    std::optional<Stat> want;
  };
  // In the second row the bonus 21 gives 31, not 12; as the bracket is open, 21 is cut to 2, and
  // 10 + 2 fits. With the bracket closed 21 stands, and 31 differs from 12 in both digits, so the
  // line is refused. For a total of 13 the sum 12 wins, being one digit off.
  const Case cases[] = {
      {"STR: +12 (10 + 2)", Stat{"STR", 12, 10, 2}},
      {"STR: +12 (10 + 21", Stat{"STR", 12, 10, 2}},   // the closing bracket read as a 1
      {"STR: +13 (10 + 2)", Stat{"STR", 12, 10, 2}},   // total one digit off, corrected
      {"STR: +25 (10 + 2)", std::nullopt},              // two digits off
      {"STR: +12 (10 + 21)", std::nullopt},             // closed bracket: no repair
      {"DEX : #5", Stat{"DEX", 5, 5, 0}},               // "#" is a misread "+"
      {"Speed: I0", Stat{"Speed", 10, 10, 0}},          // "I" is a misread 1
      {"Weapon Attack: 8 (1O - 2)", Stat{"Weapon Attack", 8, 10, -2}},
      {"MaxHP: +l5% (1| + 4%)", Stat{"MaxHP", 15, 11, 4}},
      {"Type: Hat", std::nullopt},
      {"Attack Speed: Fast (5)", std::nullopt},
      {"+12 (10 + 2)", std::nullopt},  // no label
  };
  for (const Case& c : cases) EXPECT_EQ(ParseStat(c.text), c.want) << c.text;
}

TEST(TipParse, ScoredLines) {
  struct Case {
    const char* text;
    std::optional<Stat> stat;
    std::optional<Prop> prop;
    double minScore, maxScore;
  };
  // The bounds follow from the scoring: likeness is 0.7 to 1 for a sure label, plus 2 for a stat
  // or 1 for a property, with 0.01 of slack on top. "Fast (5)" scores 0 because it is no stat and
  // a property's value may hold no digit.
  const Case cases[] = {
      {"STR: +12 (10 + 2)", Stat{"STR", 12, 10, 2}, std::nullopt, 2.7, 3.01},
      {"Weapon Def.: 35", Stat{"Weapon Defense", 35, 35, 0}, std::nullopt, 2.7, 3.01},
      {"Avoidability: 3", Stat{"Evasion", 3, 3, 0}, std::nullopt, 2.7, 3.01},
      {"Type: Hat", std::nullopt, Prop{"Type", "Hat"}, 1.7, 2.01},
      {"Attack Speed: Fast (5)", std::nullopt, std::nullopt, 0, 0},
      {"Type:   ", std::nullopt, std::nullopt, 0, 0},
      {"no colon here", std::nullopt, std::nullopt, 0, 0},
      {"Zqxwv: Blue", std::nullopt, Prop{"Zqxwv", "Blue"}, 0, 0.7},  // far from every label: kept as read
  };
  for (const Case& c : cases) {
    const LineScore got = ScoreLine(c.text);
    EXPECT_EQ(got.stat, c.stat) << c.text;
    EXPECT_EQ(got.prop, c.prop) << c.text;
    EXPECT_GE(got.score, c.minScore) << c.text;
    EXPECT_LE(got.score, c.maxScore) << c.text;
  }
}

TEST(TipParse, LabelsSnapWithAliasesAndTies) {
  EXPECT_EQ(SnapLabel("  Magic Def. ").label, "Magic Defense");
  EXPECT_EQ(SnapLabel("Accuraey").label, "Accuracy");
  const Snapped far = SnapLabel("  Qzzkx  ");
  // A label that snaps to nothing is still trimmed.
  EXPECT_EQ(far.label, "Qzzkx");
  EXPECT_LT(far.similarity, 0.7);
}

TEST(TipParse, DigitsAndNumbers) {
  EXPECT_TRUE(OneDigitOff(13, 12));
  // The sign is compared like any other character, so only the digit differs here.
  EXPECT_TRUE(OneDigitOff(-3, -4));
  EXPECT_FALSE(OneDigitOff(12, 12));
  EXPECT_FALSE(OneDigitOff(25, 12));
  EXPECT_FALSE(OneDigitOff(9, 10));
  // Both forms are two characters long, but "-" against "1" and "1" against "2" make two
  // differences.
  EXPECT_FALSE(OneDigitOff(-1, 12));
  EXPECT_TRUE(LooksNumeric("Attack Speed: Fast (5)"));
  EXPECT_TRUE(LooksNumeric("Type: Hat 5"));
  EXPECT_FALSE(LooksNumeric("Type: Hat"));
  // Only what follows the colon is searched for digits.
  EXPECT_FALSE(LooksNumeric("12 Type: Hat"));
  EXPECT_FALSE(LooksNumeric("Level 5"));
}

TEST(TipParse, CleanText) {
  EXPECT_EQ(CleanText("Red Hat ."), "Red Hat");
  EXPECT_EQ(CleanText("Red Hat... x"), "Red Hat...");
  EXPECT_EQ(CleanText("  Red \t Hat  a"), "Red Hat a");
}

TEST(TipParse, BasesFromTheServersList) {
  const Bases got = BasesFrom({{"Req Level", "30"},
                               {"Category", "5"},
                               {"Type", "1"},
                               {" STR ", "+3"},
                               {"DEX", "two"},
                               {"Weapon Def.", "20"},
                               {"Luck", "4"},
                               {"STR", "5"},
                               {"INT", "O1"}});
  // "Luck" is not close enough to "LUK" for the stricter 0.95 asked of server labels. "O1" is
  // dropped because OCR slips are not repaired in server values, and the later "STR" replaces the
  // 3 with 5.
  EXPECT_EQ(got, (Bases{{"STR", 5}, {"Weapon Defense", 20}}));
  EXPECT_EQ(BasesFrom({{"STR", "+3"}}), (Bases{{"STR", 3}}));
}

}  // namespace
}  // namespace bd::tooltips
