/*
 * Turns one client record into coloured text runs for the meter and formats the numbers in them.
 * ExpMeter first gives each cell its placeholder, then overwrites the parts the record has values
 * for, so a missing reading leaves a dash or a note and not an empty cell. ShownRows separately
 * picks which of those cells are drawn, and SendSegs builds the send-mode row. Nothing is kept
 * between calls.
 */
#include "widget/meter.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "base/format.h"
#include "expstats/format.h"
#include "i18n/i18n.h"

namespace bd::widget {
namespace {

using gfx::Seg;

constexpr std::string_view kDash = "—";

// Fixed writes x with decimals places; fmt rounds the value as stored, an
// exact half to the even digit.
std::string Fixed(double x, int decimals) { return fmt::format("{:.{}f}", x, decimals); }

MeterCell Cell(std::string_view label, std::vector<Seg> value) { return {std::string(label), std::move(value), {}}; }

}  // namespace

MeterLines ExpMeter(bool minimal, const feature::ClientInfo& c) {
  MeterLines m;
  const std::string level = c.level > 0 ? std::to_string(c.level) : std::string(kDash);
  const std::string percent = c.expOK ? Fixed(c.percent, 2) + "%" : std::string(kDash);
  m.level = {{"Lv ", kMeterPlain}, {level, kMeterLevel}, {"   ", kMeterPlain}, {percent, kMeterPercent}};
  if (c.expOK) {
    m.total = {{"EXP  ", kMeterPlain}, {Thousands(c.exp), kMeterTotal}};
  } else if (!c.expNote.empty()) {
    m.total = {{c.expNote, kMeterPlain}};
  }

  // The order here must follow MeterRow, since the references below and the drawing index the
  // cells by that enum.
  m.cells = {Cell("Gained", {{"Waiting for the map…", kMeterPlain}}), Cell("Time", {{std::string(kDash), kMeterPlain}}),
             Cell("Rate", {{std::string(kDash), kMeterPlain}}), Cell("Lv↑", {{std::string(kDash), kMeterPlain}}),
             Cell("Party", {{"Solo", kMeterPlain}})};
  MeterCell& gained = m.cells[kRowGained];
  MeterCell& time = m.cells[kRowTime];
  MeterCell& rate = m.cells[kRowRate];
  MeterCell& up = m.cells[kRowLevelUp];
  MeterCell& party = m.cells[kRowParty];
  if (c.measuring) {
    gained.value = {{"+" + Thousands(c.gain), kMeterGain}, {" EXP", kMeterPlain}};
    gained.side = {{"+" + Fixed(c.percentGain, 2) + "%", kMeterPercent}};
    // The fraction is cut before formatting: 725.9 seconds count as 725 and read "12m 05s".
    time.value = {{Uptime(static_cast<int64_t>(std::trunc(c.durationSeconds))), kMeterTime}};
    rate.value = {{Compact(c.averagePerMinute), kMeterRate}, {" /min", kMeterPlain}};
  }
  // A rate of its own needs no running measurement: the last run's stands in.
  if (c.percentPerMinute > 0) rate.side = {{PctRate(c.percentPerMinute), kMeterRate}, {" %/min", kMeterPlain}};
  if (c.etaOK) {
    // In the minimal form the Lv↑ cell keeps its dash, which goes unseen because ShownRows leaves
    // that row out.
    if (minimal) {
      time.side = {{"Lv↑ in ", kMeterPlain}, {Uptime(c.etaSeconds), kMeterTime}};
    } else {
      up.value = {{Uptime(c.etaSeconds), kMeterTime}};
      if (!c.etaClock.empty()) up.side = {{"at ", kMeterPlain}, {c.etaClock, kMeterTime}};
    }
  }
  if (c.partyTotal > 0) {
    party.value = {{std::to_string(c.partyOnMap), kMeterGain}, {" on map", kMeterPlain}};
    party.side = {{std::to_string(c.partyTotal), kMeterTotal}, {" in party", kMeterPlain}};
  }
  return m;
}

std::vector<MeterRow> ShownRows(bool minimal, bool party) {
  std::vector<MeterRow> rows = {kRowGained, kRowTime, kRowRate};
  if (!minimal) rows.push_back(kRowLevelUp);
  if (party) rows.push_back(kRowParty);
  return rows;
}

std::vector<Seg> SendSegs(const feature::ClientInfo& c) {
  // The match is exact: an empty mode or "Timer" reads "Auto".
  std::vector<Seg> runs = {{c.sendMode == "timer" ? "Timer" : "Auto", kMeterTotal}};
  if (!c.measuring) return runs;
  // Frozen is tested first, so a sent summary says so even with seconds left. Zero seconds still
  // shows a countdown, "0:00"; a negative count means done.
  if (c.frozen) {
    runs.push_back({" · sent, ↻ starts again", kMeterPlain});
  } else if (c.sendLeftSeconds >= 0) {
    runs.push_back({" · ", kMeterPlain});
    runs.push_back({fmt::format("{}:{}", c.sendLeftSeconds / 60, TwoDigits(c.sendLeftSeconds % 60)), kMeterTime});
  } else {
    runs.push_back({" · done", kMeterPlain});
  }
  return runs;
}

std::string PctRate(double x) {
  // The limits are tested before rounding, so 9.999 takes two decimals and reads "10.00". Negative
  // rates fall through to four decimals.
  if (x >= 10) return Fixed(x, 1);
  if (x >= 1) return Fixed(x, 2);
  if (x >= 0.1) return Fixed(x, 3);
  return Fixed(x, 4);
}

std::string Compact(double x) {
  // The unit is also chosen before rounding: 999,999 stays in thousands and reads "1000.0k".
  if (x >= 1'000'000) return Fixed(x / 1'000'000, 2) + "M";
  if (x >= 1'000) return Fixed(x / 1'000, 1) + "k";
  return Fixed(x, 0);
}

std::string Uptime(int64_t seconds) { return expstats::Duration(static_cast<double>(std::max<int64_t>(seconds, 0))); }

// Zero has to be caught before the clamp, which would turn it into 1. Other values are held: 7
// gives 5, -2 gives 1.
int ReadAccuracyShown(int accuracy) { return accuracy == 0 ? 3 : std::clamp(accuracy, 1, 5); }

std::string TwoDigits(int64_t n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

}  // namespace bd::widget
