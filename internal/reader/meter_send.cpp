// Sending runs: the automatic send by time, send-now, the send before closing
// or switching server, and the runs kept after a failed send.
#include <fmt/format.h>

#include "base/format.h"
#include "protocol/check.h"
#include "reader/meter.h"

namespace bd::reader {

namespace {

// A run must last this long, and gain something, to be worth a send of its own
// when it ends by a map change, at closing or at a switch of server.
constexpr double kWorthSec = 60;

}  // namespace

// The arguments follow the order of the placeholders, so a new field must be put at the same
// position in both. Doubled braces print as single ones.
std::string FieldsText(const protocol::Measurement& m) {
  return fmt::format(
      "{{Character:{} MapID:{} MapName:{} StartedAt:{} EndedAt:{} DurationSec:{} Samples:{} "
      "TotalGain:{} AvgPerSec:{} AvgPerMin:{} PerHour:{} MaxPerMin:{} MinPerMin:{} "
      "FullMinutes:{} LevelUps:{} Deaths:{} Suspects:{} LevelStart:{} LevelEnd:{} PctGain:{} "
      "PartyOnMap:{}}}",
      m.character, m.mapId, m.mapName, m.startedAt, m.endedAt, FormatFloat(m.durationSec), m.samples, m.totalGain,
      FormatFloat(m.avgPerSec), FormatFloat(m.avgPerMin), FormatFloat(m.perHour), m.maxPerMin, m.minPerMin,
      m.fullMinutes, m.levelUps, m.deaths, m.suspects, m.levelStart, m.levelEnd, FormatFloat(m.pctGain), m.partyOnMap);
}

// Keeps the rates that Fill hands to the ETA as a fallback basis. A run under a minute is too
// short to give one, and a rate of zero or less leaves the previous one standing. For example, 5
// percent in 300 s is 5 / (300 / 60) = 1 percent per minute.
void Meter::NoteStoredRates(const protocol::Measurement& sum, double pct) {
  if (sum.durationSec < 60) return;
  const double pctPerMin = pct / (sum.durationSec / 60);
  if (pctPerMin > 0) lastPctPerMin_ = pctPerMin;
  if (sum.avgPerMin > 0) lastPerMin_ = sum.avgPerMin;
}

// Tries one send and leaves a note for whichever way it ends, without touching the run itself.
// Later means the same record may succeed on another try; Never means its own figures or map rule
// it out. SendClosed and FlushWaiting rely on that difference to decide whether a closed run is
// kept or let go.
Meter::Outcome Meter::Post(const protocol::Measurement& sum, double pct, const i18n::Text& label, bool& problemLogged,
                           WallTime now) {
  if (Paused()) {
    SetNote(i18n::Key("Paused – resume to send"), now);
    return Outcome::Later;
  }
  const std::string tracking = Env().Tracking();
  if (!tracking.empty()) {
    SetNote(TrackingNote(tracking), now);
    return Outcome::Later;
  }
  if (!protocol::Measurable(sum.mapId, sum.mapName)) {
    SetNote(kNoteMapUnknown, now);
    return Outcome::Never;
  }
  if (sum.totalGain <= 0 || sum.durationSec <= 0) {
    SetNote(i18n::Key("Nothing to send yet"), now);
    return Outcome::Never;
  }
  if (const std::string problem = protocol::Problem(sum); !problem.empty()) {
    // Once per run: the automatic send asks again every 30 s while the run grows.
    if (!problemLogged) Env().Logf("measurement not sent ({}): {}", problem, FieldsText(sum));
    problemLogged = true;
    SetNote(i18n::Key("Send failed – kept locally"), now);
    return Outcome::Never;
  }
  if (auto sent = Env().SendMeasurement(sum); !sent) {
    SetNote(i18n::Key("Send failed – kept locally"), now);
    return Outcome::Later;
  }
  // The label is copied because a held run keeps its own for a later attempt; the gain is filled
  // in only once the run is stored.
  i18n::Text sent = label;
  sent.values.emplace_back("gain", Thousands(sum.totalGain));
  SetNote(std::move(sent), now);
  NoteStoredRates(sum, pct);
  Env().Stored();
  return Outcome::Stored;
}

// Replaces the current run only after the server has stored it. On any other outcome meas_ stays
// as it is and goes on growing, so the next attempt sends a larger run with the same start.
std::optional<protocol::Measurement> Meter::SendRun(WallTime now, const i18n::Text& label) {
  if (!meas_) return std::nullopt;
  protocol::Measurement sum = meas_->Summary(Millis(now));
  if (Post(sum, meas_->PctGain(), label, problemLogged_, now) != Outcome::Stored) {
    return std::nullopt;
  }
  // The last reading is kept before NewMeasurement replaces the run, and the character is set
  // before SeedRun. The next run thus counts on from that reading: 2234 followed by 2300 gains 66.
  KeepGood();
  NewMeasurement(sum.mapId, sum.mapName, now);
  meas_->SetCharacter(sum.character);
  SeedRun(now);
  return sum;
}

// A closed run no longer grows, so it is held as the finished record together with its label. Only
// Later queues it; after Never it is dropped.
Meter::Outcome Meter::SendClosed(Held h, bool& problemLogged, WallTime now) {
  const Outcome o = Post(h.sum, h.pct, h.label, problemLogged, now);
  if (o == Outcome::Later) {
    waiting_.push_back(std::move(h));
    nextAuto_ = now + kRetryAfter;
  }
  return o;
}

// Sends the held runs oldest first and stops at the first that must wait, which keeps their order
// and spares further blocking calls. Stored and refused runs both leave the queue.
bool Meter::FlushWaiting(WallTime now) {
  while (!waiting_.empty()) {
    Held& h = waiting_.front();
    bool logged = true;  // its figures were checked when it was first sent
    if (Post(h.sum, h.pct, h.label, logged, now) == Outcome::Later) return false;
    waiting_.erase(waiting_.begin());
  }
  return true;
}

void Meter::AutoSend(WallTime now) {
  if (nextAuto_ && now < *nextAuto_) return;
  if (!FlushWaiting(now)) {
    nextAuto_ = now + kRetryAfter;
    return;
  }
  if (!meas_) return;
  const SendConfig cfg = Config();
  if (cfg.Timer() && timerDone_) return;
  if (!protocol::Measurable(meas_->MapID(), meas_->MapName())) return;
  const protocol::Measurement due = meas_->Summary(Millis(now));
  // The limit is inclusive: with 5 minutes a run of 299 s waits and one of 300 s is sent.
  if (due.durationSec < cfg.Minutes() * 60.0) return;
  if (due.totalGain < 1) {
    Restart(now);  // an idle run is thrown away
    return;
  }
  // Must be read before SendRun, which puts a fresh run in place of the one this percentage
  // belongs to.
  const double pct = meas_->PctGain();
  const auto sent =
      SendRun(now, cfg.Timer() ? i18n::Key("Timer sent ✓ +{gain} EXP") : i18n::Key("Auto-sent ✓ +{gain} EXP"));
  if (!sent) {
    nextAuto_ = now + kRetryAfter;
    return;
  }
  if (cfg.Timer()) {
    // From here the timer rests and Fill shows the frozen summary, while the new run is measured
    // behind it.
    timerDone_ = true;
    frozen_ = Frozen{*sent, pct};
  }
}

void Meter::SendNow(WallTime now) {
  if (!FlushWaiting(now)) return;
  if (SendRun(now, i18n::Key("Sent ✓ +{gain} EXP"))) timerDone_ = false;
}

// Returns false if a held run has to wait or the current one was not stored; a run not worth
// sending counts as done and gives true.
bool Meter::SendWorth(WallTime now, const i18n::Text& label) {
  if (!FlushWaiting(now)) return false;
  if (!WorthSending(now)) return true;
  return SendRun(now, label).has_value();
}

bool Meter::WorthSending(WallTime now) const {
  if (!meas_ || !protocol::Measurable(meas_->MapID(), meas_->MapName())) return false;
  const protocol::Measurement sum = meas_->Summary(Millis(now));
  return sum.durationSec >= kWorthSec && sum.totalGain > 0;
}

}  // namespace bd::reader
