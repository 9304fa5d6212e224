// The Market's plain line chart: an item's median sale and its outside
// prices over the last 90 UTC days, drawn as lines over a value grid. The
// item panel and the Trends board's chart widget draw with it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/clock.h"
#include "gfx/dc.h"
#include "pricechart/model.h"
#include "protocol/market.h"

namespace bd::pricechart {

// MarketChart is the days of a chart and its lines.
struct MarketChart {
  std::vector<std::string> days;  // "YYYY-MM-DD", UTC, oldest first
  std::vector<Series> series;     // only lines with a value; none when the item has no price at all
};

// MarketPanelChart is the 90 UTC days up to now's, with the item's median
// sale a day (named "Brannockdale: median sale") and one line per outside
// source (named by its title) of its day prices.
MarketChart MarketPanelChart(WallTime now, const protocol::MarketItemView& view);

// MarketPanelChartTicks is the value grid of lines: from 0 to above their
// largest value in about four steps; 0 and 1 without any value.
std::vector<double> MarketPanelChartTicks(std::span<const Series> series);

// MarketTickLabels is the labels of ticks: compact ("10K", "1.5M") when the
// top tick is 10,000 or more, else whole numbers with separators.
std::vector<std::string> MarketTickLabels(std::span<const double> ticks);

// DrawMarketChart draws the lines over days in r: the grid with its labels
// left of r, a line per series in the chart line colours in order (a value
// below 1 breaks it; a lone value is a dot), and three day labels below r.
void DrawMarketChart(const gfx::Dc& dc, gfx::Rect r, std::span<const std::string> days,
                     std::span<const Series> series);

}  // namespace bd::pricechart
