// The Trend tab: the chosen range's EXP per hour on the map, bucket by
// bucket (days up to 30 days, Monday weeks above), with its rolling average,
// the best bucket starred, the tip of the bucket under the pointer and a
// foldable table of the buckets with playing time.
#include <algorithm>
#include <cmath>

#include "expstats/format.h"
#include "expstats/models.h"
#include "i18n/i18n.h"
#include "statswin/allcontent.h"
#include "statswin/content.h"
#include "statswin/texts.h"
#include "statswin/tipbox.h"
#include "ui/window_helpers.h"

namespace bd::statswin {
namespace {

// Scales a value to the plot's 150 pixels: half of top gives 75. top must be above 0; the drawing
// code puts 1 in its place when the highest tick is 0.
int TrendHeight(double v, double top) { return static_cast<int>(std::round(v / top * 150)); }

}  // namespace

std::vector<Tile> TrendTiles(const expstats::Trend& tr, int days, const Zone& zone) {
  const bool weekly = days > 30;
  const int n = static_cast<int>(tr.Rates.size());
  // Keeps the index within the rates. With no buckets both bounds are 0, and the rate below is
  // then set to 0 without reading the list.
  const size_t best = static_cast<size_t>(std::clamp<int64_t>(tr.Best, 0, std::max(n - 1, 0)));
  const double bestRate = n > 0 ? tr.Rates[best] : 0;
  const auto [change, good] = StatsChange(tr.ChangeOK, false, tr.Change);
  // The last value of a tile tells how its note is meant: 1 for a good change, -1 for a bad one, 0
  // for a plain note. The start of the best bucket is read only when its rate is above 0, which
  // also means there is a bucket.
  return {
      {i18n::T("EXP / hour, last 7 days"),
       tr.Last7.Sec > 0 ? expstats::Short(tr.Last7.Rate()) : std::string(kUnknown), change,
       change.empty() ? 0 : (good ? 1 : -1)},
      {i18n::T(weekly ? "Best week" : "Best day"), bestRate > 0 ? expstats::Short(bestRate) : std::string(kUnknown),
       bestRate > 0 ? StatsBucketLabel(tr.Starts[best], weekly, zone).longText : std::string(), 0},
      {i18n::T("Hours here"), Hours(tr.All.Sec), i18n::N("{n} day", "{n} days", days, std::to_string(days)), 0},
      {i18n::T("Runs"), expstats::Num(tr.All.Runs),
       tr.All.Ups > 0 ? i18n::N("{n} level-up", "{n} level-ups", std::llround(tr.All.Ups), expstats::Num(tr.All.Ups)) : std::string(), 0},
  };
}

widget::SortTable TrendTable(const expstats::Trend& tr, int width, const Zone& zone) {
  // The number of days isn't passed in, so a rolling window of 4 stands for weekly buckets here.
  const bool weekly = tr.Roll == 4;
  // Five columns get a sixth each and the first takes the remainder: at 640 that is 106 each and
  // 640 - 530 = 110.
  const int rest = width / 6;
  widget::SortTable table{.name = std::string(kTableTrend),
                          .cols = {{"when", weekly ? "Week" : "Day", width - 5 * rest},
                                   {"perHour", "EXP / hour", rest},
                                   {"hours", "Hours", rest},
                                   {"exp", "EXP", rest},
                                   {"ups", "Level-ups", rest},
                                   {"deaths", "Deaths", rest}},
                          .rows = {}};
  // Stops at the shortest of the three lists, so no index runs past an end.
  for (size_t i = 0; i < tr.Groups.size() && i < tr.Rates.size() && i < tr.Starts.size(); ++i) {
    const expstats::Totals& g = tr.Groups[i];
    if (g.Sec <= 0) continue;
    // cells and vals follow the order of the columns: cells holds the texts, vals the same figures
    // as numbers, with the start time in place of the date label. ref keeps the bucket's index,
    // which differs from the row number once empty buckets are skipped.
    table.rows.push_back({.cells = {StatsBucketLabel(tr.Starts[i], weekly, zone).longText, expstats::Num(tr.Rates[i]),
                                    Hours(g.Sec), expstats::Num(g.Gain), expstats::Num(g.Ups), expstats::Num(g.Deaths)},
                          .vals = {static_cast<double>(tr.Starts[i]), tr.Rates[i], g.Sec, g.Gain, g.Ups, g.Deaths},
                          .ref = static_cast<int>(i)});
  }
  return table;
}

gfx::Point TrendTipAt(BarRect bar, int barH, int tw, int th, Rect r, int y1) {
  int x = bar.x + bar.w + 8;
  // When the tip would pass the right edge it moves to the left of the bar, but never beyond the
  // panel's left edge.
  if (x + tw > r.x + r.w) x = std::max(r.x, bar.x - tw - 8);
  // Centres the tip on the top of the bar, without rising above the plot. For a height of 58, a
  // bar of 20 gives y1 + 137, while a bar of 150 would give y1 + 7 and is held at y1 + 36.
  return {x, std::max(y1 + 36, y1 + 186 - barH - th / 2)};
}

// Draws the tab from top to bottom and returns the y below it. On the way it appends one area per
// bucket to p.st.cols, and it reads hoverCol for the highlighted bar and the tip.
int DrawStatsTrend(const Painting& p, int y, std::span<const protocol::HistoryRow> rows, std::string_view mapName) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const Rect r = p.r;
  const int days = StatsRangeDays(p.s);
  const bool weekly = days > 30;
  // Without a trend the tab is one sentence, 60 pixels high; nothing below may use the trend
  // before this check.
  const std::optional<expstats::Trend> trend = expstats::TrendOf(rows, days, p.now, p.zone);
  if (!trend) {
    dc.Text(StatsNoHistory(mapName, days), {r.x, y, r.w, 60}, t[gfx::kDim], gfx::Font::kScSmall,
            gfx::kAlignCenter | gfx::kAlignCut);
    return y + 60;
  }
  const expstats::Trend& tr = *trend;
  const int n = static_cast<int>(tr.Rates.size());
  auto label = [&](int k) { return StatsBucketLabel(tr.Starts[static_cast<size_t>(k)], weekly, p.zone); };
  const size_t best = static_cast<size_t>(std::clamp<int64_t>(tr.Best, 0, std::max(n - 1, 0)));

