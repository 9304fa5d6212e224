/*
 * Turns day records into what the price chart shows: candles, medians, averages, a value grid,
 * legend keys and tip texts. PricePlotOf runs the chain: it aligns the records with the days,
 * takes medians and units from the candles, then steps and averages, and last the ticks over the
 * values to be drawn. The per-day lists share the index of days, and a value of 0 or less means no
 * price. Legend, Tip and VolShown read the finished Plot, so it has to be filled first.
 */
#include "pricechart/model.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "base/format.h"
#include "i18n/i18n.h"
#include "pricechart/day.h"
#include "pricechart/labels.h"

namespace bd::pricechart {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The first entry is the fallback for an unknown stored key. The keys are also compared as text in
// PricePlotOf, VolShown, Legend and Tip, so renaming one here means renaming it there.
constexpr std::array<Style, 4> kStyles = {{
    {"candles", "Candles",
     "Candles: each day's first and last sale as its body, its lowest and highest as its wick; hollow and green when "
     "it rose, filled and red when it fell."},
    {"ohlc", "OHLC bars",
     "OHLC bars: a bar from each day's lowest to its highest sale, the first sale a tick to its left, the last to its "
     "right."},
    {"risefall", "Rise and fall", "Rise and fall: the median sale a day, green where it rose, red and dashed where it fell."},
    {"line", "Line", "Line: the median sale a day as one line."},
}};

// At reads a per-day list that may be shorter than the days.
template <typename T>
T At(const std::vector<T>& list, size_t i) {
  return i < list.size() ? list[i] : T{};
}

// DaysEnding is the n days up to last, oldest first.
std::vector<std::string> DaysEnding(std::chrono::sys_days last, int n) {
  std::vector<std::string> out;
  for (int k = n - 1; k >= 0; --k) out.push_back(DayText(last - std::chrono::days{k}));
  return out;
}

std::string Mesos(int64_t v) { return i18n::F("{v1} mesos", {"v1", Thousands(v)}); }

std::string Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  const size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// TipLines gathers the tip's lines, each a value and a label.
struct TipLines {
  std::vector<std::string> lines;
  void Add(std::string_view value, std::string_view label) {
    lines.push_back(Trim(std::string(value) + " · " + std::string(label)));
  }
};

}  // namespace

std::span<const Style> Styles() { return kStyles; }

std::string PriceStyle(std::string_view stored) {
  for (const Style& s : kStyles) {
    if (s.key == stored) return std::string(s.key);
  }
  return std::string(kStyles[0].key);
}

// Empty means that an end of the day is not known, which differs from flat. PricePlotOf and Tip
// read it as a day with a range but no body.
std::string PriceDir(int64_t open, int64_t close) {
  if (open <= 0 || close <= 0) return "";
  if (open < close) return "up";
  if (open > close) return "down";
  return "flat";
}

// High and low start at the median and widen over the prices that are present, so low ≤ median ≤
// high and a known open or close lies between them. Median 100, max 110, open 95 and no min or
// close give high 110, low 95 and an empty dir.
std::optional<Candle> PriceCandleOf(const protocol::MarketItemDay& r) {
  if (r.sales <= 0 || r.median <= 0) return std::nullopt;
  Candle c;
  c.dir = PriceDir(r.open, r.close);
  c.o = std::max<int64_t>(r.open, 0);
  c.c = std::max<int64_t>(r.close, 0);
  c.med = r.median;
  c.h = r.median;
  c.l = r.median;
  for (int64_t v : {r.min, r.max, c.o, c.c}) {
    if (v <= 0) continue;
    c.h = std::max(c.h, v);
    c.l = std::min(c.l, v);
  }
  c.units = r.units;
  c.sales = r.sales;
  return c;
}

std::vector<std::string> PriceDays(WallTime t, int n, const Zone& zone) {
  using namespace std::chrono;
  if (n <= 0) return {};
  // The local day of t; the days before it are counted on the calendar, not
  // in 24-hour steps, which would skip or repeat a day across summer time.
  const auto local = time_point_cast<seconds>(t) + zone.Offset(t);
  // At 23:30 UTC an offset of one hour makes the local time 00:30, so the last day is the next
  // date.
  return DaysEnding(floor<days>(local), n);
}

std::vector<std::optional<Candle>> PriceAlign(std::span<const protocol::MarketItemDay> records,
                                              std::span<const std::string> days) {
  // Holds views and pointers into records, which must outlive the map. Of two records with the
  // same day the later one wins.
  std::map<std::string_view, const protocol::MarketItemDay*> byDay;
  for (const auto& r : records) byDay[r.day] = &r;
  std::vector<std::optional<Candle>> out;
  out.reserve(days.size());
  for (const std::string& d : days) {
    auto it = byDay.find(d);
    out.push_back(it == byDay.end() ? std::nullopt : PriceCandleOf(*it->second));
  }
  return out;
}

