// The Prices window's redraw: every source's rows in the tall layout with
// the price graph under them, as the window repaints when a new record
// arrives or its look changes. The window stands beside the game's tooltip
// while the player moves from item to item, so a redraw has to stay well
// inside a frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "prices/draw.h"
#include "prices/fields.h"
#include "prices/hover.h"
#include "prices/layout.h"
#include "ui/icon_cache.h"

namespace {

using namespace bd;

// An item every source knows, with two bonuses: the most rows the window
// draws, and a graph of four points.
prices::PriceInfo Known() {
  prices::PriceInfo p;
  p.show = true;
  p.item = "Work Gloves (+3)";
  p.found = true;
  p.vendor = 20'000;
  p.velmadex = {.known = true, .day = 1'480'000, .fortnight = 1'350'000, .week = 1'420'000, .prevDay = 1'390'000,
                .low = 1'300'000, .high = 1'600'000, .changePct = 6.47, .lowestOffer = 1'450'000,
                .bestBuy = 1'200'000, .forSale = 14, .sold = 37};
  p.market = {.realm = "EU · Aster", .listings = 3, .lowest = 1'440'000, .median = 1'470'000};
  p.best.price = {.value = 1'455'000, .source = "Aster market", .ageSec = 4000};
  p.best.lowestAsk = {.value = 1'440'000, .source = "Velmadex", .ageSec = 200'000, .degraded = true};
  p.estimate = {.wanted = true, .total = 2'150'000,
                .bonuses = {{.stat = "DEX", .bonus = 3, .added = 420'000, .count = 6},
                            {.stat = "LUK", .bonus = -2, .added = -150'000, .estimated = true}}};
  return p;
}

// BM_RedrawWithGraph: one whole redraw of the window (all sources, tall,
// graph on) on a canvas made before; range(0) is the scale in per cent.
void BM_RedrawWithGraph(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0)) / 100.0;
  const prices::PriceInfo p = Known();
  const prices::Look look{.source = prices::kSourceAll, .graph = true};
  if (prices::PriceGraph(look.source, p).size() < 2) {
    state.SkipWithError("no graph to draw");
    return;
  }
  auto painter = gfx::Painter::New(scale);
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, *painter, gfx::ThemeOf(false));
  const prices::Size size = prices::PricesSize(look, p, &measure);
  gfx::Canvas canvas(static_cast<int>(std::lround(size.w * scale)), static_cast<int>(std::lround(size.h * scale)));
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  ui::IconCache icons(scale);
  prices::DrawPrices(dc, icons, look, p);  // the header picture made once, as the window keeps it
  for (auto _ : state) {
    prices::DrawPrices(dc, icons, look, p);
    canvas.Flush();
    benchmark::ClobberMemory();
  }
  state.counters["w"] = size.w;
  state.counters["h"] = size.h;
}
BENCHMARK(BM_RedrawWithGraph)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

// BM_HoverPopup: the hover popup follows the mouse over our own lists, so
// each new line places it and paints it whole on a fresh canvas (its size
// follows the item); range(0) is the scale in per cent, range(1) the look:
// 0 the default (one source, tall, no graph), 1 every source with the graph.
void BM_HoverPopup(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0)) / 100.0;
  const prices::PriceInfo p = Known();
  const prices::Look look = state.range(1) == 0 ? prices::Look{}
                                                : prices::Look{.source = prices::kSourceAll, .graph = true};
  auto painter = gfx::Painter::New(scale);
  ui::IconCache icons(scale);
  const img::Rect work{0, 0, 1920, 1040};
  int line = 0;
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, *painter, gfx::ThemeOf(false));
  for (auto _ : state) {
    const prices::Size size = prices::PricesSize(look, p, &measure);
    const int W = static_cast<int>(size.w * scale), H = static_cast<int>(size.h * scale);
    const img::Rect row{1200, 100 + 26 * (line++ % 30), 1700, 126 + 26 * (line % 30)};
    benchmark::DoNotOptimize(prices::HoverPlace(row, work, W, H, static_cast<int>(8 * scale)));
    gfx::Canvas canvas(static_cast<int>(std::lround(size.w * scale)), static_cast<int>(std::lround(size.h * scale)));
    const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
    prices::DrawPrices(dc, icons, look, p);
    canvas.Flush();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HoverPopup)->Args({100, 0})->Args({150, 0})->Args({150, 1})->Unit(benchmark::kMillisecond);

}  // namespace
