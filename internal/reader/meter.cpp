#include "reader/meter.h"

#include <utility>

#include "applog/log.h"
#include "protocol/check.h"

namespace bd::reader {

namespace {

using std::chrono::seconds;

// A map the server reports for less than this is taken for a glitch of the
// server's map, not a map change.
constexpr seconds kAwayFor{10};

// The last good reading seeds a new run only while it is this fresh, so that
// EXP gained while nothing was read is not counted in the new run.
constexpr int64_t kSeedWithinMs = 60000;

// A run that began on a map the server did not know adopts the map once it
// is known, unless a channel change was seen and the run has lasted this long.
constexpr double kAdoptWithinSec = 60;

// The environment of a meter that the controller has not bound yet: it sends
// nothing and says so.
class Unbound final : public MeterEnv {
 public:
  bool BarMissing() override { return false; }
  void LogLine(std::string_view line) override { applog::Logf("{}", line); }
  bool Paused() override { return false; }
  bd::reader::SendConfig SendConfig() override { return {}; }
  Result<void> SendMeasurement(const protocol::Measurement&) override { return Fail(Error("meter: not bound")); }
  void Stored() override {}
  std::string Tracking() override { return {}; }
};

}  // namespace

MeterEnv& Meter::Env() const {
  static Unbound unbound;
  return env_ != nullptr ? *env_ : unbound;
}

bool Meter::Paused() const { return Env().Paused(); }

SendConfig Meter::Config() const { return Env().SendConfig(); }

int64_t Meter::Millis(WallTime t) { return UnixMillis(t); }

// --- Runs -------------------------------------------------------------------

void Meter::ReplaceRun(measure::Measurement next) {
  meas_.emplace(std::move(next));
  problemLogged_ = false;
}

void Meter::NewMeasurement(std::string_view mapID, std::string_view mapName, WallTime now) {
  blackSeen_ = false;
  ReplaceRun(measure::Measurement(std::string(mapID), std::string(mapName), Millis(now)));
  if (Paused()) meas_->Pause(Millis(now));
}

void Meter::SeedRun(WallTime now) {
  if (!meas_ || !goodOK_ || goodChar_ != meas_->Character()) return;
  if (Millis(now) - good_.ts > kSeedWithinMs) return;
  meas_->Seed(good_);
}

void Meter::Restart(WallTime now) {
  if (!meas_) return;
  const std::string id = meas_->MapID(), name = meas_->MapName(), who = meas_->Character();
  NewMeasurement(id, name, now);
  meas_->SetCharacter(who);
}

void Meter::NewInterval(std::string_view mapID, std::string_view mapName, WallTime now, bool seed) {
  // The names may point into the run that a send replaces.
  const std::string id(mapID), name(mapName);
  std::string who;
  if (meas_) {
    if (Config().onMapChange && WorthSending(now)) {
      Held ended{meas_->Summary(Millis(now)), meas_->PctGain(), i18n::Key("Auto-sent previous map ✓ +{gain} EXP")};
      if (SendClosed(std::move(ended), problemLogged_, now) == Outcome::Stored) KeepGood();
    }
    who = meas_->Character();
  }
  NewMeasurement(id, name, now);
  meas_->SetCharacter(who);
  if (seed) SeedRun(now);
}

void Meter::Track(std::string_view mapID, std::string_view mapName, WallTime now) {
  if (!meas_) {
    NewInterval(mapID, mapName, now, true);
    return;
  }
  if (meas_->MapID() == mapID) {
    away_.reset();
    if (awayPaused_) {
      awayPaused_ = false;
      meas_->Rebase();
      if (!Paused()) meas_->Resume(Millis(now));
    }
    meas_->Rename(std::string(mapName));
    return;
  }
  if (meas_->MapID() == "unknown") {
    away_.reset();
    awayPaused_ = false;
    const bool young = meas_->Summary(Millis(now)).durationSec < kAdoptWithinSec;
    if (protocol::Measurable(mapID, mapName) && (!blackSeen_ || young)) {
      meas_->SetMap(std::string(mapID), std::string(mapName));
      blackSeen_ = false;
    } else {
      NewInterval(mapID, mapName, now, true);
    }
    return;
  }
  if (!away_) away_ = now;
  if (now - *away_ < kAwayFor) return;
  if (Config().Timer() && !timerDone_) {
    // The timer measures one stretch of play: leaving its map pauses it.
    if (!awayPaused_) {
      awayPaused_ = true;
      meas_->Pause(Millis(now));
    }
    return;
  }
  away_.reset();
  awayPaused_ = false;
  NewInterval(mapID, mapName, now, true);
}

void Meter::Character(std::string_view name, WallTime now) {
  if (!meas_ || name.empty() || name == meas_->Character()) return;
  if (!meas_->Character().empty()) {
    const std::string id = meas_->MapID(), map = meas_->MapName();
    NewInterval(id, map, now, false);
  }
  meas_->SetCharacter(std::string(name));
}

measure::Sample Meter::Add(int64_t tsMs, int level, bool levelRead, int64_t exp, double pct, WallTime now) {
  if (!meas_) return {};
  const measure::Sample s = meas_->Add(tsMs, level, levelRead, exp, pct);
  if (!s.levelUp) return s;

  measure::Measurement next = meas_->SplitLevelUp(s);
  const std::string reached = std::to_string(s.level);
  i18n::Text note("Level {level}! New interval started", {{"level", reached}});
  if (!Config().Timer()) {
    // The closed part goes at once; when it cannot go now it waits like any
    // other run for the next attempt, and the note tells why.
    Held closed{meas_->Summary(Millis(now)), meas_->PctGain(), i18n::Text("Level {level}! ✓ +{gain} EXP", {{"level", reached}})};
    bool logged = problemLogged_;
    if (SendClosed(std::move(closed), logged, now) != Outcome::Never) note = note_;
  }
  ReplaceRun(std::move(next));
  timerDone_ = false;
  if (waiting_.empty()) nextAuto_.reset();
  SetNote(std::move(note), now);
  return s;
}

void Meter::Pause(int64_t tsMs) {
  if (meas_) meas_->Pause(tsMs);
  good_.ts = 0;
}

void Meter::Place(bool holdRun, int64_t tsMs) {
  if (holdRun) {
    Pause(tsMs);
    return;
  }
  if (meas_ && !awayPaused_) meas_->Resume(tsMs);
}

void Meter::KeepGood() {
  if (!meas_ || meas_->Paused() || meas_->Rebasing()) return;
  const measure::Sample* s = meas_->Current();
  if (s == nullptr) return;
  good_ = *s;
  goodChar_ = meas_->Character();
  goodOK_ = true;
}

void Meter::Reset(WallTime now) {
  if (awayPaused_ || away_) {
    meas_.reset();
    away_.reset();
    awayPaused_ = false;
  } else {
    Restart(now);
  }
  timerDone_ = false;
  frozen_.reset();
  nextAuto_.reset();
}

void Meter::ModeChanged(WallTime now) {
  timerDone_ = false;
  nextAuto_.reset();
  if (!frozen_) return;
  frozen_.reset();
  Restart(now);
  SetNote(i18n::Key("New interval started"), now);
}

void Meter::Drop() {
  // Runs the old server could not take do not belong on the new one; the log
  // keeps their figures.
  for (const Held& h : waiting_) {
    Env().Logf("EXP run dropped unsent with the old server: {}", FieldsText(h.sum));
  }
  waiting_.clear();
  meas_.reset();
  away_.reset();
  awayPaused_ = false;
}

i18n::Text Meter::Note(WallTime now) const { return now < noteUntil_ ? note_ : i18n::Text(); }

void Meter::SetNote(i18n::Text text, WallTime now) {
  note_ = std::move(text);
  noteUntil_ = now + kNoteFor;
}

}  // namespace bd::reader
