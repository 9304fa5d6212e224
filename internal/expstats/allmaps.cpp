/*
 * Turns raw history rows into per-tab models by grouping them by map, time bucket, weekday and
 * hour, or level, and totalling each group. The range models first cut the rows with InRange and
 * return no value, or an empty list, when nothing is left; LevelsOf and GoalOf take the rows uncut
 * and apply their own 7 and 14 day windows. Results chain: GoalOf builds on LevelsOf and its ExpOf
 * estimates, and GoalMapsOf combines a BestMaps ranking with a Goal. No state is kept between
 * calls, and the current time and the zone are passed in.
 */
#include "expstats/allmaps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "expstats/models.h"

namespace bd::expstats {
namespace {

constexpr int64_t kTopMaps = 5;

// ByMap collects rows by map in the order of each map's first row.
struct ByMap {
  // Kept beside the hash map because its iteration order is unspecified, and the stable sorts
  // below need first-seen order to settle ties.
  std::vector<int64_t> order;
  std::unordered_map<int64_t, std::vector<Row>> rows;

  explicit ByMap(std::span<const Row> in) {
    for (const Row& r : in) {
      const int64_t m = Int(r[kKey]);
      // try_emplace leaves an existing entry alone, so fresh is true only for a map's first row
      // and order gets no duplicates.
      auto [it, fresh] = rows.try_emplace(m);
      if (fresh) order.push_back(m);
      it->second.push_back(r);
    }
  }
};

// SinceTotals sums the rows at or after from.
Totals SinceTotals(std::span<const Row> rows, int64_t from) {
  Totals t;
  for (const Row& r : rows) {
    if (When(r) >= from) t.Add(r);
  }
  return t;
}

// Takes a copy because it sorts. v must not be empty: the even branch would read before the start.
// An even count averages the middle two.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

std::vector<MapTotals> MapsOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone) {
  const std::vector<Row> kept = InRange(rows, days, now, zone);
  const ByMap maps(kept);
  std::vector<MapTotals> out;
  for (int64_t m : maps.order) out.push_back({m, TotalsOf(maps.rows.at(m))});
  std::stable_sort(out.begin(), out.end(), [](const MapTotals& a, const MapTotals& b) { return a.T.Gain > b.T.Gain; });
  return out;
}

std::optional<OverTime> OverTimeOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone) {
  const std::vector<Row> kept = InRange(rows, days, now, zone);
  if (kept.empty()) return std::nullopt;
  OverTime o;
  o.Starts = Buckets(days, now, zone);
  const auto buckets = ByBucket(o.Starts, kept);

  std::vector<MapTotals> maps;
  {
    const ByMap byMap(kept);
    for (int64_t m : byMap.order) maps.push_back({m, TotalsOf(byMap.rows.at(m))});
    std::stable_sort(maps.begin(), maps.end(),
                     [](const MapTotals& a, const MapTotals& b) { return a.T.Gain > b.T.Gain; });
  }
  const size_t top = std::min<size_t>(maps.size(), kTopMaps);
  // Maps a top map's index to its position in o.Series; a map missing here belongs to the others.
  std::unordered_map<int64_t, size_t> seriesOf;
  for (size_t i = 0; i < top; ++i) {
    seriesOf[maps[i].Map] = i;
    o.Series.push_back({maps[i].Map, std::vector<double>(o.Starts.size(), 0)});
  }
  const bool others = maps.size() > top;
  if (others) o.Series.push_back({kOtherMaps, std::vector<double>(o.Starts.size(), 0)});

  for (size_t b = 0; b < buckets.size(); ++b) {
    double sec = 0;
    for (const Row& r : buckets[b]) {
      const auto it = seriesOf.find(Int(r[kKey]));
      if (it != seriesOf.end()) {
        o.Series[it->second].Values[b] += r[kGain];
      } else {
        // back() is the others series here: a row's map can miss seriesOf only if there are more
        // maps than top, and then that series was appended last.
        o.Series.back().Values[b] += r[kGain];
      }
      sec += r[kSec];
    }
    o.Hours.push_back(sec / 3600);
    o.Parts.push_back(MapPartsOf(buckets[b]));
  }

  const int64_t week = WeekStart(now, zone);
  std::unordered_set<int64_t> played;
  for (const Row& r : kept) {
    const int64_t at = When(r);
    if (at >= week) {
      o.ThisWeek.Add(r);
    } else if (at >= week - kWeekMs) {
      o.LastWeek.Add(r);
    }
    played.insert(LocalDay(at, zone));
    const int64_t lv = Int(r[kLevel]);
    if (lv > 0) {
      // The first level seeds both ends; taking the minimum with the initial 0 would pin the
      // lowest level at 0.
      o.Levels = o.LevelsOK ? std::array<int64_t, 2>{std::min(o.Levels[0], lv), std::max(o.Levels[1], lv)}
                            : std::array<int64_t, 2>{lv, lv};
      o.LevelsOK = true;
    }
    o.All.Add(r);
  }
  // Without EXP last week there is nothing to divide by, so ChangeOK stays false. From 200 to 300
  // is a change of 50.
  if (o.LastWeek.Gain > 0) {
    o.Change = (o.ThisWeek.Gain - o.LastWeek.Gain) / o.LastWeek.Gain * 100;
    o.ChangeOK = true;
  }
  // Counted by calendar date, so a day the clock changes on is one day.
  int64_t d = LocalDay(now, zone);
  // A day without a run yet does not break the streak, so counting starts from yesterday. If
  // yesterday is empty too, the loop ends at once with 0.
  if (!played.contains(d)) --d;
  while (played.contains(d)) {
    ++o.Streak;
    --d;
  }
  return o;
}

