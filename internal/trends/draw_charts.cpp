// The chart widgets' bodies: the market today (six tiles and a chart of
// daily columns), the price charts of one to three items and the category
// index, and the sparkline of the watchlist rows and the table's trend
// cells. Every day of a chart registers one "chart" hit with its tip.
#include <algorithm>
#include <cmath>

#include "expstats/format.h"
#include "i18n/i18n.h"
#include "pricechart/day.h"
#include "pricechart/labels.h"
#include "trends/draw.h"

namespace bd::trends {
namespace {

// The first width at which the day's chart stands beside the tiles; at 559 it still goes below
// them.
constexpr int kWideToday = 560;
// The last height with short tiles, label and value on one line; at 96 the label moves above the
// value.
constexpr int kShortTiles = 95;

// Stands in for a whole body that has nothing to draw. Callers return right after it, so such a
// body registers no hits.
void Note(Pen& p, Rect r, std::string_view text) {
  p.Text(text, {r.x, r.y + 4, r.w, 20}, p[gfx::kDim], Font::kScTiny);
}

// Half is x + 0.5 truncated, the charts' rounding.
int Half(double x) { return static_cast<int>(std::floor(x + 0.5)); }

// An empty or unknown period falls back to a week.
int Days(std::string_view period) {
  if (period == "month") return 30;
  if (period == "quarter") return 90;
  return 7;
}

// Details are an item's market days as the board holds them; null while
// they are still being asked for.
const protocol::MarketItemView* Details(const TrendsCtx& c, const std::string& id) {
  if (!c.items) return nullptr;
  auto it = c.items->find(id);
  return it == c.items->end() ? nullptr : &it->second;
}

std::string Following(const std::string& name) { return i18n::F("Following the most traded item: {name}", {"name", name}); }

// Gathers the plots that can be drawn first and only then divides the body, so an item without
// sales or still loading takes up no room. The items must not be empty, as the first one tells
// whether the chart follows; DrawTrendsChart returns before this call if they are.
void DrawPriceCharts(Pen& p, const std::string& style, const std::vector<ChartItem>& items,
                     const std::vector<std::string>& days, Rect r, const TrendsCtx& c) {
  struct One {
    std::string name;
    pricechart::Plot plot;
  };
  std::vector<One> plots;
  bool loading = false;
  for (const ChartItem& it : items) {
    const protocol::MarketItemView* view = Details(c, it.id);
    // An item still being asked for does not hold up the others; the loading text appears only
    // when no item can be drawn.
    if (!view) {
      loading = true;
      continue;
    }
    pricechart::Plot plot = pricechart::PricePlotOf(style, view->days, days, {});
    if (plot.drawable) plots.push_back({it.name, std::move(plot)});
  }
  if (plots.empty()) {
    Note(p, r, loading ? "Loading\u2026" : "No sale of these items in this time.");
    return;
  }
  const int n = static_cast<int>(plots.size());
  const bool follow = items.front().follow;
  // The line at the foot takes 16 and a gap of 2.
  const int high = r.h - (follow ? 18 : 0);
  // One chart under another while each keeps a readable height; a widget
  // too low for that (one row high, or while it is dragged) sets them side
  // by side as far as its width allows, rather than squashing them flat.
  int cols = 1;
  // Two charts in a body 200 high would get 100 each. At 500 wide they go side by side; at 400
  // wide 400 / 240 is 1, so they stay stacked even so.
  if (n > 1 && high / n < 110) cols = std::clamp(r.w / 240, 1, n);
  // Rounded up, so three charts in two columns get two rows and the last cell stays empty.
  const int rows = (n + cols - 1) / cols;
  const int band = high / rows;
  const int D = static_cast<int>(days.size());
  for (int k = 0; k < n; ++k) {
    // Each cell runs from one rounded edge to the next, so the pixels lost in the division are
    // shared out. 800 in three gives edges at 0, 266 and 533 and cells of 266, 267 and 267, each
    // less the gap of 8.
    const int cx = r.x + r.w * (k % cols) / cols;
    const int cw = r.w * (k % cols + 1) / cols - r.w * (k % cols) / cols - (cols > 1 ? 8 : 0);
    const int y = r.y + (k / cols) * band;
    // The plot's own width: 48 on the left go to the value labels and 4 on the right stay free.
    // The hits below have to use the same numbers to lie over their days.
    const int t = cw - 52;
    int f = 0;
    if (n >= 2 || !follow) {
      // Right of the value labels' column: the top value ("2.8M") reaches
      // up into this line.
      p.Text(plots[static_cast<size_t>(k)].name, {cx + 48, y, std::max(0, cw - 48), 16}, p[gfx::kDim],
             Font::kScTiny);
      f = 16;
    }
    const int h = band - f - 4;
    const pricechart::Plot& plot = plots[static_cast<size_t>(k)].plot;
    // The units bars need a day with at least one unit and a chart at least 120 high.
    p.PriceChart({cx, y + f, cw, h}, plot.uMax >= 1 && h >= 120, p[gfx::kPanel], plot);
    for (int d = 0; d < D; ++d) {
      // Neighbouring hits share their rounded edges, so there is no gap between days. With more
      // days than pixels a hit is still 1 wide.
      AddHit(c, {.r = {cx + 48 + t * d / D, y + f + 4, std::max(1, t * (d + 1) / D - t * d / D), band - f - 26},
                 .what = "chart",
                 .tip = plot.Tip(d)});
    }
  }
  if (follow) p.Text(Following(items.front().name), {r.x, r.y + r.h - 16, r.w, 16}, p[gfx::kDim], Font::kScTiny);
}

}  // namespace

// The inks repeat after four series. The second remainder brings a negative index into range as
// well: −1 gives 3, the last ink.
Colour SeriesInk(const gfx::Theme& t, int i) {
  switch (((i % 4) + 4) % 4) {
    case 0: return t[gfx::kSeries1];
    case 1: return t[gfx::kSeries2];
    case 2: return t[gfx::kPink];
    default: return t[gfx::kTeal];
  }
}

// Halves go to the even neighbour, 100.5 to 100 and 101.5 to 102, as long as the floating-point
// rounding mode is the default one.
double RoundEven(double v) { return std::nearbyint(v); }

// The layout is settled from the outside in: the width for the tiles, how many go to a row, the
// width of one, the height of its label, and from that the height of a tile and the step between
// rows. The chart gets what is left, so each step relies on the ones before it.
void DrawTrendsToday(Pen& p, Rect r, const Widget& w, const TrendsCtx& c) {
  const protocol::MarketTrendsToday& t = c.view->today;
  // The order here is the reading order on screen. The grid below counts on exactly six entries,
  // in its number of rows and in its loop.
  const std::pair<std::string_view, std::string> tiles[] = {
      {"Sales, 24 h", Grouped(t.sales)},         {"Mesos traded, 24 h", Compact(t.mesos)},
      {"Items sold", Grouped(t.items)},          {"Listed now", Grouped(t.listed)},
      {"New listings, 24 h", Grouped(t.newListings)}, {"Stores open", Grouped(t.stores)},
  };
  const bool narrow = r.w < kWideToday;
  const bool tall = r.h > kShortTiles;
  // The tiles take 45 % of a wide body, more when a label needs it (the
  // chart keeps at least 40 %): a label is laid whole, never cut.
  int widest = 0;
  for (const auto& tile : tiles) widest = std::max(widest, p.TextW(tile.first, Font::kScTiny));
  // At 700 wide a label of 108 asks for 3 × 120 + 12 = 372, which lies between 315 and 420 and is
  // taken as it is. Each tile then gets 120, just the label and its margins of 6.
  const int A = narrow ? r.w : std::clamp(3 * (widest + 12) + 12, r.w * 45 / 100, r.w * 60 / 100);
  // A narrow body whose thirds are too small for a label and that is tall
  // enough for three rows lays the tiles two to a row.
  const int cols = narrow && tall && widest > (A - 12) / 3 - 12 && r.h >= 3 * 48 - 6 ? 2 : 3;
  const int rows = 6 / cols;
  const int u = (A - 6 * (cols - 1)) / cols;
  // A label wider than its tile even so takes two lines, and the tiles grow
  // by the second line where the body has the room.
  int labelH = 16;
  // The height is that of the label needing the most lines, and all tiles share it, so the values
  // of a row stay level.
  if (tall && widest > u - 12) {
    for (const auto& tile : tiles) labelH = std::max(labelH, p.WrapH(tile.first, std::max(1, u - 12), Font::kScTiny));
    // The rows of tiles (labelH + 26 high, 6 apart) within the body.
    if (rows * (labelH + 32) - 6 > r.h) labelH = 16;
  }
  // A tall tile has 2 above the label, 22 for the value and 2 below it. Short tiles share the
  // height in two rows 2 apart, 95 giving 46 each, but do not go below 16.
  const int m = tall ? labelH + 26 : std::max(16, (r.h - 2) / 2);
  const int l = tall ? m + 6 : m + 2;
  for (int i = 0; i < 6; ++i) {
    const int x = r.x + (u + 6) * (i % cols), y = r.y + l * (i / cols);
    p.Fill({x, y, u, m}, p[gfx::kBg], 6, p[gfx::kLine]);
    const auto& [label, value] = tiles[i];
    if (tall) {
      // A label height of 16 here means that either no label needs a second line or the body has
      // no room for one; both draw a single line.
      if (p.TextW(label, Font::kScTiny) <= u - 12 || labelH == 16) {
        // Only a widget too small for two lines is left to the ellipsis.
        p.Text(label, {x + 6, y + 2, u - 12, 16}, p[gfx::kDim], Font::kScTiny, gfx::kAlignLeft | gfx::kAlignCut);
      } else {
        p.Wrapped(label, {x + 6, y + 2, u - 12, labelH}, p[gfx::kDim], Font::kScTiny);
      }
      p.Text(value, {x + 6, y + labelH + 2, u - 12, 22}, p[gfx::kText], Font::kBody);
    } else {
      // The value is measured first and gets its place; the label has the rest, less the margins
      // of 6 and a gap of 4 between them.
      const int vw = std::max(0, std::min(u - 12, p.TextW(value, Font::kSmall) + 4));
      p.Text(value, {x + u - vw - 6, y, vw, m}, p[gfx::kText], Font::kSmall, gfx::kAlignRight);
      // A short tile's label shares its line with the value: it may be cut.
      p.Text(label, {x + 6, y, std::max(0, u - vw - 16), m}, p[gfx::kDim], Font::kScTiny,
             gfx::kAlignLeft | gfx::kAlignCut);
    }
  }
  // The last row's step already includes its gap, so the chart below starts 4 further down than
  // that.
  const Rect chart = narrow ? Rect{r.x, r.y + rows * l + 4, r.w, r.h - rows * l - 4} : Rect{r.x + A + 14, r.y, r.w - A - 14, r.h};
  // A chart under 40 high is left out altogether, along with its hits.
  if (chart.h < 40 || t.days.empty()) return;
  const std::string& opt = w.opts.chart;
  std::vector<std::string> labels;
  std::vector<double> values;
  for (const auto& d : t.days) {
    labels.push_back(pricechart::MarketDayShort(d.day));
    // An empty or unknown option means mesos. The flag passed to DrawTrendsColumns below has to
    // follow the same rule, or plain counts would be labelled as mesos.
    values.push_back(static_cast<double>(opt == "sales" ? d.sales : opt == "new" ? d.newListings : d.mesos));
  }
  DrawTrendsColumns(p, chart, opt != "sales" && opt != "new", labels, values, c);
}

// The values decide how many columns there are; a column without a label of its own gets an empty
// one. The tallest bar is measured against the top tick, not against the largest value, so it
// usually ends below the top.
void DrawTrendsColumns(Pen& p, Rect C, bool mesos, const std::vector<std::string>& labels,
                       const std::vector<double>& values, const TrendsCtx& c) {
  const int n = static_cast<int>(values.size());
  double max = 0;
  for (double v : values) max = std::max(max, v);
  const bool low = C.h < 80;
  const int t0 = C.y + (low ? 4 : 6);
  // What is not plot is 4 above and 14 below in a low chart, 6 and 18 otherwise; the day labels
  // stand in the lower part.
  const int e = C.h - (low ? 18 : 24);
  // One tick for every 28 of height, between one and three: a plot of 42 asks for one, 56 for two,
  // 96 for three.
  const std::vector<double> ticks = expstats::NiceTicks(std::max(1, std::min(e / 28, 3)), max);
  // With nothing but zeros the scale ends at 1, so the divisions by it hold and the columns come
  // out empty.
  const double top = ticks.empty() || ticks.back() <= 0 ? 1 : ticks.back();
  // Decided once from the top tick, so a scale has either K labels or full ones, not both.
  const bool compact = mesos && top >= 10000;
  for (double v : ticks) {
    const int y = t0 + e - Half(v / top * e);
    const Colour ink = v == 0 ? p[gfx::kAxis] : p[gfx::kGrid];
    p.Fill({C.x + 44, y, C.w - 44, 1}, ink, 0, ink);
    p.Text(expstats::Tick(compact, v), {C.x, y - 8, 40, 16}, p[gfx::kDim], Font::kScTiny, gfx::kAlignRight);
  }
  // Whole pixels for each column; the remainder stays free at the right. More columns than pixels
  // give 0, which the label step below allows for.
  const int g = (C.w - 44) / std::max(n, 1);
  int b = std::min(g * 55 / 100, 28);
  if (b < 5) b = 4;
  // Day labels wider than a column label every few columns, counted from
  // the last (today's), each whole and centred under its column.
  int widest = 0;
  for (const std::string& label : labels) widest = std::max(widest, p.TextW(label, Font::kScTiny) + 2);
  // The label's width and a gap of 4, divided by the column and rounded up: 42 over columns of 20
  // gives 3. Columns of no width label only the last day.
  const int every = g > 0 ? std::max(1, (widest + 4 + g - 1) / g) : std::max(n, 1);
  for (int i = 0; i < n; ++i) {
    const double v = values[static_cast<size_t>(i)];
    const int x = C.x + 44 + g * i;
    const int h = static_cast<int>(v / top * e);
    // A value too small for one pixel draws no bar, but its day still gets its hit below.
    if (h > 0) p.Fill({x + (g - b) / 2, t0 + e - h, b, h}, p[gfx::kSeries1], 2, p[gfx::kSeries1]);
    const std::string& label = i < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(i)] : std::string();
    if ((n - 1 - i) % every == 0) {
      // Kept inside the chart: today's label stands at its right edge (the
      // left one when mirrored), where a centred box would reach past it.
      const int lw = std::min(std::max(g, widest), C.w);
      // The box is never wider than the chart, which keeps the upper limit of the clamp from
      // falling below the lower one.
      const int lx = std::clamp(x + g / 2 - lw / 2, C.x, C.x + C.w - lw);
      p.Text(label, {lx, t0 + e + 1, lw, C.y + C.h - (t0 + e) - 1}, p[gfx::kDim], Font::kScTiny,
             gfx::kAlignCenter);
    }
    const std::string amount = Grouped(static_cast<int64_t>(v));
    AddHit(c, {.r = {x, t0, g, e},
               .what = "chart",
               .tip = label + "\n" + (mesos ? i18n::F("{v1} mesos", {"v1", amount}) : amount)});
  }
}

