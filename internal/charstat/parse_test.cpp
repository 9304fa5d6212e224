/*
 * Checks the text parsers, the name comparison, the plausibility rules and the server document on
 * plain strings and hand-made Stats, with no picture or OCR engine. Good() is the shared starting
 * point: a reading that passes Plausible, which the later tests copy and change.
 */
#include <gtest/gtest.h>

#include "charstat/charstat.h"

namespace bd::charstat {
namespace {

TEST(ParsePrimary, BracketsSignsAndMisreadSigns) {
  struct Case {
    std::string_view text;
    Primary want;
  };
  // The brackets needn't match: "4S {4O + 5]" opens with a brace and closes with a square bracket,
  // and its S and O are read as 5 and 0.
  const Case cases[] = {
      {"45 (40+5)", {45, 40, 5}},
      {"35 (40-5)", {35, 40, -5}},
      {"45 (4045)", {45, 40, 5}},  // the "+" read as a 0
      {"45", {45, 0, 0}},
      {"(40+5)", {45, 40, 5}},     // the total lost: base + bonus
      {"4S {4O + 5]", {45, 40, 5}},
      {"45 (9999)", {45, 0, 0}},   // no split adds up
      {"", {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePrimary(c.text), c.want) << c.text;
}

TEST(Parsers, NumbersPairsRangesAndWords) {
  EXPECT_EQ(ParseInt("O1I"), 11);
  EXPECT_EQ(ParseInt("1 2|S"), 1215);
  // The "o" is itself read as a 0, so this isn't the empty digit string, though both give 0.
  EXPECT_EQ(ParseInt("none"), 0);
  EXPECT_EQ(ParseInt("99999999999999999999999"), 0);  // a misread, not an overflow
  EXPECT_EQ(ParsePair("12,345 / 12,345"), (Pair{12345, 12345}));
  EXPECT_EQ(ParsePair("800"), (Pair{800, 0}));
  // The literal is split after \x93 because a hex escape would otherwise take in the digits of
  // 150.
  for (std::string_view t : {"120~150", "120 - 150", "120\xE2\x80\x93" "150", "120 \xE2\x80\x94 150"}) {
    EXPECT_EQ(ParseRange(t), (Range{120, 150})) << t;
  }
  // A blank is no separator, so the result is the empty range and not 120 to 150.
  EXPECT_EQ(ParseRange("120 150"), Range{});
  EXPECT_EQ(FirstWord("  'Tamsin: the"), "Tamsin");
  EXPECT_EQ(FirstWord(""), "");
}

TEST(SameName, CaseAndLikeness) {
  EXPECT_TRUE(SameName("Tamsin", "tamsin"));
  // The lengths differ, so this passes by likeness and not by the case-blind comparison.
  EXPECT_TRUE(SameName("Tamsinn", "Tamsin"));
  EXPECT_FALSE(SameName("Orla", "Tamsin"));
}

Stats Good() {
  Stats s;
  s.name = "Tamsin";
  s.level = 38;
  s.hpCur = 900, s.hpMax = 1386, s.mpCur = 1064, s.mpMax = 1064;
  s.fame = 3;
  // The second stat has base 0, as when no bracket is shown, and the fourth has a negative bonus:
  // both must pass.
  s.primary = {Primary{45, 40, 5}, Primary{120, 0, 0}, Primary{4, 4, 0}, Primary{35, 40, -5, true}};
  return s;
}

TEST(Plausible, RefusesWhatCannotBeTrue) {
  EXPECT_TRUE(Good().Plausible());
  struct Case {
    const char* name;
    void (*change)(Stats&);
  };
  const Case cases[] = {
      {"uncertain", [](Stats& s) { s.uncertain = true; }},
      {"no name", [](Stats& s) { s.name.clear(); }},
      {"no level", [](Stats& s) { s.level = 0; }},
      {"no HP max", [](Stats& s) { s.hpMax = 0; }},
      {"MP above max", [](Stats& s) { s.mpCur = 2000; }},
      {"zero total", [](Stats& s) { s.primary[2].total = 0; }},
      {"sum off", [](Stats& s) { s.primary[0].total = 46; }},
      {"negative base", [](Stats& s) { s.primary[0] = {5, -1, 6}; }},
      {"accuracy above 25 x level + 100", [](Stats& s) {
         s.detail = true, s.attackMin = 10, s.attackMax = 20, s.details[kAcc].value = 1051;
       }},
      {"attack max below min", [](Stats& s) { s.detail = true, s.attackMin = 30, s.attackMax = 20; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one change alone explains the refusal.
    Stats s = Good();
    c.change(s);
    EXPECT_FALSE(s.Plausible()) << c.name;
  }
  Stats s = Good();
  // Exactly the limit for level 38; the case above with 1051 is one over it.
  s.detail = true, s.attackMin = 10, s.attackMax = 20, s.details[kAcc].value = 1050;
  EXPECT_TRUE(s.Plausible());
}

TEST(CharStatDoc, BonusInBAndDetailOnlyWithThePanel) {
  Stats s = Good();
  protocol::CharacterStats d = CharStatDoc("Hermit", s);
  EXPECT_EQ(d.job, "Hermit");
  EXPECT_EQ(d.hp, 1386);
  EXPECT_EQ(d.strength, (protocol::StatValue{45, 5, false}));
  EXPECT_EQ(d.luck, (protocol::StatValue{35, -5, true}));
  EXPECT_TRUE(d.attack.empty());
  std::string json = protocol::MarshalCharacterStatsReport({"Tamsin", d});
  EXPECT_EQ(json.find("wdef"), std::string::npos);
  // The closing quote ends the key, so a longer key that begins with "attack" would not match.
  EXPECT_EQ(json.find("attack\""), std::string::npos);

  s.detail = true, s.attackMin = 120, s.attackMax = 150, s.details[kSpeed] = {140, true};
  d = CharStatDoc("Hermit", s);
  EXPECT_EQ(d.attack, (std::vector<int64_t>{120, 150}));
  // Detail rows carry no bonus, so the middle value is 0 while the red flag is passed on.
  EXPECT_EQ(d.speed, (protocol::StatValue{140, 0, true}));
}

}  // namespace
}  // namespace bd::charstat
