/*
 * Builds the Market's line chart from an item's records and draws it. MarketPanelChart places
 * medians and outside prices by date on one shared list of days, with 0 for a day without a price,
 * and leaves out lines that have no value. DrawMarketChart derives the value grid from those
 * lines, then draws grid, lines and day labels in that order, so the lines lie over the grid.
 */
#include "pricechart/market.h"

#include <algorithm>
#include <map>

#include "expstats/format.h"
#include "i18n/i18n.h"
#include "pricechart/day.h"
#include "pricechart/draw.h"
#include "pricechart/labels.h"

namespace bd::pricechart {
namespace {

constexpr int kMarketDays = 90;

bool AnyValue(const Series& s) {
  return std::any_of(s.values.begin(), s.values.end(), [](int64_t v) { return v > 0; });
}

}  // namespace

MarketChart MarketPanelChart(WallTime now, const protocol::MarketItemView& view) {
  MarketChart chart;
  chart.days = PriceDays(now, kMarketDays, Utc());
  // The keys are views into the strings of chart.days, so that list must not change while the map
  // is in use.
  std::map<std::string_view, size_t> indexOf;
  for (size_t i = 0; i < chart.days.size(); ++i) indexOf[chart.days[i]] = i;

  Series own{i18n::T("Brannockdale: median sale"), std::vector<int64_t>(chart.days.size(), 0), {}, {}, {}};
  for (const auto& d : view.days) {
    auto it = indexOf.find(d.day);
    // Records outside the window are skipped. Of two records for one day the later positive one
    // wins; a zero does not clear an earlier value.
    if (it != indexOf.end() && d.median > 0) own.values[it->second] = d.median;
  }
  if (AnyValue(own)) chart.series.push_back(std::move(own));

  for (const auto& source : view.outside) {
    Series s{source.title, std::vector<int64_t>(chart.days.size(), 0), {}, {}, {}};
    for (const auto& d : source.days) {
      auto it = indexOf.find(d.day);
      if (it != indexOf.end() && d.price > 0) s.values[it->second] = d.price;
    }
    // A line's colour follows its place in this list, so a source left out moves the later ones up
    // by one colour.
    if (AnyValue(s)) chart.series.push_back(std::move(s));
  }
  return chart;
}

std::vector<double> MarketPanelChartTicks(std::span<const Series> series) {
  int64_t largest = 0;
  for (const Series& s : series) {
    for (int64_t v : s.values) largest = std::max(largest, v);
  }
  return expstats::NiceTicks(4, static_cast<double>(largest));
}

std::vector<std::string> MarketTickLabels(std::span<const double> ticks) {
  const bool compact = !ticks.empty() && ticks.back() >= 10'000;
  std::vector<std::string> out;
  for (double t : ticks) out.push_back(expstats::Tick(compact, t));
  return out;
}

void DrawMarketChart(const gfx::Dc& dc, gfx::Rect r, std::span<const std::string> days,
                     std::span<const Series> series) {
  const int n = static_cast<int>(days.size());
  if (n == 0 || r.w < 1 || r.h < 1) return;
  const gfx::Theme& t = dc.theme();
  const std::vector<double> ticks = MarketPanelChartTicks(series);
  const std::vector<std::string> labels = MarketTickLabels(ticks);
  const double top = ticks.back() > 0 ? ticks.back() : 1;
  const int bottom = r.y + r.h;
  auto yOf = [&](double v) { return bottom - static_cast<int>(v / top * r.h + 0.5); };
  // The middle of day k's slot: 80 wide with 4 days puts day 0 at 80 × 1 / 8 = 10. The product is
  // taken in 64 bits before the division.
  auto xOf = [&](int k) {
    return r.x + static_cast<int>(static_cast<int64_t>(r.w) * (2 * static_cast<int64_t>(k) + 1) / (2 * int64_t{n}));
  };

  for (size_t i = 0; i < ticks.size(); ++i) {
    const int y = yOf(ticks[i]);
    const gfx::Colour line = ticks[i] == 0 ? t[gfx::kAxis] : t[gfx::kGrid];
    dc.Fill({r.x, y, r.w, 1}, line, 0, line);
    dc.Text(labels[i], {r.x - 46, y - 8, 42, 16}, t[gfx::kDim], gfx::Font::kScTiny, gfx::kAlignRight);
  }

  for (size_t i = 0; i < series.size(); ++i) {
    const gfx::Colour ink = PriceInk(t, static_cast<int>(i));
    std::vector<gfx::Point> run;
    auto flush = [&] {
      if (run.size() == 1) {
        dc.Circle(run[0].x, run[0].y, 2, ink);
      } else {
        dc.Polyline(run, 2, ink);
      }
      run.clear();
    };
    const auto& values = series[i].values;
    for (int k = 0; k < n; ++k) {
      const int64_t v = static_cast<size_t>(k) < values.size() ? values[static_cast<size_t>(k)] : 0;
      if (v < 1) {
        flush();
        continue;
      }
      run.push_back({xOf(k), yOf(static_cast<double>(v))});
    }
    // A run that lasts to the final day has no gap after it to end it, so it is drawn here.
    flush();
  }

  int last = -1;
  // The indexes do not decrease, so comparing with the previous one finds each repeat: two days
  // give 0, 1, 1.
  for (int k : {0, n / 2, n - 1}) {
    if (k == last) continue;  // a chart of one or two days names each once
    last = k;
    dc.Text(MarketDayShort(days[static_cast<size_t>(k)]), {xOf(k) - 30, bottom + 2, 60, 16}, t[gfx::kDim],
            gfx::Font::kScTiny, gfx::kAlignCenter);
  }
}

}  // namespace bd::pricechart