// Candles, OHLC and rise-and-fall get a chart for each item, in DrawPriceCharts; the line style
// puts all items into one chart, with a legend below it. Both use the same list of days, from
// c.now in UTC.
void DrawTrendsChart(Pen& p, Rect r, const Widget& w, const TrendsCtx& c) {
  const std::vector<ChartItem> items = ChartItems(*c.view, w.opts.items);
  if (items.empty()) {
    Note(p, r, "Nothing traded yet to chart.");
    return;
  }
  const int D = Days(w.opts.period);
  const std::vector<std::string> days = pricechart::PriceDays(c.now, D, pricechart::Utc());
  const std::string& st = w.opts.style;
  // An empty or unknown style, such as one in a saved board, becomes candles.
  const std::string style = st == "candles" || st == "ohlc" || st == "risefall" || st == "line" ? st : "candles";
  if (style != "line") {
    DrawPriceCharts(p, style, items, days, r, c);
    return;
  }
  std::vector<pricechart::Series> series;
  bool loading = false, any = false;
  for (const ChartItem& it : items) {
    const protocol::MarketItemView* view = Details(c, it.id);
    if (!view) {
      loading = true;
      continue;
    }
    pricechart::Series s;
    s.name = it.name;
    // 0 marks a day without a sale. It has to stay distinct from a price, as the checks for any
    // sale and for the tips both ask for more than 0.
    s.values.assign(days.size(), 0);
    for (const auto& d : view->days) {
      for (size_t i = 0; i < days.size(); ++i) {
        if (days[i] == d.day) s.values[i] = d.median;
      }
    }
    // Has to come before the series is moved into the list, as its values are gone from s after
    // that.
    any = any || std::any_of(s.values.begin(), s.values.end(), [](int64_t v) { return v > 0; });
    series.push_back(std::move(s));
  }
  if (!any) {
    Note(p, r, loading ? "Loading\u2026" : "No sale of these items in this time.");
    return;
  }
  const int pw = r.w - 52;
  const bool follow = items.front().follow;
  // Under the chart go 18 for the legend and, when following, another 18 for that line.
  const int v = r.h - (follow ? 36 : 18);
  p.MarketChart({r.x + 48, r.y + 6, pw, v - 24}, days, series);
  int x = r.x;
  for (size_t k = 0; k < series.size(); ++k) {
    const Colour ink = SeriesInk(p.Theme(), static_cast<int>(k));
    p.Fill({x, r.y + v + 9, 14, 2}, ink, 0, ink);
    // The name gets its own width or what is left of the row, whichever is less, after 14 of line
    // and a gap of 4.
    const int W = std::min(r.x + r.w - x - 18, p.TextW(series[k].name, Font::kScTiny) + 4);
    p.Text(series[k].name, {x + 18, r.y + v + 2, W, 16}, p[gfx::kDim], Font::kScTiny);
    x += W + 28;
  }
  if (follow) p.Text(Following(items.front().name), {r.x, r.y + v + 20, r.w, 16}, p[gfx::kDim], Font::kScTiny);
  for (int d = 0; d < D; ++d) {
    std::string lines;
    for (const pricechart::Series& s : series) {
      const int64_t val = s.values[static_cast<size_t>(d)];
      // A series without a sale on this day is left out of the tip. A day on which none has one
      // gets no hit, unlike in DrawPriceCharts, where each day has one.
      if (val <= 0) continue;
      // Each entry starts with its own line break, so the day's label can be put straight in
      // front.
      lines += '\n';
      lines += i18n::F("{v1} mesos", {"v1", Grouped(val)});
      lines += " \u00B7 ";
      lines += s.name;
    }
    if (lines.empty()) continue;
    AddHit(c, {.r = {r.x + 48 + pw * d / D, r.y + 6, std::max(1, pw * (d + 1) / D - pw * d / D), v - 24},
               .what = "chart",
               .tip = pricechart::MarketDayShort(days[static_cast<size_t>(d)]) + lines});
  }
}

