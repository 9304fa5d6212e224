/*
 * Pins the theme colours, the run colours and the colour arithmetic to worked values. Chosen slots
 * are first compared with literal values; the tests after that mostly compare a derived colour
 * with a slot of the same theme, so they hold even when a slot's value changes. Loops over both
 * themes catch a rule that works in only one of them.
 */
#include "gfx/palette.h"

#include <gtest/gtest.h>

namespace bd::gfx {
namespace {

TEST(Palette, SlotsHoldTheirValuesInBothThemes) {
  struct Case {
    Slot slot;
    uint32_t dark, light;
  } cases[] = {
      {kBg, 0x111111, 0xF7F9F8},        {kAccent, 0x6DB59A, 0x0F664C}, {kOnAccent, 0x0B1A14, 0xFFFFFF},
      {kBad, 0xE5534B, 0xB0241C},       {kRed, 0xFF5252, 0xD00018},    {kMobFarEdge, 0x8C1414, 0xFFAAAA},
      {kSeries2, 0xD95926, 0xEB6834},   {kTeal, 0x40E0D0, 0x006B66},   {kJobThief, 0xC69BFF, 0x7B2FBE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DarkPalette()[c.slot], Rgb(c.dark)) << c.slot;
    EXPECT_EQ(LightPalette()[c.slot], Rgb(c.light)) << c.slot;
  }
  EXPECT_EQ(Rgb(0x6DB59A).Ref(), 0x009AB56Du);  // Windows' byte order
  // Twin slots hold one value and stay two slots.
  for (const Palette* p : {&DarkPalette(), &LightPalette()}) {
    EXPECT_EQ((*p)[kAccent], (*p)[kGood]);
    EXPECT_EQ((*p)[kRed], (*p)[kMobFar]);
  }
  // Theme::Light tells the themes apart by this slot, so equal backgrounds would break it.
  EXPECT_NE(DarkPalette()[kBg], LightPalette()[kBg]);
}

TEST(Palette, SegmentKindsTakeTheirColours) {
  for (bool light : {false, true}) {
    const Theme& t = ThemeOf(light);
    // SegKind runs from 0 to 22; -1, 23 and 1000 lie outside it and must fall back to kText.
    struct Case {
      int kind;
      Slot slot;
    } cases[] = {{0, kDim},   {1, kText},   {23, kText},  {-1, kText},    {1000, kText},  {2, kOrange},
                 {10, kBad},  {16, kBad},   {11, kPriceUp}, {12, kPriceDown}, {13, kGreen}, {19, kPurple},
                 {21, kTeal}, {22, kPink},  {20, kYellow}};
    for (const Case& c : cases) EXPECT_EQ(SegColour(t, c.kind), t[c.slot]) << c.kind << " light " << light;
  }
  // In the light theme a bonus stat is not drawn in the gain colour.
  const Theme& light = ThemeOf(true);
  EXPECT_NE(SegColour(light, kSegBonus), light[kGreen]);
}

TEST(Palette, DerivedListsAndTheLightTest) {
  for (bool light : {false, true}) {
    const Theme& t = ThemeOf(light);
    EXPECT_EQ(t.Light(), light);
    EXPECT_EQ(t.Rarity(0), t[kText]);
    EXPECT_EQ(t.Rarity(5), t[kText]);
    EXPECT_EQ(t.Rarity(-1), t[kText]);
    EXPECT_EQ(t.Rarity(3), t[kRarity3]);
    EXPECT_EQ(t.Job("Magician"), t[kJobMagician]);
    // The family name is matched by case, so a small m ends at kLine just like an unknown family.
    EXPECT_EQ(t.Job("magician"), t[kLine]);
    EXPECT_EQ(t.Job("Pirate"), t[kLine]);
  }
  EXPECT_NE(ThemeOf(true), ThemeOf(false));
}

TEST(Palette, RarityTotalAndBlend) {
  EXPECT_EQ(RarityTotal(2, 12), "+12");
  EXPECT_EQ(RarityTotal(0, 12), "");
  EXPECT_EQ(RarityTotal(2, 0), "");
  EXPECT_EQ(RarityTotal(-1, 5), "");
  EXPECT_EQ(Blend(Rgb(0x000000), Rgb(0xFFFFFF), 0.5), Rgb(0x808080));
  EXPECT_EQ(Blend(Rgb(0x102030), Rgb(0xF0E0D0), 0), Rgb(0x102030));
  EXPECT_EQ(Blend(Rgb(0x102030), Rgb(0xF0E0D0), 1), Rgb(0xF0E0D0));
  // Red is 255 · 0.75 = 191.25, which gives 0xBF; blue is 255 · 0.25 = 63.75, which rounds up to
  // 0x40.
  EXPECT_EQ(Blend(Rgb(0xFF0000), Rgb(0x0000FF), 0.25), Rgb(0xBF0040));
}

}  // namespace
}  // namespace bd::gfx
