/*
 * Paints the prices content from a single Plan, which PlanPrices measures in the same drawing
 * context, so positions agree with the text widths. DrawPrices fills the background and header
 * first because everything else lies on top of them, then draws columns, stacked rows or a message
 * in their place, and the graph last. DrawGraph settles one value span for the points and the
 * day's range, and GraphY turns both into heights on that span. Nothing is kept between calls.
 */
#include "prices/draw.h"

#include <algorithm>
#include <cmath>

#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "ui/window_helpers.h"

namespace bd::prices {

namespace {

using gfx::Font;
using gfx::Rect;

constexpr int kHeaderPicture = 24;

void DrawHeader(const gfx::Dc& dc, ui::IconCache& icons, const Plan& plan, const Look& look, const PriceInfo& p) {
  const gfx::Theme& t = dc.theme();
  const int w = plan.size.w;
  // A bare look has no title, picture or credit, and its border takes the background colour so no
  // frame shows.
  if (look.bare) {
    dc.Fill({0, 0, w, plan.size.h}, t[gfx::kBg], 12, t[gfx::kBg]);
    return;
  }
  dc.Fill({0, 0, w, plan.size.h}, t[gfx::kBg], 12, t[gfx::kLine]);
  // Inset by one unit, with a radius one smaller, so the border line stays visible around the
  // header band.
  dc.Fill({1, 1, w - 2, 29}, t[gfx::kPanel], 11, t[gfx::kPanel]);
  // TextWidth is divided by the scale to get back to the units the rectangles use; the floor keeps
  // a zero scale from dividing by zero.
  const double s = std::max(dc.Scale(), 0.01);
  const std::string title = i18n::T("Prices");
  const int titleW = static_cast<int>(std::ceil(dc.TextWidth(title, Font::kTitle) / s));
  dc.Text(title, {14, 0, titleW + 2, 30}, t[gfx::kAccent], Font::kTitle);
  ui::DrawHeaderPicture(dc, icons, gfx::HeaderPicture("menu_market"), titleW + 20, 30, kHeaderPicture);
  dc.Text(CreditFor(look.source, p.velmadex), {w - 14 - plan.credit, 0, plan.credit, 30}, t[gfx::kDim], Font::kSmall, gfx::kAlignRight);
}

}  // namespace

// Keeps 18 units free above for the captions and 20 below for the labels: with r.y 0 and r.h 86,
// top lands at 18 and bottom at 66. top must differ from bottom.
int GraphY(Rect r, int64_t value, int64_t bottom, int64_t top) {
  const double part = static_cast<double>(value - bottom) / static_cast<double>(top - bottom);
  return r.y + r.h - 20 - static_cast<int>(part * (r.h - 38));
}

void DrawGraph(const gfx::Dc& dc, Rect r, const std::vector<GraphPoint>& points, const VelmadexPrices& v) {
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, t[gfx::kPanel], 8, t[gfx::kLine]);
  if (points.empty()) return;
  int64_t top = points[0].value, bottom = points[0].value;
  for (const GraphPoint& pt : points) {
    top = std::max(top, pt.value);
    bottom = std::min(bottom, pt.value);
  }
  // The range counts only when both ends are positive; a zero low would otherwise drag the scale
  // down to zero.
  const bool range = v.low > 0 && v.high > 0;
  if (range) {
    top = std::max(top, v.high);
    bottom = std::min(bottom, v.low);
  }
  // Equal values would make GraphY divide by zero; with this a flat series runs along the bottom.
  if (top == bottom) ++top;
  dc.Text(ui::Thousands(top), {r.x + 6, r.y + 2, 2 * r.w / 5, 14}, t[gfx::kDim], Font::kSmall);
  dc.Text("Velmadex price", {r.x + 2 * r.w / 5, r.y + 2, 3 * r.w / 5 - 6, 14}, t[gfx::kDim], Font::kSmall,
          gfx::kAlignRight);
  const int n = static_cast<int>(points.size());
  // With r.w 206 and 7 points the step is 166 / 6 = 27, so the last point sits at r.x + 182. A
  // single point divides by 1.
  const int step = (r.w - 40) / std::max(n - 1, 1);
  if (range) {
    int yHigh = GraphY(r, v.high, bottom, top), yLow = GraphY(r, v.low, bottom, top);
    // The bar is centred on the last point, five units to either side, and stays at least 2 high
    // when low equals high.
    dc.Fill({r.x + 15 + step * (n - 1), yHigh, 10, std::max(yLow - yHigh, 2)}, t[gfx::kHover], 3, t[gfx::kLine]);
  }
  const gfx::Colour ink = GraphTrend(t, points);
  std::vector<gfx::Point> line;
  for (int j = 0; j < n; ++j) line.push_back({r.x + 20 + step * j, GraphY(r, points[static_cast<size_t>(j)].value, bottom, top)});
  dc.Polyline(line, 2, ink);
  for (int j = 0; j < n; ++j) {
    dc.Circle(line[static_cast<size_t>(j)].x, line[static_cast<size_t>(j)].y, 3, ink);
    // The 60 wide box starts 30 left of the point's x, so the label is centred under its dot.
    dc.Text(points[static_cast<size_t>(j)].label, {r.x + step * j - 10, r.y + r.h - 18, 60, 16}, t[gfx::kDim],
            Font::kSmall, gfx::kAlignCenter);
  }
}

