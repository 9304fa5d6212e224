#include "chart_shots.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "pricechart/day.h"
#include "pricechart/draw.h"
#include "pricechart/market.h"
#include "pricechart/model.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using gfx::Font;
using gfx::Rect;
using pricechart::Series;

constexpr double kScale = 1.5;
constexpr int kWidth = 380;
// Room right of the panel for the hovered day's tip, so it covers no chart.
constexpr int kTipRoom = 290;
const WallTime kToday = sys_days{2026y / December / 17} + hours{12};

// The item's 30 days: a slow rise with a wobble, a three-day gap (days 9 to
// 11), a day alone between empty days (14), two days without a first or last
// sale kept (5 and 20) and a flat day (24).
std::vector<protocol::MarketItemDay> ItemDays(const std::vector<std::string>& days) {
  std::vector<protocol::MarketItemDay> out;
  for (int i = 0; i < static_cast<int>(days.size()); ++i) {
    if ((i >= 9 && i <= 11) || i == 13 || i == 15) continue;
    protocol::MarketItemDay d;
    d.day = days[static_cast<size_t>(i)];
    d.median = 1'200'000 + 12'000 * i + ((i * 37) % 11 - 5) * 9'000;
    d.open = d.median + ((i * 13) % 7 - 3) * 15'000;
    d.close = d.median + ((i * 17) % 9 - 4) * 14'000;
    if (i == 24) d.close = d.open;
    d.min = std::min({d.open, d.close, d.median}) - 40'000 - (i % 4) * 10'000;
    d.max = std::max({d.open, d.close, d.median}) + 30'000 + (i % 5) * 8'000;
    if (i == 5 || i == 20) d.open = d.close = 0;
    d.units = 3 + (i * 7) % 23;
    d.sales = 1 + d.units / 3;
    out.push_back(d);
  }
  return out;
}

// Two outside sources: shops with a typical range (a run of days, a day
// alone, another run) and an auction house as a plain line with gaps.
std::vector<Series> Outside(size_t n) {
  Series shops{"Shops", std::vector<int64_t>(n, 0), std::vector<int64_t>(n, 0), std::vector<int64_t>(n, 0),
               std::vector<int>(n, 0)};
  Series auction{"Auction house", std::vector<int64_t>(n, 0), {}, {}, {}};
  for (size_t i = 0; i < n; ++i) {
    const auto k = static_cast<int64_t>(i);
    if (i <= 6 || i == 12 || (i >= 17 && i <= 26)) {
      shops.values[i] = 1'300'000 + 9'000 * k;
      shops.low[i] = shops.values[i] - 70'000 - (k % 3) * 10'000;
      shops.high[i] = shops.values[i] + 90'000 + (k % 4) * 12'000;
      shops.seen[i] = 1 + static_cast<int>(k % 4);
    }
    if ((i >= 3 && i <= 8) || i == 14 || i >= 19) auction.values[i] = 1'150'000 + 14'000 * k - (k % 5) * 11'000;
  }
  return {shops, auction};
}

struct Style {
  const char* file;
  const char* key;
  int hovered;
};

int ChartShot(bool light, const Style& style, const fs::path& out) {
  const gfx::Theme& t = gfx::ThemeOf(light);
  auto painter = gfx::Painter::New(kScale);
  const std::vector<std::string> days = pricechart::PriceDays(kToday, 30, pricechart::Utc());
  const auto records = ItemDays(days);
  const auto outside = Outside(days.size());
  const pricechart::Plot plot = pricechart::PricePlotOf(style.key, records, days, outside);
  std::string label, explanation;
  for (const auto& s : pricechart::Styles()) {
    if (s.key == plot.style) label = s.label, explanation = s.explanation;
  }

  // Measure the explanation first, so the picture is as high as it needs.
  const int explainH = [&] {
    gfx::Canvas probe(1, 1);
    return gfx::Dc(probe, *painter, t).WrapH(explanation, kWidth - 28, Font::kSmall);
  }();
  const int bigH = 225, smallH = 110;
  const bool band = plot.VolShown(bigH);
  const auto keys = plot.Legend(band);
  // The legend under the big chart, 340 wide.
  const int legendH = [&] {
    gfx::Canvas probe(1, 1);
    const gfx::Dc pdc(probe, *painter, t, bd::uishot::RunMirrored());
    return 16 * pricechart::LegendFitRows(keys, 340, pricechart::LegendMeasure(pdc));
  }();
  const int cardTop = 40 + explainH + 8;
  const int cardH = bigH + 12 + legendH + 8;
  const int smallTop = cardTop + cardH + 30;
  const int height = smallTop + smallH + 20;

  gfx::Canvas canvas(static_cast<int>((kWidth + kTipRoom) * kScale), static_cast<int>(height * kScale));
  const gfx::Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  const gfx::Colour behind = light ? gfx::Rgb(0x8A9AA6) : gfx::Rgb(0x3A4650);
  dc.Fill({0, 0, kWidth + kTipRoom, height}, behind, 0, behind);
  dc.Fill({0, 0, kWidth, height}, t[gfx::kBg], 12, t[gfx::kLine]);
  dc.Text(fmt::format("Price chart · {}", label), {14, 8, kWidth - 28, 26}, t[gfx::kText], Font::kBody);
  dc.Wrapped(explanation, {14, 38, kWidth - 28, explainH}, t[gfx::kDim], Font::kSmall);

  const gfx::Colour card = t[gfx::kPanel];
  dc.Fill({10, cardTop, kWidth - 20, cardH}, card, 8, t[gfx::kLine]);
  const Rect chart{20, cardTop + 6, 340, bigH};
  pricechart::DrawPriceChart(dc, chart, band, card, plot, style.hovered);
  pricechart::DrawPriceLegend(dc, {chart.x, chart.y + bigH + 6, chart.w, legendH}, card, keys);

  dc.Text(band ? "110 high: no units band" : "110 high", {14, smallTop - 24, kWidth - 28, 20}, t[gfx::kDim],
          Font::kSmall);
  dc.Fill({10, smallTop - 4, kWidth - 20, smallH + 8}, card, 8, t[gfx::kLine]);
  const Rect small{20, smallTop, 340, smallH};
  pricechart::DrawPriceChart(dc, small, plot.VolShown(smallH), card, plot, -1);

  // The hovered day's tip beside the pointer, free to pass the panel.
  const auto g = pricechart::ChartGeometry(chart, static_cast<int>(days.size()), band, plot.ticks);
  pricechart::DrawChartTip(dc, plot.Tip(style.hovered), g.X(style.hovered), chart.y + 60,
                           {0, 0, kWidth + kTipRoom, height});
  canvas.Flush();
  return WriteShot(canvas, out);
}

