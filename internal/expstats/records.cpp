/*
 * Sorts stored runs by a named column, cuts the sorted list into pages with level headings, and
 * merges several entries' totals for one map. RecordPage sorts through SortRecords, then totals
 * every level over the whole list before it picks the page, so a heading does not depend on where
 * the page is cut. Merge stands apart and shares only the capped addition. Nothing is kept between
 * calls except the constant table of numeric columns.
 */
#include "expstats/records.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "base/utf8.h"

namespace bd::expstats {
namespace {

// Compare orders numbers with not-a-number below every number.
int Compare(double a, double b) {
  const bool na = std::isnan(a), nb = std::isnan(b);
  // Two not-a-numbers count as equal. With plain comparisons one would tie with every number, and
  // the sort would lose the consistent order it requires.
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Negative when a is the later run, which puts it first. Callers use it without the direction
// factor, so ties read the same both ways.
int Newer(const RunRecord& a, const RunRecord& b) { return -Compare(static_cast<double>(a.createdAt), static_cast<double>(b.createdAt)); }

// Integers beyond 2^53 in size may round to the same double and then compare as equal.
double D(int64_t v) { return static_cast<double>(v); }

using Field = std::function<double(const RunRecord&)>;

// Built on the first call and kept until the program ends, so references to its entries stay
// valid. "level" and "character" are missing because SortRecords handles them before it looks
// here.
const std::map<std::string_view, Field>& NumericKeys() {
  static const std::map<std::string_view, Field> kKeys = {
      {"deaths", [](const RunRecord& r) { return D(r.deaths); }},
      {"pctGain", [](const RunRecord& r) { return r.pctGain; }},
      {"perHour", [](const RunRecord& r) { return r.perHour; }},
      {"maxPerMin", [](const RunRecord& r) { return D(r.maxPerMin); }},
      {"totalGain", [](const RunRecord& r) { return D(r.totalGain); }},
      {"avgPerMin", [](const RunRecord& r) { return r.avgPerMin; }},
      {"createdAt", [](const RunRecord& r) { return D(r.createdAt); }},
      {"levelStart", [](const RunRecord& r) { return D(r.levelStart); }},
      {"partyOnMap", [](const RunRecord& r) { return D(r.partyOnMap); }},
      {"durationSec", [](const RunRecord& r) { return r.durationSec; }},
  };
  return kKeys;
}

int64_t SatAdd(int64_t a, int64_t b) {
  int64_t out;
  // A sum overflows only when both numbers have the same sign, so b's sign alone tells which end
  // to stop at.
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? INT64_MAX : INT64_MIN;
  return out;
}

}  // namespace

// Picks one three-way comparison for the key and sorts a copy with it. Descending flips the
// comparison's sign instead of reversing the result, so runs that compare equal keep their input
// order in both directions.
std::vector<RunRecord> SortRecords(std::span<const RunRecord> runs, std::string_view key, std::string_view direction) {
  std::vector<RunRecord> out(runs.begin(), runs.end());
  const int factor = direction == "asc" ? 1 : -1;
  std::function<int(const RunRecord&, const RunRecord&)> cmp;
  if (key == "level") {
    cmp = [factor](const RunRecord& a, const RunRecord& b) {
      const int c = Compare(D(a.levelStart), D(b.levelStart));
      // The factor covers the time as well, so unlike the other columns a level's runs turn round
      // with the direction.
      return factor * (c != 0 ? c : Compare(D(a.createdAt), D(b.createdAt)));
    };
  } else if (key == "character") {
    // Lower-cased names first; a name that differs only in case goes by its
    // bytes reversed, so the all-lower-case one comes first when ascending.
    cmp = [factor](const RunRecord& a, const RunRecord& b) {
      const std::string la = LowerUtf8(a.character), lb = LowerUtf8(b.character);
      int c = la < lb ? -1 : (la > lb ? 1 : 0);
      // The result is reversed on purpose: "Ayla" is below "ayla" in bytes, so it gets 1 and comes
      // after it when ascending.
      if (c == 0) c = a.character < b.character ? 1 : (a.character > b.character ? -1 : 0);
      return c != 0 ? factor * c : Newer(a, b);
    };
  } else if (const auto it = NumericKeys().find(key); it != NumericKeys().end()) {
    const Field& f = it->second;
    // Capturing f by reference is sound because it points into the static table, not at a local.
    cmp = [factor, &f](const RunRecord& a, const RunRecord& b) {
      const int c = Compare(f(a), f(b));
      return c != 0 ? factor * c : Newer(a, b);
    };
  } else {
    cmp = Newer;
  }
  std::stable_sort(out.begin(), out.end(), [&cmp](const RunRecord& a, const RunRecord& b) { return cmp(a, b) < 0; });
  return out;
}

RecordPageView RecordPage(std::span<const RunRecord> runs, std::string_view key, std::string_view direction, int page) {
  RecordPageView v;
  const std::vector<RunRecord> sorted = SortRecords(runs, key, direction);
  std::map<int64_t, LevelHead> heads;
  for (const RunRecord& r : sorted) {
    // The first run of a level creates its zeroed head. The loop covers all runs, not just the
    // page's.
    LevelHead& h = heads[r.levelStart];
    h.Level = r.levelStart;
    ++h.Runs;
    h.Gain = SatAdd(h.Gain, r.totalGain);
    h.Sec += r.durationSec;
  }
  const size_t n = sorted.size();
  v.runs = static_cast<int>(std::min<size_t>(n, INT32_MAX));
  // Rounds up: 11 runs give 20 / 10 = 2 pages. No runs give 0, raised to 1, which also keeps the
  // clamp below from getting an upper bound under its lower one.
  v.pages = std::max(1, static_cast<int>(std::min<size_t>((n + kRunsPerPage - 1) / kRunsPerPage, INT32_MAX)));
  v.page = std::clamp(page, 0, v.pages - 1);
  const size_t from = static_cast<size_t>(v.page) * kRunsPerPage;
  const size_t to = std::min(from + kRunsPerPage, n);
  for (size_t i = from; i < to; ++i) {
    // A page that opens in the middle of a level repeats its heading. Testing i == from first also
    // keeps i - 1 from being evaluated at index 0. Headings come on top of the ten runs.
    if (key == "level" && (i == from || sorted[i].levelStart != sorted[i - 1].levelStart)) {
      v.lines.push_back({heads.at(sorted[i].levelStart), std::nullopt});
    }
    v.lines.push_back({std::nullopt, sorted[i]});
  }
  return v;
}

std::optional<protocol::MapStats> Merge(std::span<const protocol::MapStats> entries) {
  protocol::MapStats m;
  for (const protocol::MapStats& e : entries) {
    // The id comes from the first entry that has both runs and an id; the name taken here is
    // provisional, as the loop below may replace it.
    if (e.measurements != 0 && !e.mapId.empty()) {
      m.mapId = e.mapId;
      m.mapName = e.mapName;
      break;
    }
  }
  bool anyBest = false;
  for (const protocol::MapStats& e : entries) {
    if (e.measurements == 0) continue;
    // The name ends as the most recently measured entry's (the first of
    // several with the same time).
    if (e.lastAt > m.lastAt) {
      m.lastAt = e.lastAt;
      m.mapName = e.mapName;
    }
    m.measurements = SatAdd(m.measurements, e.measurements);
    m.durationSec += e.durationSec;
    m.samples = SatAdd(m.samples, e.samples);
    m.totalGain = SatAdd(m.totalGain, e.totalGain);
    m.levelUps = SatAdd(m.levelUps, e.levelUps);
    m.deaths = SatAdd(m.deaths, e.deaths);
    // An entry without a minute of at least 1 EXP is left out of both extremes, or its low value
    // would drag the minimum down. The first entry that counts sets both, since there is nothing
    // yet to compare with.
    if (e.maxPerMin >= 1) {
      m.maxPerMin = anyBest ? std::max(m.maxPerMin, e.maxPerMin) : e.maxPerMin;
      m.minPerMin = anyBest ? std::min(m.minPerMin, e.minPerMin) : e.minPerMin;
      anyBest = true;
    }
  }
  if (m.measurements == 0) return std::nullopt;
  // The rates come from the summed totals, not from averaging the entries' own rates, so long play
  // weighs more: 1,500 EXP in 150 s is 10 a second, 600 a minute, 36,000 an hour.
  if (m.durationSec > 0) {
    m.avgPerSec = static_cast<double>(m.totalGain) / m.durationSec;
    m.avgPerMin = 60 * m.avgPerSec;
    m.perHour = 3600 * m.avgPerSec;
  }
  return m;
}

}  // namespace bd::expstats
