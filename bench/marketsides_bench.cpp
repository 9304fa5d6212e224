// The Market's side panels: one frame of a slide (the item panel drawn
// whole and presented half out on the sim desktop), which must keep pace
// with the 16 ms effects timer, and the item panel's whole drawing with a
// 90-day candles chart, 30 sales and an outside source.
#include <benchmark/benchmark.h>

#include "base/clock.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "market/itempanel.h"
#include "market/keys.h"
#include "market/sides.h"
#include "platform/sim/sim_platform.h"
#include "pricechart/day.h"
#include "pricechart/model.h"
#include "ui/routes.h"

namespace bd::market {
namespace {

// Both benchmarks hold this item. Its day records and the outside source's are keyed by the same
// 90 day strings, so the two series line up; day keys and sale times are taken from the clock when
// it runs.
ItemInfo BigItem() {
  ItemInfo item{.id = "2000000", .name = "Red Potion", .region = "NA", .server = "Scania", .view = {},
                .loading = false, .more = false, .err = false};
  item.view.itemId = item.id;
  item.view.typical = 812;
  item.view.sales14 = 300;
  const std::vector<std::string> days = pricechart::PriceDays(Now(), 90, pricechart::Utc());
  protocol::MarketOutside out{.source = "s", .title = "Maple Ledger", .link = "https://m.example/", .kind = "",
                              .days = {}, .latest = 800};
  for (size_t i = 0; i < days.size(); ++i) {
    // Spreads the medians over 700 to 899 without randomness, so each run draws the same shape: i
    // = 5 gives 885, and i = 6 wraps to 722.
    const int64_t m = 700 + static_cast<int64_t>(i * 37 % 200);
    // Keeps every candle well formed, with open and close inside min to max. Even days rise and
    // odd days fall: i = 0 opens at 680 and closes at 730, i = 1 opens at 717 and closes at 707.
    item.view.days.push_back({.day = days[i], .sales = 5, .units = 9, .mesos = m * 9, .median = m, .min = m - 60,
                              .max = m + 70, .lowAsk = m - 10, .asks = 4, .newListings = 2, .open = m - 20,
                              .close = m + (i % 2 == 0 ? 30 : -30)});
    out.days.push_back({.day = days[i], .price = m + 40, .lowAsk = 0, .samples = 3, .lastSale = 0, .low = 0, .high = 0});
  }
  item.view.outside.push_back(std::move(out));
  for (int i = 0; i < 30; ++i) {
    // Sales run newest first, one hour apart. Bundle and units are 1, so the total equals the
    // price.
    item.view.sales.push_back({.soldAt = UnixMillis(Now()) - i * 3'600'000LL, .price = 800 + i, .bundle = 1,
                               .units = 1, .total = 800 + i, .rarity = 0, .extra = {}});
  }
  return item;
}

// The callbacks keep references to held and s, so both must outlive the panel built on this face.
// Each call returns a fresh copy, a cost that counts towards the drawing that asks for it.
ItemFace FaceOf(const ItemInfo& held, const settingsfile::Settings& s) {
  ItemFace f;
  f.settings = [&s] { return s; };
  f.held = [&held] { return held; };
  f.realm = [] { return std::pair<std::string, std::string>{"NA", "Scania"}; };
  return f;
}

void BM_ItemPanelDrawing(benchmark::State& state) {
  settingsfile::Settings s;
  s.Set(kMarketChartDays, int64_t{90});
  const ItemInfo held = BigItem();
  ItemPanel panel(FaceOf(held, s));
  panel.Select(held.id, held.name, false);
  auto painter = gfx::Painter::New(1);
  gfx::Canvas canvas(340, 564);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  ui::IconCache icons(1);
  // Everything else is built before the loop, so only Draw is timed. The width and height must
  // match the canvas made above.
  for (auto _ : state) panel.Draw(dc, SideHeaderOf(340), 340, 564, icons);
}
BENCHMARK(BM_ItemPanelDrawing)->Unit(benchmark::kMicrosecond);

void BM_SlideFrame(benchmark::State& state) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  platform::WindowParams params{"BenchMarket", "market", img::Rect::XYWH(300, 100, 860, 600), {},
                                platform::Handle::kNone};
  params.style.layered = true;
  const platform::Handle market =
      ui::CreateRouted(sim, params, [](const platform::Message&) { return std::nullopt; }).value();
  (void)sim.Windows().Show(market, platform::ShowCommand::kShowNoActivate);
  settingsfile::Settings s;
  s.Set(kMarketChartDays, int64_t{90});
  const ItemInfo held = BigItem();
  ItemPanel panel(FaceOf(held, s));
  panel.Select(held.id, held.name, false);
  ui::IconCache icons(1);
  Sides::Options o;
  o.market = [market] { return market; };
  o.settings = [&s] { return s; };
  o.animations = [] { return true; };
  // Drops the step function it is handed, so no timer moves the slide and the loop below calls
  // Step itself.
  o.step = [](std::function<bool()>) {};
  Sides sides(sim, std::move(o));
  sides.SetContent(kItemSide, {.draw = [&](const gfx::Dc& dc, const SideHeader& head, int w, int h) {
                                 panel.Draw(dc, head, w, h, icons);
                               },
                               .shows = [] { return true; }});
  FakeClock clock;
  ScopedClock scoped(clock);
  for (auto _ : state) {
    // One step of a slide at 90 ms: the whole surface drawn, the half
    // that is out presented.
    state.PauseTiming();
    // Every iteration has to start from the closed side, or the next one would carry on from a
    // panel already partly out. The fake clock then puts Step exactly 90 ms into the slide,
    // however long the drawing before it took.
    sides.Jump(kItemSide, false);
    sides.Set(kItemSide, true);
    clock.Advance(std::chrono::milliseconds(90));
    state.ResumeTiming();
    benchmark::DoNotOptimize(sides.Step());
  }
  ui::DestroyRouted(sim, market);
}
BENCHMARK(BM_SlideFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::market