  const int y1 = DrawStatsTiles(dc, r, y, TrendTiles(tr, days, p.zone));

  // The title.
  const std::string name = mapName.empty() ? i18n::T("this map") : std::string(mapName);
  dc.Text(i18n::F(weekly ? "EXP per hour on {v1}, by week" : "EXP per hour on {v1}, by day", {"v1", name}),
          {r.x, y1, r.w, 28}, t[gfx::kText], gfx::Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);

  // The scale and its ticks.
  double most = 0;
  // The average counts towards the scale too, but only where it is valid, so the line can't rise
  // above the plot.
  for (int k = 0; k < n; ++k) {
    most = std::max(most, tr.Rates[static_cast<size_t>(k)]);
    if (tr.LineOK[static_cast<size_t>(k)]) most = std::max(most, tr.Line[static_cast<size_t>(k)]);
  }
  const std::vector<double> ticks = expstats::NiceTicks(4, most);
  // When every rate is 0 the highest tick may be 0 as well; 1 keeps TrendHeight from dividing by
  // zero.
  const double top = ticks.back() > 0 ? ticks.back() : 1;
  // The 44 pixels at the left hold the tick labels, and 8 stay free at the right. base is the zero
  // line: the plot starts at y1 + 36 and is 150 high.
  const int x0 = r.x + 44, pw = r.w - 52, base = y1 + 186;
  for (double v : ticks) {
    const int hv = TrendHeight(v, top);
    const gfx::Colour line = v == 0 ? t[gfx::kAxis] : t[gfx::kGrid];
    dc.Fill({x0, base - hv, pw, 1}, line, 0, line);
    dc.Text(expstats::Tick(top >= 10000, v), {r.x, y1 + 178 - hv, 38, 16}, t[gfx::kDim], gfx::Font::kScTiny,
            gfx::kAlignRight);
  }

