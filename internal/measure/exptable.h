// The game's EXP requirement of levels 1 to 99 and the small tests built on it.
//
// The status bar shows the level digits, the EXP gained within the level and
// the percent of the level with two decimals. Since the percent is the EXP over
// the level's requirement, an (EXP, percent) pair as a rule fits one level
// only: that checks a reading, proves a level whose digits were misread, and
// tells which single digit of the EXP or of the percent was misread.
//
// The table is computed once and never written again, so every thread reads it
// without a lock. EXP values are signed 64-bit; percents and requirements are
// doubles, and every division and comparison is done in double precision.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bd::measure {

// kTableLevels is the highest level the table knows.
inline constexpr int kTableLevels = 99;

// Requirement is the EXP that level 1..99 needs, else 0.
int64_t Requirement(int level);

// Fits tells whether EXP and percent fit the level's requirement.
bool Fits(int level, int64_t exp, double pct);

// LevelOf is the one level 1..99 that EXP and percent fit; 0 when none or
// several do, or when the percent is below 2 or the EXP not above 0.
int LevelOf(int64_t exp, double pct);

// ProvenLevel is the level to believe for a reading: the level that EXP and
// percent prove when the read level digits agree with it closely enough (or
// the percent is 10 or more, where the pair is unambiguous), else the known
// level (the last one believed), else the read level. readLevel and
// knownLevel are 0 when nothing was read or is known.
int ProvenLevel(int64_t exp, bool expRead, int readLevel, int knownLevel, double pct);

// OneDigitOff tells whether the pair fits the level once one misread digit of
// the EXP or of the percent is put right.
bool OneDigitOff(int level, int64_t exp, double pct);

// LevelMemo remembers the last level proven for one character, so that the
// level is known again before a new measurement has a reading.
class LevelMemo {
 public:
  // Note remembers level for character when EXP and percent prove it; an
  // empty character or a level below 1 changes nothing.
  void Note(std::string_view character, int level, int64_t exp, double pct);

  // Known is the remembered level of character, else 0.
  int Known(std::string_view character) const;

 private:
  std::string character_;
  int level_ = 0;
};

namespace detail {

// fits: the requirement is above 0 and EXP / requirement × 100 lies within
// 0.006 percentage points of the percent.
bool Fits(int64_t exp, double req, double pct);

// ExpDigitFix is the EXP with one decimal digit changed that best matches the
// percent (within 0.04 points); none when no such EXP exists.
std::optional<int64_t> ExpDigitFix(int64_t exp, double pct, double req);

// DigitMisread tells whether the shown percent differs from the true one in
// exactly one digit (a last digit off by one is rounding, not a misread).
bool DigitMisread(int64_t exp, double pct, double req);

// ImpliedReq is the requirement the pair implies: EXP / (percent / 100) when
// the percent is at least 2 and the EXP above 0, else 0.
double ImpliedReq(int64_t exp, double pct);

// PctOf is the percent the status bar shows for EXP: two decimals, rounded
// half away from zero.
double PctOf(int64_t exp, double req);

// LevelDigitsOneOff tells whether two levels have the same number of digits
// and differ in at most one of them (35 and 38; 35 and 35; not 35 and 53).
bool LevelDigitsOneOff(int a, int b);

// LostDigit tells whether the read level is the proven level with its last
// digit lost (3 for 35) or its first digit lost (5 for 35).
bool LostDigit(int read, int proven);

}  // namespace detail
}  // namespace bd::measure
