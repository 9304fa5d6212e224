/*
 * Checks the lines ItemCardBody gives for small hand-made records, one part of the card at a time.
 * Most calls pass no measure, so every character is 7 pixels wide and the widths can be worked out
 * by hand. Parts without data add no line, which lets a test find the line it wants by its place
 * or at the end of the list.
 */
#include "vistrel/itemcard.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace bd::vistrel {
namespace {

// Keeps the labels alone, for the tests where values and kinds do not matter.
std::vector<std::string> Labels(const std::vector<ui::CardLine>& ls) {
  std::vector<std::string> out;
  for (const ui::CardLine& l : ls) out.push_back(l.label);
  return out;
}

TEST(ItemCardBody, TitleAndKind) {
  i18n::Set("en");
  struct Case {
    const char* type;
    const char* typeLabel;
    std::vector<std::string> want;
  } cases[] = {
      {"etc", "", {"Snail Shell", "Etc"}},
      {"Etc", "", {"Snail Shell"}},  // compared exactly
      {"use", "", {"Snail Shell", "Consumable"}},
      {"cash", "", {"Snail Shell", "NX"}},
      {"equip", "", {"Snail Shell", "Equip"}},
      {"setup", "", {"Snail Shell", "Setup"}},
      {"weird", "", {"Snail Shell"}},
      {"etc", "Ore", {"Snail Shell", "Ore"}},
  };
  for (const Case& c : cases) {
    protocol::VistrelDrop drop{.name = "  Snail Shell \t", .type = c.type};
    // The label sits in the full record and the type in the drop, so the last row shows which of
    // the two wins.
    protocol::VistrelDrop full{.typeLabel = c.typeLabel};
    std::vector<ui::CardLine> got = ItemCardBody(280, {}, false, drop, full);
    EXPECT_EQ(Labels(got), c.want) << c.type;
    EXPECT_TRUE(got[0].title);
  }
}

TEST(ItemCardBody, DescriptionKeepsSevenLinesEndingInEllipsis) {
  // One word per line at this width: nine words make nine lines.
  protocol::VistrelDrop full{.desc = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii"};
  // 40 pixels hold five characters: a word of four takes 28, and two words with their blank take
  // 63. Seven lines and the title make the eight expected.
  std::vector<ui::CardLine> got = ItemCardBody(40, {}, false, {.name = "X"}, full);
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[1].label, "aaaa");
  EXPECT_EQ(got[6].label, "ffff");
  // "gggg…" takes 35 pixels. Keeping the blank before the ellipsis would take 42 and no longer
  // fit.
  EXPECT_EQ(got[7].label, "gggg…");  // "gggg hhhh iiii" does not fit 40 pixels
  EXPECT_EQ(got[7].kind, gfx::kSegText);

  // 16 characters take 112 of the 280 pixels, so the text stays on one line and gets no ellipsis.
  full.desc = "short words here";
  got = ItemCardBody(280, {}, false, {.name = "X"}, full);
  EXPECT_EQ(Labels(got), (std::vector<std::string>{"X", "short words here"}));
}

TEST(ItemCardBody, StatsPriceAndRate) {
  // No type is set, so there is no kind line and the stat comes right after the title.
  protocol::VistrelDrop full{.stats = {{"STR", "+3"}}, .sell = 1234567};
  struct Case {
    protocol::VistrelDrop drop;
    bool withRate;
    std::string label, value;
    int kind;
  } cases[] = {
      {{.name = "X", .rate = "1 / 100"}, true, "Drop rate (reference)", "1 / 100", gfx::kSegPercent},
      {{.name = "X", .seen = true}, true, "Reported by players · rate unknown", "", gfx::kSegInfo},
      {{.name = "X"}, true, "No drop rate known: Velmadex lists it without one", "", gfx::kSegDim},
      {{.name = "X", .rate = "1 / 100"}, false, "NPC shops pay", "1,234,567 meso", gfx::kSegPrice},
  };
  for (const Case& c : cases) {
    std::vector<ui::CardLine> got = ItemCardBody(280, {}, c.withRate, c.drop, full);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[1].label, "STR");
    EXPECT_EQ(got[1].value, "+3");
    // The rate is the last line when it is asked for. The fourth row has a rate but does not ask,
    // which leaves the price at the end.
    EXPECT_EQ(got.back().label, c.label);
    EXPECT_EQ(got.back().value, c.value);
    EXPECT_EQ(got.back().kind, c.kind);
  }
}

TEST(ItemCardBody, OtherDroppers) {
  // These sentences come from i18n, so the language is fixed before they are compared.
  i18n::Set("en");
  struct Case {
    std::vector<std::string> names;
    int64_t n;
    const char* want;
  } cases[] = {
      {{"A", "B", "C", "D"}, 5, "Also dropped by A, B, C and 2 more"},
      {{"A", "B"}, 2, "Also dropped by A, B"},
      {{"A"}, 3, "Also dropped by A and 2 more"},
  };
  for (const Case& c : cases) {
    protocol::VistrelDrop full{.elsewhere = c.names, .elsewhereN = c.n};
    // Wide enough to keep the longest sentence, 34 characters or 238 pixels, on one line; a
    // wrapped one would add lines and fail the size check.
    std::vector<ui::CardLine> got = ItemCardBody(1000, {}, false, {.name = "X"}, full);
    ASSERT_EQ(got.size(), 2u) << c.want;
    EXPECT_EQ(got[1].label, c.want);
    EXPECT_EQ(got[1].kind, gfx::kSegDim);
  }
  // The count decides, not the names: with a count of 0 the name given is not shown.
  protocol::VistrelDrop none{.elsewhere = {"A"}, .elsewhereN = 0};
  EXPECT_EQ(ItemCardBody(1000, {}, false, {.name = "X"}, none).size(), 1u);
}

TEST(ItemCardBody, StandInMeasureIsSevenPerCharacter) {
  // A 10-character word is 70 pixels: it fits 70 and stands alone at 69.
  protocol::VistrelDrop full{.desc = "abcdefghij k"};
  // The whole text has 12 characters, 12 × 7 = 84 pixels, so it just fits here and breaks at the
  // blank when the width is one pixel less.
  EXPECT_EQ(Labels(ItemCardBody(84, {}, false, {.name = "X"}, full)),
            (std::vector<std::string>{"X", "abcdefghij k"}));
  EXPECT_EQ(Labels(ItemCardBody(83, {}, false, {.name = "X"}, full)),
            (std::vector<std::string>{"X", "abcdefghij", "k"}));
}

}  // namespace
}  // namespace bd::vistrel
