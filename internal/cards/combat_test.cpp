/*
 * Checks combat parts against hand-made lines: the choice of each mode, keys and flags, magic
 * beside weapon damage, absent lines and translated counts. The wanted texts are in English except
 * in the last test, which switches the interface language through a source of its own. That test
 * must put English back, since the others depend on it.
 */
#include "cards/combat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cards/model.h"
#include "i18n/i18n.h"

namespace bd::cards {
namespace {

// Reduces parts to their texts, so that one comparison covers both the choice and the order of a
// row.
std::vector<std::string> Texts(const std::vector<Part>& parts) {
  std::vector<std::string> out;
  for (const Part& p : parts) out.push_back(p.text);
  return out;
}

using V = std::vector<std::string>;

TEST(Combat, ThePartsOfEachMode) {
  // Weapon damage only, and fewer hits than attacks (12 against 15), so the attacks note has
  // something to say when asked for.
  const protocol::CombatLine both{.hit = 0.875, .evade = std::nullopt, .dealtMin = 100, .dealtMax = 150, .hits = 12, .attacks = 15,
                                  .takenMin = 50, .takenMax = 80, .surviveMin = 3, .surviveMax = 5};
  // The weapon figures must go to 0 here: Combat puts magic damage in the row only when takenMax
  // is not above 0.
  protocol::CombatLine magicOnly = both;
  magicOnly.takenMin = 0;
  magicOnly.takenMax = 0;
  magicOnly.takenMagicMin = 120;
  magicOnly.takenMagicMax = 150;
  // Without survival the hits view has to fall back to the damage taken. The evade chance of 0.125
  // also checks the rounding of a half: 12.5 becomes 13%.
  protocol::CombatLine noSurvive = both;
  noSurvive.surviveMax = 0;
  noSurvive.evade = 0.125;
  struct Case {
    const char* what;
    protocol::CombatLine line;
    bool note;
    int mode;
    V want;
  };
  const Case cases[] = {
      {"all parts", both, false, kAllParts, {"88%", "100–150", "~12 hits", "50–80", "3–5 hits"}},
      {"hits view: hits, survival", both, false, kHitsView, {"88%", "~12 hits", "3–5 hits"}},
      {"damage view: damage, taken", both, false, kDamageView, {"88%", "100–150", "50–80"}},
      {"attacks note", both, true, kHitsView, {"88%", "~12 hits · ~15 attacks", "3–5 hits"}},
      {"magic only", magicOnly, false, kDamageView, {"88%", "100–150", "120–150"}},
      {"hits view without survival shows taken", noSurvive, false, kHitsView, {"88%", "13%", "~12 hits", "50–80"}},
  };
  // The case's name is printed on a failure, as the loop's line alone would not tell which row
  // broke.
  for (const Case& c : cases) EXPECT_EQ(Texts(Combat(c.line, c.note, c.mode)), c.want) << c.what;
}

TEST(Combat, TextsKeysAndFlags) {
  // No evade chance and no damage dealt, so neither part may appear, and counts of 1 ask for the
  // singular.
  protocol::CombatLine one{.hit = 0.5, .evade = std::nullopt, .hits = 1, .attacks = 1, .takenMagicMax = 9, .surviveMin = 1, .surviveMax = 1};
  const std::vector<Part> parts = Combat(one, true, kAllParts);
  // Stops the test on a wrong count, because the indexes below would otherwise reach past the end.
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], (Part{kBullseye, "50%", "hit", false, true}));
  EXPECT_EQ(parts[1], (Part{kCollision, "~1 hit", "hits", true, false})) << "attacks not above hits: no note";
  EXPECT_EQ(parts[2], (Part{kBlueBrokenHeart, "9", "takenMagic"}));
  EXPECT_EQ(parts[3], (Part{kHeadstone, "1 hit", "takenMagic"})) << "no weapon damage: the magic key";
  EXPECT_EQ(MinTake(one)->text, "1");
  EXPECT_EQ(MinHits(one), (Part{kCollision, "~1", "hits", true}));
}

