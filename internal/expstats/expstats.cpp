#include "expstats/expstats.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace bd::expstats {
namespace {

// kLimitMs holds times within the years the nanosecond wall clock can
// represent (about 1685 to 2255), so no conversion of a server's time can
// overflow.
constexpr int64_t kLimitMs = 9'000'000'000'000;
constexpr int64_t kIntLimit = INT64_C(1) << 62;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t Held(int64_t ms) { return std::clamp(ms, -kLimitMs, kLimitMs); }

// OffsetMs is local time minus UTC at ms.
int64_t OffsetMs(int64_t ms, const Zone& zone) {
  using namespace std::chrono;
  const WallTime t{duration_cast<WallTime::duration>(milliseconds{Held(ms)})};
  return duration_cast<milliseconds>(zone.Offset(t)).count();
}

int64_t LocalMs(int64_t ms, const Zone& zone) { return Held(ms) + OffsetMs(ms, zone); }

// ShiftDays is the local date of ms moved by n calendar days, at 00:00.
int64_t ShiftDays(int64_t ms, int64_t n, const Zone& zone) { return Midnight(LocalDay(ms, zone) + n, zone); }

}  // namespace

int64_t Int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(kIntLimit)) return kIntLimit;
  if (v <= -static_cast<double>(kIntLimit)) return -kIntLimit;
  return static_cast<int64_t>(v);
}

int64_t When(const Row& r) { return Held(Int(r[kWhen])); }

void Totals::Add(const Row& r) {
  Runs += r[kRuns];
  Sec += r[kSec];
  Gain += r[kGain];
  Ups += r[kUps];
  Deaths += r[kDeaths];
}

double Totals::Rate() const { return Sec > 0 ? Gain / Sec * 3600 : 0; }

Totals TotalsOf(std::span<const Row> rows) {
  Totals t;
  for (const Row& r : rows) t.Add(r);
  return t;
}

int64_t LocalDay(int64_t ms, const Zone& zone) { return FloorDiv(LocalMs(ms, zone), kDayMs); }

int Weekday(int64_t localDay) {
  // 1970-01-01 was a Thursday.
  return static_cast<int>((localDay % 7 + 7 + 4) % 7);
}

int LocalHour(int64_t ms, const Zone& zone) {
  const int64_t local = LocalMs(ms, zone);
  return static_cast<int>((local - FloorDiv(local, kDayMs) * kDayMs) / 3'600'000);
}

int64_t Midnight(int64_t localDay, const Zone& zone) {
  const int64_t local = Held(localDay * kDayMs);
  // The instant whose local time is local: try the offset in force around
  // it, then the one in force at that first guess.
  const int64_t first = local - OffsetMs(local, zone);
  const int64_t second = local - OffsetMs(first, zone);
  const bool firstFits = LocalMs(first, zone) == local;
  const bool secondFits = LocalMs(second, zone) == local;
  if (firstFits && secondFits) return std::min(first, second);  // midnight occurs twice
  if (firstFits) return first;
  if (secondFits) return second;
  // The clock jumps over midnight: the day starts where the jump lands.
  return std::max(first, second);
}

int64_t DayStart(int64_t ms, const Zone& zone) { return Midnight(LocalDay(ms, zone), zone); }

int64_t WeekStart(int64_t ms, const Zone& zone) {
  const int64_t day = LocalDay(ms, zone);
  return Midnight(day - (Weekday(day) + 6) % 7, zone);
}

int64_t RangeStart(int days, int64_t now, const Zone& zone) {
  const int64_t start = ShiftDays(now, -(static_cast<int64_t>(days) - 1), zone);
  return days > 30 ? WeekStart(start, zone) : start;
}

std::vector<int64_t> Buckets(int days, int64_t now, const Zone& zone) {
  // The windows ask for 30, 90 or 365 days; a range beyond ten years is
  // held there so a bad setting cannot ask for millions of buckets.
  days = std::clamp(days, 1, 3660);
  const int64_t step = days > 30 ? 7 : 1;
  std::vector<int64_t> starts;
  for (int64_t s = RangeStart(days, now, zone); s <= now; s = ShiftDays(s, step, zone)) starts.push_back(s);
  if (starts.empty()) starts.push_back(RangeStart(days, now, zone));
  return starts;
}

std::vector<Row> InRange(std::span<const Row> rows, int days, int64_t now, const Zone& zone) {
  const int64_t start = RangeStart(std::clamp(days, 1, 3660), now, zone);
  std::vector<Row> kept;
  for (const Row& r : rows) {
    if (When(r) >= start) kept.push_back(r);
  }
  return kept;
}

std::vector<std::vector<Row>> ByBucket(std::span<const int64_t> starts, std::span<const Row> rows) {
  std::vector<std::vector<Row>> buckets(starts.size());
  for (const Row& r : rows) {
    const auto after = std::upper_bound(starts.begin(), starts.end(), When(r));
    if (after == starts.begin()) continue;
    buckets[static_cast<size_t>(after - starts.begin() - 1)].push_back(r);
  }
  return buckets;
}

}  // namespace bd::expstats
