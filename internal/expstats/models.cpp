/*
 * Turns history rows into ranked maps, sums per party size and level, a trend over time and a
 * comparison of solo with group play. TrendOf and PartyOf first cut the rows with InRange and
 * return nothing when none are left; the other functions take the rows as given. Rates are
 * computed from summed gain and seconds, so a long run weighs more than a short one.
 */
#include "expstats/models.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace bd::expstats {
namespace {

// ByKey collects rows under the integer of one column, remembering the order
// in which each key first occurs.
struct ByKey {
  // The hash map has no dependable iteration order, so this list supplies a repeatable one.
  std::vector<int64_t> order;
  std::unordered_map<int64_t, std::vector<Row>> rows;

  ByKey(std::span<const Row> in, Column col) {
    for (const Row& r : in) {
      const int64_t k = Int(r[col]);
      auto [it, fresh] = rows.try_emplace(k);
      if (fresh) order.push_back(k);
      it->second.push_back(r);
    }
  }
};

}  // namespace

// The ordered map makes the groups come out by ascending key.
std::vector<Group> GroupsBy(std::span<const Row> rows, Column col) {
  std::map<int64_t, Totals> sums;
  for (const Row& r : rows) sums[Int(r[col])].Add(r);
  std::vector<Group> out;
  out.reserve(sums.size());
  for (const auto& [k, t] : sums) out.push_back({k, t});
  return out;
}

std::vector<Group> PartiesOf(std::span<const Row> rows) { return GroupsBy(rows, kParty); }

std::vector<Group> MostPlayed(std::span<const Row> rows) {
  // Holds positions in out, not pointers, because out may reallocate as it grows.
  std::unordered_map<int64_t, size_t> at;
  std::vector<Group> out;
  for (const Row& r : rows) {
    const int64_t k = Int(r[kKey]);
    auto [it, fresh] = at.try_emplace(k, out.size());
    if (fresh) out.push_back({k, {}});
    out[it->second].T.Add(r);
  }
  // Groups equal in both seconds and gain keep the order in which their keys first occurred.
  std::stable_sort(out.begin(), out.end(), [](const Group& a, const Group& b) {
    if (a.T.Sec != b.T.Sec) return a.T.Sec > b.T.Sec;
    return a.T.Gain > b.T.Gain;
  });
  return out;
}

std::vector<MapPart> MapPartsOf(std::span<const Row> rows) {
  const ByKey maps(rows, kKey);
  std::vector<MapPart> out;
  for (const Group& g : MostPlayed(rows)) {
    // The lookup with at cannot miss: MostPlayed and ByKey derive their keys from the same rows in
    // the same way.
    out.push_back({g.Key, g.T, PartiesOf(maps.rows.at(g.Key))});
  }
  return out;
}

std::optional<Trend> TrendOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone) {
  const std::vector<Row> kept = InRange(rows, days, now, zone);
  if (kept.empty()) return std::nullopt;
  Trend t;
  t.Starts = Buckets(days, now, zone);
  t.Rows = static_cast<int64_t>(kept.size());
  // Counted in buckets: four weeks or seven days.
  t.Roll = days > 30 ? 4 : 7;
  const auto buckets = ByBucket(t.Starts, kept);
  for (const std::vector<Row>& bucket : buckets) {
    const Totals sum = TotalsOf(bucket);
    t.Groups.push_back(sum);
    t.Parties.push_back(PartiesOf(bucket));
    t.Rates.push_back(sum.Rate());
  }
  // The first bucket with the highest rate wins; 0 stays when all are equal.
  for (size_t i = 1; i < t.Rates.size(); ++i) {
    if (t.Rates[i] > t.Rates[static_cast<size_t>(t.Best)]) t.Best = static_cast<int64_t>(i);
  }
  const size_t roll = static_cast<size_t>(t.Roll);
  for (size_t j = 0; j < t.Groups.size(); ++j) {
    double sec = 0, gain = 0;
    // The test before the subtraction keeps the unsigned index from wrapping. With a roll of 7, j
    // = 8 sums buckets 2 to 8.
    for (size_t k = j + 1 >= roll ? j + 1 - roll : 0; k <= j; ++k) {
      sec += t.Groups[k].Sec;
      gain += t.Groups[k].Gain;
    }
    // Until a full window exists the point is stored as 0 and marked not OK, which keeps Line and
    // LineOK aligned with Groups.
    const bool ok = j + 1 >= roll && sec > 0;
    t.Line.push_back(ok ? gain / sec * 3600 : 0);
    t.LineOK.push_back(ok);
  }
  // Sliding windows measured from now, not calendar weeks.
  for (const Row& r : kept) {
    const int64_t at = When(r);
    // A row exactly seven days old still counts here, as does one later than now.
    if (at >= now - kWeekMs) {
      t.Last7.Add(r);
    } else if (at >= now - 2 * kWeekMs) {
      t.Prev7.Add(r);
    }
    t.All.Add(r);
  }
  const double p = t.Prev7.Rate();
  if (p > 0) {
    // Percent against the earlier week: from 200 to 250 per hour is 25. A zero rate there would
    // divide by zero, so ChangeOK stays unset.
    t.Change = (t.Last7.Rate() - p) / p * 100;
    t.ChangeOK = true;
  }
  return t;
}

std::optional<Party> PartyOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone) {
  const std::vector<Row> kept = InRange(rows, days, now, zone);
  if (kept.empty()) return std::nullopt;
  Party p;
  for (const Row& r : kept) {
    const int64_t size = Int(r[kParty]);
    // A party size below 1 enters neither Solo nor Grouped but still counts in All.
    if (size == 1) p.Solo.Add(r);
    if (r[kParty] >= 2) p.Grouped.Add(r);
    p.All.Add(r);
  }
  const ByKey levels(kept, kLevel);
  std::vector<Group> long_enough;
  for (int64_t lv : levels.order) {
    const Totals t = TotalsOf(levels.rows.at(lv));
    // Levels with under 600 seconds cannot become BestLevel, however high their rate.
    if (t.Sec >= 600) long_enough.push_back({lv, t});
  }
  // On equal rates the level seen first in the rows stays in front.
  std::stable_sort(long_enough.begin(), long_enough.end(),
                   [](const Group& a, const Group& b) { return a.T.Rate() > b.T.Rate(); });
  if (!long_enough.empty()) p.BestLevel = long_enough.front();
  p.Parties = PartiesOf(kept);
  p.Levels = GroupsBy(kept, kLevel);
  if (p.All.Sec != 0) {
    // Three deaths in 5,400 seconds give 3 / 1.5 = 2 per hour.
    p.DeathsPerHour = p.All.Deaths / (p.All.Sec / 3600);
    p.DeathsOK = true;
  }
  const double s = p.Solo.Rate();
  if (s > 0) {
    p.Change = (p.Grouped.Rate() - s) / s * 100;
    p.ChangeOK = true;
  }
  return p;
}

}  // namespace bd::expstats