std::optional<BestMaps> BestMapsOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone) {
  const std::vector<Row> kept = InRange(rows, days, now, zone);
  if (kept.empty()) return std::nullopt;
  BestMaps b;
  const Row* latest = &kept.front();
  for (const Row& r : kept) {
    // With >=, the later row in the input wins among equal times.
    if (When(r) >= When(*latest)) latest = &r;
  }
  b.Level = Int((*latest)[kLevel]);
  std::vector<Row> considered;
  if (b.Level > 0) {
    for (const Row& r : kept) {
      // For a latest level of 40 this keeps levels 37 to 43.
      if (std::fabs(r[kLevel] - static_cast<double>(b.Level)) <= 3) considered.push_back(r);
    }
    b.Band = !considered.empty();
  }
  if (!b.Band) considered = kept;
  const ByMap maps(considered);
  b.Tried = static_cast<int64_t>(maps.order.size());
  for (int64_t m : maps.order) {
    const std::vector<Row>& mine = maps.rows.at(m);
    const Totals t = TotalsOf(mine);
    // Very short play gives inflated rates: 9000 EXP in 299 seconds would rank at about 108,000
    // per hour. Such maps still count in Tried.
    if (t.Sec >= 300) b.Ranked.push_back({m, t, PartiesOf(mine)});
  }
  std::stable_sort(b.Ranked.begin(), b.Ranked.end(),
                   [](const RankedMap& x, const RankedMap& y) { return x.T.Rate() > y.T.Rate(); });
  return b;
}

