/*
 * Checks the Market chart from records to pixels: which days and lines MarketPanelChart keeps, the
 * grid and its labels, and what DrawMarketChart puts on a canvas. Median and Price build records
 * with just the fields these tests need, and kNow fixes the last day of the window. The pixel
 * positions follow from the scale set up in Chart.
 */
#include "pricechart/market.h"

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"

namespace bd::pricechart {
namespace {

using namespace std::chrono;

protocol::MarketItemDay Median(std::string day, int64_t median) {
  protocol::MarketItemDay d;
  d.day = std::move(day);
  d.sales = 1;
  d.median = median;
  return d;
}

protocol::MarketSourcePrice Price(std::string day, int64_t price) {
  protocol::MarketSourcePrice p;
  p.day = std::move(day);
  p.price = price;
  return p;
}

// 23:30 UTC is already the next day in Europe and still the day before in
// New York: the Market's days are UTC days whatever the user's zone.
const WallTime kNow = sys_days{2026y / March / 5} + hours{23} + minutes{30};

TEST(MarketPanelChart, NinetyUtcDaysWithTheMedianAndTheOutsidePrices) {
  i18n::Set("en");
  protocol::MarketItemView view;
  // The window holds 26 days of December, 31 of January, 28 of February and 5 of March, 90
  // together. It therefore starts on 2025-12-06, and the record of the day before must be dropped.
  view.days = {Median("2026-03-05", 1'200), Median("2025-12-06", 900), Median("2025-12-05", 777),
               Median("2026-03-01", 0)};
  protocol::MarketOutside empty;
  empty.title = "Nobody";
  // One price is 0 and the other lies after the window, so this source ends up without a value,
  // for two different reasons.
  empty.days = {Price("2026-03-02", 0), Price("2026-04-01", 5'000)};
  protocol::MarketOutside shops;
  shops.title = "Shops";
  shops.days = {Price("2026-03-04", 1'500)};
  view.outside = {empty, shops};

  const MarketChart chart = MarketPanelChart(kNow, view);
  ASSERT_EQ(chart.days.size(), 90u);
  EXPECT_EQ(chart.days.front(), "2025-12-06");
  EXPECT_EQ(chart.days.back(), "2026-03-05");
  ASSERT_EQ(chart.series.size(), 2u) << "a source without a price in the 90 days has no line";
  EXPECT_EQ(chart.series[0].name, "Brannockdale: median sale");
  EXPECT_EQ(chart.series[0].values.front(), 900);
  EXPECT_EQ(chart.series[0].values.back(), 1'200);
  EXPECT_EQ(std::count(chart.series[0].values.begin(), chart.series[0].values.end(), 0), 88)
      << "the day before the window and the day without a median stay empty";
  EXPECT_EQ(chart.series[1].name, "Shops");
  // Index 89 is March 5, so March 4 is at 88.
  EXPECT_EQ(chart.series[1].values[88], 1'500);

  protocol::MarketItemView nothing;
  nothing.days = {Median("2025-01-01", 500)};
  nothing.outside = {empty};
  EXPECT_TRUE(MarketPanelChart(kNow, nothing).series.empty()) << "no series: the panel shows no chart";
}

// The largest value is taken over both lines, whose lists may differ in length. For 9,000 four
// steps need at least 2,250 each, which becomes 2,500; for 123 the step is 50, and the grid ends
// at 150, above the value.
TEST(MarketPanelChartTicks, ScaleToTheLargestValue) {
  struct Case {
    std::vector<int64_t> a, b;
    std::vector<double> want;
  } cases[] = {
      {{}, {}, {0, 1}},
      {{0, 0}, {0}, {0, 1}},
      {{0, 9'000}, {4'000}, {0, 2'500, 5'000, 7'500, 10'000}},
      {{123}, {0, 50}, {0, 50, 100, 150}},
  };
  for (const Case& c : cases) {
    const std::vector<Series> series = {{"a", c.a, {}, {}, {}}, {"b", c.b, {}, {}, {}}};
    EXPECT_EQ(MarketPanelChartTicks(series), c.want);
  }
}

TEST(MarketTickLabels, CompactFromATopOfTenThousand) {
  EXPECT_EQ(MarketTickLabels(std::vector<double>{0, 2'000, 4'000, 6'000, 8'000}),
            (std::vector<std::string>{"0", "2,000", "4,000", "6,000", "8,000"}));
  EXPECT_EQ(MarketTickLabels(std::vector<double>{0, 2'500, 5'000, 7'500, 10'000}),
            (std::vector<std::string>{"0", "2.5K", "5K", "7.5K", "10K"}));
}

// A chart of 4 days in (50, 10, 80, 100): days at x 60, 80, 100, 120; with
// the top tick 200 (a largest value of 200), v lies at y 110 − v / 2.
struct Chart {
  // dc is built from theme, painter and canvas, so their declarations must stay above its own;
  // members are initialised in that order.
  Chart() : painter(gfx::Painter::New(1)), canvas(200, 140), dc(canvas, *painter, theme) {
    dc.Fill({0, 0, 200, 140}, theme[gfx::kBg], 0, theme[gfx::kBg]);
  }
  gfx::Colour At(int x, int y) const {
    canvas.Flush();
    const gfx::Pixel p = canvas.At(x, y);
    return {p.r, p.g, p.b};
  }
  const gfx::Theme& theme = gfx::ThemeOf(true);
  std::unique_ptr<gfx::Painter> painter;
  gfx::Canvas canvas;
  gfx::Dc dc;
};

TEST(DrawMarketChart, GapsBreakTheLinesAndLoneValuesAreDots) {
  const std::vector<std::string> days = {"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04"};
  const std::vector<Series> series = {
      {"median", {200, 0, 100, 0}, {}, {}, {}},  // a lone value between gaps
      {"never", {0, 0, 0, 0}, {}, {}, {}},
      {"shops", {0, 0, 0, 0}, {}, {}, {}},
  };
  Chart c;
  // Value 200 lies at y 110 − 100 = 10 and 100 at y 60. The point (80, 35) is halfway between
  // these two dots, where a line across the gap would pass. The grid line at y 85 is the value 50.
  DrawMarketChart(c.dc, {50, 10, 80, 100}, days, series);
  const gfx::Colour first = PriceInk(c.theme, 0);
  EXPECT_EQ(c.At(60, 10), first) << "the largest value at the top";
  EXPECT_EQ(c.At(100, 60), first) << "a dot for the lone value";
  EXPECT_EQ(c.At(102, 60), first);
  EXPECT_NE(c.At(80, 35), first) << "no line over the gap";
  EXPECT_EQ(c.At(55, 110), c.theme[gfx::kAxis]) << "the zero line";
  EXPECT_EQ(c.At(55, 85), c.theme[gfx::kGrid]);
  for (int x = 50; x < 130; ++x) {
    for (int y = 0; y < 140; ++y) EXPECT_NE(c.At(x, y), PriceInk(c.theme, 1)) << "a series of zeros draws nothing";
  }
}

}  // namespace
}  // namespace bd::pricechart
