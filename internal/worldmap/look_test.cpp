/*
 * Checks the preview's colour, opacity and click rules on plain settings values, without a window
 * or any drawing. The rules are laid out as tables, each row one input with its expected result.
 * The slider and click tests also apply several changes in turn to one settings value, so the
 * order of their lines matters.
 */
#include "worldmap/look.h"

#include <gtest/gtest.h>

#include "gfx/palette.h"
#include "worldmap/travel_keys.h"
#include "worldmap/window_keys.h"

namespace bd::worldmap {
namespace {

using gfx::Colour;
using gfx::Rgb;

TEST(PreviewLook, HexColoursParseOnlyAsSixDigits) {
  struct Case {
    std::string text;
    std::optional<Colour> want;
  };
  const Colour c{0x1a, 0x2b, 0x3c};
  // The refused rows are too short or too long, hold a letter past F, a second #, a space inside
  // (only the ends are trimmed) or a 0x prefix.
  const std::vector<Case> cases = {
      {"#1A2B3C", c},       {"  #1a2b3c \t", c},   {"1A2B3C", c},          {"#1A2", std::nullopt},
      {"#1A2B3C4", std::nullopt}, {"#1A2B3G", std::nullopt}, {"##1A2B3C", std::nullopt}, {"", std::nullopt},
      {"#1A 2B3C", std::nullopt}, {"0x1A2B3C", std::nullopt},
  };
  for (const Case& k : cases) EXPECT_EQ(ParseHexColor(k.text), k.want) << k.text;
  EXPECT_EQ(HexColor(Colour{0xAB, 0x0C, 0xFF}), "#ab0cff");
}

TEST(PreviewLook, ContrastAndInkFollowTheReadableRule) {
  const Colour white{255, 255, 255}, black{0, 0, 0};
  EXPECT_DOUBLE_EQ(ColourContrast(white, black), 21);
  EXPECT_DOUBLE_EQ(ColourContrast(black, white), 21);
  EXPECT_DOUBLE_EQ(ColourContrast(Rgb(0x123456), Rgb(0x123456)), 1);
  // Just above 4.5, which is why grey 128 keeps the light theme's text in the table below.
  EXPECT_NEAR(ColourContrast(Rgb(0x808080), Rgb(0x0C1612)), 4.67, 0.02);

  struct Case {
    std::string name;
    Colour bg;
    Ink want;
  };
  // Written out rather than read from the palettes, so a changed palette colour fails here.
  const Colour lightText = Rgb(0x0C1612), lightMuted = Rgb(0x3D4F49);
  const Colour darkText = Rgb(0xF0F5F3), darkMuted = Rgb(0xA3B8B4);
  // The greys step through the fallbacks. At 128 only the muted ink misses 4.5 and becomes the
  // text; at 120 and 116 the theme texts miss it too, and black wins at 120 (4.76 to 4.42), white
  // at 116 (4.67 to 4.49).
  const std::vector<Case> cases = {
      {"white", white, {lightText, lightMuted}},
      {"grey 128", Colour{128, 128, 128}, {lightText, lightText}},
      {"grey 120", Colour{120, 120, 120}, {black, black}},
      {"grey 116", Colour{116, 116, 116}, {white, white}},
      {"black", black, {darkText, darkMuted}},
  };
  for (const Case& k : cases) EXPECT_EQ(PreviewInk(k.bg), k.want) << k.name;
}

TEST(PreviewLook, OpacityFollowsSolidOwnMapThenWidget) {
  struct Case {
    std::string name;
    bool solid;
    int64_t own, map;
    bool translucent;
    int64_t opacity;
    int shown;
    bool lookTranslucent;
    int64_t lookOpacity;
  };
  // The slider's number and the look part in two rows: with nothing set it shows 100 beside an
  // untouched 85, and when solid it keeps 40 while the look has the widget's 70 with translucent
  // off.
  const std::vector<Case> cases = {
      {"nothing set", false, 0, 0, false, 85, 100, false, 85},
      {"the map's", false, 0, 60, false, 85, 60, true, 60},
      {"the widget's", false, 0, 0, true, 70, 70, true, 70},
      {"its own, clamped", false, 5, 60, false, 85, 20, true, 20},
      {"solid", true, 40, 60, true, 70, 40, false, 70},
  };
  for (const Case& k : cases) {
    settingsfile::Settings s = settingsfile::Defaults();
    s.Set(kPreviewSolid, k.solid);
    s.Set(kPreviewOpacity, k.own);
    s.Set(kMapOpacity, k.map);
    s.translucent = k.translucent;
    s.opacity = k.opacity;
    EXPECT_EQ(PreviewOpacityNow(s), k.shown) << k.name;
    const settingsfile::Settings l = PreviewLook(s);
    EXPECT_EQ(l.translucent, k.lookTranslucent) << k.name;
    EXPECT_EQ(l.opacity, k.lookOpacity) << k.name;
  }
}

TEST(PreviewLook, SliderPressesAndTheFirstPressOwnsTheValue) {
  widget::Controls m;
  PreviewControls(m, 160);
  const widget::Rect r = m.at(look::kOpacity);
  EXPECT_EQ(r, (widget::Rect{110, 270, 224, 20}));
  EXPECT_EQ(m.at(look::kSolid).y, 242);
  EXPECT_EQ(m.at(look::kSwatch).x + 50, m.at(look::kReset).x);
  struct Case {
    int x, want;
  };
  // Presses beyond either end are clamped. 333 is the last pixel inside and gives 20 + 223 * 80 /
  // 224 = 99, so 100 starts at 334.
  for (const Case& k : std::vector<Case>{{110, 20}, {0, 20}, {333, 99}, {334, 100}, {500, 100}, {222, 60}}) {
    EXPECT_EQ(PreviewOpacityAt(r, k.x), k.want) << k.x;
  }
  // Without a width the formula would divide by zero.
  EXPECT_EQ(PreviewOpacityAt({10, 0, 0, 20}, 5), 100);

  settingsfile::Settings s = settingsfile::Defaults();
  // Showing 100 %, a press at the end still gives the preview its own 100.
  EXPECT_TRUE(SetPreviewOpacityAt(s, r, 400));
  EXPECT_EQ(s.Get(kPreviewOpacity), 100);
  // The same press again finds an own value of 100, so nothing changes.
  EXPECT_FALSE(SetPreviewOpacityAt(s, r, 400));
  EXPECT_TRUE(SetPreviewOpacityAt(s, r, 110));
  EXPECT_EQ(s.Get(kPreviewOpacity), 20);
}

TEST(PreviewLook, ClicksStoreLowerCaseAndCancelChangesNothing) {
  settingsfile::Settings s = settingsfile::Defaults();
  const gfx::Theme& dark = gfx::ThemeOf(false);
  EXPECT_FALSE(ApplyPreviewClick(s, look::kSwatch, std::nullopt));
  EXPECT_EQ(s.Get(kPreviewColor), "");
  EXPECT_FALSE(PreviewEnabled(s, look::kReset));
  EXPECT_TRUE(ApplyPreviewClick(s, look::kSwatch, Colour{0xAA, 0xBB, 0x0C}));
  EXPECT_EQ(s.Get(kPreviewColor), "#aabb0c");
  EXPECT_TRUE(PreviewColoursOf(s, dark).custom);
  EXPECT_TRUE(PreviewEnabled(s, look::kReset));
  EXPECT_TRUE(ApplyPreviewClick(s, look::kReset, std::nullopt));
  EXPECT_EQ(s.Get(kPreviewColor), "");
  // A colour edited by hand that does not parse is the theme's, and resettable.
  s.Set(kPreviewColor, "teal");
  const PreviewColours c = PreviewColoursOf(s, dark);
  EXPECT_FALSE(c.custom);
  EXPECT_EQ(c.bg, dark[gfx::kBg]);
  EXPECT_TRUE(PreviewEnabled(s, look::kReset));
  EXPECT_TRUE(ApplyPreviewClick(s, look::kSolid, std::nullopt));
  EXPECT_TRUE(s.Get(kPreviewSolid));
  EXPECT_FALSE(PreviewEnabled(s, look::kOpacity));
  EXPECT_FALSE(ApplyPreviewClick(s, 168, std::nullopt));

  // The ends of each palette's group of four pin the order; 8 and 15 bound the entries the
  // palettes do not fill.
  const std::array<Colour, 16> sw = PreviewSwatches();
  EXPECT_EQ(sw[0], gfx::DarkPalette()[gfx::kBg]);
  EXPECT_EQ(sw[3], gfx::DarkPalette()[gfx::kLine]);
  EXPECT_EQ(sw[4], gfx::LightPalette()[gfx::kBg]);
  EXPECT_EQ(sw[7], gfx::LightPalette()[gfx::kLine]);
  EXPECT_EQ(sw[8], Colour{});
  EXPECT_EQ(sw[15], Colour{});
}

}  // namespace
}  // namespace bd::worldmap
