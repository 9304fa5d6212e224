// What the meter shows after every tick: a measured run, the frozen summary
// of the timer's send, the last good reading between runs, or why there is no
// reading yet.
#include <algorithm>

#include <fmt/format.h>

#include "protocol/check.h"
#include "reader/meter.h"

namespace bd::reader {

void Meter::showGood(MeterDisplay& d) const {
  if (meas_ && meas_->Current() != nullptr) return;
  // Between runs (right after a send, say) the last good reading of the same
  // character stands in until the new run has one of its own.
  const std::string_view who = meas_ ? std::string_view(meas_->Character()) : std::string_view();
  if (goodOK_ && (who.empty() || who == goodChar_)) {
    d.Level = good_.level;
    d.Exp = good_.exp;
    d.Pct = good_.pct;
    d.ExpOK = true;
    return;
  }
  if (!d.ExpOK && d.Active && d.ExpNote.empty()) {
    d.ExpNote = env().BarMissing() ? kNoteBarMissing : kNoteReadingExp;
  }
}

void Meter::Fill(MeterDisplay& d, WallTime now) const {
  const SendConfig cfg = config();
  if (awayPaused_ && meas_) {
    d.Note = fmt::format("Timer paused · back to {} to resume", meas_->MapName());
  }
  d.SendMode = cfg.Mode;
  d.SendMinutes = cfg.Minutes();
  d.SendLeftSec = -1;

  if (frozen_ && cfg.Timer()) {
    d.Measuring = true;
    d.Frozen = true;
    d.DurationSec = frozen_->sum.durationSec;
    d.Gain = frozen_->sum.totalGain;
    d.PctGain = frozen_->pct;
    d.AvgPerMin = frozen_->sum.avgPerMin;
    d.PerHour = frozen_->sum.perHour;
    return;
  }
  if (!meas_) {
    showGood(d);
    return;
  }

  const protocol::Measurement sum = meas_->Summary(millis(now));
  if (!cfg.Timer() || !timerDone_) {
    const int64_t left = int64_t{cfg.Minutes()} * 60 - static_cast<int64_t>(sum.durationSec);
    d.SendLeftSec = std::max<int64_t>(0, left);
  }
  d.Measuring = true;
  if (!protocol::Measurable(meas_->MapID(), meas_->MapName()) && d.ExpNote.empty()) {
    d.ExpNote = kNoteMapUnknown;
  }
  if (const std::string tracking = env().Tracking(); !tracking.empty() && d.ExpNote.empty()) {
    d.ExpNote = TrackingNote(tracking);
  }
  d.DurationSec = sum.durationSec;
  d.Gain = sum.totalGain;
  d.AvgPerMin = sum.avgPerMin;
  d.PerHour = sum.perHour;
  d.MaxPerMin = sum.maxPerMin;
  d.MinPerMin = sum.minPerMin;
  d.FullMinutes = sum.fullMinutes;
  d.PctGain = meas_->PctGain();
  if (const measure::Sample* s = meas_->Current()) {
    if (s->level > 0 || !d.ExpOK) d.Level = s->level;
    d.Exp = s->exp;
    d.Pct = s->pct;
    d.ExpOK = true;
  }
  showGood(d);
  const EtaBasis basis{meas_->Requirement(d.Level), meas_->SampledSec(), meas_->PctGain(),
                       lastPerMin_, lastPctPerMin_};
  FillEta(d, basis, now);
}

}  // namespace bd::reader