// Draws a row for each category with a bar from the middle, to the right for a rise and to the
// left for a fall, or hands the rows to DrawTrendsIndexLines. Only the rows on the current page
// are drawn.
void DrawTrendsIndex(Pen& p, Rect r, const Widget& w, const TrendsCtx& c) {
  const std::vector<IndexRow> rows = IndexOf(*c.view, w.opts.cats);
  if (rows.empty()) {
    Note(p, r, "Too few sales per category yet: an index needs 2 items with sales.");
    return;
  }
  if (w.opts.view == "lines") {
    DrawTrendsIndexLines(p, r, rows, c);
    return;
  }
  // The scale is set by the largest change among all rows, not just the page on show, so bars keep
  // their length when paging. Starting from 1 avoids a division by 0 and keeps small moves small:
  // if the largest is 0.5, its bar fills half of its side.
  double M = 1;
  for (const IndexRow& row : rows) {
    if (row.change) M = std::max(M, std::abs(*row.change));
  }
  const Span s = TrendsWindow(p, w.id, static_cast<int>(rows.size()), 20, 0, c, r);
  for (int i = s.first; i < s.end; ++i) {
    const IndexRow& row = rows[static_cast<size_t>(i)];
    const int y = r.y + (i - s.first) * 20;
    const TrendsVal ch = TrendsChange(row.change);
    const int cw = p.TextW(ch.text, Font::kScTiny);
    p.Text(ch.text, {r.x + r.w - cw - 4, y, cw + 4, 20}, gfx::SegColour(p.Theme(), ch.kind), Font::kScTiny,
           gfx::kAlignRight);
    const int n = r.w * 36 / 100;
    const Rect name{r.x, y, n, 20};
    const std::string cat = i18n::T(row.series.name);
    p.Text(cat, name, p[gfx::kText], Font::kScTiny);
    const std::string shown = std::to_string(row.series.items);
    AddHit(c, {.r = name,
               .what = "tip",
               .tip = cat + ": " + i18n::N("{n} item followed", "{n} items followed", row.series.items, shown)});
    // The track gets what the name and this row's change text leave, with 6 free on either side of
    // it.
    const int L = r.w - n - cw - 16;
    p.Fill({r.x + n + 6, y + 6, L, 8}, p[gfx::kHover], 4, p[gfx::kHover]);
    const int x0 = r.x + n + L / 2 + 6;
    p.Fill({x0, y + 4, 1, 12}, p[gfx::kLine], 0, p[gfx::kLine]);
    if (row.change && *row.change != 0) {
      // With 50 as the largest change and a half track of 96, a change of 25 gets 48. Anything
      // that is not 0 gets at least 2.
      const int len = std::max(2, static_cast<int>(std::abs(*row.change) / M * (L / 2)));
      if (*row.change > 0) {
        p.Fill({x0, y + 6, len, 8}, p[gfx::kGood], 3, p[gfx::kGood]);
      } else {
        p.Fill({x0 - len, y + 6, len, 8}, p[gfx::kBad], 3, p[gfx::kBad]);
      }
    }
  }
}