  // The columns and the rolling line in one pass.
  std::vector<gfx::Point> run;
  // Draws the stretch of the average collected so far and starts a new one. Since this happens at
  // each gap, the line never bridges buckets without a valid average.
  auto flush = [&] {
    dc.Polyline(run, 2, t[gfx::kSeries2]);
    run.clear();
  };
  std::vector<BarRect> bars;
  bars.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    const size_t i = static_cast<size_t>(k);
    const BarRect b = StatsColumnBar(x0, y1 + 36, pw, 150, n, k);
    bars.push_back(b);
    // Spans the whole slot at full plot height, even for a bucket without a bar. The extra pixel
    // closes gaps from integer division: with 548 pixels and 30 buckets, areas start at 54 and 73
    // but a slot is only 18 wide.
    p.st.cols.push_back({r.x + 44 + pw * k / std::max(n, 1), y1 + 36, pw / std::max(n, 1) + 1, 150});
    const double rate = tr.Rates[i];
    if (rate > 0) {
      const int h = TrendHeight(rate, top);
      const gfx::Colour c = k == p.st.hoverCol ? gfx::Blend(t[gfx::kSeries1], t[gfx::kBg], 0.3) : t[gfx::kSeries1];
      dc.Fill({b.x, base - h, b.w, h}, c, std::min(b.w / 2, 4), c);
      // Paints the lower half again with square corners, so only the top of the bar is rounded and
      // it stands flat on the axis.
      if (h > 4) dc.Fill({b.x, base - h + h / 2, b.w, h - h / 2}, c, 0, c);
      // Being inside the test for a rate above 0, the star is left out when no bucket had any
      // gain.
      if (static_cast<size_t>(k) == best)
        dc.Text("\u2605", {b.x - 8, y1 + 170 - h, b.w + 16, 14}, t[gfx::kText], gfx::Font::kScTiny, gfx::kAlignCenter);
    }
    if (tr.LineOK[i]) {
      run.push_back({b.x + b.w / 2, base - TrendHeight(tr.Line[i], top)});
    } else {
      flush();
    }
  }
  flush();

  // The column labels.
  std::vector<std::string> labels;
  labels.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) labels.push_back(label(k).shortText);
  const int lw = ChartLabelW(dc, labels);
  const int step = AllLabelStep(n, pw, lw);
  // Labels only every step-th bucket so that neighbours don't collide. step must be at least 1, or
  // this loop would not end.
  for (int k = 0; k < n; k += step) {
    const BarRect& b = bars[static_cast<size_t>(k)];
    dc.Text(labels[static_cast<size_t>(k)], {b.x + b.w / 2 - (lw + 2) / 2, y1 + 190, lw + 2, 16}, t[gfx::kDim],
            gfx::Font::kScTiny, gfx::kAlignCenter);
  }

  // The legend.
  {
    int x = x0;
    const std::pair<std::string, gfx::Colour> entries[] = {
        {i18n::T("EXP per hour"), t[gfx::kSeries1]},
        {i18n::F(weekly ? "{n}-week average" : "{n}-day average", {"n", std::to_string(tr.Roll)}), t[gfx::kSeries2]},
    };
    for (const auto& [text, colour] : entries) {
      const int tw = ui::TextW(dc, text, gfx::Font::kScTiny);
      dc.Fill({x, y1 + 214, 12, 12}, colour, 3, colour);
      dc.Text(text, {x + 16, y1 + 208, tw + 2, 24}, t[gfx::kText], gfx::Font::kScTiny);
      // Past the text's offset of 16 and its 2 spare pixels, this leaves 16 before the next entry.
      x += tw + 34;
    }
  }

  // The tip of the bucket under the pointer.
  if (p.st.hoverCol >= 0 && p.st.hoverCol < n) {
    const int k = p.st.hoverCol;
    const size_t i = static_cast<size_t>(k);
    const expstats::Totals& g = tr.Groups[i];
    std::vector<std::string> lines{i18n::F("{rate} EXP / hour", {"rate", expstats::Num(tr.Rates[i])}),
                                   i18n::F("{h} h played", {"h", Hours(g.Sec)})};
    // The rounded count only chooses singular or plural; the figure shown is formatted from the
    // value itself.
    if (g.Ups > 0) lines.push_back(i18n::N("{n} level-up", "{n} level-ups", std::llround(g.Ups), expstats::Num(g.Ups)));
    if (g.Deaths > 0) lines.push_back(i18n::N("{n} death", "{n} deaths", std::llround(g.Deaths), expstats::Num(g.Deaths)));
    if (i < tr.Parties.size()) {
      for (std::string& l : AllPartyLines(tr.Parties[i])) lines.push_back(std::move(l));
    }
    const auto [tw, th] = TipSize(dc, label(k).longText, lines, r.w);
    // A bucket without a rate has no bar, so its tip is placed as for height 0, near the axis.
    const int h = tr.Rates[i] > 0 ? TrendHeight(tr.Rates[i], top) : 0;
    const gfx::Point at = TrendTipAt(bars[i], h, tw, th, r, y1);
    DrawTipBox(dc, {at.x, at.y, tw, th}, label(k).longText, lines);
  }

  // The buckets' table.
  const auto [open, y2] = DrawStatsFold(p, y1 + 236, "trend");
  // While folded, the table isn't built at all, and the tab ends where the fold's header ends.
  if (!open) return y2;
  const widget::SortTable table = TrendTable(tr, r.w, p.zone);
  return widget::DrawSortTable(dc, r, y2, p.st.tables, p.Table(), table, p.s, StatsTableDefaults()).first;
}

}  // namespace bd::statswin
