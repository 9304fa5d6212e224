/*
 * Checks the texts and groupings that a game update is shown with: labels, the split of items,
 * families, changed values, pictures and merged cards. CardOf fills the grouping names of a card
 * and Upper stands in for the translation. The text functions run through small tables of input
 * and wanted output, while the grouping functions get mixed-up lists that show order as well as
 * content. No test depends on another.
 */
#include "changecards/changecards.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bd::changecards {
namespace {

GameUpdateCard CardOf(std::string name, std::string category = "", std::string family = "", std::string group = "") {
  GameUpdateCard c;
  c.name = std::move(name);
  c.category = std::move(category);
  c.family = std::move(family);
  c.group = std::move(group);
  return c;
}

// Upper case marks what went through the translation: in "HUNTS Bramble Snail" the label did and
// the name did not. The cast to unsigned char is needed because toupper is undefined for negative
// char values.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

TEST(CardModel, KindLabels) {
  struct Case {
    const char* kind;
    const char* want;
  } cases[] = {
      {"items:setup", "Setup"}, {"items:equip", "Equip"}, {"items:pets", "pets"},
      {"npcs", "NPCs"},         {"maps", "Maps"},         {"treasures", "treasures"},
  };
  for (const Case& c : cases) EXPECT_EQ(KindLabel(c.kind), c.want) << c.kind;
}

// The ranks are use 1, none −1, equip 0, pets 5, cash 4 and toys 5. The two unknown ones tie and
// stay in input order, pets before toys. The empty items section disappears, while the empty maps
// section is passed on.
TEST(CardModel, TheItemsSectionSplitsByCategoryInRankOrder) {
  GameUpdateSection items{"items", {CardOf("a", "use"), CardOf("b"), CardOf("c", "equip"), CardOf("d", "pets"),
                                    CardOf("e", "cash"), CardOf("f", "use"), CardOf("g", "toys")}};
  const std::vector<GameUpdateSection> in = {{"maps", {}}, items, {"items", {}}, {"npcs", {CardOf("n")}}};
  const std::vector<GameUpdateSection> out = Sections(in);
  std::vector<std::string> kinds;
  for (const GameUpdateSection& s : out) kinds.push_back(s.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"maps", "items", "items:equip", "items:use", "items:cash", "items:pets",
                                             "items:toys", "npcs"}));
  // Index 3 is "items:use", whose two cards stood apart in the input and must keep their order.
  ASSERT_EQ(out[3].cards.size(), 2u);
  EXPECT_EQ(out[3].cards[0].name, "a");
  EXPECT_EQ(out[3].cards[1].name, "f");
}

TEST(CardModel, FamiliesAndJobs) {
  const std::vector<Family> f =
      Families({CardOf("1", "", "Warrior", "Fighter"), CardOf("2", "", "Thief", "Thief"), CardOf("3", "", "Warrior", "Page"),
                CardOf("4", "", "Warrior", "Fighter"), CardOf("5", "", "", "")});
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].Name, "Warrior");
  EXPECT_EQ(f[0].Count, 3);
  ASSERT_EQ(f[0].Jobs.size(), 2u);
  EXPECT_EQ(f[0].Jobs[0].Cards.size(), 2u);
  EXPECT_FALSE(f[0].Flat());
  EXPECT_TRUE(f[1].Flat());  // one bucket named as its family
  EXPECT_TRUE(f[2].Flat());  // the nameless family
  // One job is not enough to be flat; its name must also equal the family's.
  EXPECT_FALSE(Families({CardOf("1", "", "Mage", "Cleric")})[0].Flat());
}

// "level:30" takes its label from the prefix table, "weak" from the plain one. "buff:haste" and
// "glow" are in neither, so they come back whole and not in upper case.
TEST(CardModel, Labels) {
  struct Case {
    const char* key;
    const char* want;
  } cases[] = {
      {"level:30", "LEVEL 30"}, {"stat:STR", "STR"},         {"buff:haste", "buff:haste"},
      {"weak", "WEAK TO"},      {"mob:Bramble Snail", "HUNTS Bramble Snail"}, {"glow", "glow"},
      {"maxLevel", "MAX LEVEL"}, {"lvMax", "MAX LEVEL"},
  };
  for (const Case& c : cases) EXPECT_EQ(Label(c.key, Upper), c.want) << c.key;
}

TEST(CardModel, ValueTexts) {
  struct Case {
    GameUpdateField f;
    const char* want;
  } cases[] = {
      {{.key = "hp", .old = "", .newValue = "5"}, "— → 5"},
      {{.key = "boss", .old = "no", .newValue = "yes"}, "✗ → ✓"},
      {{.key = "hp", .old = "10", .newValue = "12", .dir = 1}, "10 → 12 ▲"},  // no letter: no inline form
      {{.key = "d", .old = "Deals 100% damage 3 times", .newValue = "Deals 120% damage 3 times", .dir = -1},
       "Deals 100→120% damage 3 times ▼"},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldValue(c.f), c.want);
  // ValueText leaves the arrow off even though a direction is set; FieldValue is what adds it.
  EXPECT_EQ(ValueText({.key = "hp", .old = "10", .newValue = "12", .dir = 1}), "10 → 12");
}