// Averages the window ending at each day. Days without a price are left out, not counted as zero,
// and fewer than two prices give NaN: {100, 0, 200} with window 3 gives NaN, NaN, 150. A window of
// 0 or less gives NaN throughout.
std::vector<double> PriceAverage(std::span<const int64_t> values, int window) {
  std::vector<double> out(values.size(), kNaN);
  for (size_t i = 0; i < values.size(); ++i) {
    double sum = 0;
    int count = 0;
    const size_t w = window > 0 ? static_cast<size_t>(window) : 0;
    // The comparison comes before the subtraction because size_t would wrap below zero in the
    // first days.
    for (size_t j = i + 1 >= w ? i + 1 - w : 0; j <= i; ++j) {
      if (values[j] <= 0) continue;
      sum += static_cast<double>(values[j]);
      ++count;
    }
    if (count >= 2) out[i] = sum / count;
  }
  return out;
}

// Compares a day with the last earlier day that has a price, across gaps: {100, 0, 110} leaves day
// 1 without a step and gives day 2 from 0, up, 10 percent. Since last is set just for positive
// values, the division is never by zero.
std::vector<Step> PriceSteps(std::span<const int64_t> values) {
  std::vector<Step> out(values.size());
  int last = -1;
  for (size_t i = 0; i < values.size(); ++i) {
    const int64_t v = values[i];
    if (v <= 0) continue;
    if (last >= 0) {
      const int64_t e = values[static_cast<size_t>(last)];
      Step& s = out[i];
      s.ok = true;
      s.from = last;
      s.dir = v > e ? "up" : v < e ? "down" : "flat";
      s.pct = (static_cast<double>(v) - static_cast<double>(e)) / static_cast<double>(e) * 100;
    }
    last = static_cast<int>(i);
  }
  return out;
}

std::vector<double> PriceRangeTicks(int n, double low, double high) {
  // Written as !(high > 0) so that NaN fails it too.
  if (!(high > 0) || !std::isfinite(high) || !std::isfinite(low)) return {0, 1};
  n = std::clamp(n, 1, 1000);
  // A nearly flat range is widened so that the grid has steps: 100 to 100 becomes 95 to 105, with
  // a step of 2.5 for n = 4.
  if (high - low < 0.02 * high) {
    const double widen = std::max(1.0, 0.05 * high);
    low -= widen;
    high += widen;
  }
  low = std::max(low, 0.0);
  const double raw = std::max(1.0, (high - low) / n);
  int e = static_cast<int>(std::floor(std::log10(raw)));
  // An inexact logarithm must not pick the wrong decade.
  if (raw >= std::pow(10.0, e + 1)) {
    ++e;
  } else if (raw < std::pow(10.0, e)) {
    --e;
  }
  const double p = std::pow(10.0, e);
  // Stays when the raw step is above 5 p: for 70, p is 10, none of 10, 20, 25 and 50 is enough,
  // and the step is 100.
  double step = 10 * p;
  for (double k : {1.0, 2.0, 2.5, 5.0}) {
    if (k * p >= raw) {
      step = k * p;
      break;
    }
  }
  const double end = std::ceil(high / step) * step;
  std::vector<double> ticks;
  // The half step of slack keeps the last tick when repeated adding has drifted slightly above
  // end; the rounding below clears the same drift from the ticks.
  for (double v = std::floor(low / step) * step; v <= end + step / 2; v += step) {
    ticks.push_back(std::round(v * 1e6) / 1e6);
  }
  return ticks;
}

std::string PricePct(double x) {
  if (!std::isfinite(x)) return "–";
  const std::string sign = x > 0 ? "+" : x < 0 ? "\u2212" : "";
  // One decimal with halves away from zero, not printf's rounding.
  const double tenths = std::round(std::fabs(x) * 10);
  // Beyond the range of tenths in 64 bits a double holds no fraction, so
  // writing it whole rounds nothing.
  if (tenths >= 9e18) return sign + fmt::format("{:.0f}.0%", std::fabs(x));
  // Whole tenths are split into integer and decimal digit: 4.25 gives 42.5, rounded to 43, and
  // reads +4.3%.
  const auto t = static_cast<int64_t>(tenths);
  return sign + std::to_string(t / 10) + "." + std::to_string(t % 10) + "%";
}

std::string PriceArrow(std::string_view dir) {
  if (dir == "up") return "▲";
  if (dir == "down") return "▼";
  return "■";
}

