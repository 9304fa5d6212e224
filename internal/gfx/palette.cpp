#include "gfx/palette.h"

#include <cmath>

#include <fmt/format.h>

namespace bd::gfx {
namespace {

constexpr Palette kDark = {
    Rgb(0x111111),  // kBg
    Rgb(0x141E1A),  // kPanel
    Rgb(0x1A2B26),  // kHover
    Rgb(0x2D4A43),  // kLine
    Rgb(0xF0F5F3),  // kText
    Rgb(0xA3B8B4),  // kDim
    Rgb(0x6DB59A),  // kAccent
    Rgb(0x0B1A14),  // kOnAccent
    Rgb(0x6DB59A),  // kGood
    Rgb(0xF0B43C),  // kWarn
    Rgb(0xE5534B),  // kBad
    Rgb(0xFF963C),  // kOrange
    Rgb(0xFFD250),  // kYellow
    Rgb(0x78E18C),  // kGreen
    Rgb(0x6EBEFF),  // kBlue
    Rgb(0x5AAAFF),  // kPause
    Rgb(0x6EE178),  // kResume
    Rgb(0x46D7A0),  // kSend
    Rgb(0xC99BFF),  // kPurple
    Rgb(0xFF8CC8),  // kPink
    Rgb(0xFF5252),  // kRed
    Rgb(0xFFFFFF),  // kMobEven
    Rgb(0x9E9E9E),  // kMobLow
    Rgb(0xFFE066),  // kMobAbove
    Rgb(0xFF5252),  // kMobFar
    Rgb(0x8C1414),  // kMobFarEdge
    Rgb(0x80181C),  // kGlowInner
    Rgb(0x461619),  // kGlowOuter
    Rgb(0x78E18C),  // kPriceUp
    Rgb(0xFF7068),  // kPriceDown
    Rgb(0x3987E5),  // kSeries1
    Rgb(0xD95926),  // kSeries2
    Rgb(0x2C2C2A),  // kGrid
    Rgb(0x383835),  // kAxis
    Rgb(0x43AE60),  // kRise
    Rgb(0xD03E37),  // kFall
    Rgb(0x5ED49B),  // kRarity1
    Rgb(0x7CB2FF),  // kRarity2
    Rgb(0xC495FF),  // kRarity3
    Rgb(0xFFA650),  // kRarity4
    Rgb(0x40E0D0),  // kTeal
    Rgb(0xFFFFFF),  // kJobBeginner
    Rgb(0xFF7B7B),  // kJobWarrior
    Rgb(0x6EA8FF),  // kJobMagician
    Rgb(0x66D48E),  // kJobBowman
    Rgb(0xC69BFF),  // kJobThief
};

constexpr Palette kLight = {
    Rgb(0xF7F9F8),  // kBg
    Rgb(0xE8EFEC),  // kPanel
    Rgb(0xD5E3DD),  // kHover
    Rgb(0xA6BDB4),  // kLine
    Rgb(0x0C1612),  // kText
    Rgb(0x3D4F49),  // kDim
    Rgb(0x0F664C),  // kAccent
    Rgb(0xFFFFFF),  // kOnAccent
    Rgb(0x0F664C),  // kGood
    Rgb(0x855500),  // kWarn
    Rgb(0xB0241C),  // kBad
    Rgb(0xA84500),  // kOrange
    Rgb(0x9A5B00),  // kYellow
    Rgb(0x0B7A2B),  // kGreen
    Rgb(0x0060D0),  // kBlue
    Rgb(0x0A55B8),  // kPause
    Rgb(0x16702A),  // kResume
    Rgb(0x0A6E52),  // kSend
    Rgb(0x6A2CB8),  // kPurple
    Rgb(0xC2127A),  // kPink
    Rgb(0xD00018),  // kRed
    Rgb(0x0B7A2B),  // kMobEven
    Rgb(0x666666),  // kMobLow
    Rgb(0x9A5B00),  // kMobAbove
    Rgb(0xD00018),  // kMobFar
    Rgb(0xFFAAAA),  // kMobFarEdge
    Rgb(0xFFB8B8),  // kGlowInner
    Rgb(0xFFDADA),  // kGlowOuter
    Rgb(0x086622),  // kPriceUp
    Rgb(0xB0241C),  // kPriceDown
    Rgb(0x2A78D6),  // kSeries1
    Rgb(0xEB6834),  // kSeries2
    Rgb(0xE1E0D9),  // kGrid
    Rgb(0xC3C2B7),  // kAxis
    Rgb(0x2E9A4A),  // kRise
    Rgb(0xA3221B),  // kFall
    Rgb(0x0D6B44),  // kRarity1
    Rgb(0x1C55B5),  // kRarity2
    Rgb(0x6A2BAD),  // kRarity3
    Rgb(0x8F4A00),  // kRarity4
    Rgb(0x006B66),  // kTeal
    Rgb(0x5F6B67),  // kJobBeginner
    Rgb(0xC62828),  // kJobWarrior
    Rgb(0x1D5FD1),  // kJobMagician
    Rgb(0x0B7A2B),  // kJobBowman
    Rgb(0x7B2FBE),  // kJobThief
};

Theme Build(const Palette& p) {
  Theme t;
  t.colours = p;
  t.rarity = {p[kText], p[kRarity1], p[kRarity2], p[kRarity3], p[kRarity4]};
  t.jobs = {p[kJobBeginner], p[kJobWarrior], p[kJobMagician], p[kJobBowman], p[kJobThief]};
  return t;
}

// The kinds' slots, by kind 0..22.
constexpr Slot kSegSlots[] = {
    kDim,    kText, kOrange, kYellow, kGreen, kBlue, kAccent, kYellow, kBlue,   kGreen,  kBad,  kPriceUp,
    kPriceDown, kGreen, kBlue, kPink,  kBad,   kYellow, kPink, kPurple, kYellow, kTeal, kPink,
};
static_assert(std::size(kSegSlots) == kSegStage + 1);

}  // namespace

const Palette& DarkPalette() { return kDark; }
const Palette& LightPalette() { return kLight; }

const Theme& ThemeOf(bool light) {
  static const Theme kDarkTheme = Build(kDark);
  static const Theme kLightTheme = Build(kLight);
  return light ? kLightTheme : kDarkTheme;
}

bool Theme::Light() const { return colours[kBg] == kLight[kBg]; }

Colour Theme::Rarity(int r) const { return r >= 1 && r <= 4 ? rarity[static_cast<size_t>(r)] : colours[kText]; }

Colour Theme::Job(std::string_view family) const {
  constexpr std::string_view kFamilies[] = {"Beginner", "Warrior", "Magician", "Bowman", "Thief"};
  for (size_t i = 0; i < std::size(kFamilies); ++i) {
    if (family == kFamilies[i]) return jobs[i];
  }
  return colours[kLine];
}

Colour SegColour(const Theme& t, int kind) {
  if (kind < 0 || kind > kSegStage) return t[kText];
  return t[kSegSlots[kind]];
}

std::string RarityTotal(int rarity, int total) {
  if (rarity <= 0 || total <= 0) return "";
  return fmt::format("+{}", total);
}

Colour Blend(Colour a, Colour b, double t) {
  auto mix = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(static_cast<int64_t>(x + (y - x) * t + 0.5) & 0xFF);
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

}  // namespace bd::gfx
