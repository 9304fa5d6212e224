// Drawing a price chart (model.h's Plot) into a rectangle of a window being
// painted: the value grid with its labels, the band of units sold, the
// outside series' typical ranges, the day marks of the style, the outside
// lines, the 7-day average, the day labels and the hovered day's marker;
// and, beside the chart, its legend and the tip of the hovered day. All
// sizes are logical pixels; the drawing context scales them. Colours are
// the theme's chart roles: rise and fall are the price-up and price-down
// colours, the lines the four chart series colours in their fixed order.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "pricechart/model.h"

namespace bd::pricechart {

// PriceInk is chart line colour i (mod 4): 0 is the item's own median line
// and the average, outside series k (from 0) draws in k + 1.
gfx::Colour PriceInk(const gfx::Theme& t, int i);
// PriceVolInk is the units band's colour: dim, 45 % of the way to bg.
gfx::Colour PriceVolInk(const gfx::Theme& t, gfx::Colour bg);
// PriceBandInk is the typical range's colour of line colour i: 72 % of the
// way to bg.
gfx::Colour PriceBandInk(const gfx::Theme& t, int i, gfx::Colour bg);

// Geometry is where a chart of n days lies in its rectangle.
struct Geometry {
  gfx::Rect r;
  int n = 0;
  int left = 0, top = 0;  // the plot's top-left corner
  int pw = 0;             // plot width
  int axis = 0;           // the units band's base and the end of the hover marker
  int hb = 0;             // units band height, 0 without one
  int pb = 0;             // the bottom of the price area
  double sw = 0;          // slot width of a day
  int bw = 0;             // mark width of a candle
  int tl = 0;             // tick length of an OHLC bar
  double t0 = 0, t1 = 1;  // the first and last tick

  // X is the x of day i's centre; Y the y of value v.
  int X(int i) const;
  int Y(double v) const;
};

// ChartGeometry lays a chart of n days and these ticks out in r, with or
// without the units band.
Geometry ChartGeometry(gfx::Rect r, int n, bool band, std::span<const double> ticks);

// PriceDayAt is the day under a mouse position in a chart of n days in r,
// or -1 outside the plot.
int PriceDayAt(gfx::Rect r, int n, int x, int y);

// TickLabelled tells, for tick ys from the lowest up, which get a label:
// the first, then each more than 13 pixels above the last labelled one.
std::vector<bool> TickLabelled(std::span<const int> ys);

// DrawPriceChart draws plot in r over background bg, with the units band
// when band is set (see Plot::VolShown) and a marker on day hovered (-1 for
// none). Nothing shows without days, with fewer than two ticks, or in a
// rectangle 52 wide or narrower or 22 high or lower.
void DrawPriceChart(const gfx::Dc& dc, gfx::Rect r, bool band, gfx::Colour bg, const Plot& plot, int hovered);

// DrawPriceLegend draws keys (Plot::Legend) in two columns, 16 high a row,
// a key too long for its column on a row of its own (LegendSpots).
void DrawPriceLegend(const gfx::Dc& dc, gfx::Rect r, gfx::Colour bg, std::span<const Key> keys);
// LegendMeasure measures a key's name as the legend draws it, in logical
// pixels.
std::function<int(std::string_view)> LegendMeasure(const gfx::Dc& dc);

// DrawChartTip draws the tip box of a day's tip text (Plot::Tip) beside the
// mouse at (mx, my), kept inside bounds.
void DrawChartTip(const gfx::Dc& dc, std::string_view text, int mx, int my, gfx::Rect bounds);
// TipPlace is where a tip box w × h goes: 14 right of the mouse, or 14 left
// of it when it would pass bounds' right edge; centred on my; then pulled
// inside bounds, the left and top edges winning.
gfx::Rect TipPlace(int w, int h, int mx, int my, gfx::Rect bounds);

// --- parts of the chart ---

// DrawPriceBand fills a ranged series' typical range: a polygon over each
// run of days with a range, a rectangle for a day alone.
void DrawPriceBand(const gfx::Dc& dc, const Geometry& g, const Series& s, gfx::Colour c);
// DrawPriceLine draws values (NaN for none) as polylines through the days,
// a value alone as a dot of radius 2 when width is above 1.
void DrawPriceLine(const gfx::Dc& dc, const Geometry& g, std::span<const double> values, gfx::Colour c, int width);
// DrawCandle draws one day's candle at x, width wide: a hollow body when it
// rose, filled when it fell or stayed flat; a dim bar and median tick
// without open and close.
void DrawCandle(const gfx::Dc& dc, const Geometry& g, int x, int width, const Candle& c, gfx::Colour bg);
// DrawOHLC draws one day's bar at x with ticks tl long.
void DrawOHLC(const gfx::Dc& dc, const Geometry& g, int x, int tl, const Candle& c);
// DashLine draws a dashed line from one point to another, dashes dash long
// and gap apart, width wide.
void DashLine(const gfx::Dc& dc, gfx::Point from, gfx::Point to, int width, int dash, int gap, gfx::Colour c);

// PriceCompact is an amount in short: 9,999; 10K; 11K at 10,500; 1.3M; 2M.
std::string PriceCompact(int64_t v);
// TrimZero is x with one decimal, halves away from zero, the decimal left
// out when it is 0: 1.25 is 1.3, 1.96 is 2.
std::string TrimZero(double x);
// ToFloats turns amounts into values to draw, 0 or less becoming NaN.
std::vector<double> ToFloats(std::span<const int64_t> values);

}  // namespace bd::pricechart
