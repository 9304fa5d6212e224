/*
 * Checks the arithmetic that ties a level's EXP requirement to the EXP and percent a status bar
 * shows. The early tests settle the table and the rounding that the later ones build on: many
 * cases use level 10, whose 1716 EXP make 858 exactly 50 percent. Where no level or requirement
 * can be given the answer is 0, while a digit repair answers with an empty optional.
 */
#include "measure/exptable.h"

#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

namespace bd::measure {
namespace {

TEST(Requirement, ReproducesTheGamesTable) {
  struct Case {
    int level;
    int64_t want;
  } cases[] = {
      {1, 15},         {2, 34},          {3, 57},          {4, 92},           {5, 135},
      {6, 372},        {10, 1716},       {30, 95700},      {35, 174216},      {50, 709716},
      {51, 748608},    {70, 2062925},    {89, 5684790},    {90, 11938059},    {95, 487562361},
      {99, 9482161548}, {0, 0},          {100, 0},         {-1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Requirement(c.level), c.want) << "level " << c.level;
}

TEST(Fits, AllowsTheBarsRounding) {
  EXPECT_TRUE(Fits(10, 858, 50.00));
  EXPECT_TRUE(Fits(10, 858, 50.0059));
  EXPECT_FALSE(Fits(10, 858, 50.0061));
  EXPECT_FALSE(Fits(100, 858, 50.00)) << "no requirement, no fit";
}

// 8711 at 5.00 percent implies 174220 EXP, close to level 35's 174216; 1300 at 20.00 implies 6500,
// which matches no level.
TEST(LevelOf, FindsTheOneFittingLevel) {
  struct Case {
    int64_t exp;
    double pct;
    int want;
  } cases[] = {
      {858, 50.00, 10},
      {858, 1.99, 0},  // too early in a level: many levels would fit
      {0, 50, 0},
      {-5, 50, 0},
      {8711, 5.00, 35},
      {1300, 20.00, 0},  // Fits no level
  };
  for (const Case& c : cases) EXPECT_EQ(LevelOf(c.exp, c.pct), c.want) << c.exp << " at " << c.pct;
}

// Digits 53 against known 20 stay at 20 at 5.00 percent but give way to 35 at 12.00, where two
// decimals pin the requirement down more tightly.
TEST(ProvenLevel, BelievesTheTableWhenTheDigitsAgreeClosely) {
  // 8711 EXP at 5.00 % proves level 35; 20906 at 12.00 % too.
  struct Case {
    int64_t exp;
    // When false, the EXP and percent must not prove a level, however well they fit.
    bool expRead;
    int read;
    // Level believed before this reading, 0 when there is none. Where the proof is not accepted it
    // wins over the digits: read 53 with known 20 gives 20, with known 0 gives 53.
    int known;
    double pct;
    int want;
  } cases[] = {
      {8711, true, 3, 20, 5.00, 35},   // last digit lost
      {8711, true, 5, 20, 5.00, 35},   // first digit lost
      {8711, true, 38, 20, 5.00, 35},  // one digit misread
      {8711, true, 35, 20, 5.00, 35},
      {8711, true, 53, 20, 5.00, 20},  // digits swapped: not near enough
      {8711, true, 53, 0, 5.00, 53},
      {8711, true, 53, 35, 5.00, 35},  // the proof agrees with what is known
      {8711, true, 0, 0, 5.00, 35},    // nothing read, nothing known
      {20906, true, 53, 20, 12.00, 35},
      {20906, false, 53, 20, 12.00, 20},  // the EXP line was not read
      {20906, false, 53, 0, 12.00, 53},
      {1300, true, 14, 0, 20.00, 14},  // the pair proves nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProvenLevel(c.exp, c.expRead, c.read, c.known, c.pct), c.want)
        << c.exp << " at " << c.pct << ", read " << c.read << ", known " << c.known;
  }
}

TEST(ExpDigitFix, FindsTheOneDigitThatMatchesThePercent) {
  EXPECT_EQ(detail::ExpDigitFix(868, 50.00, 1716), std::optional<int64_t>(858));
  // 500 of 1716 is 29.137 percent, shown as 29.14, so the 8 in 580 becomes a 0.
  EXPECT_EQ(detail::ExpDigitFix(580, 29.14, 1716), std::optional<int64_t>(500));
  EXPECT_EQ(detail::ExpDigitFix(858, 50.00, 1716), std::nullopt) << "nothing to put right";
  // 100 and 101 of 2048 lie equally far from the percent (exactly, in binary):
  // the later candidate wins.
  EXPECT_EQ(detail::ExpDigitFix(105, 4.9072265625, 2048), std::optional<int64_t>(101));
  EXPECT_EQ(detail::ExpDigitFix(1300, 20.00, 1716), std::nullopt);
  EXPECT_EQ(detail::ExpDigitFix(868, 50.00, 0), std::nullopt);
  // A zero EXP or requirement, and a percent of 0 or 100, give no repair.
  EXPECT_EQ(detail::ExpDigitFix(0, 50.00, 1716), std::nullopt);
  EXPECT_EQ(detail::ExpDigitFix(868, 0, 1716), std::nullopt);
  EXPECT_EQ(detail::ExpDigitFix(868, 100, 1716), std::nullopt);
  // A huge misread EXP: raising its high digits would leave 64 bits.
  EXPECT_EQ(detail::ExpDigitFix(9'200'000'000'000'000'000, 99.99, 9.3e18), std::nullopt);
}

// The percent the EXP works out to is compared with the percent read, place by place; a difference
// of one in the last decimal is put down to rounding.
TEST(DigitMisread, CountsOneDifferingDigitButNotRounding) {
  struct Case {
    int64_t exp;
    double pct;
    double req;
    bool want;
  } cases[] = {
      {858, 58.00, 1716, true},   // 50.00 against 58.00
      {858, 50.02, 1716, true},   // last digit off by two
      {858, 50.01, 1716, false},  // last digit off by one: rounding
      {858, 50.00, 1716, false},  // no difference
      {858, 61.00, 1716, false},  // two digits
      {858, 5.00, 1716, false},   // "05.00" against "50.00"
      {99999, 99.90, 100000, false},  // 99.999 is shown as 100.00
      {858, 100, 1716, false},
      {858, 58.00, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::DigitMisread(c.exp, c.pct, c.req), c.want) << c.exp << " at " << c.pct;
  }
}

TEST(OneDigitOff, PutsRightTheExpOrThePercent) {
  EXPECT_TRUE(OneDigitOff(10, 868, 50.00));
  EXPECT_TRUE(OneDigitOff(10, 858, 58.00));
  EXPECT_FALSE(OneDigitOff(10, 858, 61.00));
  // Levels 0 and 120 have no requirement to check a repair against.
  EXPECT_FALSE(OneDigitOff(0, 868, 50.00));
  EXPECT_FALSE(OneDigitOff(120, 868, 50.00));
}

TEST(ImpliedReqAndPctOf, FollowTheBarsArithmetic) {
  EXPECT_DOUBLE_EQ(detail::ImpliedReq(858, 50.00), 1716);
  EXPECT_EQ(detail::ImpliedReq(858, 1.99), 0);
  EXPECT_EQ(detail::ImpliedReq(0, 50.00), 0);
  EXPECT_DOUBLE_EQ(detail::PctOf(858, 1716), 50.00);
  EXPECT_DOUBLE_EQ(detail::PctOf(1600, 1716), 93.24);
  EXPECT_DOUBLE_EQ(detail::PctOf(1, 8), 12.5);
  EXPECT_DOUBLE_EQ(detail::PctOf(1, 32), 3.13) << "3.125: half a hundredth rounds away from zero";
}

TEST(LevelDigits, OneOffAndLostDigit) {
  struct Case {
    int a, b;
    bool oneOff;
  } oneOff[] = {{35, 38, true}, {35, 35, true}, {35, 53, false}, {5, 15, false}, {15, 5, false}, {0, 35, false}};
  for (const Case& c : oneOff) EXPECT_EQ(detail::LevelDigitsOneOff(c.a, c.b), c.oneOff) << c.a << " " << c.b;

  struct Lost {
    // Dropping one digit from either end of proven must leave read: 35 gives 3 or 5. 105 to 5
    // would lose two, and a read of 0 matches nothing.
    int read, proven;
    bool want;
  } lost[] = {{3, 35, true}, {5, 35, true}, {35, 35, false}, {4, 35, false},
              {0, 35, false}, {10, 100, true}, {0, 100, false}, {5, 105, false}};
  for (const Lost& c : lost) EXPECT_EQ(detail::LostDigit(c.read, c.proven), c.want) << c.read << " " << c.proven;
}

TEST(LevelMemo, RemembersOnlyProvenLevelsOfNamedCharacters) {
  LevelMemo m;
  m.Note("", 10, 858, 50.00);
  EXPECT_EQ(m.Known(""), 0);
  m.Note("Mapleknight", 0, 858, 50.00);
  EXPECT_EQ(m.Known("Mapleknight"), 0);
  m.Note("Mapleknight", 10, 858, 50.00);
  EXPECT_EQ(m.Known("Mapleknight"), 10);
  EXPECT_EQ(m.Known("Other"), 0);
  // 858 of level 11's 2360 is 36.36 percent, not 50.00; a refused note must leave the earlier 10
  // in place.
  m.Note("Mapleknight", 11, 858, 50.00);  // the pair does not prove 11
  EXPECT_EQ(m.Known("Mapleknight"), 10);
}

}  // namespace
}  // namespace bd::measure
