/*
 * Compares the text, ordering and filtering helpers for monsters with literal expected values. The
 * number and sorting tests run through local tables of cases, while the others fill in a few
 * fields of a Monster and leave the rest at their defaults. Orders are judged by the names in the
 * resulting list, so a failure reads as a sequence of names. The last two tests work on an Info,
 * one through ShownMonsters and one through its equality.
 */
#include "cards/model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bd::cards {
namespace {

using ::testing::ElementsAre;

// Level and combat stay at their defaults, which the sorts treat as having no value; tests set
// them afterwards where they matter.
Monster Named(std::string id, std::string name) {
  Monster m;
  m.id = std::move(id);
  m.name = std::move(name);
  return m;
}

std::vector<std::string> Names(const Monsters& list) {
  std::vector<std::string> out;
  for (const Monster& m : list) out.push_back(m.name);
  return out;
}

TEST(Numbers, RangesPairsAndShortNumbers) {
  struct Case {
    std::string got;
    std::string want;
  };
  // StatRange takes a zero maximum as no range ("5") and a zero minimum as nothing to show,
  // whereas Range falls back to the maximum ("150"). Compact keeps at most three significant
  // digits and cuts instead of rounding: 99999 gives 99.9k, not 100k, and 1049999 gives 1.04m.
  const Case cases[] = {
      {StatRange(5, 0), "5"},
      {StatRange(5, 5), "5"},
      {StatRange(5, 9), "5–9"},
      {StatRange(0, 9), ""},
      {StatRange(1200, 1500), "1,200–1,500"},
      {Range(0, 150), "150"},
      {Range(1200, 1500), "1,200–1,500"},
      {Range(0, 0), ""},
      {Range(7, 7), "7"},
      {Pair(12, 0, 0, 0), "12 / —"},
      {Pair(0, 0, 30, 0), "— / 30"},
      {Pair(0, 0, 0, 0), ""},
      {Pair(10, 20, 5, 5), "10–20 / 5"},
      {Compact(999), "999"},
      {Compact(1000), "1k"},
      {Compact(1234), "1.23k"},
      {Compact(1500), "1.5k"},
      {Compact(12345), "12.3k"},
      {Compact(20000), "20k"},
      {Compact(99999), "99.9k"},
      {Compact(123456), "123k"},
      {Compact(1049999), "1.04m"},
      {Compact(2500000), "2.5m"},
      {Scaled(2500000, 1000000, "m"), "2.5m"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Numbers, MesoAndSpawnTexts) {
  auto meso = [](int64_t low, int64_t high, bool estimated) {
    Monster m;
    m.mesoMin = low;
    m.mesoMax = high;
    m.mesoEstimated = estimated;
    return MesoShort(m);
  };
  EXPECT_EQ(meso(100, 150, true), "~100–150");
  // The full text "1,000–1,500" has 11 characters, so the short form takes over; "~100–150" above
  // has 8 and stays.
  EXPECT_EQ(meso(1000, 1500, false), "1k~1.5k") << "over 9 characters";
  EXPECT_EQ(meso(1000, 1500, true), "1k~1.5k") << "the short form drops the estimate mark";
  EXPECT_EQ(meso(0, 2000000, false), "2m");
  EXPECT_EQ(meso(0, 999999, false), "999,999");
  EXPECT_EQ(meso(0, 0, false), "");

  Monster boss;
  boss.boss = true;
  boss.respawnMin = 30;
  boss.respawnMax = 45;
  boss.spawns = 3;
  EXPECT_EQ(Spawns(boss), "30–45m");
  // respawnMin is still 30 here: a zero maximum alone is enough to fall back from the respawn time
  // to the number of spawns.
  boss.respawnMax = 0;
  EXPECT_EQ(Spawns(boss), "×3");
  boss.spawns = 0;
  EXPECT_EQ(Spawns(boss), "");
}

TEST(Rows, EachRowOnlyWithAValue) {
  EXPECT_TRUE(Rows(Monster{}).empty());
  Monster m;
  m.magicAtk = 30;
  EXPECT_THAT(Rows(m), ElementsAre(Row{"Weapon / magic ATK", "— / 30", 1}));
  m.level = 40;
  m.levelMax = 45;
  m.hp = 5000;
  m.exp = 120;
  m.mesoMin = 100;
  m.mesoMax = 150;
  m.mesoEstimated = true;
  // The order of the rows comes from Rows, not from the assignments: magicAtk was set first and
  // its row is third.
  EXPECT_THAT(Rows(m), ElementsAre(Row{"Level", "40–45", 2}, Row{"HP", "5,000", 13}, Row{"Weapon / magic ATK", "— / 30", 1},
                                   Row{"EXP", "120", 4}, Row{"Meso", "~100–150", 7}));
}

TEST(Pictures, AttackDefenceAndTraitsCompareExactly) {
  Monster m;
  m.atkType = "magic";
  m.resists = "weapon";
  m.magicAttack = true;
  EXPECT_EQ(AttackPicture(m), kMagicWand);
  EXPECT_EQ(DefensePicture(m), kShield);
  EXPECT_THAT(Traits(m), ElementsAre(Trait{kShield, "High weapon DEF – use magic"}, Trait{kMagicWand, "Attacks with magic"}));
  m.atkType = "Magic";
  m.resists = "magic";
  // A capital letter loses the picture, and magicAttack, still true, does not bring it back: the
  // picture depends on atkType alone.
  EXPECT_EQ(AttackPicture(m), std::nullopt);
  EXPECT_EQ(DefensePicture(m), kCrystalBall);
  EXPECT_EQ(GlowColour(1), (img::RGBA{255, 214, 64, 255}));
  EXPECT_EQ(GlowColour(2), (img::RGBA{255, 170, 40, 255}));
  EXPECT_EQ(GlowColour(3), std::nullopt);
}

TEST(Sorting, MonstersWithoutAValueGoLastInEitherDirection) {
  Monster a = Named("1", "Alpha"), b = Named("2", "beta"), c = Named("3", "Gamma"), d = Named("4", "delta");
  // Alpha and delta tie on hit, beta is higher, and Gamma has no combat figures at all, so one
  // list covers ties, order and missing values.
  a.combat = protocol::CombatLine{.hit = 0.5, .evade = std::nullopt};
  b.combat = protocol::CombatLine{.hit = 0.9, .evade = std::nullopt};
  d.combat = protocol::CombatLine{.hit = 0.5, .evade = std::nullopt};
  const Monsters list = {c, a, b, d};
  struct Case {
    Sorting sorting;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{"hit", true}, {"beta", "Alpha", "delta", "Gamma"}},
      {{"hit", false}, {"Alpha", "delta", "beta", "Gamma"}},  // ties by name, always ascending
      {{"name", false}, {"Alpha", "beta", "delta", "Gamma"}},  // without regard to case
      {{"name", true}, {"Gamma", "delta", "beta", "Alpha"}},
      {{"evade", false}, {"Alpha", "beta", "delta", "Gamma"}},  // nobody has one: by name
  };
  for (const Case& c : cases) EXPECT_EQ(Names(SortedMonsters(list, c.sorting)), c.want) << c.sorting.key;
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Gamma", "Alpha", "beta", "delta"})) << "the input stays";
}

TEST(Sorting, UnknownKeysSortByLevelAndValuesFollowTheTable) {
  Monster low = Named("1", "Low"), high = Named("2", "High"), none = Named("3", "Aaa");
  low.level = 10;
  high.level = 50;
  // Aaa has no level, so it comes last although its name would put it first.
  EXPECT_EQ(Names(SortedMonsters({high, none, low}, {"", false})), (std::vector<std::string>{"Low", "High", "Aaa"}));
  EXPECT_EQ(Names(SortedMonsters({high, none, low}, {"bogus", false})), (std::vector<std::string>{"Low", "High", "Aaa"}));

  Monster m;
  m.combat = protocol::CombatLine{.hit = 0.8756, .evade = 0.0625, .hits = 0, .surviveMin = 3, .surviveMax = 0};
  struct Case {
    const char* key;
    SortValue want;
  };
  // Rates become rounded thousandths: 0.8756 gives 876 and 0.0625, exactly 62.5, rounds up to 63.
  // A zero hits or an unset name counts as no value.
  const Case cases[] = {
      {"hit", {876, "", true}},  {"evade", {63, "", true}},  {"hits", {0, "", false}},
      {"take", {0, "", false}},  {"exp", {0, "", false}},    {"name", {0, "", false}},
  };
  for (const Case& c : cases) {
    const SortValue v = ValueFor(c.key, m);
    EXPECT_EQ(v.number, c.want.number) << c.key;
    EXPECT_EQ(v.has, c.want.has) << c.key;
  }
  // ValueFor lowers the case of the text, unlike DefensePicture, which compares it exactly.
  m.resists = "MAGIC";
  EXPECT_EQ(ValueFor("def", m).text, "magic");
}

TEST(Shown, PhasesJoinUnlessSplitThenSortThenGroup) {
  Monster p1 = Named("p1", "Mossback - Phase 1"), p2 = Named("p2", "Mossback - Phase 2"), s = Named("s", "Snail");
  p1.level = 30;
  p2.level = 35;
  s.level = 20;
  Monster j = Named("j", "Mossback");
  // The joined entry takes the id of the first phase and lists the second in also, so it stands in
  // for both in the unsplit result.
  j.joined = true;
  j.also = {"p2"};
  j.id = "p1";
  j.level = 30;
  Info info;
  info.monsters = {p2, s, p1};
  info.joined = {j};
  EXPECT_EQ(Names(ShownMonsters(info, {"level", false})), (std::vector<std::string>{"Snail", "Mossback"}));
  EXPECT_EQ(Names(ShownMonsters(info, {"level", false, true})),
            (std::vector<std::string>{"Snail", "Mossback - Phase 1", "Mossback - Phase 2"}))
      << "split phases ignore the joined list";
}

TEST(Info, EqualityLooksAtPixels) {
  Info a;
  a.show = true;
  a.pictures["m"] = img::Image(img::Rect::XYWH(0, 0, 2, 2));
  Info b = a;
  // Clone gives b pixels of its own, so equality has to come from comparing contents, not from
  // sharing one buffer.
  b.pictures["m"] = a.pictures["m"].Clone();
  EXPECT_EQ(a, b) << "a fresh copy of the same pixels is no change";
  b.pictures["m"].Set(0, 0, {1, 2, 3, 4});
  EXPECT_NE(a, b);
  b = a;
  b.dropPictures.emplace();
  EXPECT_NE(a, b) << "no drop pictures differs from an empty set of them";
}

}  // namespace
}  // namespace bd::cards
