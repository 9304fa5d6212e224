#include "measure/measure.h"

#include <algorithm>
#include <cmath>

#include "applog/log.h"

namespace bd::measure {
namespace {

constexpr int64_t kMinuteMs = 60000;

// A loss of less than half a percent of a level is the bar's jitter, not a death.
constexpr double kLossJitterPct = 0.5;
// A loss of up to 12 percent of a level is taken as a death; a larger drop at
// the same level digits is a level-up the digits do not show yet, or else a
// new mark.
constexpr double kDeathLossPct = 12;

}  // namespace

Measurement::Measurement(std::string mapId, std::string mapName, int64_t startedAt)
    : mapId_(std::move(mapId)), mapName_(std::move(mapName)), startedAt_(startedAt), lastAt_(startedAt) {}

int64_t Measurement::Active(int64_t t) const {
  int64_t end = t;
  if (paused_) end = std::min(t, pausedAt_);
  return std::max<int64_t>(0, end - startedAt_ - pausedMs_);
}

std::optional<double> Measurement::Requirement(int level) const {
  if (auto it = override_.find(level); it != override_.end()) return it->second;
  if (const int64_t r = measure::Requirement(level); r > 0) return static_cast<double>(r);
  return std::nullopt;
}

bool Measurement::FitsLevel(int64_t exp, int level, double pct) const {
  if (level < 1) return false;
  if (auto r = Requirement(level)) return detail::Fits(exp, *r, pct);
  // A level beyond the table has nothing to compare with, so every reading fits.
  return level > kTableLevels;
}

void Measurement::Seed(const Sample& s) {
  if (!FitsLevel(s.exp, s.level, s.pct)) return;
  prev_ = Sample{.ts = s.ts, .level = s.level, .exp = s.exp, .pct = s.pct};
  top_ = *prev_;
  levelStart_ = s.level;
}

Sample Measurement::Add(int64_t ts, int level, bool levelRead, int64_t exp, double pct) {
  Sample s{.ts = ts, .level = levelRead ? level : 0, .exp = exp, .pct = pct};
  ++samples_;
  lastAt_ = std::max(lastAt_, ts);
  // No bar shows a negative EXP or a percent that is not a number.
  if (exp < 0 || !std::isfinite(pct)) return Misread(s);

  const Settled st = Settle(s, level, levelRead);
  if (!st.settled) return Misread(s);
  // A put-right digit is trusted only at the level the run is already at.
  if (st.repaired && prev_ && prev_->level != s.level) return Misread(s);

  if (!(st.repaired && s.level == top_.level && s.exp < top_.exp)) losses_ = 0;

  bool rebasing = !prev_ || rebase_;
  bool remark = false;
  if (!rebasing) {
    if (s.level != prev_->level) {
      if (s.level == prev_->level + 1 && s.exp < prev_->exp) {
        s.levelUp = true;
      } else {
        rebasing = true;  // a jump the run cannot account for starts afresh
      }
    } else {
      switch (SameLevel(s, st.repaired)) {
        case Verdict::Reject: return Misread(s);
        case Verdict::AcceptAsMark: remark = true; break;
        case Verdict::Accept: break;
      }
    }
  }

  if (s.levelUp) {
    LevelUpGain(s);
    ++levelUps_;
  }
  if (s.death) ++deaths_;
  if (s.gain > 0) {
    gain_ += s.gain;
    minutes_[Active(ts) / kMinuteMs] += s.gain;
    if (!s.levelUp) {
      if (auto r = Requirement(s.level)) {
        pctGain_ += static_cast<double>(s.gain) / *r * 100;
      } else {
        pctGain_ += std::max(0.0, s.pct - top_.pct);
      }
    }
  }

  if (levelStart_ == 0) levelStart_ = s.level;
  rebase_ = false;
  prev_ = s;
  if (rebasing || remark || s.levelUp || s.death || s.exp > top_.exp || s.level != top_.level) top_ = s;
  return s;
}

Sample Measurement::Misread(Sample s) {
  ++suspects_;
  s.suspect = true;
  s.gain = 0;
  s.levelUp = false;
  s.death = false;
  if (prev_) s.level = prev_->level;
  return s;
}

Measurement::Verdict Measurement::SameLevel(Sample& s, bool repaired) {
  const double req = Requirement(s.level).value_or(detail::ImpliedReq(s.exp, s.pct));
  if (s.exp > top_.exp) {
    const int64_t d = s.exp - top_.exp;
    if (req > 0 && static_cast<double>(d) > req / 2) {
      // More than half a level at once is no kill the game gives; counting it
      // would spoil the run's rate. A put-right digit is not believed at all.
      if (repaired) return Verdict::Reject;
      if (!bigWarned_) {
        applog::Logf("measure: Lv {}: {} EXP at once ({} to {}) is not counted", s.level, d, top_.exp, s.exp);
        bigWarned_ = true;
      }
      return Verdict::Accept;
    }
    s.gain = d;
    return Verdict::Accept;
  }
  if (s.exp < top_.exp) {
    if (repaired && !LossProven(s, req)) return Verdict::Reject;
    if (req <= 0) {
      s.death = true;
      return Verdict::Accept;
    }
    const double loss = static_cast<double>(top_.exp - s.exp) / req * 100;
    if (loss < kLossJitterPct) return Verdict::Accept;
    if (loss <= kDeathLossPct) {
      s.death = true;
      return Verdict::Accept;
    }
    if (FitsLevel(s.exp, s.level + 1, s.pct)) {
      s.level += 1;  // the level digits lagged behind the bar
      s.levelUp = true;
      return Verdict::Accept;
    }
    return Verdict::AcceptAsMark;
  }
  return Verdict::Accept;
}

void Measurement::LevelUpGain(Sample& s) {
  const double req = Requirement(s.level - 1).value_or(detail::ImpliedReq(top_.exp, top_.pct));
  const double rest = std::max(0.0, req - static_cast<double>(top_.exp));
  // The rest of the old level counts only when it is plausibly one stretch of
  // play with the new EXP; otherwise the old level's end was not seen.
  if (rest > 0 && req > 0 && rest + static_cast<double>(s.exp) <= req / 2) {
    s.gain = std::llround(rest) + s.exp;
    pctGain_ += rest / req * 100;
  } else {
    s.gain = s.exp;
  }
  pctGain_ += s.pct;
}

Measurement Measurement::SplitLevelUp(const Sample& s) {
  Measurement next(mapId_, mapName_, s.ts);
  next.character_ = character_;
  next.override_ = override_;
  if (!s.levelUp || !prev_) return next;

  const int64_t carried = std::min(s.gain, s.exp);
  gain_ -= carried;
  minutes_[Active(s.ts) / kMinuteMs] -= carried;
  pctGain_ -= s.pct;
  prev_->ts = s.ts;
  prev_->level = s.level - 1;
  prev_->pct = 100;

  next.levelStart_ = s.level;
  next.samples_ = 1;
  next.gain_ = carried;
  next.pctGain_ = s.pct;
  if (carried > 0) next.minutes_[0] = carried;
  next.prev_ = s;
  next.top_ = s;
  return next;
}

protocol::Measurement Measurement::Summary(int64_t now) const {
  const int64_t end = std::max(now, lastAt_);
  const int64_t duration = Active(end);
  protocol::Measurement m;
  m.character = character_;
  m.mapId = mapId_;
  m.mapName = mapName_;
  m.startedAt = startedAt_;
  m.endedAt = end;
  m.durationSec = static_cast<double>(duration) / 1000;
  m.samples = samples_;
  m.totalGain = gain_;
  m.levelUps = levelUps_;
  m.deaths = deaths_;
  m.suspects = suspects_;
  m.levelStart = levelStart_;
  m.levelEnd = prev_ ? prev_->level : 0;
  m.pctGain = std::max(0.0, std::round(pctGain_ * 100) / 100);
  m.partyOnMap = PartyOnMap();
  if (const double sampled = SampledSec(); sampled >= 1) {
    m.avgPerSec = static_cast<double>(gain_) / sampled;
    m.avgPerMin = 60 * m.avgPerSec;
    m.perHour = 3600 * m.avgPerSec;
  }
  m.fullMinutes = duration / kMinuteMs;
  if (m.fullMinutes > 0) {
    // A full minute without an entry gained nothing; walk only the entries.
    int64_t seen = 0;
    bool any = false;
    for (auto it = minutes_.lower_bound(0); it != minutes_.end() && it->first < m.fullMinutes; ++it) {
      ++seen;
      m.maxPerMin = any ? std::max(m.maxPerMin, it->second) : it->second;
      m.minPerMin = any ? std::min(m.minPerMin, it->second) : it->second;
      any = true;
    }
    if (seen < m.fullMinutes) {
      m.maxPerMin = std::max<int64_t>(m.maxPerMin, 0);
      m.minPerMin = std::min<int64_t>(m.minPerMin, 0);
    }
  }
  return m;
}

void Measurement::Pause(int64_t t) {
  if (paused_) return;
  paused_ = true;
  pausedAt_ = std::max(t, lastAt_);
}

void Measurement::Resume(int64_t t) {
  if (!paused_) return;
  pausedMs_ += std::max<int64_t>(0, t - pausedAt_);
  lastAt_ = std::max(lastAt_, t);
  paused_ = false;
  rebase_ = true;
}

void Measurement::SetMap(std::string id, std::string name) {
  mapId_ = std::move(id);
  mapName_ = std::move(name);
}

double Measurement::SampledSec() const { return static_cast<double>(Active(lastAt_)) / 1000; }

void Measurement::Party(int members) {
  partySeen_[static_cast<size_t>(std::clamp(members, 1, kMaxParty))] += 1;
}

int Measurement::PartyOnMap() const {
  int best = 0;
  for (int size = 1; size <= kMaxParty; ++size) {
    const int64_t n = partySeen_[static_cast<size_t>(size)];
    if (n > 0 && (best == 0 || n >= partySeen_[static_cast<size_t>(best)])) best = size;
  }
  return best;
}

}  // namespace bd::measure