void DrawPrices(const gfx::Dc& dc, ui::IconCache& icons, const Look& look, const PriceInfo& p) {
  const gfx::Theme& t = dc.theme();
  const Plan plan = PlanPrices(look, p, &dc);
  const Size base = plan.base;
  const int w = plan.size.w;
  const int h = PricesHead(look.wide, look.bare);
  DrawHeader(dc, icons, plan, look, p);
  const std::string& message = plan.message;
  const gfx::Colour messageInk = p.err.empty() ? t[gfx::kDim] : t[gfx::kWarn];
  const std::vector<PriceField>& rows = plan.rows;

  if (look.wide) {
    // The name ends 8 units before the credit; a bare look has neither title nor credit and gives
    // it the full width.
    Rect name = look.bare ? Rect{14, 0, w - 28, 30} : Rect{plan.nameX, 0, w - plan.nameX - 22 - plan.credit, 30};
    dc.Text(p.item, name, t[gfx::kText], Font::kMeter, gfx::kAlignLeft | gfx::kAlignCut);
    if (!message.empty()) {
      dc.Text(message, {14, h + 8, w - 28, 48}, messageInk, Font::kBody);
    } else {
      int x = 14;
      for (size_t i = 0; i < rows.size(); ++i) {
        const PriceField& f = rows[i];
        gfx::Colour label = t[gfx::kDim];
        if (f.hi) {
          // Columns stand 16 apart: the highlight spills 6 into the gap and the separator below
          // sits at its middle, 8 before x, so the two never touch.
          dc.Fill({x - 6, h + 6, f.w + 12, 50}, t[gfx::kHover], 6, t[gfx::kAccent]);
          label = SignInk(t, f.sign);
        } else if (i > 0) {
          dc.Fill({x - 8, h + 12, 1, 40}, t[gfx::kLine], 0, t[gfx::kLine]);
        }
        dc.Text(f.label, {x, h + 8, f.w, 20}, label, Font::kMeterLabel);
        dc.DrawRuns(ValueRuns(f, false), {x, h + 28, f.w, 28}, Font::kMeter, false);
        x += f.w + 16;
      }
    }
  } else if (p.item.empty()) {
    dc.Text(message, {14, h + 8, w - 28, 26}, messageInk, Font::kBody);
  } else {
    dc.Text(p.item, {14, h + 8, w - 28, 26}, t[gfx::kText], Font::kMeter, gfx::kAlignLeft | gfx::kAlignCut);
    if (!message.empty()) {
      dc.Text(message, {14, h + 38, w - 28, 24}, messageInk, Font::kBody);
    } else {
      for (size_t i = 0; i < rows.size(); ++i) {
        const PriceField& f = rows[i];
        // Rows are 24 high under the item's name, so the third one starts at h + 86.
        const int y = h + 38 + 24 * static_cast<int>(i);
        gfx::Colour label = t[gfx::kDim];
        if (f.hi) {
          dc.Fill({8, y + 1, w - 16, 22}, t[gfx::kHover], 6, t[gfx::kAccent]);
          label = SignInk(t, f.sign);
        }
        dc.Text(f.label, {14, y, plan.label, 24}, label, Font::kMeterLabel);
        dc.DrawRuns(ValueRuns(f, true), {14 + plan.label, y, w - 28 - plan.label, 24}, Font::kMeter, false);
      }
    }
  }

  if (!look.graph) return;
  const std::vector<GraphPoint> points = PriceGraph(look.source, p);
  if (points.empty()) return;
  // The graph takes the space beyond the base size: to the right of the columns when wide, below
  // the rows otherwise.
  Rect r = look.wide ? Rect{base.w, h + 8, 206, 86} : Rect{14, base.h, w - 28, 86};
  DrawGraph(dc, r, points, p.velmadex);
}

}  // namespace bd::prices
