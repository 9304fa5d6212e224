// Reading settlement: which level a reading belongs to, and whether one wrong
// digit of its EXP or percent can be put right. The level digits may be
// misread, lost or stale after a level-up; the EXP table decides.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "applog/log.h"
#include "measure/measure.h"

namespace bd::measure {
namespace {

// Readings in a row that must prove a level the digits do not show.
constexpr int kProofRun = 3;
// Agreeing put-right readings below the mark before the meter follows them down.
constexpr int kLossRun = 3;
// Readings that must agree on a requirement other than the table's.
constexpr int kOverruleRun = 6;
// An implied requirement this close to the table's may be the game's real one.
constexpr double kOverruleNear = 0.02;
// Readings of one overrule streak agree on the requirement this closely.
constexpr double kOverruleAgree = 0.005;

// NearTolerance is the EXP distance within which two readings count as the
// same stretch of play: 2 percent of the level, at least 200 EXP.
double NearTolerance(double req) { return std::max(0.02 * req, 200.0); }

}  // namespace

Measurement::Settled Measurement::Settle(Sample& s, int readLevel, bool levelRead) {
  const Proof proof = std::exchange(proof_, Proof{});

  std::vector<int> cands;
  auto add = [&](int level) {
    if (level != 0 && std::find(cands.begin(), cands.end(), level) == cands.end()) cands.push_back(level);
  };
  if (prev_ && prev_->level > 0) {
    add(prev_->level);
    add(prev_->level + 1);
  }
  if (levelRead) add(readLevel);

  for (int c : cands) {
    if (FitsLevel(s.exp, c, s.pct)) {
      s.level = c;
      return {.repaired = false, .settled = true};
    }
  }
  const int p = LevelOf(s.exp, s.pct);
  if (p > 0 && (!prev_ || s.pct >= 10 || (levelRead && readLevel == p))) {
    s.level = p;
    return {.repaired = false, .settled = true};
  }
  if (p > 0 && Proven(s, p, readLevel, levelRead, proof)) {
    s.level = p;
    return {.repaired = false, .settled = true};
  }
  for (int c : cands) {
    if (Repair(s, c)) {
      s.level = c;
      return {.repaired = true, .settled = true};
    }
  }
  for (int c : cands) {
    if (Overrule(s, c)) {
      s.level = c;
      return {.repaired = false, .settled = true};
    }
  }
  return {};
}

bool Measurement::LossProven(const Sample& s, double req) {
  const int64_t tol = static_cast<int64_t>(NearTolerance(req));
  if (losses_ > 0 && lossLevel_ == s.level && std::llabs(s.exp - lossExp_) <= tol) {
    ++losses_;
  } else {
    losses_ = 1;
    lossLevel_ = s.level;
  }
  lossExp_ = s.exp;
  if (losses_ >= kLossRun) {
    applog::Logf("measure: Lv {}: {} readings agree on {} EXP below the mark {}: the meter follows them down",
                 s.level, kLossRun, s.exp, top_.exp);
    losses_ = 0;
    return true;
  }
  applog::Logf("measure: Lv {}: {} EXP (mark {}) read with a put-right digit: {} of {} agreeing readings to follow it down",
               s.level, s.exp, top_.exp, losses_, kLossRun);
  return false;
}

bool Measurement::Repair(Sample& s, int level) {
  const auto req = Requirement(level);
  if (!req) return false;
  const bool same = prev_ && prev_->level == level;

  if (auto fixed = detail::ExpDigitFix(s.exp, s.pct, *req)) {
    if (!same || *fixed < prev_->exp || static_cast<double>(*fixed - prev_->exp) <= *req / 2) {
      applog::Logf("measure: Lv {}: EXP read {} at {:.2f}% of {:.0f}, which is {}: a misread digit, using {}", level,
                   s.exp, s.pct, *req, *fixed, *fixed);
      s.exp = *fixed;
      s.pct = detail::PctOf(*fixed, *req);
      return true;
    }
  }

  bool pctMisread = false;
  if (same) {
    pctMisread = s.exp >= prev_->exp && static_cast<double>(s.exp - prev_->exp) <= NearTolerance(*req) &&
                 std::fabs(s.pct - prev_->pct) > 0.2;
  } else if (!prev_) {
    pctMisread = detail::DigitMisread(s.exp, s.pct, *req);
  }
  if (!pctMisread) return false;
  const double truePct = detail::PctOf(s.exp, *req);
  applog::Logf("measure: Lv {}: the bar read {:.2f}% where {} EXP of {:.0f} is {:.2f}%: a misread digit, using {:.2f}%",
               level, s.pct, s.exp, *req, truePct, truePct);
  s.pct = truePct;
  return true;
}

bool Measurement::Overrule(const Sample& s, int level) {
  const double implied = detail::ImpliedReq(s.exp, s.pct);
  const double table = static_cast<double>(measure::Requirement(level));
  if (implied <= 0 || table <= 0 || std::fabs(implied / table - 1) > kOverruleNear) return false;
  if (run_ > 0 && runLevel_ == level && std::fabs(implied / runReq_ - 1) <= kOverruleAgree) {
    if (s.exp != runExp_) {  // the same reading again proves nothing new
      ++run_;
      runExp_ = s.exp;
    }
  } else {
    run_ = 1;
    runLevel_ = level;
    runReq_ = implied;
    runExp_ = s.exp;
  }
  if (run_ < kOverruleRun) return false;
  applog::Errorf(
      "measure: Lv {}: readings say the requirement is {:.0f} where the table says {:.0f}; using theirs. Has the game "
      "changed its EXP table?",
      level, implied, table);
  override_[level] = implied;
  run_ = 0;
  return true;
}

bool Measurement::Proven(const Sample& s, int p, int readLevel, bool levelRead, const Proof& proof) {
  if (!levelRead || !(detail::LevelDigitsOneOff(readLevel, p) || detail::LostDigit(readLevel, p))) return false;
  int count = 1;
  if (proof.level == p && proof.run > 0) count = s.exp != proof.exp ? proof.run + 1 : proof.run;
  if (count >= kProofRun) {
    applog::Logf("measure: {} readings in a row prove Lv {} where the level digits read {}: the meter follows them",
                 kProofRun, p, readLevel);
    return true;
  }
  proof_ = Proof{.level = p, .run = count, .exp = s.exp};
  return false;
}

}  // namespace bd::measure