Plot PricePlotOf(std::string_view style, std::span<const protocol::MarketItemDay> records,
                 std::span<const std::string> days, std::span<const Series> outside) {
  Plot p;
  p.style = PriceStyle(style);
  p.days.assign(days.begin(), days.end());
  const size_t n = days.size();
  p.cs = PriceAlign(records, days);
  p.meds.assign(n, 0);
  p.units.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!p.cs[i]) continue;
    p.meds[i] = p.cs[i]->med;
    p.units[i] = p.cs[i]->units;
    p.uMax = std::max(p.uMax, p.units[i]);
    if (p.cs[i]->dir.empty()) p.ranged = true;
  }
  p.steps = PriceSteps(p.meds);

  // The average of the first days reaches back over six days before the
  // chart, which are not drawn.
  if (p.style != "line" && n > 0) {
    if (const auto first = ParseDay(days[0])) {
      std::map<std::string_view, int64_t> medianOf;
      for (const auto& r : records) medianOf[r.day] = std::max<int64_t>(r.median, 0);
      std::vector<int64_t> values;
      for (const std::string& d : DaysEnding(*first - std::chrono::days{1}, 6)) {
        auto it = medianOf.find(d);
        values.push_back(it == medianOf.end() ? 0 : it->second);
      }
      // The six days before the chart go in front, so the window of seven is full of calendar days
      // from the start: for a chart from March 7 it begins on March 1. Cutting the first six
      // results off again brings avg back in step with days.
      values.insert(values.end(), p.meds.begin(), p.meds.end());
      const std::vector<double> avg = PriceAverage(values, 7);
      p.avg.assign(avg.begin() + 6, avg.end());
    }
  }

  for (const Series& s : outside) {
    if (std::any_of(s.values.begin(), s.values.end(), [](int64_t v) { return v > 0; })) p.outs.push_back(s);
  }

  // The bounds start crossed, so hi < lo below means that no value was taken; the plot then
  // returns without ticks and not drawable. The test in take also drops the NaN days of the
  // average.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  auto take = [&](double v) {
    if (!(v > 0)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  const bool bars = p.style == "candles" || p.style == "ohlc";
  for (const auto& c : p.cs) {
    if (!c) continue;
    if (bars) {
      take(static_cast<double>(c->l));
      take(static_cast<double>(c->h));
    } else {
      take(static_cast<double>(c->med));
    }
  }
  for (double v : p.avg) take(v);
  for (const Series& s : p.outs) {
    for (size_t i = 0; i < s.values.size(); ++i) {
      take(static_cast<double>(s.values[i]));
      // A range counts for the scale just on days with a value, since DrawPriceBand draws no range
      // without one.
      if (s.Ranged() && s.values[i] > 0) {
        take(static_cast<double>(At(s.low, i)));
        take(static_cast<double>(At(s.high, i)));
      }
    }
  }
  if (hi < lo) return p;
  p.ticks = PriceRangeTicks(4, lo, hi);
  p.drawable = true;
  return p;
}

bool Plot::VolShown(int height) const { return style != "line" && uMax >= 1 && height >= 120; }

int LegendRows(std::span<const Key> keys) { return static_cast<int>((keys.size() + 1) / 2); }

std::vector<LegendSpot> LegendSpots(std::span<const Key> keys, int w,
                                    const std::function<int(std::string_view)>& measure) {
  std::vector<LegendSpot> out;
  int row = 0;
  bool half = false;  // the row holds one key in its left half
  for (const Key& k : keys) {
    // A name has half the width less 22 pixels, 78 of 200; a longer one gets a row to itself, even
    // if that leaves the right half of the row before empty. Without measure the keys go two to a
    // row.
    const bool wide = measure && measure(k.name) > w / 2 - 22;
    if (wide) {
      if (half) ++row;
      out.push_back({0, row++, w});
      half = false;
    } else if (half) {
      // Takes the odd pixel too: a width of 201 splits into 100 and 101.
      out.push_back({w / 2, row++, w - w / 2});
      half = false;
    } else {
      out.push_back({0, row, w / 2});
      half = true;
    }
  }
  return out;
}

int LegendFitRows(std::span<const Key> keys, int w, const std::function<int(std::string_view)>& measure) {
  const std::vector<LegendSpot> spots = LegendSpots(keys, w, measure);
  return spots.empty() ? 0 : spots.back().row + 1;
}

