// The two colour themes, dark (the default) and light: 46 named colours
// each, the colour kinds of coloured text runs, and the colour arithmetic
// the windows share. Plain data: the current theme is chosen by the UI
// (ui/theme.h); drawing code takes a Theme and never a literal colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bd::gfx {

// Colour is an opaque RGB colour. Windows' COLORREF order (0x00BBGGRR) is
// what Ref gives, for the places that store or compare colours that way.
struct Colour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  constexpr uint32_t Ref() const { return r | (uint32_t{g} << 8) | (uint32_t{b} << 16); }
  friend bool operator==(const Colour&, const Colour&) = default;
};

// Rgb makes a colour from its #RRGGBB value.
constexpr Colour Rgb(uint32_t rrggbb) {
  return {static_cast<uint8_t>(rrggbb >> 16), static_cast<uint8_t>(rrggbb >> 8), static_cast<uint8_t>(rrggbb)};
}

// Slot names the theme's colours, in their fixed order. The windows' own
// descriptions call some slots by other names; they are the same slots:
//
//   slot  here          control widget texts   quests and statistics texts
//   0     kBg           themeBackground        colWindow
//   1     kPanel        themeBar               colPanel
//   2     kHover        themeInset             colRaised
//   3     kLine         themeBorder            colBorder
//   4     kText         themeText              colText
//   5     kDim          themeMuted             colDim
//   6     kAccent       themeAccent            colAccent
//   7     kOnAccent     -                      colOnAccent
//   8     kGood         themeGood              colGood
//   9     kWarn         themeWarning           colGold
//   10    kBad          themeDanger            colRed
//   11    kOrange       themeOrange            colOrange
//   12    kYellow       themeGold              colYellow
//   13    kGreen        themeGreen             colGreen
//   14    kBlue         themeBlue              colBlue
//   18    kPurple       themePurple            colPurple
//   19    kPink         themePink              colPink
//   20    kRed          themeRed               -
//   21    kMobEven      themeLevelEven         -
//   22    kMobLow       themeLevelLow          -
//   23    kMobAbove     themeLevelHigh         -
//   24    kMobFar       themeLevelDanger       -
//   25    kMobFarEdge   themeLevelGlow         -
//   26    kGlowInner    themeGlowInner         -
//   27    kGlowOuter    themeGlowOuter         -
//   29    kPriceDown    -                      colRose
//   30    kSeries1      -                      colBar
//   31    kSeries2      -                      colBarHere
//   32    kGrid         -                      colGrid
//   33    kAxis         -                      colBase
//   40    kTeal         -                      colTeal
//
// Mind the red: "colRed" of the quests and statistics texts is slot 10
// (kBad), while "themeRed" is slot 20 (kRed).
enum Slot : int {
  kBg,             // window background
  kPanel,          // panels, title bar, card and button fill
  kHover,          // hover and raised fill
  kLine,           // borders, tracks, separators
  kText,           // main text
  kDim,            // muted text, disabled controls
  kAccent,         // accent: selected, primary, hovered labels, slider fill
  kOnAccent,       // text and glyphs on accent fills
  kGood,           // good state (status dots, good notes)
  kWarn,           // warning state
  kBad,            // bad state, errors, danger buttons
  kOrange,         // data colour: levels
  kYellow,         // data colour: percentages, prices, mesos, chances
  kGreen,          // data colour: EXP, HP, gains
  kBlue,           // data colour: times, counts, quantities, MP, items
  kPause,          // pause button glyph
  kResume,         // resume button glyph
  kSend,           // send button glyph
  kPurple,         // data colour: bosses, speed and jump, NPCs
  kPink,           // data colour: monsters, critical, stages; third chart series
  kRed,            // monster traits that hit
  kMobEven,        // monster name, 0 to 4 levels below the character
  kMobLow,         // monster name, 5 or more levels below
  kMobAbove,       // monster name, 1 to 4 levels above
  kMobFar,         // monster name, 5 or more levels above
  kMobFarEdge,     // outline drawn around a `colMobFar` name
  kGlowInner,      // inner glow behind highlighted names
  kGlowOuter,      // outer glow behind highlighted names
  kPriceUp,        // price trend up; bonus stats
  kPriceDown,      // price trend down; negative stats
  kSeries1,        // first chart series
  kSeries2,        // second chart series
  kGrid,           // chart grid lines
  kAxis,           // chart base line
  kRise,           // rising candle
  kFall,           // falling candle
  kRarity1,        // item rarity 1
  kRarity2,        // item rarity 2
  kRarity3,        // item rarity 3
  kRarity4,        // item rarity 4
  kTeal,           // data colour: durations; fourth chart series
  kJobBeginner,    // job family Beginner
  kJobWarrior,     // job family Warrior
  kJobMagician,    // job family Magician
  kJobBowman,      // job family Bowman
  kJobThief,       // job family Thief
  kSlotCount,
};

using Palette = std::array<Colour, kSlotCount>;

const Palette& DarkPalette();
const Palette& LightPalette();

// Fixed colours of the cartoon titles, the same in both themes.
inline constexpr Colour kBalloonFace = Rgb(0xFF9F2E);
inline constexpr Colour kBalloonEdge = Rgb(0x7A3300);
inline constexpr Colour kBalloonShadow = Rgb(0x5A2500);

// Theme is one palette with the lists derived from it.
struct Theme {
  Palette colours{};
  std::array<Colour, 5> rarity{};  // by item rarity 0..4: kText, kRarity1..4
  std::array<Colour, 5> jobs{};    // Beginner, Warrior, Magician, Bowman, Thief

  Colour operator[](Slot s) const { return colours[static_cast<size_t>(s)]; }
  // Light tells the light theme by its background, which the two never share.
  bool Light() const;
  // Rarity is the colour of an item of rarity r: kText outside 1..4.
  Colour Rarity(int r) const;
  // Job is the colour of a job family by its English name; kLine for others.
  Colour Job(std::string_view family) const;
  friend bool operator==(const Theme&, const Theme&) = default;
};

// ThemeOf is the light or the dark theme, built once.
const Theme& ThemeOf(bool light);

// SegKind is the colour kind of a text run, turned into a colour only when
// the run is drawn, so runs made before a theme switch follow it.
enum SegKind : int {
  kSegDim = 0,  // labels and units; drawn in the label face of the number fonts
  kSegText,
  kSegLevel,
  kSegPercent,
  kSegExp,
  kSegInfo,
  kSegAccent,
  kSegPrice,
  kSegQty,
  kSegUp,
  kSegDown,
  kSegBonus,
  kSegMalus,
  kSegHP,
  kSegMP,
  kSegMonster,
  kSegDamage,
  kSegMeso,
  kSegCrit,
  kSegSpeed,
  kSegChance,
  kSegTime,
  kSegStage,
};

// Seg is one coloured text run. Its text is English and is translated when
// it is measured or drawn (numbers and names, which are no keys, stay).
struct Seg {
  std::string text;
  int kind = kSegText;
  friend bool operator==(const Seg&, const Seg&) = default;
};

// SegColour is the colour of a run kind in theme t; kText for any kind
// outside the table.
Colour SegColour(const Theme& t, int kind);

// RarityTotal is the pill beside an item: "+" and the bonus total, empty
// when the rarity or the total is 0 or less.
std::string RarityTotal(int rarity, int total);

// Blend mixes a toward b by t (0 gives a, 1 gives b), each channel rounded
// half up and kept to its low 8 bits.
Colour Blend(Colour a, Colour b, double t);

}  // namespace bd::gfx
