/*
 * Checks the ranking of stats and the runs made from it, through tables of cases. BonusOrder and
 * BonusRank are tested directly; BonusParts gets listings that WithExtra builds from JSON text,
 * and Texts flattens its runs to plain strings for comparing. A failing row prints its job or
 * name.
 */
#include "market/bonus.h"

#include <gtest/gtest.h>

namespace bd::market {
namespace {

// Each element of the JSON array becomes one extra entry with its shape untouched, so malformed
// pairs can be fed in too.
protocol::MarketListing WithExtra(std::string job, std::string_view extra) {
  protocol::MarketListing l;
  l.job = std::move(job);
  for (const auto& e : wire::Json::parse(extra)) l.extra.push_back(e);
  return l;
}

// Any kind but a bonus gets the "[malus]" mark, so comparing strings checks the colour along with
// the text.
std::vector<std::string> Texts(const std::vector<gfx::Seg>& runs) {
  std::vector<std::string> out;
  for (const auto& r : runs) out.push_back(r.text + (r.kind == gfx::kSegBonus ? "" : " [malus]"));
  return out;
}

TEST(BonusOrder, JobMainStats) {
  struct Case {
    const char* job;
    std::vector<std::string> mains;
  };
  // The mixed texts come in both orders, to show that the place in the text decides and not the
  // row's place in the table.
  const Case cases[] = {
      {"Warrior", {"STR", "DEX", "LUK", "INT"}},
      {"Fire/Poison Mage", {"INT", "LUK", "DEX", "STR"}},
      {"MAGICIAN", {"INT", "LUK", "DEX", "STR"}},
      {"Archer", {"DEX", "STR", "LUK", "INT"}},
      {"Thief", {"LUK", "DEX", "STR", "INT"}},
      {"Pirate", {"STR", "DEX", "LUK", "INT"}},
      {"thief or pirate", {"LUK", "DEX", "STR", "INT"}},  // the first word in the text wins
      {"pirate or thief", {"STR", "DEX", "LUK", "INT"}},
      {"Beginner", {"STR", "DEX", "INT", "LUK"}},
      {"", {"STR", "DEX", "INT", "LUK"}},
  };
  for (const Case& c : cases) {
    const auto order = BonusOrder(c.job);
    // ASSERT ends the test here on a wrong size; going on would read order[15] past the end.
    ASSERT_EQ(order.size(), 16u) << c.job;
    EXPECT_EQ(order[0], "W.ATK");
    EXPECT_EQ(order[1], "M.ATK");
    EXPECT_EQ(std::vector<std::string>(order.begin() + 2, order.begin() + 6), c.mains) << c.job;
    EXPECT_EQ(order[6], "ACCURACY");
    EXPECT_EQ(order[15], "M.DEF");
  }
}

TEST(BonusOrder, RankAliasesAndUnknown) {
  const auto order = BonusOrder("Thief");
  struct Case {
    const char* name;
    int rank;
  };
  // Ranks count from 0 through two attacks, four main stats and then the rest: EVASION is eighth
  // of the rest, so 2 + 4 + 7 = 13. "Charm" and the empty name get 16, the length of the list.
  const Case cases[] = {{"Weapon Attack", 0}, {" magic attack ", 1},
                        {"luk", 2},           {"Avoidability", 13},
                        {"Avoid", 13},        {"MaxHP", 9},
                        {"MAXMP", 10},        {"Weapon Defense", 14},
                        {"Charm", 16},        {"", 16}};
  for (const Case& c : cases) EXPECT_EQ(BonusRank(order, c.name), c.rank) << c.name;
}

TEST(BonusParts, RunsRankedForTheJob) {
  struct Case {
    const char* name;
    const char* job;
    const char* extra;
    std::vector<std::string> want;
  };
  // In the first case DEX, LUK and Weapon Attack rank 3, 2 and 0 for a thief, so the listing's
  // order comes out reversed. In the case of other shapes only HP 40 is a name with a non-zero
  // whole number.
  const Case cases[] = {
      {"thief's order",
       "Thief",
       R"([["DEX",2],["LUK",3],["Weapon Attack",1]])",
       {"+1 Weapon Attack", "+3 LUK", "+2 DEX"}},
      {"unknown stats last, in listing order",
       "Thief",
       R"([["Zeal",1],["Charm",2],["DEX",1]])",
       {"+1 DEX", "+1 Zeal", "+2 Charm"}},
      {"a malus with the minus sign, Avoidability as Evasion",
       "",
       R"([["Avoidability",-2]])",
       {"\u22122 Evasion [malus]"}},
      {"other shapes give nothing",
       "",
       R"([["STR"],["STR",1,2],["STR","3"],[4,"STR"],["",3],["INT",0],{"STR":1},"STR",["DEX",1.5],["HP",40]])",
       {"+40 HP"}},
      {"no extra", "Warrior", "[]", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts(BonusParts(WithExtra(c.job, c.extra))), c.want) << c.name;
}

}  // namespace
}  // namespace bd::market
