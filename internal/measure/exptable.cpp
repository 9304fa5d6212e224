#include "measure/exptable.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

namespace bd::measure {
namespace {

// The game computes its requirements in steps, each level from the truncated
// requirement of the one before, so the factors must be applied level by level
// exactly like this to land on the game's numbers.
constexpr std::array<int64_t, kTableLevels + 1> BuildRequirements() {
  std::array<int64_t, kTableLevels + 1> t{};
  for (int64_t i = 1; i <= kTableLevels; ++i) {
    if (i <= 5) {
      t[i] = i * (i * i / 2 + 15);
    } else if (i <= 50) {
      const int64_t q = i * i / 3;
      t[i] = q * (q + 19);
    } else if (i <= 89) {
      t[i] = static_cast<int64_t>(static_cast<double>(t[i - 1]) * 1.0548);
    } else {
      t[i] = static_cast<int64_t>(static_cast<double>(t[i - 1]) * 2.1);
    }
  }
  return t;
}

constexpr std::array<int64_t, kTableLevels + 1> kRequirements = BuildRequirements();

// The percent has two decimals on the bar; the pair is taken as fitting within
// a little more than half a hundredth, which absorbs the bar's rounding.
constexpr double kFitTolerance = 0.006;

// A repaired EXP must land this close to the shown percent.
constexpr double kDigitFixLimit = 0.04;

}  // namespace

int64_t Requirement(int level) {
  if (level < 1 || level > kTableLevels) return 0;
  return kRequirements[static_cast<size_t>(level)];
}

bool Fits(int level, int64_t exp, double pct) {
  return detail::Fits(exp, static_cast<double>(Requirement(level)), pct);
}

int LevelOf(int64_t exp, double pct) {
  if (!(pct >= 2) || exp <= 0) return 0;
  int found = 0;
  for (int level = 1; level <= kTableLevels; ++level) {
    if (!Fits(level, exp, pct)) continue;
    if (found != 0) return 0;  // two levels fit: the pair proves nothing
    found = level;
  }
  return found;
}

int ProvenLevel(int64_t exp, bool expRead, int readLevel, int knownLevel, double pct) {
  if (expRead) {
    const int p = LevelOf(exp, pct);
    if (p > 0) {
      // Below 10 percent the bar's rounding leaves room for a misread EXP to
      // fit some other level, so there the digits must back the proof up.
      if (pct >= 10 || p == knownLevel || (readLevel == 0 && knownLevel == 0) ||
          detail::LevelDigitsOneOff(p, readLevel) || detail::LostDigit(readLevel, p)) {
        return p;
      }
    }
  }
  return knownLevel > 0 ? knownLevel : readLevel;
}

bool OneDigitOff(int level, int64_t exp, double pct) {
  const double req = static_cast<double>(Requirement(level));
  if (req == 0) return false;
  if (detail::ExpDigitFix(exp, pct, req)) return true;
  return detail::DigitMisread(exp, pct, req);
}

void LevelMemo::Note(std::string_view character, int level, int64_t exp, double pct) {
  if (character.empty() || level <= 0) return;
  if (LevelOf(exp, pct) != level) return;
  character_ = character;
  level_ = level;
}

int LevelMemo::Known(std::string_view character) const {
  if (character.empty() || character != character_) return 0;
  return level_;
}

namespace detail {

bool Fits(int64_t exp, double req, double pct) {
  if (!(req > 0)) return false;
  return std::fabs(static_cast<double>(exp) / req * 100 - pct) <= kFitTolerance;
}

std::optional<int64_t> ExpDigitFix(int64_t exp, double pct, double req) {
  if (!(req > 0) || exp < 1 || !(pct > 0 && pct < 100)) return std::nullopt;
  std::optional<int64_t> best;
  double bestErr = kDigitFixLimit;
  for (int64_t place = 1;; place *= 10) {
    const int64_t digit = exp / place % 10;
    for (int64_t d = 0; d <= 9; ++d) {
      if (d == digit) continue;
      // A misread EXP near the top of the range must not wrap around.
      int64_t cand = 0;
      if (__builtin_mul_overflow(d - digit, place, &cand) ||
          __builtin_add_overflow(exp, cand, &cand)) {
        continue;
      }
      if (cand <= 0) continue;
      const double err = std::fabs(static_cast<double>(cand) / req * 100 - pct);
      if (err <= bestErr) {  // among equal errors the later candidate wins
        bestErr = err;
        best = cand;
      }
    }
    if (place > exp / 10) break;  // the next place would exceed the EXP
  }
  return best;
}

bool DigitMisread(int64_t exp, double pct, double req) {
  if (!(req > 0)) return false;
  const double truePct = static_cast<double>(exp) / req * 100;
  if (!(truePct >= 0 && truePct < 100) || !(pct >= 0 && pct < 100)) return false;
  const std::string a = fmt::format("{:05.2f}", truePct);
  const std::string b = fmt::format("{:05.2f}", pct);
  if (a.size() != b.size()) return false;  // a true percent that rounds up to 100.00
  int diffs = 0;
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    if (a[i] != b[i]) ++diffs;
  }
  if (std::abs(a.back() - b.back()) > 1) ++diffs;
  return diffs == 1;
}

double ImpliedReq(int64_t exp, double pct) {
  if (!(pct >= 2) || exp <= 0) return 0;
  return static_cast<double>(exp) / (pct / 100);
}

double PctOf(int64_t exp, double req) {
  return std::round(static_cast<double>(exp) / req * 10000) / 100;
}

bool LevelDigitsOneOff(int a, int b) {
  int diffs = 0;
  while (a > 0 && b > 0) {
    if (a % 10 != b % 10) ++diffs;
    a /= 10;
    b /= 10;
  }
  return a == 0 && b == 0 && diffs <= 1;
}

bool LostDigit(int read, int proven) {
  if (read <= 0 || read >= proven) return false;
  if (read == proven / 10) return true;
  return proven >= 10 && proven <= 99 && read == proven % 10;
}

}  // namespace detail
}  // namespace bd::measure
