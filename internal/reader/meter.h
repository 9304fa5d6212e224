// The EXP meter: the long-lived owner of the EXP run being measured.
//
// Each capture tick tells the meter the map the server reports and the
// character read from the status bar, feeds it the level and EXP reading, and
// asks whether the run is due to be sent. The meter decides when a run starts
// and ends (map change, character change, level-up, send, reset), sends the
// run's summary through its environment, keeps the last good reading across
// runs and fills the meter part of the client display.
//
// The meter is a plain value of the controller and is used only on the capture
// loop's thread; it takes no lock. Its own times are wall-clock times; the
// times it hands to the run are Unix milliseconds of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "i18n/text.h"
#include "measure/measure.h"
#include "protocol/measurement.h"
#include "reader/meter_display.h"
#include "reader/meter_env.h"

namespace bd::reader {

// The meter's notes stay on the meter line this long.
inline constexpr std::chrono::seconds kNoteFor{6};

// An automatic send that failed is tried again this much later.
inline constexpr std::chrono::seconds kRetryAfter{30};

// FieldsText writes a run with its field names ("{Character:Ayla MapID:...}")
// for log lines that must keep a run's figures in full.
std::string FieldsText(const protocol::Measurement& m);

class Meter {
 public:
  // SetEnv binds the meter to the controller's services; env must outlive
  // the meter's use. Until it is bound, sends fail with "meter: not bound".
  void SetEnv(MeterEnv& env) { env_ = &env; }
  bool HasEnv() const { return env_ != nullptr; }

  // Track follows the map the server reports: a map shown for less than 10 s
  // is ignored; after that the run ends (sent first when worth it and
  // OnMapChange is set), or in timer mode pauses until the player is back.
  void Track(std::string_view mapID, std::string_view mapName, WallTime now);

  // Character follows the name read from the status bar: another character
  // ends the run (sent first when worth it and OnMapChange is set).
  void Character(std::string_view name, WallTime now);

  // Add gives the run one reading and returns the judged sample (an empty
  // one without a run). A level-up closes the run: in "auto" mode the closed
  // part is sent at once, and the next run carries on from the new level.
  measure::Sample Add(int64_t tsMs, int level, bool levelRead, int64_t exp, double pct, WallTime now);

  // AutoSend sends the run once it has lasted the send minutes, and retries
  // what a failed send kept 30 s after each failure.
  void AutoSend(WallTime now);

  // A run's label is the note a good send leaves, its "{gain}" the EXP sent
  // ("Sent ✓ +{gain} EXP").

  // SendNow sends the run with the label "Sent ✓ +{gain} EXP" (after any run still waiting
  // from a failed send); a stored run lets the timer count again.
  void SendNow(WallTime now);

  // SendWorth sends the run with label only when WorthSending holds (after
  // any run still waiting from a failed send); for closing and switching
  // server. Returns whether everything waiting was stored.
  bool SendWorth(WallTime now, const i18n::Text& label);

  // WorthSending: a run exists on a measurable map, lasted at least 60 s and
  // gained more than 0.
  bool WorthSending(WallTime now) const;

  // Reset starts the measurement afresh: forgets a run left on another map,
  // else restarts the run; the timer counts again.
  void Reset(WallTime now);

  // ModeChanged is told after the send mode changed: the timer counts again,
  // and a frozen timer summary gives way to a fresh run.
  void ModeChanged(WallTime now);

  // Drop forgets the run and every run still waiting to be sent (the server
  // changes: they belong to the old one).
  void Drop();

  // Pause pauses the run while nothing can be read, and keeps the last good
  // reading from seeding a later run.
  void Pause(int64_t tsMs);

  // Place pauses the run (hold: a town, a market, an open store or the meter
  // Paused by the user) or resumes it, unless it waits for its map.
  void Place(bool hold, int64_t tsMs);

  // OffMap tells whether the meter waits on another map than the run's.
  bool OffMap() const { return awayPaused_ || away_.has_value(); }

  // SawBlack records a black screen (a channel change) during this run.
  void SawBlack() { blackSeen_ = true; }

  // KeepGood keeps the run's latest sample as the last good reading when the
  // run is neither paused nor rebasing.
  void KeepGood();

  // Measurement is the run being measured, or nullptr.
  measure::Measurement* Measurement() { return meas_ ? &*meas_ : nullptr; }
  const measure::Measurement* Measurement() const { return meas_ ? &*meas_ : nullptr; }

  // Note is the meter's note while it lasts, else empty: its English key
  // and values, translated where it is drawn.
  i18n::Text Note(WallTime now) const;

  // SetNote shows text on the meter line for 6 s.
  void SetNote(i18n::Text text, WallTime now);

  // Fill fills the meter part of the client display; it changes nothing of
  // the meter.
  void Fill(MeterDisplay& d, WallTime now) const;

  // Waiting is the number of finished runs kept after a failed send.
  size_t Waiting() const { return waiting_.size(); }

 private:
  // What a send came to: stored; refused for now (kept, tried again); or
  // refused for good (its figures can never pass).
  enum class Outcome { Stored, Later, Never };

  // A finished run that a send failed to deliver, kept with its label.
  struct Held {
    protocol::Measurement sum;
    double pct = 0;  // the run's unrounded percent gained
    i18n::Text label;
  };

  // frozenMeter is the summary shown after the timer's send.
  struct Frozen {
    protocol::Measurement sum;
    double pct = 0;
  };

  MeterEnv& Env() const;
  bool Paused() const;
  SendConfig Config() const;
  static int64_t Millis(WallTime t);

  void NewInterval(std::string_view mapID, std::string_view mapName, WallTime now, bool seed);
  void NewMeasurement(std::string_view mapID, std::string_view mapName, WallTime now);
  void SeedRun(WallTime now);
  void Restart(WallTime now);
  void ReplaceRun(measure::Measurement next);

  // Post sends one summary: refusals and failures leave a note and say
  // whether the run may go later; problemLogged keeps a failed check to one
  // log line per run.
  Outcome Post(const protocol::Measurement& sum, double pct, const i18n::Text& label, bool& problemLogged, WallTime now);
  // SendRun sends the current run; once stored, a new run follows on its map.
  std::optional<protocol::Measurement> SendRun(WallTime now, const i18n::Text& label);
  // SendClosed sends a run that has ended; one that may go later waits.
  Outcome SendClosed(Held h, bool& problemLogged, WallTime now);
  // FlushWaiting sends the waiting runs, oldest first, up to the first that
  // cannot go yet; true when none is left.
  bool FlushWaiting(WallTime now);
  void NoteStoredRates(const protocol::Measurement& sum, double pct);

  void ShowGood(MeterDisplay& d) const;

  MeterEnv* env_ = nullptr;
  std::optional<measure::Measurement> meas_;
  bool problemLogged_ = false;  // the run's failed check is in the log
  bool timerDone_ = false;
  std::optional<Frozen> frozen_;
  std::optional<WallTime> nextAuto_;  // no automatic send before this
  std::optional<WallTime> away_;      // since when another map is reported
  bool awayPaused_ = false;
  bool blackSeen_ = false;
  double lastPctPerMin_ = 0;
  double lastPerMin_ = 0;
  measure::Sample good_{};
  std::string goodChar_;
  bool goodOK_ = false;
  i18n::Text note_;
  WallTime noteUntil_{};
  std::vector<Held> waiting_;  // oldest first
};

}  // namespace bd::reader
