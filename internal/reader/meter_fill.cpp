// What the meter shows after every tick: a measured run, the frozen summary
// of the timer's send, the last good reading between runs, or why there is no
// reading yet.
#include <algorithm>

#include <fmt/format.h>

#include "protocol/check.h"
#include "reader/meter.h"

namespace bd::reader {

void Meter::ShowGood(MeterDisplay& d) const {
  if (meas_ && meas_->Current() != nullptr) return;
  // Between runs (right after a send, say) the last good reading of the same
  // character stands in until the new run has one of its own.
  const std::string_view who = meas_ ? std::string_view(meas_->Character()) : std::string_view();
  if (goodOK_ && (who.empty() || who == goodChar_)) {
    d.level = good_.level;
    d.exp = good_.exp;
    d.percent = good_.pct;
    d.expOK = true;
    return;
  }
  if (!d.expOK && d.active && d.expNote.empty()) {
    d.expNote = Env().BarMissing() ? kNoteBarMissing : kNoteReadingExp;
  }
}

void Meter::Fill(MeterDisplay& d, WallTime now) const {
  const SendConfig cfg = Config();
  if (awayPaused_ && meas_) {
    d.note = i18n::Text("Timer paused · back to {map} to resume", {{"map", meas_->MapName()}});
  }
  d.sendMode = cfg.mode;
  d.sendMinutes = cfg.Minutes();
  d.sendLeftSeconds = -1;

  if (frozen_ && cfg.Timer()) {
    d.measuring = true;
    d.frozen = true;
    d.durationSeconds = frozen_->sum.durationSec;
    d.gain = frozen_->sum.totalGain;
    d.percentGain = frozen_->pct;
    d.averagePerMinute = frozen_->sum.avgPerMin;
    d.perHour = frozen_->sum.perHour;
    return;
  }
  if (!meas_) {
    ShowGood(d);
    return;
  }

  const protocol::Measurement sum = meas_->Summary(Millis(now));
  if (!cfg.Timer() || !timerDone_) {
    const int64_t left = int64_t{cfg.Minutes()} * 60 - static_cast<int64_t>(sum.durationSec);
    d.sendLeftSeconds = std::max<int64_t>(0, left);
  }
  d.measuring = true;
  if (!protocol::Measurable(meas_->MapID(), meas_->MapName()) && d.expNote.empty()) {
    d.expNote = kNoteMapUnknown;
  }
  if (const std::string tracking = Env().Tracking(); !tracking.empty() && d.expNote.empty()) {
    d.expNote = TrackingNote(tracking);
  }
  d.durationSeconds = sum.durationSec;
  d.gain = sum.totalGain;
  d.averagePerMinute = sum.avgPerMin;
  d.perHour = sum.perHour;
  d.maxPerMinute = sum.maxPerMin;
  d.minPerMinute = sum.minPerMin;
  d.fullMinutes = sum.fullMinutes;
  d.percentGain = meas_->PctGain();
  if (const measure::Sample* s = meas_->Current()) {
    if (s->level > 0 || !d.expOK) d.level = s->level;
    d.exp = s->exp;
    d.percent = s->pct;
    d.expOK = true;
  }
  ShowGood(d);
  const EtaBasis basis{meas_->Requirement(d.level), meas_->SampledSec(), meas_->PctGain(), lastPerMin_, lastPctPerMin_};
  FillEta(d, basis, now);
}

}  // namespace bd::reader
