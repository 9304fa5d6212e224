// One EXP run of one character on one map: every status-bar reading of level,
// EXP and percent is settled against the EXP table (and put right when one
// digit was misread), then counted: EXP gained, level-ups, deaths, misreads and
// the gain per minute of active time. The run is summarised into the wire
// record that the server stores.
//
// The readings come from OCR, so no single reading is trusted: a level other
// than the digits is believed after 3 readings in a row prove it, a put-right
// reading below the mark after 3 agreeing readings, and a requirement other
// than the table's after 6 readings agree on it. What cannot be settled is a
// suspect reading that counts nothing. Repairs and overrides are logged.
//
// Times are Unix milliseconds. A run is used by one thread only; no lock.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "measure/exptable.h"
#include "protocol/measurement.h"

namespace bd::measure {

// Sample is one reading as it was accepted or rejected.
struct Sample {
  int64_t ts = 0;      // time of the reading, Unix ms
  int level = 0;       // the level believed for the reading, 0 when unknown
  int64_t exp = 0;     // EXP within the level
  double pct = 0;      // percent of the level, two decimals as shown
  int64_t gain = 0;    // EXP counted for this reading
  bool levelUp = false;  // the reading completed a level-up
  bool death = false;    // the reading shows an EXP loss at the same level
  bool suspect = false;  // the reading was rejected as a misread

  friend bool operator==(const Sample&, const Sample&) = default;
};

// kMaxParty is the largest party the game allows; larger counts are misreads.
inline constexpr int kMaxParty = 6;

// Measurement is one run of one character on one map.
class Measurement {
 public:
  // A run on the map starting at startedAt (Unix ms).
  Measurement(std::string mapId, std::string mapName, int64_t startedAt);

  // Seed makes s (time, level, EXP and percent only) the latest sample and
  // the mark when its EXP and percent fit its level, so that the first reading
  // of the run counts from it; otherwise nothing.
  void Seed(const Sample& s);

  // Add judges one reading and returns the resulting sample. level is
  // ignored when levelRead is false (the level digits were not read).
  Sample Add(int64_t ts, int level, bool levelRead, int64_t exp, double pct);

  // SplitLevelUp closes this run at the old level of the level-up sample s
  // (as returned by Add) and returns the run that continues at the new level,
  // carrying the EXP that s gained in the new level and the table overrides.
  // For a sample that is not a level-up the next run starts empty.
  Measurement SplitLevelUp(const Sample& s);

  // Summary is the run as the server stores it, ended at now (never before
  // the latest reading).
  protocol::Measurement Summary(int64_t now) const;

  // Pause stops the active time at t (or at the latest reading, if later).
  void Pause(int64_t t);
  // Resume restarts the active time at t; the next accepted reading only sets
  // a new mark, since the EXP may have moved while nothing was read.
  void Resume(int64_t t);
  // Rebase makes the next accepted reading only set a new mark.
  void Rebase() { rebase_ = true; }
  bool Rebasing() const { return rebase_; }
  bool Paused() const { return paused_; }

  void Rename(std::string name) { mapName_ = std::move(name); }
  void SetMap(std::string id, std::string name);
  void SetCharacter(std::string name) { character_ = std::move(name); }

  const std::string& MapID() const { return mapId_; }
  const std::string& MapName() const { return mapName_; }
  const std::string& Character() const { return character_; }
  // PctGain is the percent of a level gained so far, unrounded.
  double PctGain() const { return pctGain_; }

  // Current is the latest accepted sample, or nullptr before the first.
  const Sample* Current() const { return prev_ ? &*prev_ : nullptr; }
  // Last is a copy of the latest accepted sample, if there is one.
  std::optional<Sample> Last() const { return prev_; }

  // SampledSec is the active time up to the latest reading, in seconds.
  double SampledSec() const;

  // Requirement is this run's requirement of a level: a requirement that
  // readings proved different from the table, else the table's.
  std::optional<double> Requirement(int level) const;

  // Party counts one sighting of the party size on the map, clamped to
  // 1..kMaxParty.
  void Party(int members);
  // PartyOnMap is the party size seen most often (ties go to the larger
  // size); 0 when none was seen.
  int PartyOnMap() const;

 private:
  struct Settled {
    bool repaired = false;
    bool settled = false;
  };
  struct Proof {
    int level = 0;
    int run = 0;
    int64_t exp = 0;
  };
  enum class Verdict { Reject, Accept, AcceptAsMark };

  int64_t Active(int64_t t) const;
  bool FitsLevel(int64_t exp, int level, double pct) const;
  Sample Misread(Sample s);
  Verdict SameLevel(Sample& s, bool repaired);
  void LevelUpGain(Sample& s);

  // Settlement: which level a reading belongs to, and whether one digit of it
  // can be put right.
  Settled Settle(Sample& s, int readLevel, bool levelRead);
  bool LossProven(const Sample& s, double req);
  bool Repair(Sample& s, int level);
  bool Overrule(const Sample& s, int level);
  bool Proven(const Sample& s, int p, int readLevel, bool levelRead, const Proof& proof);

  std::string mapId_;
  std::string mapName_;
  std::string character_;
  int64_t startedAt_ = 0;
  int64_t lastAt_ = 0;  // time of the latest reading; never moves back
  int64_t pausedMs_ = 0;
  int64_t pausedAt_ = 0;
  bool paused_ = false;
  std::optional<Sample> prev_;  // the latest accepted sample
  Sample top_;                  // the mark gains and losses are measured against
  bool rebase_ = false;         // the next accepted sample only sets the mark
  std::map<int, double> override_;  // level → requirement the readings proved

  // The overrule streak: readings implying one requirement other than the table's.
  int run_ = 0;
  int runLevel_ = 0;
  double runReq_ = 0;
  int64_t runExp_ = 0;
  // The loss-proof streak: agreeing put-right readings below the mark.
  int losses_ = 0;
  int lossLevel_ = 0;
  int64_t lossExp_ = 0;
  // The level-proof streak: readings proving a level the digits do not show.
  Proof proof_;

  int64_t samples_ = 0;
  int64_t levelUps_ = 0;
  int64_t deaths_ = 0;
  int64_t suspects_ = 0;
  int64_t gain_ = 0;
  double pctGain_ = 0;
  bool bigWarned_ = false;  // the jump of more than half a level was logged
  std::array<int64_t, kMaxParty + 1> partySeen_{};  // by size; index 0 unused
  int levelStart_ = 0;
  std::map<int64_t, int64_t> minutes_;  // minute of active time → EXP gained
};

}  // namespace bd::measure
