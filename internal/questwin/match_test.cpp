/*
 * Tables of titles, levels and small quest lists run through the quest matcher, with the expected
 * quest id beside each. Matching is tested first by name, level and likeness, then by chain. The
 * Choose tests build on both and pass in fake readings that count their calls. The last tests
 * cover the helpers: fitting a list row, the shared beginning of names, and the order of ids.
 * Nothing here touches a picture, as each reading is a plain function returning text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questwin/questwin.h"

namespace bd::questwin {
namespace {

// The likeness of two names is 1 − distance / longer length: names of ten
// letters that differ in one score 0.9; of fifty, seven edits away score
// 0.86 and nine 0.82.
const std::string kFifty = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmn";
// Each entry is id, name, chain and lowest level. Quests 3 and 4 share a name but not a level,
// while 10 and 11 share both. In the chain of four, 21 and 22 both start at 42, so that level
// cannot pick one.
const std::vector<Quest> kList = {
    {"1", "Dances with Balrog", "", 35},
    {"2", "The Lost Ring", "", 10},
    {"3", "Maya and the Weird Medicine", "", 8},
    {"4", "Maya and the Weird Medicine", "", 15},
    {"5", "Arwen and the Glass Shoe", "", 30},
    {"10", "Alcaster and the Dark Crystal", "", 55},
    {"11", "Alcaster and the Dark Crystal", "", 55},
    {"20", "The Ruins Part 1", "Ruins of the Old Town", 40},
    {"21", "The Ruins Part 2", "Ruins of the Old Town", 42},
    {"22", "The Ruins Part 3", "Ruins of the Old Town", 42},
    {"23", "The Ruins Part 4", "Ruins of the Old Town", 45},
    {"30", "Cub", "", 5},
};

// Level 0 stands for a level that was not read.
TEST(Match, TellsWhichQuestATitleNames) {
  struct Case {
    std::string title;
    int level;
    std::vector<Quest> quests;  // empty: kList
    std::string want;           // empty: no match
  } cases[] = {
      {"Dances with Balrog", 0, {}, "1"},
      {"Dances with Bal...", 0, {}, "1"},                  // cut before three dots
      {"Dances with Bal..", 0, {}, "1"},                   // or two
      {"Dances with Bal\u2026", 0, {}, "1"},
      {"Dances with Balrg", 0, {}, "1"},                   // likeness 0.94
      {"Maya and the Weird Medicine", 15, {}, "4"},        // the level tells the twins apart
      {"Maya and the Weird Medicine", 0, {}, ""},
      {"Maya and the Weird Medicine", 9, {}, ""},
      {"Maya and the We..", 8, {}, "3"},
      {"Alcaster and the Dark Crystal", 55, {}, ""},       // same level: no tie-break
      {"Cub", 0, {}, "30"},                                // three bytes are enough
      {"Cu", 0, {}, ""},                                   // two never are
      {"..", 0, {}, ""},
      // Two quests tie at 0.9: no match; a lone 0.9 matches.
      {"abcdefghij", 0, {{"a", "abcdefghix", "", 0}, {"b", "abcdefghiy", "", 0}}, ""},
      {"abcdefghij", 0, {{"a", "abcdefghix", "", 0}, {"b", "zzzzzzzzzz", "", 0}}, "a"},
      // 0.86 against 0.82 matches here (not as a row).
      {kFifty, 0, {{"a", kFifty.substr(0, 43) + "XXXXXXX", "", 0}, {"b", kFifty.substr(0, 41) + "YYYYYYYYY", "", 0}}, "a"},
  };
  for (const Case& c : cases) {
    Quest q;
    // An empty list in the table means kList, so this table cannot express a search through no
    // quests at all.
    const std::vector<Quest>& list = c.quests.empty() ? kList : c.quests;
    const bool ok = Match(c.title, c.level, list, q);
    // The id is taken only on success, since Match leaves q untouched when it fails.
    EXPECT_EQ(ok ? q.id : "", c.want) << c.title << " @" << c.level;
  }
}

// Match refuses only scores below 0.85, so three edits in twenty letters, 1 - 3/20, still pass.
// Two quests at that score tie and give no match.
TEST(Match, LikenessNeedsAStrictLeadAbove85) {
  // 20 letters: one edit 0.95, three edits 0.85, four 0.80.
  const std::string t = "abcdefghijklmnopqrst";
  struct Case {
    std::vector<Quest> quests;
    std::string want;
  } cases[] = {
      {{{"a", "abcdefghijklmnopqrsX", "", 0}, {"b", "abcdefghijklmnopXXXX", "", 0}}, "a"},
      {{{"a", "abcdefghijklmnopqXXX", "", 0}}, "a"},   // exactly 0.85
      {{{"a", "abcdefghijklmnopXXXX", "", 0}}, ""},    // 0.80
      {{{"a", "abcdefghijklmnopqXXX", "", 0}, {"b", "abcdefghijklmnopqYYY", "", 0}}, ""},
  };
  for (const Case& c : cases) {
    Quest q;
    const bool ok = Match(t, 0, c.quests, q);
    EXPECT_EQ(ok ? q.id : "", c.want) << c.quests.front().name;
  }
}

TEST(ChainOf, ListsTheChainsQuests) {
  // The ids are joined in the order returned, so these checks fix the list order as well as the
  // members.
  const auto ids = [](const std::vector<Quest>& qs) {
    std::string out;
    for (const Quest& q : qs) out += q.id + " ";
    return out;
  };
  EXPECT_EQ(ids(ChainOf("Ruins of the Old Town", 0, kList)), "20 21 22 23 ");
  EXPECT_EQ(ids(ChainOf("Ruins of the Old Town", 42, kList)), "21 22 ");
  // No quest starts at 99, so the level is ignored and the whole chain comes back.
  EXPECT_EQ(ids(ChainOf("Ruins of the Old Town", 99, kList)), "20 21 22 23 ");
  EXPECT_EQ(ids(ChainOf("Ruins of the..", 0, kList)), "20 21 22 23 ");
  // Without the trailing dots the title counts as whole and must equal the chain's name.
  EXPECT_EQ(ids(ChainOf("Ruins of the", 0, kList)), "");
  EXPECT_EQ(ids(ChainOf("Ru", 0, kList)), "");
}

TEST(NeedsOwn, OnlyWhenTheTitleCannotTell) {
  EXPECT_FALSE(NeedsOwn("Dances with Balrog", 0, kList));
  // No quest has this name, so Match fails before the chain is looked at. The twins in the next
  // check also fail, because level 0 cannot separate them.
  EXPECT_TRUE(NeedsOwn("Ruins of the Old Town", 0, kList));
  EXPECT_TRUE(NeedsOwn("Maya and the Weird Medicine", 0, kList));
  // A quest named like its chain: the title matches, the chain is long.
  std::vector<Quest> list = kList;
  // Now quest 24 matches the title, but its chain holds five quests, 20 to 24, so the title alone
  // does not settle it.
  list.push_back({"24", "Ruins of the Old Town", "Ruins of the Old Town", 50});
  EXPECT_TRUE(NeedsOwn("Ruins of the Old Town", 0, list));
}

// Each case fixes the result and how often each reading is asked for. The unknown title has
// readers but calls neither, as there are no candidates to choose between. For the twins the row
// is read once, yet both names score the same, so the result falls back to the shared name and the
// lower level's id, "3".
TEST(Choose, DecidesOrNamesWhatItCannotTell) {
  std::vector<Quest> named = kList;
  // With quest 24 the title matches a quest directly, which leads Choose through its first branch
  // instead of the chain branch at the end.
  named.push_back({"24", "Ruins of the Old Town", "Ruins of the Old Town", 50});
  struct Case {
    std::string name;
    std::string title;
    int level;
    std::vector<Quest> quests;
    std::string own, row;  // what the readings give; "-" for no function
    std::string want, chain, first;
    int ownCalls, rowCalls;
  } cases[] = {
      {"plain match", "Dances with Balrog", 0, kList, "-", "-", "1", "", "", 0, 0},
      {"a lone match never reads", "Dances with Balrog", 0, kList, "x", "x", "1", "", "", 0, 0},
      {"chain of four, own name unreadable", "Ruins of the Old Town", 0, kList, "", "-", "", "Ruins of the Old Town",
       "20", 1, 0},
      {"chain of four, no own reader", "Ruins of the Old Town", 0, kList, "-", "-", "", "Ruins of the Old Town", "20",
       0, 0},
      {"chain told by own name", "Ruins of the Old Town", 0, kList, "The Ruins Part 3", "-", "22", "", "", 1, 0},
      {"chain at the read level", "Ruins of the Old Town", 45, kList, "-", "-", "23", "", "", 0, 0},
      {"matched title inside a chain, own decides", "Ruins of the Old Town", 0, named, "The Ruins Part 2", "-", "21",
       "", "", 1, 0},
      {"matched title inside a chain, own unreadable", "Ruins of the Old Town", 0, named, "", "-", "24", "", "", 1,
       0},
      {"twins the row cannot tell", "Maya and the Weird Medicine", 0, kList, "-", "Maya and the Weird Med\u2026", "",
       "Maya and the Weird Medicine", "3", 0, 1},
      {"twins, no row", "Maya and the Weird Medicine", 0, kList, "-", "-", "", "Maya and the Weird Medicine", "3", 0,
       0},
      {"unknown", "Nothing like it", 0, kList, "x", "x", "", "", "", 0, 0},
  };
  for (const Case& c : cases) {
    int ownCalls = 0, rowCalls = 0;
    Reading own, row;
    // A "-" leaves the function empty, which Choose tests before calling; an empty string instead
    // means a reader that ran and found no text. The lambdas hold references to this iteration's
    // counters, so they must not outlive it.
    if (c.own != "-") own = [&] { ++ownCalls; return c.own; };
    if (c.row != "-") row = [&] { ++rowCalls; return c.row; };
    const Choice got = Choose(c.title, c.level, c.quests, own, row);
    // A quest in the result counts only when chosen is set; otherwise the chain and first id carry
    // the answer.
    EXPECT_EQ(got.chosen ? got.quest.id : "", c.want) << c.name;
    EXPECT_EQ(got.chain, c.chain) << c.name;
    EXPECT_EQ(got.firstID, c.first) << c.name;
    EXPECT_EQ(ownCalls, c.ownCalls) << c.name;
    EXPECT_EQ(rowCalls, c.rowCalls) << c.name;
  }
}

TEST(Choose, SharedNameTwinsToldByTheirRow) {
  // Quest 8 stands before 7 in the list, so the "7" expected below shows that the lower id wins
  // over list order.
  const std::vector<Quest> list = {
      {"8", "Kerning Delivery, Red Letter", "", 20},
      {"7", "Kerning Delivery, Lost Parcel", "", 20},
  };
  // Neither the title nor the level tells them apart; the row does.
  Reading row = [] { return std::string("Kerning Delivery, Red Le\u2026"); };
  // The cut title begins both names and both start at level 20, so Match fails and the row is
  // asked for.
  Choice got = Choose("Kerning Delivery..", 20, list, {}, row);
  EXPECT_TRUE(got.chosen);
  EXPECT_EQ(got.quest.id, "8");
  got = Choose("Kerning Delivery..", 20, list, {}, {});
  EXPECT_FALSE(got.chosen);
  // The names share "Kerning Delivery, " and the trailing space and comma are trimmed.
  EXPECT_EQ(got.chain, "Kerning Delivery");
  EXPECT_EQ(got.firstID, "7");
  // Rows one edit apart are no lead of 0.05.
  const std::vector<Quest> parts = {{"1", "Kerning Delivery, Part 1", "", 20}, {"2", "Kerning Delivery, Part 2", "", 20}};
  row = [] { return std::string("Kerning Delivery, Part 2\u2026"); };
  // The row spells quest 2 exactly, but quest 1 scores too close behind it.
  got = Choose("Kerning Delivery..", 20, parts, {}, row);
  EXPECT_FALSE(got.chosen);
  EXPECT_EQ(got.chain, "Kerning Delivery, Part");
}

// In the case four characters in, the nearest window is "wcdefgh" against "cdefghi": two edits in
// seven, about 0.71 and under the limit. The accented row has six characters in twelve bytes and
// passes because characters are counted.
TEST(MatchRow, NeedsSixCharactersAndALead) {
  struct Case {
    std::string row;
    std::vector<Quest> quests;
    std::string want;
  } cases[] = {
      {"abcde\u2026", {{"a", "abcde", "", 0}}, ""},     // 5 characters: never
      {"abcdef\u2026", {{"a", "abcdef", "", 0}}, "a"},  // 6: yes
      {"cdefghi\u2026", {{"a", "xyzwcdefghi", "", 0}}, ""},   // starts four in: too far
      {"bcdefghijk\u2026", {{"a", "abcdefghijk", "", 0}}, "a"},  // starts one in
      // 0.86 against 0.82 is no lead of 0.05.
      {kFifty, {{"a", kFifty.substr(0, 43) + "XXXXXXX", "", 0}, {"b", kFifty.substr(0, 41) + "YYYYYYYYY", "", 0}}, ""},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", {{"a", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "", 0}}, "a"},
  };
  for (const Case& c : cases) {
    Quest q;
    const bool ok = MatchRow(c.row, c.quests, q);
    EXPECT_EQ(ok ? q.id : "", c.want) << c.row;
  }
}

TEST(SharedName, LongestCommonBeginning) {
  const std::vector<Quest> a = {{"1", "Kerning Delivery, Part 1", "", 0}, {"2", "Kerning Delivery, Part 2", "", 0}};
  EXPECT_EQ(SharedName(a), "Kerning Delivery, Part");
  const std::vector<Quest> b = {{"1", "Red, Blue", "", 0}, {"2", "Red, Green", "", 0}};
  EXPECT_EQ(SharedName(b), "Red");
  // In UTF-8 "é" and "ê" share their first byte, so comparing bytes would keep half a character.
  const std::vector<Quest> c = {{"1", "\u00c9t\u00e9 a", "", 0}, {"2", "\u00c9t\u00ea b", "", 0}};
  EXPECT_EQ(SharedName(c), "\u00c9t");  // whole characters, never half of one
  EXPECT_EQ(SharedName({}), "");
}

TEST(ChainFirst, LowestLevelThenLowestID) {
  struct Case {
    std::vector<Quest> quests;
    std::string want;
  } cases[] = {
      {{{"10", "", "", 5}, {"9", "", "", 5}}, "9"},       // 9 before 10
      {{{"9a", "", "", 5}, {"10", "", "", 5}}, "10"},     // text order: 10 before 9a
      {{{"3", "", "", 7}, {"4", "", "", 2}}, "4"},
      {{{"x", "a", "", 1}, {"x", "b", "", 1}}, "x"},      // full tie: the first
  };
  // The pointer refers into c.quests, which lives as long as the table.
  for (const Case& c : cases) EXPECT_EQ(ChainFirst(c.quests)->id, c.want);
  EXPECT_EQ(ChainFirst(std::vector<Quest>{}), nullptr);
  EXPECT_EQ(CompareIDs("9", "10"), -1);
  // "9a" is not a whole number, so both ids are compared as text, where "9" sorts after "1".
  EXPECT_EQ(CompareIDs("9a", "10"), 1);
  // As numbers 007 and 7 are equal, although their texts differ.
  EXPECT_EQ(CompareIDs("007", "7"), 0);
  EXPECT_EQ(CompareIDs("b", "a"), 1);
}

}  // namespace
}  // namespace bd::questwin