std::optional<Heat> HeatOf(std::span<const Row> rows, int days, int64_t now, const Zone& zone) {
  const std::vector<Row> kept = InRange(rows, days, now, zone);
  if (kept.empty()) return std::nullopt;
  Heat h;
  std::array<std::array<std::vector<Row>, 24>, 7> cells;
  for (const Row& r : kept) {
    const int64_t at = When(r);
    // Shifts a week counted from Sunday 0 to one starting on Monday: Sunday 0 becomes 6, Monday 1
    // becomes 0.
    const int day = (Weekday(LocalDay(at, zone)) + 6) % 7;
    cells[static_cast<size_t>(day)][static_cast<size_t>(LocalHour(at, zone))].push_back(r);
  }
  for (size_t d = 0; d < 7; ++d) {
    for (size_t hr = 0; hr < 24; ++hr) {
      const std::vector<Row>& cell = cells[d][hr];
      h.Sums[d][hr] = TotalsOf(cell);
      h.Rates[d][hr] = h.Sums[d][hr].Rate();
      h.Maps[d][hr] = MostPlayed(cell);
      h.Parts[d][hr] = MapPartsOf(cell);
    }
  }
  // Half an hour of play first; only when no cell has that, any play.
  for (double least : {1800.0, 1.0}) {
    // Starts below zero so that a cell with play but no EXP, whose rate is 0, can still be chosen.
    double best = -1;
    for (size_t d = 0; d < 7; ++d) {
      for (size_t hr = 0; hr < 24; ++hr) {
        // The strict > keeps the earlier cell on a tie, by weekday and then by hour.
        if (h.Sums[d][hr].Sec >= least && h.Rates[d][hr] > best) {
          best = h.Rates[d][hr];
          h.BestDay = static_cast<int64_t>(d);
          h.BestHour = static_cast<int64_t>(hr);
        }
      }
    }
    if (h.BestDay >= 0) break;
  }
  return h;
}

std::optional<double> Levels::ExpOf(int64_t level) const {
  // The binary search relies on Levels being ascending, which LevelsOf ensures by filling it from
  // an ordered map.
  const auto at = std::lower_bound(Levels.begin(), Levels.end(), level,
                                   [](const LevelTime& l, int64_t lv) { return l.Level < lv; });
  if (at != Levels.end() && at->Level == level && at->EstOK) return at->Est;
  const LevelTime* base = nullptr;
  // The last match is the highest level with an estimate, which may lie below Top.
  for (const LevelTime& l : Levels) {
    if (l.EstOK) base = &l;
  }
  if (base == nullptr || !GrowthOK) return std::nullopt;
  // From a base at 56 with growth 1.1, level 58 is the estimate times 1.21. A level below the base
  // gets a negative exponent and so shrinks.
  return base->Est * std::pow(Growth, static_cast<double>(level - base->Level));
}

std::optional<Levels> LevelsOf(std::span<const Row> rows, int64_t now) {
  std::map<int64_t, std::vector<Row>> byLevel;
  for (const Row& r : rows) {
    const int64_t lv = Int(r[kLevel]);
    if (lv > 0) byLevel[lv].push_back(r);
  }
  if (byLevel.empty()) return std::nullopt;
  Levels out;
  out.Top = byLevel.rbegin()->first;
  for (const auto& [lv, mine] : byLevel) {
    const Totals t = TotalsOf(mine);
    LevelTime l;
    l.Level = lv;
    l.Sec = t.Sec;
    l.Gain = t.Gain;
    l.Ups = t.Ups;
    l.Done = t.Ups > 0 || lv < out.Top;
    l.Parts = MapPartsOf(mine);
    double pct = 0;
    for (const Row& r : mine) pct += r[kPct];
    // Scaling up from a tiny share would magnify noise, and a zero share would divide by zero. At
    // the limit, 1000 EXP over 0.5 percent gives 200,000 for the level.
    if (pct >= 0.5) {
      l.Est = t.Gain / pct * 100;
      l.EstOK = true;
    }
    out.Levels.push_back(std::move(l));
  }
  std::vector<double> ratios;
  for (size_t i = 0; i + 1 < out.Levels.size(); ++i) {
    const LevelTime& lo = out.Levels[i];
    const LevelTime& hi = out.Levels[i + 1];
    // Only neighbouring levels count, since a ratio across a gap would hold several steps of
    // growth.
    if (hi.Level - lo.Level == 1 && lo.EstOK && hi.EstOK && lo.Est > 0) ratios.push_back(hi.Est / lo.Est);
  }
  if (!ratios.empty()) {
    // Keeps the ratios of the highest levels: of seven, the first two are dropped.
    const size_t from = ratios.size() > 5 ? ratios.size() - 5 : 0;
    out.Growth = Median(std::vector<double>(ratios.begin() + static_cast<ptrdiff_t>(from), ratios.end()));
    out.GrowthOK = true;
  }
  out.Rate = SinceTotals(rows, now - kWeekMs).Rate();
  for (int64_t k = 1; k <= 3; ++k) {
    Projection& p = out.Next[static_cast<size_t>(k - 1)];
    p.Level = out.Top + k;
    // Levels, Growth and GrowthOK must be filled before this call. These levels lie above Top, so
    // their EXP is always grown, and without a growth figure ExpOK stays false.
    if (const auto exp = out.ExpOf(p.Level)) {
      p.Exp = *exp;
      p.ExpOK = true;
      if (out.Rate > 0) {
        p.Hours = p.Exp / out.Rate;
        p.HoursOK = true;
      }
    }
  }
  return out;
}