std::vector<Key> Plot::Legend(bool volShown) const {
  std::vector<Key> keys;
  if (style == "candles") {
    keys.push_back({"Rising day (hollow)", "body-up", 0});
    keys.push_back({"Falling day (filled)", "body-down", 0});
  } else if (style == "ohlc") {
    keys.push_back({"Rising day", "bar-up", 0});
    keys.push_back({"Falling day", "bar-down", 0});
  } else if (style == "risefall") {
    keys.push_back({"Rose", "seg-up", 0});
    keys.push_back({"Fell (dashed)", "seg-down", 0});
  }
  if ((style == "candles" || style == "ohlc") && ranged) {
    keys.push_back({"No first or last sale kept: the day's range", "range", 0});
  }
  if (style == "line" && !outs.empty()) keys.push_back({"Brannockdale: median sale", "line", 0});
  if (std::any_of(avg.begin(), avg.end(), [](double v) { return !std::isnan(v); })) {
    keys.push_back({"7-day average", "line", 0});
  }
  for (size_t k = 0; k < outs.size(); ++k) {
    // Ink 0 belongs to the item's own lines, so the outside series start at 1 in the order of
    // outs.
    const int ink = static_cast<int>(k) + 1;
    if (outs[k].Ranged()) {
      keys.push_back({i18n::F("{source}: median, range", {"source", outs[k].name}), "band", ink});
    } else {
      keys.push_back({outs[k].name, "line", ink});
    }
  }
  if (volShown) keys.push_back({"Units sold a day", "vol", 0});
  // A single key tells nothing apart, so the legend is left empty.
  if (keys.size() < 2) return {};
  return keys;
}

std::string Plot::Tip(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= days.size()) return "";
  const size_t d = static_cast<size_t>(i);
  TipLines t;
  t.lines.push_back(MarketDayShort(days[d]));
  const std::optional<Candle> c = d < cs.size() ? cs[d] : std::nullopt;
  if (c && (style == "candles" || style == "ohlc")) {
    const bool dir = !c->dir.empty();
    if (dir) {
      // A dir that is not empty guarantees a positive open, so this division holds.
      const double pct = (static_cast<double>(c->c) - static_cast<double>(c->o)) / static_cast<double>(c->o) * 100;
      const char* said = c->dir == "up" ? "Rose in the day" : c->dir == "down" ? "Fell in the day" : "Unchanged in the day";
      t.Add(PriceArrow(c->dir) + " " + PricePct(pct), i18n::T(said));
      t.Add(Mesos(c->o), i18n::T("Open: the first sale"));
    }
    t.Add(Mesos(c->h), i18n::T("High"));
    t.Add(Mesos(c->l), i18n::T("Low"));
    if (dir) t.Add(Mesos(c->c), i18n::T("Close: the last sale"));
    t.Add(Mesos(c->med), i18n::T("Median sale"));
    if (!dir) t.lines.push_back(i18n::T("No first or last sale kept for this day"));
  } else if (c) {
    t.Add(Mesos(c->med), i18n::T("Median sale"));
    const Step s = At(steps, d);
    if (style == "risefall" && s.ok) {
      t.Add(PriceArrow(s.dir) + " " + PricePct(s.pct),
            i18n::F("since {day}", {"day", MarketDayShort(At(days, static_cast<size_t>(s.from)))}));
    }
  }
  if (d < avg.size() && !std::isnan(avg[d])) {
    t.Add(Mesos(static_cast<int64_t>(std::round(avg[d]))), i18n::T("7-day average"));
  }
  for (const Series& s : outs) {
    const int64_t v = At(s.values, d);
    if (v <= 0) continue;
    if (!s.Ranged()) {
      t.Add(Mesos(v), s.name);
      continue;
    }
    t.Add(Mesos(v), i18n::F("{source}: median", {"source", s.name}));
    const int64_t low = At(s.low, d);
    if (low > 0) {
      t.Add(i18n::F("{low} – {high} mesos", {"low", Thousands(low), "high", Thousands(At(s.high, d))}),
            i18n::T("typical range"));
    }
    const int seen = At(s.seen, d);
    if (seen >= 1) {
      t.Add(Thousands(seen), i18n::N("price seen in shops", "prices seen in shops", seen, std::to_string(seen)));
    }
  }
  if (c) {
    t.Add(Thousands(c->units), i18n::N("Units sold, in {n} sale", "Units sold, in {n} sales", c->sales,
                                           Thousands(c->sales)));
  }
  // One line means that just the date was added: no candle, average or outside price for this day.
  if (t.lines.size() == 1) t.Add("—", i18n::T("No sale this day"));
  std::string out;
  for (size_t k = 0; k < t.lines.size(); ++k) {
    if (k > 0) out += '\n';
    out += t.lines[k];
  }
  return out;
}

}  // namespace bd::pricechart
