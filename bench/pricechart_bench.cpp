// The price chart as the Market's item panel draws it: 90 days of candles
// with the units band, the average and an outside shops range, at 340 × 225
// logical pixels. The item panel and up to three Trends board charts redraw
// together, so one chart has to stay well inside a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "pricechart/day.h"
#include "pricechart/draw.h"
#include "pricechart/model.h"

namespace {

using namespace bd;
using namespace std::chrono;

constexpr int kDays = 90;

struct History {
  std::vector<std::string> days;
  std::vector<protocol::MarketItemDay> records;
  std::vector<pricechart::Series> outside;
};

// Every day sold, with open and close, and a shops range on most days: the
// most a 90-day chart draws.
History MakeHistory() {
  History h;
  h.days = pricechart::PriceDays(sys_days{2026y / December / 17} + hours{12}, kDays, pricechart::Utc());
  pricechart::Series shops{"Shops", std::vector<int64_t>(kDays, 0), std::vector<int64_t>(kDays, 0),
                           std::vector<int64_t>(kDays, 0), std::vector<int>(kDays, 2)};
  for (int i = 0; i < kDays; ++i) {
    protocol::MarketItemDay d;
    d.day = h.days[static_cast<size_t>(i)];
    d.median = 1'200'000 + 4'000 * i + static_cast<int64_t>(std::lround(std::sin(i * 0.4) * 60'000));
    d.open = d.median - 20'000 + (i % 5) * 9'000;
    d.close = d.median + 15'000 - (i % 7) * 7'000;
    d.min = std::min(d.open, d.close) - 30'000;
    d.max = std::max(d.open, d.close) + 25'000;
    d.units = 2 + (i * 7) % 19;
    d.sales = 1 + d.units / 2;
    h.records.push_back(d);
    if (i % 11 != 5) {
      shops.values[static_cast<size_t>(i)] = d.median + 40'000;
      shops.low[static_cast<size_t>(i)] = d.median - 30'000;
      shops.high[static_cast<size_t>(i)] = d.median + 120'000;
    }
  }
  h.outside = {shops};
  return h;
}

void Draw(benchmark::State& state, bool build) {
  const double scale = static_cast<double>(state.range(0)) / 100;
  const History h = MakeHistory();
  const gfx::Theme& theme = gfx::ThemeOf(false);
  auto painter = gfx::Painter::New(scale);
  gfx::Canvas canvas(static_cast<int>(340 * scale), static_cast<int>(225 * scale));
  const gfx::Dc dc(canvas, *painter, theme);
  const gfx::Rect r{0, 0, 340, 225};
  pricechart::Plot plot = pricechart::PricePlotOf("candles", h.records, h.days, h.outside);
  const bool band = plot.VolShown(r.h);
  for (auto _ : state) {
    if (build) plot = pricechart::PricePlotOf("candles", h.records, h.days, h.outside);
    dc.Fill(r, theme[gfx::kPanel], 0, theme[gfx::kPanel]);
    pricechart::DrawPriceChart(dc, r, band, theme[gfx::kPanel], plot, 45);
    canvas.Flush();
    benchmark::DoNotOptimize(canvas.Data());
  }
}

// Drawing a plot built before (a redraw on hover).
void BM_DrawCandles90(benchmark::State& state) { Draw(state, false); }
// Building the plot from the day records and drawing it (new data).
void BM_PlotAndDrawCandles90(benchmark::State& state) { Draw(state, true); }

BENCHMARK(BM_DrawCandles90)->Arg(100)->Arg(150)->ArgName("scale%")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotAndDrawCandles90)->Arg(100)->Arg(150)->ArgName("scale%")->Unit(benchmark::kMicrosecond);

}  // namespace
