#include "reader/meter_display.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include <fmt/format.h>

#include "base/systime.h"

namespace bd::reader {

namespace {

// The largest estimate kept: a rate of a few EXP a day against a level of
// billions gives times far beyond any clock, and a double that large does not
// convert to a 64-bit integer.
constexpr double kMaxEtaSec = 1e15;

std::string ClockAt(int64_t unixSec) {
  const std::time_t t = static_cast<std::time_t>(unixSec);
  std::tm local{};
  if (!LocalTm(t, local)) return {};
  return fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min);
}

int64_t UnixSeconds(WallTime t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

void SetEta(MeterDisplay& d, double sec, WallTime now) {
  d.etaSeconds = static_cast<int64_t>(std::min(sec, kMaxEtaSec));
  d.etaOK = true;
  d.etaClock = ClockAt(UnixSeconds(now) + d.etaSeconds);
}

}  // namespace

std::string_view TrackingNote(std::string_view tracking) {
  if (tracking.empty()) return {};
  return tracking == "taken" ? kNoteTaken : kNoteChangeChannel;
}

std::string Thousands(int64_t n) {
  // Through the unsigned magnitude, so that the smallest int64 keeps its digits.
  const uint64_t mag = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const std::string digits = fmt::format("{}", mag);
  std::string out = n < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string ClockText(WallTime t) { return ClockAt(UnixSeconds(t)); }

void FillEta(MeterDisplay& d, const EtaBasis& b, WallTime now) {
  const bool ownMinute = b.sampledSec >= 60;
  double rate = b.lastPerMin;
  if (ownMinute && d.averagePerMinute > 0) rate = d.averagePerMinute;
  if (b.requirement && *b.requirement > 0 && d.expOK && rate > 0) {
    const double req = *b.requirement;
    d.percentPerMinute = rate / req * 100;
    const double missing = std::max(0.0, req - static_cast<double>(d.exp));
    SetEta(d, missing / rate * 60, now);
    return;
  }
  double pctRate = b.lastPctPerMin;
  if (ownMinute) {
    const double own = b.pctGain / (b.sampledSec / 60);
    if (own > 0) pctRate = own;
  }
  d.percentPerMinute = pctRate;
  if (pctRate > 0 && d.expOK && d.percent < 100) SetEta(d, (100 - d.percent) / pctRate * 60, now);
}

}  // namespace bd::reader