// A plus sign is not part of a number, so "+130" gives "130". Bytes of non-ASCII letters and signs
// are skipped as non-digits, which keeps the offsets right in "×2" and "Ølve 7 ég".
TEST(CardModel, NumberSpans) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  } cases[] = {
      {"-10 HP", {"-10"}},
      {"MP -10", {"-10"}},
      {"x-5", {"5"}},
      {"1,000.5 meso", {"1,000.5"}},
      {"3-4 hits", {"3", "4"}},
      {"Lasts 30.", {"30"}},
      {"Ends at 1,0", {"1,0"}},
      {"Range +130; ×2", {"130", "2"}},
      {"Ølve 7 ég", {"7"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    const std::string_view t = c.text;
    // The spans are byte offsets, so they are turned back into text here to make a mismatch
    // readable.
    for (const Span& s : numberSpans(t)) got.emplace_back(t.substr(s.start, s.end - s.start));
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST(CardModel, InlineNumbers) {
  struct Case {
    const char* old;
    const char* now;
    const char* want;  // nullptr: declined
  } cases[] = {
      {"MP 10, damage 120%", "MP 12, damage 120%", "MP 10→12, damage 120%"},
      {"Deals 5 hits", "Deals 5 hits", nullptr},
      {"Deals 5 hits", "Deals 5 or 6 hits", nullptr},   // another count of numbers
      {"Deals 5 hits", "Lands 6 hits", nullptr},        // other words
      {"10 / 20", "10 / 25", nullptr},                  // no letter around
      {"", "Deals 6 hits", nullptr},
      {"Soigne 10 PV", "Soigne 12 PV", "Soigne 10→12 PV"},
      {"Лечит 10 ОЗ", "Лечит 12 ОЗ", "Лечит 10→12 ОЗ"},  // letters of any script
  };
  for (const Case& c : cases) {
    auto [text, ok] = inlineNumbers(c.old, c.now);
    // A null want stands for a declined pair, where the returned text does not matter.
    EXPECT_EQ(ok, c.want != nullptr) << c.old << " / " << c.now;
    if (c.want != nullptr) {
      EXPECT_EQ(text, c.want);
    }
  }
}

// The sources are added from the weakest to the strongest, and each one must win over those set
// before it: first the field, then the facts, then the card's own picture. The first fact has an
// empty value and is passed over for the second.
TEST(CardModel, CardPictures) {
  GameUpdateCard c;
  EXPECT_EQ(CardPicture(c), "");
  c.fields = {{.key = "minimap", .old = "a", .newValue = "b", .picture = true}};
  EXPECT_EQ(CardPicture(c), "b");
  c.facts = {{.key = "minimap", .value = "", .picture = true}, {.key = "minimap", .value = "f", .picture = true}};
  EXPECT_EQ(CardPicture(c), "f");
  c.picture = "own";
  EXPECT_EQ(CardPicture(c), "own");
}

TEST(CardModel, SameNamedCardsMerge) {
  auto card = [](std::string name, std::vector<GameUpdateFact> facts, std::string desc) {
    GameUpdateCard c;
    // The id has to be built before name and facts are moved from. The first Meadow card gets
    // "Meadow2".
    c.id = name + std::to_string(facts.size());
    c.name = std::move(name);
    c.facts = std::move(facts);
    c.desc = std::move(desc);
    c.same = 1;
    return c;
  };
  // The cards at 0, 2 and 3 share a name and merge at the first one's place. The nameless cards at
  // 1 and 4 and the Lake card at 5 stay single, which makes four results.
  const std::vector<GameUpdateCard> in = {
      card("Meadow", {{"region", "Bramble"}, {"town", "Henesys"}}, "A field."),
      card("", {}, ""),
      card("Meadow", {{"town", "Henesys"}, {"region", "Other"}}, "A field."),
      card("Meadow", {{"town", "Henesys", true}}, "Another field."),
      card("", {}, ""),
      card("Lake", {}, "Water."),
  };
  const std::vector<GameUpdateCard> out = MergeSameName(in);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].same, 3);
  // The region is missing from the third Meadow card and differs in the second, so it is dropped.
  ASSERT_EQ(out[0].facts.size(), 1u);
  EXPECT_EQ(out[0].facts[0].key, "town");  // the one pair all three share (the flag is not compared)
  EXPECT_EQ(out[0].desc, "");              // the descriptions differ
  EXPECT_EQ(out[0].id, in[0].id);
  EXPECT_EQ(out[1].name, "");  // nameless cards are never merged
  EXPECT_EQ(out[2].name, "");
  // The whole card is compared, so a change to any compared member of a single card would show
  // here.
  EXPECT_EQ(out[3], in[5]);  // a single card passes unchanged
}

}  // namespace
}  // namespace bd::changecards
