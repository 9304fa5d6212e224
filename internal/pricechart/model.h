// The price chart's model: an item's daily market records aligned to a
// fixed list of calendar days, a candle per day, day-to-day steps, the 7-day
// average, the value scale, the legend and the tip of a day. Pure: it keeps
// nothing and draws nothing (draw.h draws a Plot). The callers choose the
// style, the days and the outside price series laid over the item's own.
#pragma once

#include <cstdint>
#include <optional>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "protocol/market.h"
#include "base/zone.h"

namespace bd::pricechart {

// Series is one line laid over a chart: an outside source's prices, or on
// the Market's line chart the item's own. Values has one entry per day of
// the chart, 0 for no value. A ranged series also carries the day's typical
// range (Low, High) and how many prices were seen in shops (Seen).
struct Series {
  std::string name;
  std::vector<int64_t> values;
  std::vector<int64_t> low;
  std::vector<int64_t> high;
  std::vector<int> seen;
  bool Ranged() const { return !low.empty() && !high.empty(); }
  friend bool operator==(const Series&, const Series&) = default;
};

// Candle is one day's sales: open and close (0 when unknown), high, low,
// median, units and sales; dir is "up", "down", "flat", or empty for a day
// without a first or last sale kept (a ranged day).
struct Candle {
  int64_t o = 0, h = 0, l = 0, c = 0, med = 0, units = 0, sales = 0;
  std::string dir;
  friend bool operator==(const Candle&, const Candle&) = default;
};

// Step is the change of the median to a day from the last earlier day that
// had one (from), in percent.
struct Step {
  bool ok = false;
  int from = 0;
  std::string dir;
  double pct = 0;
  friend bool operator==(const Step&, const Step&) = default;
};

// Key is one legend entry: its text and how its swatch is drawn ("body-up",
// "body-down", "bar-up", "bar-down", "seg-up", "seg-down", "range", "line",
// "band", "vol"); ink is the chart line colour of "line" and "band".
struct Key {
  std::string name;
  std::string kind;
  int ink = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// Style is one way of drawing the days: its stored key, the label of the
// style choice and the explanation beside it (English, translated where
// shown).
struct Style {
  std::string_view key;
  std::string_view label;
  std::string_view explanation;
};

// Styles lists the four styles; the first is the default.
std::span<const Style> Styles();

// Plot is a chart ready to draw.
struct Plot {
  std::string style;
  std::vector<std::string> days;          // "YYYY-MM-DD", oldest first
  std::vector<std::optional<Candle>> cs;  // one per day, none without a valid record
  std::vector<int64_t> meds;              // median per day, 0 where none
  std::vector<double> avg;                // 7-day average, NaN where none; empty when not made
  std::vector<Step> steps;                // one per day
  std::vector<Series> outs;               // the outside series with a value above 0
  std::vector<int64_t> units;             // units sold per day
  int64_t uMax = 0;                       // the largest of units
  std::vector<double> ticks;              // the value scale, ascending
  bool ranged = false;                    // some day has a candle without open and close
  bool drawable = false;                  // some value above 0 to show

  // Tip is the tip text of day i: lines joined by "\n", each but the first
  // a value, " · " and a label; empty for a day outside the plot.
  std::string Tip(int i) const;
  // Legend is the legend's keys with or without the units band; none when
  // fewer than two keys would show.
  std::vector<Key> Legend(bool volShown) const;
  // VolShown tells whether the units band shows on a chart height pixels
  // high.
  bool VolShown(int height) const;
};

// LegendRows is the number of legend rows, two keys a row.
int LegendRows(std::span<const Key> keys);
// LegendSpot is where a key of the legend stands: its x offset, its row
// and its width (the name gets the width less 22).
struct LegendSpot {
  int x = 0, row = 0, w = 0;
  friend bool operator==(const LegendSpot&, const LegendSpot&) = default;
};
// LegendSpots places keys two to a row in a legend w wide; a key whose
// name (measured, in logical pixels) would not fit half a row takes a row
// of its own, so that no name is cut. LegendFitRows is their row count.
std::vector<LegendSpot> LegendSpots(std::span<const Key> keys, int w,
                                    const std::function<int(std::string_view)>& measure);
int LegendFitRows(std::span<const Key> keys, int w, const std::function<int(std::string_view)>& measure);

// PriceStyle is the style key to draw a stored style text with: one of the
// four, else "candles".
std::string PriceStyle(std::string_view stored);

// PricePlotOf builds the plot of records over days in a style, with the
// outside series laid over it; drawable tells whether it has anything to
// draw (when not, the caller shows its own empty note, never empty axes).
Plot PricePlotOf(std::string_view style, std::span<const protocol::MarketItemDay> records,
                 std::span<const std::string> days, std::span<const Series> outside);

// --- building blocks ---

// PriceCandleOf is the candle of one day's record; none without a sale or
// a median.
std::optional<Candle> PriceCandleOf(const protocol::MarketItemDay& r);
// PriceDir is "up", "down" or "flat" from open to close; empty when either
// is unknown (0 or less).
std::string PriceDir(int64_t open, int64_t close);
// PriceDays is the n calendar days ending on t's day in zone, oldest first,
// each "YYYY-MM-DD".
std::vector<std::string> PriceDays(WallTime t, int n, const Zone& zone);
// PriceAlign is the candle of each day's record (a later record of the same
// day replaces an earlier one); none for a day without a valid record.
std::vector<std::optional<Candle>> PriceAlign(std::span<const protocol::MarketItemDay> records,
                                              std::span<const std::string> days);
// PriceAverage is, at each position, the mean of the values above 0 in the
// window ending there; NaN with fewer than two such values.
std::vector<double> PriceAverage(std::span<const int64_t> values, int window);
// PriceSteps is the step of each value above 0 from the last earlier value
// above 0; gaps are bridged.
std::vector<Step> PriceSteps(std::span<const int64_t> values);
// PriceRangeTicks is a value scale of about n steps over low..high.
std::vector<double> PriceRangeTicks(int n, double low, double high);
// PricePct is a change in percent with one decimal, "+12.3%", "−0.0%"
// (U+2212), "0.0%": the value and its sign together.
std::string PricePct(double x);
// PriceArrow is "▲" for "up", "▼" for "down", "■" for anything else.
std::string PriceArrow(std::string_view dir);

}  // namespace bd::pricechart
