// The list widgets' bodies: each a column of rows of fixed height with the
// item cell on the left, the values right-aligned, a tip over the row and
// a rule under it, paged when longer than the body.
#include <algorithm>
#include <map>

#include "i18n/i18n.h"
#include "trends/draw.h"

namespace bd::trends {
namespace {

// The row loops place a row at its index times this, and TrendsWindow gets the same number to work
// out its pages, so both must change together.
constexpr int kListRowH = 20;
constexpr int kWatchRowH = 26;
// A watchlist row has its sparkline only when its values begin further in
// than the name, its eye and the line need.
constexpr int kSparkRoom = 137;

// One unwrapped line, so the text has to fit the body's width; the longer watchlist message uses
// Wrapped instead.
void Empty(Pen& p, Rect r, std::string_view text) {
  p.Text(text, {r.x, r.y + 4, r.w, 20}, p[gfx::kDim], Font::kScTiny);
}

// Callers pass the row's last pixel, y + height - 1, so the rule lies inside its own row: a
// 20-high row at 0 has its rule at 19 and the next begins at 20.
void Rule(Pen& p, Rect r, int y) { p.Fill({r.x, y, r.w, 1}, p[gfx::kLine], 0, p[gfx::kLine]); }

// The true asks DrawTrendsVals for the coin after the number; counts pass false.
TrendsVal Price(int64_t v) { return {Grouped(v), gfx::kSegPrice, true}; }

}  // namespace

// Reads c.view without a test, so the caller must have an answer to draw. Values are drawn before
// the item cell because their left edge limits the name.
void DrawTrendsMoves(Pen& p, Rect r, const Widget& w, const TrendsCtx& c) {
  const std::vector<Row> rows = Moves(*c.view, kMovesRows, w.opts);
  const bool outside = w.opts.source == "outside";
  int foot = 0;
  // Drawn before the empty test, so the outside source is named even when no row follows. Its
  // height goes to TrendsWindow as foot to keep the rows clear of it; it is 0 when the answer has
  // no outside source.
  if (outside) foot = TrendsCredit(p, r, c);
  if (rows.empty()) {
    Empty(p, r, outside ? "No outside price moved by much this week." : "No item had enough sales to tell a move yet.");
    return;
  }
  // The span is half-open and TrendsWindow draws the pager itself: ten rows of 20 in a body of 80
  // come as {0, 3}, {3, 6} and so on.
  const Span s = TrendsWindow(p, w.id, static_cast<int>(rows.size()), kListRowH, foot, c, r);
  for (int i = s.first; i < s.end; ++i) {
    const Row& row = rows[static_cast<size_t>(i)];
    // Counted from the page's first row: with a span of {3, 6}, row 4 sits 20 below the top.
    const int y = r.y + (i - s.first) * kListRowH;
    std::vector<TrendsVal> vals;
    // A row without a price still shows its change, which then stands alone at the right.
    if (row.price > 0) vals.push_back(Price(row.price));
    vals.push_back(TrendsChange(row.change));
    const int x0 = DrawTrendsVals(p, {r.x, y, r.w, kListRowH}, vals, Font::kScTiny);
    TrendsItemCell(p, {r.x, y, r.w, kListRowH}, x0 - 6, {.id = row.id, .name = row.name}, row.icon, c);
    if (row.before > 0) {
      // The tip covers the values only, from x0 to the right edge, which leaves the name and the
      // eye to the item cell's own hits.
      AddHit(c, {.r = {x0, y, r.x + r.w - x0, kListRowH},
                 .what = "tip",
                 .tip = i18n::F("Before: {v1} mesos", {"v1", Grouped(row.before)})});
    }
    Rule(p, r, y + kListRowH - 1);
  }
}

void DrawTrendsTraded(Pen& p, Rect r, const Widget& w, const TrendsCtx& c) {
  const std::vector<Row> rows = Traded(*c.view, kTradedRows, w.opts);
  if (rows.empty()) {
    Empty(p, r, "Nothing sold in this time yet.");
    return;
  }
  const Span s = TrendsWindow(p, w.id, static_cast<int>(rows.size()), kListRowH, 0, c, r);
  for (int i = s.first; i < s.end; ++i) {
    const Row& row = rows[static_cast<size_t>(i)];
    const int y = r.y + (i - s.first) * kListRowH;
    // The row itself says whether its value is money or a count; only money gets the coin.
    const TrendsVal v = row.mesos ? Price(row.value) : TrendsVal{Grouped(row.value), gfx::kSegQty, false};
    const int x0 = DrawTrendsVals(p, {r.x, y, r.w, kListRowH}, {v}, Font::kScTiny);
    TrendsItemCell(p, {r.x, y, r.w, kListRowH}, x0 - 6, {.id = row.id, .name = row.name}, row.icon, c);
    Rule(p, r, y + kListRowH - 1);
  }
}

void DrawTrendsFeed(Pen& p, Rect r, const Widget& w, const TrendsCtx& c, const std::vector<Event>& rows,
                    std::string_view empty) {
  if (rows.empty()) {
    Empty(p, r, empty);
    return;
  }
  // The wider of the two words sets the width for both labels, so the items line up. If it
  // measures 30, the label is 40 wide and the item begins 46 in.
  const int tw = std::max(p.TextW("Listed", Font::kScTiny), p.TextW("Sold", Font::kScTiny));
  const Span s = TrendsWindow(p, w.id, static_cast<int>(rows.size()), kListRowH, 0, c, r);
  for (int i = s.first; i < s.end; ++i) {
    const Event& e = rows[static_cast<size_t>(i)];
    const int y = r.y + (i - s.first) * kListRowH;
    const Colour fill = e.sale ? gfx::Blend(p[gfx::kPanel], p[gfx::kAccent], 0.18) : p[gfx::kHover];
    // 14 high in a row of 20 leaves 3 above and below, and a corner of 7, half the height, rounds
    // the ends fully.
    p.Fill({r.x, y + 3, tw + 10, 14}, fill, 7, fill);
    p.Text(e.sale ? "Sold" : "Listed", {r.x, y, tw + 10, kListRowH}, e.sale ? p[gfx::kAccent] : p[gfx::kDim], Font::kScTiny,
           gfx::kAlignCenter);
    std::vector<TrendsVal> vals{Price(e.price)};
    // A single unit goes without a count, so only stacks show the multiplication sign.
    if (e.units > 1) vals.push_back({"\u00D7" + Grouped(e.units), gfx::kSegQty, false});
    const int x0 = DrawTrendsVals(p, {r.x, y, r.w, kListRowH}, vals, Font::kScTiny);
    // The cell's rectangle starts after the label, but its right limit, x0 - 6, is a position on
    // the pen and not a width, so it needs no shift.
    TrendsItemCell(p, {r.x + tw + 16, y, r.w - tw - 16, kListRowH}, x0 - 6, {.id = e.itemId, .name = e.name}, e.icon, c);
    AddHit(c, {.r = {r.x, y, r.w, kListRowH}, .what = "tip", .tip = FeedTip(c.now, e)});
    Rule(p, r, y + kListRowH - 1);
  }
}

void DrawTrendsDeals(Pen& p, Rect r, const Widget& w, const TrendsCtx& c) {
  // These point into c.view->deals, so the view must not change while the rows are being drawn.
  std::vector<const protocol::MarketTrendsDeal*> rows;
  for (const auto& d : c.view->deals) {
    const bool kind = w.opts.kind.empty() || w.opts.kind == "all" || w.opts.kind == d.kind;
    // The limit is inclusive: a minimum of 20 keeps a deal 20.0 below and drops one at 19.9. An
    // empty kind counts as "all".
    if (kind && d.below >= static_cast<double>(w.opts.min)) rows.push_back(&d);
  }
  if (rows.empty()) {
    Empty(p, r, "No clean listing is that far under its price right now.");
    return;
  }
  const Span s = TrendsWindow(p, w.id, static_cast<int>(rows.size()), kListRowH, 0, c, r);
  for (int i = s.first; i < s.end; ++i) {
    const protocol::MarketTrendsDeal& d = *rows[static_cast<size_t>(i)];
    const int y = r.y + (i - s.first) * kListRowH;
    std::string below = Pct(d.below);
    // The arrow says the direction; the sign would say it twice.
    for (std::string_view sign : {"+", "\u2212"}) {
      // Erases by the sign's byte length, as U+2212 takes three bytes in UTF-8. "+12.3%" becomes
      // "12.3%".
      if (below.starts_with(sign)) below.erase(0, sign.size());
    }
    const int x0 = DrawTrendsVals(p, {r.x, y, r.w, kListRowH}, {Price(d.unit), {"\u25BC " + below, gfx::kSegBonus, false}},
                                  Font::kScTiny);
    TrendsItemCell(p, {r.x, y, r.w, kListRowH}, x0 - 6, {.id = d.itemId, .name = d.name}, d.icon, c);
    AddHit(c, {.r = {r.x, y, r.w, kListRowH}, .what = "tip", .tip = DealTip(c.now, d)});
    Rule(p, r, y + kListRowH - 1);
  }
}

// Takes a pager key and the picks rather than a widget. Unlike the other lists it accepts a null
// c.view, and then every pick becomes a quiet row.
void DrawTrendsWatchRows(Pen& p, const std::string& key, const std::vector<Pick>& watched, Rect r,
                         const TrendsCtx& c) {
  if (watched.empty()) {
    p.Wrapped("No item watched yet: the eye beside any item watches it.", {r.x, r.y + 4, r.w, 40}, p[gfx::kDim],
              Font::kScTiny);
    return;
  }
  // The keys are views of the ids inside c.view, so the map must not outlive it. emplace keeps the
  // first item if an id comes twice.
  std::map<std::string_view, const protocol::MarketTrendsItem*> byID;
  if (c.view) {
    for (const auto& it : c.view->items) byID.emplace(it.id, &it);
  }
  std::vector<WatchRow> rows;
  for (const Pick& w : watched) {
    if (auto it = byID.find(w.id); it != byID.end()) {
      rows.push_back({*it->second, false});
    } else {
      // A pick the answer does not hold keeps its place in the list, with only the id and name
      // stored with the pick and a dash for its values.
      WatchRow q;
      q.item.id = w.id;
      q.item.name = w.name;
      q.quiet = true;
      rows.push_back(std::move(q));
    }
  }
  const Span s = TrendsWindow(p, key, static_cast<int>(rows.size()), kWatchRowH, 0, c, r);
  for (int i = s.first; i < s.end; ++i) {
    const WatchRow& row = rows[static_cast<size_t>(i)];
    const int y = r.y + (i - s.first) * kWatchRowH;
    std::vector<TrendsVal> vals;
    if (row.quiet) {
      vals.push_back({"\u2014", gfx::kSegDim, false});
    } else {
      if (row.item.typical > 0) vals.push_back({Compact(row.item.typical), gfx::kSegPrice, true});
      vals.push_back(TrendsChange(row.item.change));
    }
    const int x0 = DrawTrendsVals(p, {r.x, y, r.w, kWatchRowH}, vals, Font::kScTiny);
    int right = x0 - 6;
    // Strict: with r.x at 0, values starting at 186 leave 138 and get the line, while at 185 the
    // 137 left is not enough.
    if (!row.item.spark.empty() && !row.quiet && x0 - r.x - 48 > kSparkRoom) {
      // The line takes 36 of the 42 before the values, which leaves a gap of 6; the name then
      // stops another 6 before the line, at x0 - 48.
      DrawTrendsSparkInk(p, {x0 - 42, y + 6, 36, 14}, row.item.spark, p[gfx::kSeries1], false);
      right = x0 - 48;
    }
    TrendsItemCell(p, {r.x, y, r.w, kWatchRowH}, right, {.id = row.item.id, .name = row.item.name}, row.item.icon, c);
    AddHit(c, {.r = {r.x, y, r.w, kWatchRowH}, .what = "tip", .tip = WatchTip(row)});
    Rule(p, r, y + kWatchRowH - 1);
  }
}

}  // namespace bd::trends