// With both kinds of damage, the magic part stands outside the row and gives way to the survival
// in the hits view only.
TEST(Combat, MagicBesideTheRow) {
  const protocol::CombatLine mixed{.hit = 1, .evade = std::nullopt, .takenMin = 50, .takenMax = 80, .takenMagicMin = 120, .takenMagicMax = 150,
                                   .surviveMin = 2, .surviveMax = 4};
  EXPECT_EQ(MagicAbove(mixed, kDamageView), (Part{kBlueBrokenHeart, "120–150", "takenMagic"}));
  EXPECT_EQ(MagicAbove(mixed, kHitsView), std::nullopt) << "the survival stands for it";
  EXPECT_EQ(Survive(mixed)->key, "taken");
  protocol::CombatLine magicOnly = mixed;
  // With the weapon damage gone the magic part belongs to Combat's own row, so MagicAbove must
  // give none, or it would be shown twice.
  magicOnly.takenMax = 0;
  EXPECT_EQ(MagicAbove(magicOnly, kDamageView), std::nullopt);

  // HoverLines asks for every part, so survival and both damages appear together, unlike in the
  // hits view.
  const auto [one, two] = HoverLines(mixed, false);
  EXPECT_EQ(Texts(one), (V{"100%", "2–4 hits"}));
  EXPECT_EQ(Texts(two), (V{"120–150", "50–80"})) << "magic taken before weapon taken";
}

// The optional parts compare with nullopt itself, which tells an absent part from one with an
// empty text.
TEST(Combat, AnAbsentLineGivesNothing) {
  EXPECT_TRUE(Combat(std::nullopt, true, kAllParts).empty());
  const auto [one, two] = HoverLines(std::nullopt, true);
  EXPECT_TRUE(one.empty());
  EXPECT_TRUE(two.empty());
  EXPECT_EQ(MinHits(std::nullopt), std::nullopt);
  EXPECT_EQ(MinTake(std::nullopt), std::nullopt);
  EXPECT_EQ(Survive(std::nullopt), std::nullopt);
}

// The counts are the language's plurals, the attacks note one text with
// the hits: built from English pieces ("~12" + " hits") they stayed English.
TEST(Combat, CountsInThePlayersLanguage) {
  // The source answers for the German file alone. Its note puts the attacks in brackets, which
  // only comes out if the joined text is translated as a whole.
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/de.json") return std::nullopt;
    return R"j({"~{n} hits": {"one": "~{n} Treffer", "other": "~{n} Treffer"},
               "~{n} attacks": {"one": "~{n} Angriff", "other": "~{n} Angriffe"},
               "{n} hits": {"one": "{n} Treffer", "other": "{n} Treffer"},
               "{hits} · {attacks}": "{hits} (bei {attacks})"})j";
  });
  i18n::Set("de");
  const protocol::CombatLine line{.hit = 0.5, .evade = std::nullopt, .hits = 12, .attacks = 15, .takenMin = 50,
                                  .takenMax = 80, .surviveMin = 3, .surviveMax = 5};
  // The texts are made while German is set, since Combat translates as it builds the parts.
  const V noted = Texts(Combat(line, true, kHitsView));
  // A count of 1 takes the "one" form, found under the English plural text as its key.
  const protocol::CombatLine once{.hit = 0.5, .evade = std::nullopt, .hits = 1, .attacks = 1, .takenMagicMax = 9,
                                  .surviveMin = 1, .surviveMax = 1};
  const V single = Texts(Combat(once, false, kAllParts));
  // Restored before the checks: a failing ASSERT_EQ leaves the test at once and would keep German
  // set for the tests after it.
  i18n::Set("en");
  i18n::SetSource(nullptr);
  EXPECT_EQ(noted, (V{"50%", "~12 Treffer (bei ~15 Angriffe)", "3–5 Treffer"}));
  ASSERT_EQ(single.size(), 4u);
  EXPECT_EQ(single[1], "~1 Treffer");
  EXPECT_EQ(single[3], "1 Treffer");
}

}  // namespace
}  // namespace bd::cards
