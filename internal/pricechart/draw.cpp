/*
 * Paints a price chart back to front, and apart from it the legend and the hovered day's tip.
 * DrawPriceChart has ChartGeometry lay out the rectangle once, and the parts then turn day indexes
 * and prices into pixels through that Geometry's X and Y. PriceDayAt goes the other way, from a
 * mouse position to a day, working from the rectangle alone, so its margins have to match the
 * layout's. Amounts of 0 or less count as missing: they leave gaps in lines, bands and bars
 * instead of being drawn at zero.
 */
#include "pricechart/draw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/format.h"
#include "expstats/format.h"
#include "pricechart/labels.h"

namespace bd::pricechart {
namespace {

using gfx::Colour;
using gfx::Font;
using gfx::Point;
using gfx::Rect;

// Marks a missing day in a list of doubles. DrawPriceLine finds it with std::isnan, since NaN
// never compares equal, even to itself.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The chart's frame: the tick labels' column on the left, the day labels'
// row below.
constexpr int kLeftGutter = 48;
constexpr int kPlotTop = 4;
constexpr int kAxisGap = 18;
constexpr int kLabelGap = 13;  // tick labels closer than this would touch

// Any direction but "up" and "down" is dim, the empty one included; RiseFall, DrawOHLC and the
// legend rely on that for days without a direction.
Colour DirInk(const gfx::Theme& t, std::string_view dir) {
  if (dir == "up") return t[gfx::kPriceUp];
  if (dir == "down") return t[gfx::kPriceDown];
  return t[gfx::kDim];
}

void Line(const gfx::Dc& dc, Point a, Point b, int width, Colour c) {
  const Point pts[] = {a, b};
  dc.Polyline(pts, width, c);
}

void Box(const gfx::Dc& dc, Rect r, Colour c) { dc.Fill(r, c, 0, c); }

void DayLabels(const gfx::Dc& dc, const Geometry& g, const Plot& plot) {
  const Rect& r = g.r;
  const int n = g.n;
  int last = -1;
  // The three indexes never decrease, so equal ones are neighbours and comparing with the last one
  // drawn is enough. Needs n of at least 1, which DrawPriceChart checks.
  for (int i : {0, n / 2, n - 1}) {
    if (i == last) continue;  // a chart of one or two days names each once
    last = i;
    const int x = std::clamp(g.X(i) - 30, r.x, r.x + r.w - 60);
    dc.Text(MarketDayShort(plot.days[static_cast<size_t>(i)]), {x, r.y + r.h - 16, 60, 16}, dc.theme()[gfx::kDim],
            Font::kScTiny, gfx::kAlignCenter);
  }
}

void RiseFall(const gfx::Dc& dc, const Geometry& g, const Plot& plot) {
  const gfx::Theme& t = dc.theme();
  const size_t n = plot.meds.size();
  // Segment j joins day j - 1 to day j in the direction of step j, so it starts at 1. It needs
  // both medians and a usable step; otherwise the gap stays open.
  for (size_t j = 1; j < n; ++j) {
    const Step& s = plot.steps[j];
    if (plot.meds[j] <= 0 || plot.meds[j - 1] <= 0 || !s.ok) continue;
    const Point a{g.X(static_cast<int>(j) - 1), g.Y(static_cast<double>(plot.meds[j - 1]))};
    const Point b{g.X(static_cast<int>(j)), g.Y(static_cast<double>(plot.meds[j]))};
    if (s.dir == "down") {
      DashLine(dc, a, b, 2, 4, 3, t[gfx::kPriceDown]);
    } else {
      Line(dc, a, b, 2, DirInk(t, s.dir));
    }
  }
  // The dots come in a second pass so that they lie over the segment ends. A day with a median but
  // no usable step still gets its dot, in the dim colour.
  for (size_t j = 0; j < n; ++j) {
    if (plot.meds[j] <= 0) continue;
    const Step& s = plot.steps[j];
    dc.Circle(g.X(static_cast<int>(j)), g.Y(static_cast<double>(plot.meds[j])), 2, DirInk(t, s.ok ? s.dir : ""));
  }
}

}  // namespace

Colour PriceInk(const gfx::Theme& t, int i) {
  static constexpr gfx::Slot kLines[] = {gfx::kSeries1, gfx::kSeries2, gfx::kPink, gfx::kTeal};
  // The second + 4 and % 4 keep a negative i inside the table, as % keeps the sign in C++: -1
  // gives 3.
  return t[kLines[((i % 4) + 4) % 4]];
}

Colour PriceVolInk(const gfx::Theme& t, Colour bg) { return gfx::Blend(t[gfx::kDim], bg, 0.45); }

Colour PriceBandInk(const gfx::Theme& t, int i, Colour bg) { return gfx::Blend(PriceInk(t, i), bg, 0.72); }

int Geometry::X(int i) const {
  // The centre of slot i is (2i + 1) / 2n of the width, kept in integers: 3 days over 300 pixels
  // lie at 50, 150 and 250. 64 bits keep the product from overflowing, and max(n, 1) prevents a
  // division by zero.
  const int64_t slots = 2 * static_cast<int64_t>(std::max(n, 1));
  return left + static_cast<int>(static_cast<int64_t>(pw) * (2 * static_cast<int64_t>(i) + 1) / slots);
}

int Geometry::Y(double v) const {
  // A span below 1 is widened to 1, so equal ticks cannot divide by zero. Value t0 falls on pb
  // and, with a span of 1 or more, t1 on top; higher prices get smaller y.
  const double span = std::max(t1 - t0, 1.0);
  return pb - gfx::Round((v - t0) / span * (pb - top));
}

Geometry ChartGeometry(Rect r, int n, bool band, std::span<const double> ticks) {
  Geometry g;
  g.r = r;
  g.n = n;
  g.left = r.x + kLeftGutter;
  g.top = r.y + kPlotTop;
  // 52 is the left gutter of 48 and a right margin of 4. PriceDayAt repeats both numbers, so a
  // change here has to be made there too.
  g.pw = r.w - 52;
  g.axis = r.y + r.h - kAxisGap;
  // At a height of 200 the band is 178 / 5 = 35 high and pb lies at 133, while the axis is at 182.
  // The tallest bar then starts at 147, 14 below the price area. Without a band pb and axis are
  // the same.
  g.hb = band ? std::max(18, (r.h - 22) / 5) : 0;
  g.pb = band ? r.y + r.h - g.hb - 32 : r.y + r.h - kAxisGap;
  g.sw = n > 0 ? static_cast<double>(g.pw) / n : 0;
  // Marks shrink with the slot but never vanish: 100 days over 300 pixels make slots of 3, a
  // candle width of 1 and ticks of 2. Wide slots stop at 12 and 6.
  g.bw = std::min(12, static_cast<int>(0.6 * g.sw));
  if (g.bw < 2) g.bw = 1;
  g.tl = std::min(6, static_cast<int>(0.35 * g.sw));
  if (g.tl < 3) g.tl = 2;
  // Ticks must run from lowest to highest, as only the ends are read. Without ticks the default
  // scale of 0 to 1 stays.
  if (!ticks.empty()) {
    g.t0 = ticks.front();
    g.t1 = ticks.back();
  }
  return g;
}

int PriceDayAt(Rect r, int n, int x, int y) {
  const int pw = r.w - 52;
  if (n <= 0 || pw <= 0) return -1;
  if (x < r.x + kLeftGutter || x >= r.x + r.w - 4 || y < r.y + kPlotTop || y >= r.y + r.h - kAxisGap) return -1;
  // The bounds above keep the offset from the plot's left edge between 0 and pw - 1, so the result
  // stays below n: offset 349 of 350 with 7 days gives 6.
  return static_cast<int>(static_cast<int64_t>(x - r.x - kLeftGutter) * n / pw);
}

std::vector<bool> TickLabelled(std::span<const int> ys) {
  std::vector<bool> out(ys.size(), false);
  int last = 0;
  for (size_t i = 0; i < ys.size(); ++i) {
    // Only a labelled tick moves last, so skipped ones do not push later labels away: ys of 100,
    // 90 and 80 label 100 and 80.
    if (i == 0 || last - ys[i] > kLabelGap) {
      out[i] = true;
      last = ys[i];
    }
  }
  return out;
}

// The order of the steps is the stacking order: grid, units, typical ranges and hover marker lie
// under the price marks, and the outside lines and the average go over them.
void DrawPriceChart(const gfx::Dc& dc, Rect r, bool band, Colour bg, const Plot& plot, int hovered) {
  const int n = static_cast<int>(plot.days.size());
  if (n == 0 || plot.ticks.size() < 2 || r.w <= 52 || r.h <= 22) return;
  // A plot built by hand may hold shorter lists than its days.
  if (plot.cs.size() < plot.days.size() || plot.meds.size() < plot.days.size() ||
      plot.steps.size() < plot.days.size() || plot.units.size() < plot.days.size())
    return;
  const gfx::Theme& t = dc.theme();
  const Geometry g = ChartGeometry(r, n, band, plot.ticks);

  // The grid, lowest tick first, and the labels that have room.
  std::vector<int> ys;
  for (double v : plot.ticks) ys.push_back(g.Y(v));
  const std::vector<bool> labelled = TickLabelled(ys);
  // Decided once from the highest tick, so that all labels of the scale share one form.
  const bool compact = plot.ticks.back() >= 10'000;
  for (size_t i = 0; i < plot.ticks.size(); ++i) {
    Box(dc, {g.left, ys[i], g.pw, 1}, i == 0 ? t[gfx::kAxis] : t[gfx::kGrid]);
    if (labelled[i]) {
      dc.Text(expstats::Tick(compact, plot.ticks[i]), {r.x, ys[i] - 8, 44, 16}, t[gfx::kDim], Font::kScTiny,
              gfx::kAlignRight);
    }
  }

  if (band) {
    Box(dc, {g.left, g.axis, g.pw, 1}, t[gfx::kAxis]);
    dc.Text(PriceCompact(plot.uMax), {r.x, r.y + r.h - g.hb - 24, 44, 16}, t[gfx::kDim], Font::kScTiny,
            gfx::kAlignRight);
    const Colour vol = PriceVolInk(t, bg);
    for (int i = 0; i < n; ++i) {
      const int64_t u = plot.units[static_cast<size_t>(i)];
      // A uMax of 0 or less would make the division below meaningless or fatal, so no bar is drawn
      // then.
      if (u <= 0 || plot.uMax <= 0) continue;
      // The product is 64-bit because u is. With a band of 35 and uMax 200, 50 units make 8
      // pixels; 5 units round down to 0 and are still shown as 1.
      int h = static_cast<int>(g.hb * u / plot.uMax);
      if (h < 2) h = 1;
      Box(dc, {g.X(i) - g.bw / 2, g.axis - h, g.bw, h}, vol);
    }
  }

  for (size_t k = 0; k < plot.outs.size(); ++k) {
    if (plot.outs[k].Ranged()) DrawPriceBand(dc, g, plot.outs[k], PriceBandInk(t, static_cast<int>(k) + 1, bg));
  }

  if (hovered >= 0 && hovered < n) {
    DashLine(dc, {g.X(hovered), g.top}, {g.X(hovered), g.axis}, 1, 2, 2, t[gfx::kDim]);
  }

  if (plot.style == "candles" || plot.style == "ohlc") {
    for (int i = 0; i < n; ++i) {
      const auto& c = plot.cs[static_cast<size_t>(i)];
      // A day without a candle keeps its slot empty, so the other days do not shift.
      if (!c) continue;
      if (plot.style == "candles") {
        DrawCandle(dc, g, g.X(i), g.bw, *c, bg);
      } else {
        DrawOHLC(dc, g, g.X(i), g.tl, *c);
      }
    }
  } else if (plot.style == "risefall") {
    RiseFall(dc, g, plot);
  } else {
    // An unknown style ends up here too, as a plain median line.
    DrawPriceLine(dc, g, ToFloats(plot.meds), PriceInk(t, 0), 2);
  }

  for (size_t k = 0; k < plot.outs.size(); ++k) {
    DrawPriceLine(dc, g, ToFloats(plot.outs[k].values), PriceInk(t, static_cast<int>(k) + 1), 2);
  }
  // The average shares the median line's colour and differs by its width of 1. At that width
  // DrawPriceLine draws no dot for a value standing alone.
  if (!plot.avg.empty()) DrawPriceLine(dc, g, plot.avg, PriceInk(t, 0), 1);

  DayLabels(dc, g, plot);
}

void DrawPriceBand(const gfx::Dc& dc, const Geometry& g, const Series& s, Colour c) {
  const size_t n = std::min<size_t>(static_cast<size_t>(g.n), s.values.size());
  // Bounds are checked before any list is read, so low and high may be shorter than values, and
  // asking for the day past the end is just false, which stops the run below.
  auto inRange = [&](size_t i) {
    return i < n && i < s.low.size() && i < s.high.size() && s.low[i] >= 1 && s.high[i] >= s.low[i] &&
           s.values[i] > 0;
  };
  for (size_t i = 0; i < n;) {
    if (!inRange(i)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (inRange(end + 1)) ++end;
    if (end == i) {
      // A polygon over one day would have no width, so the day gets a box at least 4 wide and 1
      // high.
      const int x = g.X(static_cast<int>(i));
      const int half = std::max(2, g.bw / 2);
      const int yh = g.Y(static_cast<double>(s.high[i]));
      int h = g.Y(static_cast<double>(s.low[i])) - yh;
      if (h < 2) h = 1;
      Box(dc, {x - half, yh, std::max(4, g.bw), h}, c);
    } else {
      std::vector<Point> pts;
      // The outline goes along the highs from left to right and back along the lows, which keeps
      // its edges from crossing. The second loop tests k before lowering it, so it visits end down
      // to i and stops correctly even when i is 0.
      for (size_t k = i; k <= end; ++k) pts.push_back({g.X(static_cast<int>(k)), g.Y(static_cast<double>(s.high[k]))});
      for (size_t k = end + 1; k-- > i;) pts.push_back({g.X(static_cast<int>(k)), g.Y(static_cast<double>(s.low[k]))});
      dc.Poly(pts, c);
    }
    i = end + 1;
  }
}

void DrawPriceLine(const gfx::Dc& dc, const Geometry& g, std::span<const double> values, Colour c, int width) {
  std::vector<Point> run;
  // Ends the current run of days. Values 5, 7, NaN, 3 give a line over the first two days and a
  // dot on the fourth.
  auto flush = [&] {
    if (run.size() == 1) {
      if (width > 1) dc.Circle(run[0].x, run[0].y, 2, c);
    } else {
      dc.Polyline(run, width, c);
    }
    run.clear();
  };
  const size_t n = std::min<size_t>(static_cast<size_t>(g.n), values.size());
  for (size_t i = 0; i < n; ++i) {
    if (std::isnan(values[i])) {
      flush();
      continue;
    }
    run.push_back({g.X(static_cast<int>(i)), g.Y(values[i])});
  }
  // The last run has no NaN after it to end it.
  flush();
}

void DrawCandle(const gfx::Dc& dc, const Geometry& g, int x, int width, const Candle& c, Colour bg) {
  const gfx::Theme& t = dc.theme();
  const int yh = g.Y(static_cast<double>(c.h)), yl = g.Y(static_cast<double>(c.l));
  // An empty direction means there is no open and close to build a body from, so only high, low
  // and median are read.
  if (c.dir.empty()) {
    Line(dc, {x, yh}, {x, yl}, 1, t[gfx::kDim]);
    const int ym = g.Y(static_cast<double>(c.med));
    Line(dc, {x - width / 2, ym}, {x + width / 2 + 1, ym}, 1, t[gfx::kDim]);
    return;
  }
  const Colour ink = DirInk(t, c.dir);
  // The larger of open and close is the upper edge, because y grows downwards. The wicks are drawn
  // only where they stick out of this body, which keeps a hollow one empty.
  const int top = g.Y(static_cast<double>(std::max(c.o, c.c)));
  const int bottom = g.Y(static_cast<double>(std::min(c.o, c.c)));
  if (yh < top) Line(dc, {x, yh}, {x, top}, 1, ink);
  if (yl > bottom) Line(dc, {x, bottom}, {x, yl}, 1, ink);
  int h = bottom - top;
  if (h < 2) h = 1;
  dc.Fill({x - width / 2, top, width, h}, c.dir == "up" ? bg : ink, 0, ink);
}

void DrawOHLC(const gfx::Dc& dc, const Geometry& g, int x, int tl, const Candle& c) {
  const Colour ink = DirInk(dc.theme(), c.dir);
  // The extra pixel gives the stem a length even when high and low fall on the same y.
  Line(dc, {x, g.Y(static_cast<double>(c.h))}, {x, g.Y(static_cast<double>(c.l)) + 1}, 1, ink);
  if (c.dir.empty()) {
    const int ym = g.Y(static_cast<double>(c.med));
    Line(dc, {x - tl, ym}, {x + tl + 1, ym}, 2, ink);
    return;
  }
  // The open points left of the stem and the close right.
  const int yo = g.Y(static_cast<double>(c.o)), yc = g.Y(static_cast<double>(c.c));
  Line(dc, {x - tl, yo}, {x, yo}, 2, ink);
  Line(dc, {x, yc}, {x + tl + 1, yc}, 2, ink);
}

void DashLine(const gfx::Dc& dc, Point from, Point to, int width, int dash, int gap, Colour c) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double len = std::hypot(dx, dy);
  // Also keeps the divisions by len in the lambda below from dividing by zero.
  if (len == 0) return;
  // A dash or gap below a pixel would never move on.
  dash = std::max(dash, 1);
  gap = std::max(gap, 0);
  auto at = [&](double d) { return Point{from.x + gfx::Round(dx * d / len), from.y + gfx::Round(dy * d / len)}; };
  // Each dash is placed from the start of the line, so rounding does not add up along it, and the
  // last one is cut at the end: length 10 with dash 4 and gap 3 gives 0 to 4 and 7 to 10.
  for (double s = 0; s < len; s += dash + gap) Line(dc, at(s), at(std::min(s + dash, len)), width, c);
}

std::string PriceCompact(int64_t v) {
  if (v > 999'999) return TrimZero(static_cast<double>(v) / 1'000'000) + "M";
  if (v < 10'000) return Thousands(v);
  // Adding 500 rounds to the nearest thousand. The M form is chosen before rounding, so 999,999
  // comes out as 1,000 with a K.
  return Thousands((v + 500) / 1'000) + "K";
}

std::string TrimZero(double x) {
  if (!std::isfinite(x)) return "–";
  // Tenths, halves away from zero.
  const double tenths = std::round(x * 10);
  // Must come before the cast, since converting a double outside int64_t's range is undefined.
  if (std::fabs(tenths) >= 9e17) return expstats::Num(x);
  const auto t = static_cast<int64_t>(tenths);
  const int64_t whole = (t < 0 ? -t : t) / 10, digit = (t < 0 ? -t : t) % 10;
  // The sign is taken after rounding, so -0.04 gets no minus.
  std::string out = (t < 0 ? "-" : "") + Thousands(whole);
  if (digit != 0) out += "." + std::to_string(digit);
  return out;
}

std::vector<double> ToFloats(std::span<const int64_t> values) {
  std::vector<double> out;
  out.reserve(values.size());
  for (int64_t v : values) out.push_back(v > 0 ? static_cast<double>(v) : kNoValue);
  return out;
}

std::function<int(std::string_view)> LegendMeasure(const gfx::Dc& dc) {
  // A name's width in logical pixels, rounded up, as the legend lays it out.
  return [&dc](std::string_view text) {
    const gfx::Seg run{std::string(text), 1};
    return static_cast<int>(std::ceil(dc.Width(std::span(&run, 1), Font::kScTiny) / dc.Scale()));
  };
}

void DrawPriceLegend(const gfx::Dc& dc, Rect r, Colour bg, std::span<const Key> keys) {
  const gfx::Theme& t = dc.theme();
  // Spots are looked up by key index and are relative to r, laid out for its width with the same
  // font the names are drawn in.
  const std::vector<LegendSpot> spots = LegendSpots(keys, r.w, LegendMeasure(dc));
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key& k = keys[i];
    const int x = r.x + spots[i].x;
    const int y = r.y + 16 * spots[i].row;
    // The name starts 18 in, past a sample at most 14 wide, and ends 4 before the spot's edge,
    // hence 22 off its width.
    dc.Text(k.name, {x + 18, y, spots[i].w - 22, 16}, t[gfx::kDim], Font::kScTiny);
    if (k.kind == "vol") {
      const Colour vol = PriceVolInk(t, bg);
      dc.Fill({x + 2, y + 3, 10, 10}, vol, 2, vol);
    } else if (k.kind == "band") {
      const Colour band = PriceBandInk(t, k.ink, bg);
      dc.Fill({x, y + 3, 14, 10}, band, 2, band);
      Box(dc, {x, y + 7, 14, 2}, PriceInk(t, k.ink));
    } else if (k.kind == "range" || k.kind == "bar-up" || k.kind == "bar-down") {
      const Colour ink = DirInk(t, k.kind == "bar-up" ? "up" : k.kind == "bar-down" ? "down" : "");
      Line(dc, {x + 7, y + 2}, {x + 7, y + 14}, 1, ink);
      Line(dc, {x + 3, y + 6}, {x + 7, y + 6}, 2, ink);
      Line(dc, {x + 7, y + 10}, {x + 11, y + 10}, 2, ink);
    } else if (k.kind == "seg-up") {
      Box(dc, {x, y + 7, 14, 2}, t[gfx::kPriceUp]);
    } else if (k.kind == "seg-down") {
      DashLine(dc, {x, y + 8}, {x + 14, y + 8}, 2, 4, 3, t[gfx::kPriceDown]);
    } else if (k.kind == "body-up") {
      dc.Fill({x + 3, y + 3, 8, 11}, bg, 0, t[gfx::kPriceUp]);
    } else if (k.kind == "body-down") {
      Box(dc, {x + 3, y + 3, 8, 11}, t[gfx::kPriceDown]);
    } else {
      Box(dc, {x, y + 7, 14, 2}, PriceInk(t, k.ink));
    }
  }
}

Rect TipPlace(int w, int h, int mx, int my, Rect b) {
  // In bounds 300 wide from 0, a tip of 100 × 40 with the mouse at (250, 10) would end at 364, so
  // it flips to x 136; its y of -10 is pulled to 0.
  int x = mx + 14;
  if (x + w > b.x + b.w) x = mx - w - 14;
  x = std::max(std::min(x, b.x + b.w - w), b.x);
  int y = my - h / 2;
  y = std::max(std::min(y, b.y + b.h - h), b.y);
  return {x, y, w, h};
}

void DrawChartTip(const gfx::Dc& dc, std::string_view text, int mx, int my, Rect bounds) {
  if (text.empty()) return;
  struct TipLine {
    std::string value, label;
    bool labelled = false;
    int valueW = 0;
  };
  std::vector<TipLine> lines;
  int widest = 0;
  size_t from = 0;
  // With <= a line break at the very end still yields an empty last line, and the loop ends
  // because from moves past the size after the final line.
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(from, end - from);
    TipLine tl;
    // Only the first separator splits the line; later ones stay in the label.
    const size_t dot = line.find(" · ");
    tl.labelled = dot != std::string_view::npos;
    tl.value = std::string(tl.labelled ? line.substr(0, dot) : line);
    if (tl.labelled) tl.label = std::string(line.substr(dot + std::string_view(" · ").size()));
    const gfx::Seg value[] = {{tl.value, gfx::kSegText}};
    tl.valueW = dc.SegsW(value, Font::kScSmall);
    int w = tl.valueW;
    if (tl.labelled) {
      const gfx::Seg label[] = {{tl.label, gfx::kSegText}};
      // 8 is the gap between value and label, and the drawing below has to keep it: the value
      // starts at 8 and the label at valueW + 16.
      w += 8 + dc.SegsW(label, Font::kScTiny);
    }
    widest = std::max(widest, w);
    lines.push_back(std::move(tl));
    from = end + 1;
  }
  const gfx::Theme& t = dc.theme();
  // With a value of 40 and a label of 50 the widest line is 98 and the box 118, which leaves the
  // label 118 - 42 - 22 = 54 pixels.
  const int w = std::min(widest + 20, bounds.w);
  const int h = 17 * static_cast<int>(lines.size()) + 14;
  const Rect box = TipPlace(w, h, mx, my, bounds);
  dc.Fill(box, t[gfx::kBg], 6, t[gfx::kAccent]);
  for (size_t j = 0; j < lines.size(); ++j) {
    const TipLine& tl = lines[j];
    const int y = box.y + 8 + 17 * static_cast<int>(j);
    const int vb = std::min(w - 16, tl.valueW + 2);
    // A first line without a label is set in the accent colour, like a heading.
    const Colour ink = j == 0 && !tl.labelled ? t[gfx::kAccent] : t[gfx::kText];
    dc.Text(tl.value, {box.x + 8, y, vb, 17}, ink, Font::kScSmall);
    // In narrow bounds the value takes the room first, and a label left with under 3 pixels is
    // dropped.
    if (tl.labelled && w - vb - 22 >= 3) {
      dc.Text(tl.label, {box.x + vb + 14, y, w - vb - 22, 17}, t[gfx::kDim], Font::kScTiny);
    }
  }
}

}  // namespace bd::pricechart