std::optional<Goal> GoalOf(std::span<const Row> rows, int64_t target, int64_t level, int64_t date, int64_t now,
                           double pct) {
  const std::optional<Levels> levels = LevelsOf(rows, now);
  // A goal is at most a few hundred levels away; one further than any game
  // level is not a goal the models add up level by level.
  constexpr int64_t kMostLevels = 1000;
  if (!levels || level >= target || now >= date || target - level > kMostLevels) return std::nullopt;
  Goal g;
  g.Rate = levels->Rate;
  // NaN is replaced first because clamp would pass it through.
  const double q = std::clamp(std::isnan(pct) ? 0.0 : pct, 0.0, 100.0);
  for (int64_t lv = level; lv < target; ++lv) {
    const auto exp = levels->ExpOf(lv);
    if (!exp) return std::nullopt;
    // Only the starting level is partly done. At 40 percent of a 1,000,000 level with 2,000,000
    // for the next, Needed is 600,000 + 2,000,000.
    g.Needed += lv == level ? (1 - q / 100) * *exp : *exp;
  }
  // Divides by all 14 days, idle ones included: 6 hours played gives 3/7 of an hour a day.
  g.PlayPerDay = SinceTotals(rows, now - 2 * kWeekMs).Sec / 3600 / 14;
  const int64_t left = date - now;
  g.DaysLeft = static_cast<double>(left) / kDayMs;
  if (g.PlayPerDay <= 0) {
    // With no recent play to judge by, every hour until the date counts: 10 days and 6 hours give
    // 246.
    g.HoursLeft = static_cast<double>(left) / 3'600'000;
  } else {
    const int64_t whole = left / kDayMs;
    const double rest = static_cast<double>(left - whole * kDayMs) / 3'600'000;
    // The last partial day adds at most one day's usual play. At 3 hours a day, 10 days and 6
    // hours give 30 + 3 = 33.
    g.HoursLeft = static_cast<double>(whole) * std::min(g.PlayPerDay, 24.0) + std::min(rest, g.PlayPerDay);
  }
  if (g.HoursLeft > 0) {
    g.NeedRate = g.Needed / g.HoursLeft;
    g.NeedRateOK = true;
  }
  if (g.Rate > 0) {
    g.HoursNeeded = g.Needed / g.Rate;
    g.HoursNeededOK = true;
  }
  g.OnTrack = g.NeedRateOK && g.Rate >= g.NeedRate;
  return g;
}

std::vector<GoalMap> GoalMapsOf(const std::optional<BestMaps>& best, const std::optional<Goal>& goal, int n) {
  std::vector<GoalMap> out;
  if (!best || !goal || n <= 0) return out;
  for (const RankedMap& m : best->Ranked) {
    if (static_cast<int>(out.size()) >= n) break;
    const double rate = m.T.Rate();
    // Written as a negation so that NaN is skipped along with zero, before the division by rate.
    // Skipped maps do not use up any of the n places.
    if (!(rate > 0)) continue;
    out.push_back({m.Map, m.T, m.Parties, rate, goal->Needed / rate, goal->NeedRateOK && rate >= goal->NeedRate});
  }
  return out;
}

}  // namespace bd::expstats