// Puts all categories on one scale and one row of days. A missing value breaks a category's line,
// and a category with fewer days simply ends earlier.
void DrawTrendsIndexLines(Pen& p, Rect r, const std::vector<IndexRow>& rows, const TrendsCtx& c) {
  double lo = 0, hi = 0;
  bool any = false;
  // The longest series sets the number of days. It starts at 1, so the divisions by it hold.
  size_t K = 1;
  for (const IndexRow& row : rows) {
    K = std::max(K, row.series.index.size());
    for (const auto& v : row.series.index) {
      if (!v) continue;
      lo = any ? std::min(lo, *v) : *v;
      hi = any ? std::max(hi, *v) : *v;
      any = true;
    }
  }
  if (!any) {
    Note(p, r, "Too few sales per category yet: an index needs 2 items with sales.");
    return;
  }
  // The ends lie at least 2 outside the values, so T − B is 4 or more and the division in Y holds
  // even when all values are the same.
  const double B = std::floor(lo - 2), T = std::ceil(hi + 2);
  const int w = r.w - 44, e = r.h - 42;
  // B lands 36 above the foot, where the day labels and legend begin, and T 6 below the top;
  // together these are the 42 taken off the height.
  auto Y = [&](double v) { return r.y + r.h - 36 - Half((v - B) / (T - B) * e); };
  for (double t : {B, (B + T) / 2, T}) {
    const int y = Y(t);
    p.Fill({r.x + 40, y, w, 1}, p[gfx::kGrid], 0, p[gfx::kGrid]);
    p.Text(expstats::Fixed(RoundEven(t), 0), {r.x, y - 8, 36, 16}, p[gfx::kDim], Font::kScTiny, gfx::kAlignRight);
  }
  const int k2 = static_cast<int>(K);
  // The middle of day j's share of the width. 356 over three days puts the points at 99, 218 and
  // 336 from the left edge.
  auto X = [&](int j) { return r.x + 40 + w * (2 * j + 1) / (2 * k2); };
  for (size_t k = 0; k < rows.size(); ++k) {
    const Colour ink = SeriesInk(p.Theme(), static_cast<int>(k));
    std::vector<gfx::Point> piece;
    // Ends the current run: a lone point becomes a dot, as a line needs two, and an empty run
    // draws nothing, so missing values in a row do no harm.
    auto flush = [&] {
      if (piece.size() == 1) p.Circle(piece[0].x, piece[0].y, 2, ink);
      if (piece.size() > 1) p.Polyline(piece, 2, ink);
      piece.clear();
    };
    const auto& idx = rows[k].series.index;
    for (size_t j = 0; j < idx.size(); ++j) {
      if (!idx[j]) {
        flush();
        continue;
      }
      piece.push_back({X(static_cast<int>(j)), Y(*idx[j])});
    }
    // The run that reaches the last day has no missing value after it to end it.
    flush();
  }
  // The index carries no dates of its own. Position j is taken to be day j of the market's days,
  // and without such a day the label is left out and the tip has values only.
  const auto& days = c.view->today.days;
  for (int j : {0, k2 / 2, k2 - 1}) {
    if (j >= 0 && j < static_cast<int>(days.size())) {
      p.Text(pricechart::MarketDayShort(days[static_cast<size_t>(j)].day), {X(j) - 30, r.y + r.h - 34, 60, 16},
             p[gfx::kDim], Font::kScTiny, gfx::kAlignCenter);
    }
  }
  for (int j = 0; j < k2; ++j) {
    std::string lines;
    for (const IndexRow& row : rows) {
      const auto& idx = row.series.index;
      if (j >= static_cast<int>(idx.size()) || !idx[static_cast<size_t>(j)]) continue;
      if (!lines.empty()) lines += "\n";
      lines += expstats::Fixed(*idx[static_cast<size_t>(j)], 1) + " \u00B7 " + i18n::T(row.series.name);
    }
    if (lines.empty()) continue;
    std::string tip = j < static_cast<int>(days.size())
                          ? pricechart::MarketDayShort(days[static_cast<size_t>(j)].day) + "\n" + lines
                          : lines;
    AddHit(c, {.r = {r.x + 40 + w * j / k2, r.y + 6, std::max(1, w * (j + 1) / k2 - w * j / k2), r.h - 42},
               .what = "chart",
               .tip = std::move(tip)});
  }
  int x = r.x;
  for (size_t k = 0; k < rows.size(); ++k) {
    const Colour ink = SeriesInk(p.Theme(), static_cast<int>(k));
    p.Fill({x, r.y + r.h - 9, 14, 2}, ink, 0, ink);
    const std::string name = i18n::T(rows[k].series.name);
    const int W = std::min(r.x + r.w - x - 18, p.TextW(name, Font::kScTiny) + 4);
    // The legend stops at the first name with no room left; the line before it has been drawn by
    // then.
    if (W <= 0) break;
    p.Text(name, {x + 18, r.y + r.h - 16, W, 16}, p[gfx::kDim], Font::kScTiny);
    x += W + 28;
  }
}

// Draws the runs SparkPoints returns, whose points count from the box's corner and are moved to
// its place here. With base set, a grid line at the height of the first point goes in first, so
// the values lie over it and can be read as above or below the start.
void DrawTrendsSparkInk(Pen& p, Rect box, const std::vector<int64_t>& values, Colour ink, bool base) {
  const std::vector<Polyline> runs = SparkPoints(values, box.w, box.h);
  // Without a first point there is no height for the base line, so it is left out.
  if (base && !runs.empty() && !runs.front().empty()) {
    const int y = box.y + runs.front().front().y;
    const gfx::Point line[] = {{box.x, y}, {box.x + box.w, y}};
    p.Polyline(line, 1, p[gfx::kGrid]);
  }
  for (const Polyline& run : runs) {
    std::vector<gfx::Point> pts;
    for (const Point& pt : run) pts.push_back({box.x + pt.x, box.y + pt.y});
    if (pts.size() == 1) {
      p.Circle(pts[0].x, pts[0].y, 1, ink);
    } else {
      p.Polyline(pts, 1, ink);
    }
  }
}

}  // namespace bd::trends