// The Market's 90 days: the item's median on most days with a long gap and
// a day alone, the shops' price over the last six weeks, and an auction
// house seen every third day only (each a dot).
protocol::MarketItemView MarketView() {
  const auto days = pricechart::PriceDays(kToday, 90, pricechart::Utc());
  protocol::MarketItemView view;
  protocol::MarketOutside shops, auction;
  shops.title = "Shops";
  auction.title = "Auction house";
  for (int i = 0; i < 90; ++i) {
    const std::string& day = days[static_cast<size_t>(i)];
    if (i % 7 != 3 && !(i >= 30 && i <= 41) && i != 43 && i != 45) {
      protocol::MarketItemDay d;
      d.day = day;
      d.sales = 2;
      d.median = 8'200 + 30 * i + static_cast<int64_t>(std::lround(std::sin(i * 0.45) * 420));
      view.days.push_back(d);
    }
    if (i >= 48 && i % 9 != 0) shops.days.push_back({day, 9'100 - 12 * i + std::lround(std::cos(i * 0.3) * 260), 0, 0, 0, 0, 0});
    if (i % 3 == 1 && i < 60) auction.days.push_back({day, 7'300 + 25 * i, 0, 0, 0, 0, 0});
  }
  view.outside = {shops, auction};
  return view;
}

int MarketShot(bool light, const fs::path& out) {
  constexpr int kW = 400, kH = 280;
  const gfx::Theme& t = gfx::ThemeOf(light);
  auto painter = gfx::Painter::New(kScale);
  gfx::Canvas canvas(static_cast<int>(kW * kScale), static_cast<int>(kH * kScale));
  const gfx::Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, kW, kH}, t[gfx::kBg], 12, t[gfx::kLine]);
  dc.Text("Market chart · last 90 days", {14, 8, kW - 28, 26}, t[gfx::kText], Font::kBody);
  const pricechart::MarketChart chart = pricechart::MarketPanelChart(kToday, MarketView());
  const Rect r{60, 50, 320, 160};
  pricechart::DrawMarketChart(dc, r, chart.days, chart.series);
  // The lines' names, in their colours, as the item panel lists its sources.
  int x = 20;
  for (size_t i = 0; i < chart.series.size(); ++i) {
    const gfx::Colour ink = pricechart::PriceInk(t, static_cast<int>(i));
    dc.Fill({x, r.y + r.h + 37, 14, 3}, ink, 0, ink);
    const gfx::Seg name[] = {{chart.series[i].name, gfx::kSegText}};
    const int w = dc.SegsW(name, Font::kScTiny);
    dc.Text(chart.series[i].name, {x + 18, r.y + r.h + 30, w + 2, 16}, t[gfx::kDim], Font::kScTiny);
    x += 18 + w + 16;
  }
  canvas.Flush();
  return WriteShot(canvas, out);
}

}  // namespace

int ChartShots(const fs::path& folder) {
  const Style styles[] = {
      {"candles", "candles", 27},
      {"ohlc", "ohlc", 29},
      {"range", "risefall", 28},
      {"line", "line", 26},
  };
  int failed = 0;
  for (bool light : {true, false}) {
    const char* theme = light ? "light" : "dark";
    for (const Style& s : styles) {
      failed |= ChartShot(light, s, folder / fmt::format("chart-{}-{}.png", s.file, theme));
    }
    failed |= MarketShot(light, folder / fmt::format("market-chart-{}.png", theme));
  }
  return failed;
}

}  // namespace bd::uishot
