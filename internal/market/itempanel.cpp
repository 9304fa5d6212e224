/*
 * Lays out, draws and drives the side panel for one market item: price tiles, a price chart and
 * the recent sales. Select and Due decide which item st_ names and request its data through the
 * callbacks in f_; the answer is read back through f_.held and counts only when Belongs matches it
 * to the current realm and id. Draw computes the rectangles and keeps them in st_ (flow, segs,
 * links), and Click, Mouse, Wheel, Hot and Hints work from those, so they act on the last frame
 * drawn. The callbacks in f_ are optional, and each is tested before it is called.
 */
#include "market/itempanel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/space.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "market/bonus.h"
#include "market/keys.h"
#include "market/window.h"
#include "pricechart/day.h"
#include "pricechart/draw.h"
#include "pricechart/labels.h"
#include "pricechart/market.h"
#include "ui/window_helpers.h"

namespace bd::market {
namespace {

using namespace std::chrono_literals;

// Due does not repeat a request for the same key until this much time has passed.
inline constexpr auto kFresh = 60s;
inline constexpr int kWheelStep = 48;

// The right and bottom edges are outside, so touching rectangles never both match and a rectangle
// of zero width or height contains nothing.
bool ItemIn(Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which the
  // bytes of UTF-8 names can be where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool SameName(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

int CoinKind() {
  // The search by name runs once, on the first call, and its result is kept. -1 means there is no
  // such picture, and Draw then leaves the coin out.
  static const int kKind = [] {
    for (int k = 0; k < gfx::kEmojiCount; ++k) {
      if (gfx::EmojiName(k) == "coin") return k;
    }
    return -1;
  }();
  return kKind;
}

// StyleTip is a style button's tooltip.
std::string_view StyleTip(std::string_view style) {
  if (style == "ohlc") {
    return "OHLC bars: a bar from each day's lowest to its highest sale, the first sale a tick to its left, the last "
           "to its right.";
  }
  if (style == "risefall") return "Rise and fall: the median sale a day, green where it rose, red and dashed where it fell.";
  if (style == "line") return "Line: the median sale a day as one line.";
  // Any key not matched above gets the candles text, so an unknown style still has a tooltip.
  return "Candles: each day's first and last sale as its body, its lowest and highest as its wick; hollow and green "
         "when it rose, filled and red when it fell.";
}

// Visible cuts a hint's rectangle to the body.
Rect Visible(Rect r, int h) {
  // A rectangle scrolled wholly under the header or below the panel ends up with bottom at or
  // above top; the max in the return turns that into height 0 rather than a negative one.
  const int bottom = std::min(r.y + r.h, std::max(kSideHeadH, h));
  const int top = std::max(r.y, kSideHeadH);
  return {r.x, top, r.w, std::max(0, bottom - top)};
}

}  // namespace

// All rectangles are worked out from the block's top edge. The range buttons are placed from the
// right edge leftwards, 42 wide with a gap of 3, and the caption gets whatever width remains on
// their left, down to 0. Below come the row of style buttons, the chart and the legend; bottom
// leaves 6 pixels under the legend, and LayoutItemFlow continues from there.
ChartLayout MarketChartAt(int x0, int w, int top, int legendRows, int chartH) {
  ChartLayout c;
  const int n = static_cast<int>(std::size(kChartRanges));
  int e = x0 + w - 10;
  c.ranges.resize(static_cast<size_t>(n));
  for (int j = n - 1; j >= 0; --j) {
    c.ranges[static_cast<size_t>(j)] = {e - 42, top, 42, 20};
    e -= 45;
  }
  c.caption = {x0 + 10, top, std::max(0, e - x0 - 10), 20};
  const int styles = static_cast<int>(pricechart::Styles().size());
  // The buttons and the 3 pixel gaps between them share w - 20. With 4 styles and w = 329, g is
  // (329 - 12 - 17) / 4 = 75, the last button starts at 244 and ends at 319, 10 short of the edge.
  // A remainder of the division stays unused at the right.
  const int g = (w - 3 * styles - 17) / styles;
  for (int j = 0; j < styles; ++j) c.styles.push_back({x0 + 10 + j * (g + 3), top + 22, g, 20});
  c.chart = {x0 + 10, top + 46, w - 20, chartH};
  c.legend = {x0 + 10, top + chartH + 48, w - 20, 16 * legendRows};
  c.bottom = top + chartH + 16 * legendRows + 54;
  return c;
}

// Stacks the panel's parts downwards from top. Since top only shifts the rectangles and total is
// measured relative to it, Draw can call this once to learn the height and again with top moved up
// by the scroll offset.
ItemFlow LayoutItemFlow(int w, int top, int tiles, int chartH, int legendRows, int sales, int noteW) {
  ItemFlow f;
  f.listings = {10, top + 4, std::min(150, w - 20), 22};
  // Two columns with margins of 10 and a gap of 6: w = 326 gives d = 150, columns at 10 and 166,
  // and a right edge at 316.
  const int d = (w - 26) / 2;
  // A tile's note stands 6 pixels in from each side.
  const int perRow = noteW > d - 12 ? 1 : 2;
  for (int i = 0; i < tiles; ++i) {
    if (perRow == 1) {
      f.tiles.push_back({10, top + i * 56 + 34, w - 20, 50});
    } else {
      f.tiles.push_back({i % 2 == 0 ? 10 : d + 16, top + (i / 2) * 56 + 34, d, 50});
    }
  }
  // The division rounds up, so a half-filled row still takes its full 56 pixels: 3 tiles in two
  // columns make 2 rows and y = top + 148.
  int y = top + ((tiles + perRow - 1) / perRow) * 56 + 36;
  if (chartH > 0) {
    f.chart = MarketChartAt(0, w, y, legendRows, chartH);
    y = f.chart.bottom;
  }
  f.salesCap = {10, y, w - 20, 20};
  for (int i = 0; i < sales; ++i) f.sales.push_back({10, y + 38 * i + 20, w - 20, 38});
  // The minimum of 22 keeps room for the line that Draw prints when there are no sales.
  y += std::max(38 * sales, 22);
  f.note = {10, y + 22, w - 20, 18};
  f.total = y - top + 48;
  return f;
}

// Only the last entry is compared with the current UTC day, so v.days has to end with its newest
// day. If that entry is from yesterday, the result is empty rather than a stale day.
std::optional<protocol::MarketItemDay> MarketToday(WallTime now, const protocol::MarketItemView& v) {
  if (v.days.empty()) return std::nullopt;
  const auto today = pricechart::PriceDays(now, 1, pricechart::Utc());
  if (today.empty() || v.days.back().day != today.front()) return std::nullopt;
  return v.days.back();
}

// The typical price and the lowest ask always come first, then one tile for each outside source. A
// value left at 0 means unknown, and Draw shows a dash for it while the note tells why.
std::vector<MarketTile> MarketPanelTiles(WallTime now, const protocol::MarketItemView& v) {
  std::vector<MarketTile> out;
  MarketTile typical{.label = "Typical price", .value = v.typical};
  if (v.typical > 0) {
    typical.note = i18n::N("median of {n} sale in 14 days", "median of {n} sales in 14 days", v.sales14,
                           std::to_string(v.sales14));
  } else {
    typical.note = i18n::T("too few sales in 14 days to tell");
  }
  out.push_back(std::move(typical));
  MarketTile ask{.label = "Lowest ask now", .note = i18n::T("none listed")};
  if (auto today = MarketToday(now, v); today && today->lowAsk > 0) {
    ask.value = today->lowAsk;
    ask.note = i18n::N("{n} listed", "{n} listed", today->asks, std::to_string(today->asks));
  }
  out.push_back(std::move(ask));
  for (const protocol::MarketOutside& o : v.outside) {
    out.push_back({.label = o.title,
                   .value = o.latest,
                   .note = o.kind == "range" ? i18n::T("Prices seen in shops") : i18n::F("Prices: {title}", {"title", o.title}),
                   .link = o.link});
  }
  return out;
}

// Accepts a stored range only if it is one of kChartRanges, so a missing or odd setting becomes 30
// days and one of the range buttons can be matched against the result.
int ChartDays(int64_t stored) {
  for (int d : kChartRanges) {
    if (stored == d) return d;
  }
  return 30;
}

// Puts every outside source on the same list of days, so that index i means the same day in all
// series. In these arrays 0 stands for no price that day.
pricechart::Plot MarketPanelPlot(WallTime now, std::string_view style, int64_t days,
                                 const protocol::MarketItemView& v) {
  const int n = ChartDays(days);
  const std::vector<std::string> list = pricechart::PriceDays(now, n, pricechart::Utc());
  std::map<std::string, size_t> at;
  for (size_t i = 0; i < list.size(); ++i) at[list[i]] = i;
  std::vector<pricechart::Series> series;
  for (const protocol::MarketOutside& o : v.outside) {
    pricechart::Series s{.name = o.title, .values = std::vector<int64_t>(list.size(), 0), .low = {}, .high = {}, .seen = {}};
    const bool range = o.kind == "range";
    // Only range sources get low, high and seen arrays; for the others they stay empty.
    if (range) {
      s.low.assign(list.size(), 0);
      s.high.assign(list.size(), 0);
      s.seen.assign(list.size(), 0);
    }
    for (const protocol::MarketSourcePrice& p : o.days) {
      auto it = at.find(p.day);
      // Days outside the chosen range and prices of 0 or less are skipped. If a day occurs twice,
      // the later entry overwrites the earlier one.
      if (it == at.end() || p.price <= 0) continue;
      s.values[it->second] = p.price;
      if (range) {
        // An incomplete or reversed span is left at 0 for that day, while its price and sample
        // count are still kept.
        if (p.low > 0 && p.high >= p.low) {
          s.low[it->second] = p.low;
          s.high[it->second] = p.high;
        }
        s.seen[it->second] = static_cast<int>(p.samples);
      }
    }
    series.push_back(std::move(s));
  }
  return pricechart::PricePlotOf(pricechart::PriceStyle(style), v.days, list, series);
}

// The setting is a percentage of 300 pixels and counts only when it is one of kSizeSteps. The
// fallback of 225 equals 75 percent.
int ItemChartH(const settingsfile::Settings& s) {
  const int64_t step = s.Get(kMarketChartSize);
  for (int k : settingsfile::kSizeSteps) {
    if (step == k) return static_cast<int>(std::lround(300.0 * k / 100));
  }
  return 225;
}

std::vector<gfx::Seg> MarketSaleSegs(const protocol::MarketItemSale& sale) {
  std::vector<gfx::Seg> out{{ui::Thousands(sale.price), gfx::kSegPrice}};
  if (sale.bundle > 1) {
    out.push_back({i18n::F(" · bundles of {bundle}", {"bundle", std::to_string(sale.bundle)}),
                   gfx::kSegDim});
  }
  // The quantity and total are added only when they say more than the price. 3 units at 50 read
  // "50 ×3 = 150", while a single unit at 50 reads just "50".
  if (sale.price != sale.total) {
    out.push_back({" \u00D7" + ui::Thousands(sale.units), gfx::kSegQty});
    out.push_back({" = ", gfx::kSegDim});
    out.push_back({ui::Thousands(sale.total), gfx::kSegPrice});
  }
  return out;
}

// Belongs and Due compare items by this string, so both sides of a comparison must be built here,
// with the parts in the same order.
std::string ItemKey(std::string_view region, std::string_view server, std::string_view id) {
  return fmt::format("{}|{}|{}", region, server, id);
}

std::string PanelName(const std::string& in, std::string_view search) {
  if (!in.empty()) return "";
  return Picked(TrimSpace(search));
}

settingsfile::Settings ItemPanel::settings() const { return f_.settings ? f_.settings() : settingsfile::Settings{}; }

std::string ItemPanel::key() const {
  const auto [region, server] = f_.realm ? f_.realm() : std::pair<std::string, std::string>{};
  return ItemKey(region, server, st_.id);
}

// Tells whether the held data is for the item and realm now shown and has finished loading. The
// empty id is ruled out first, because with no realm an unset item and an empty held one would
// have equal keys. out is filled even when the result is false; Draw uses it to tell a failure
// from a wait.
bool ItemPanel::Belongs(ItemInfo* out) const {
  const ItemInfo held = f_.held ? f_.held() : ItemInfo{};
  const bool ok = !st_.id.empty() && ItemKey(held.region, held.server, held.id) == key() && !held.loading;
  if (out) *out = held;
  return ok;
}

void ItemPanel::Select(const std::string& id, const std::string& name, bool filter) {
  if (name.empty()) return;
  // Names are compared without regard to case, and an empty id does not count as a change.
  // Selecting the same item again therefore keeps its scroll position and the time of its last
  // request, whereas a new one resets the whole state.
  const bool fresh = !SameName(name, st_.name) || (!id.empty() && id != st_.id);
  if (fresh) {
    st_ = {};
    st_.id = id;
    st_.name = name;
  }
  st_.filter = filter;
  applog::Debugf("widget: market: item panel {:?}", name);
  want(true);
  Due();
}

// Brings the panel in line with the name filter, finds the item's id if it is still unknown, and
// requests data when needed. It can be called repeatedly: it returns early when there is no item,
// no id yet, or a request for the same key less than kFresh old.
void ItemPanel::Due() {
  const bool pinned = settings().Get(kMarketItemPin);
  const std::string n = f_.filterName ? f_.filterName() : "";
  // The filter names another item, so the panel switches to it with a clean state; the id is not
  // known yet and is looked up below.
  if (!n.empty() && !SameName(n, st_.name)) {
    st_ = {};
    st_.name = n;
    st_.filter = true;
    want(true);
  } else if (!n.empty() && !st_.filter) {
    st_.filter = true;
    // The filter no longer names an item and f_.insights does not hold the panel open. A pinned
    // panel stays wanted, and in both cases the item itself remains in st_.
    want(true);
  } else if (n.empty() && st_.filter && !(f_.insights && f_.insights())) {
    st_.filter = false;
    if (!pinned) want(false);
  }
  if (st_.name.empty()) return;
  if (st_.id.empty()) {
    const std::vector<protocol::MarketListing> page = f_.listings ? f_.listings() : std::vector<protocol::MarketListing>{};
    // The first listing with a matching name and an id supplies the id. If this page has none,
    // nothing is requested and a later call searches again.
    for (const protocol::MarketListing& l : page) {
      if (!l.itemId.empty() && SameName(l.name, st_.name)) {
        st_.id = l.itemId;
        break;
      }
    }
    if (st_.id.empty()) return;
  }
  const std::string k = key();
  const ItemInfo held = f_.held ? f_.held() : ItemInfo{};
  const bool heldKey = ItemKey(held.region, held.server, held.id) == k;
  const MonoTime now = Mono();
  // askedFor covers a request that is still running or has failed, so a failure is not retried on
  // each call. For one key, a call 59 seconds after the last request returns here and one at 60
  // seconds asks again. A realm change alters the key and so asks at once, unless that data is
  // already held and the last request is recent.
  if ((heldKey || st_.askedFor == k) && st_.asked && now - *st_.asked < kFresh) return;
  // The scroll position goes back to the top for a different key only; a refresh of the same item
  // leaves it alone.
  if (!heldKey && st_.askedFor != k) st_.scroll = 0;
  st_.asked = now;
  st_.askedFor = k;
  const auto [region, server] = f_.realm ? f_.realm() : std::pair<std::string, std::string>{};
  // The empty last argument asks from the start of the sales; Wheel passes view.next there to
  // continue.
  if (f_.ask) f_.ask(st_.id, st_.name, region, server, "");
}

void ItemPanel::Wheel(int delta, int h) {
  ItemInfo held;
  if (!Belongs(&held)) return;
  // The furthest scroll is what remains of the content's height after the body is filled: a total
  // of 900 in a body of 600 gives 300, and a step from 288 is clamped to 300.
  const int greatest = std::max(0, st_.flow.total - std::max(0, h - kSideHeadH));
  const int next = std::clamp(st_.scroll + (delta <= 0 ? kWheelStep : -kWheelStep), 0, greatest);
  if (next != st_.scroll) {
    st_.scroll = next;
    // The chart has moved under a still pointer, so the hovered day no longer holds until the next
    // Mouse call.
    st_.day = 0;
    if (f_.sync) f_.sync();
  }
  // The next page is requested when a downward turn ends at the bottom, even if nothing moved.
  // held.more stops a second request while one is loading.
  if (delta < 0 && st_.scroll == greatest && !held.view.next.empty() && !held.more && f_.ask) {
    f_.ask(held.id, held.name, held.region, held.server, held.view.next);
  }
}

void ItemPanel::Click(int x, int y, int w, int h) {
  // Scrolled rectangles can lie under the header or beyond the panel's end, so a point outside the
  // body must be rejected before any of them is tested.
  if (x < 0 || x >= w || y < kSideHeadH || y >= std::max(kSideHeadH, h)) return;
  if (ItemIn(st_.flow.listings, x, y) && st_.flow.listings.w > 0) {
    if (f_.showListings) f_.showListings(st_.id, st_.name);
    return;
  }
  for (const ChartSeg& s : st_.segs) {
    if (!ItemIn(s.r, x, y)) continue;
    if (f_.update) {
      f_.update([&](settingsfile::Settings& st) {
        // A segment carries either a style or a number of days; a non-empty style tells which
        // setting to change.
        if (!s.style.empty()) {
          st.Set(kMarketChartStyle, s.style);
        } else {
          st.Set(kMarketChartDays, int64_t{s.days});
        }
      });
    }
    // The setting is saved and the panel refreshed only after the update. s refers into st_.segs,
    // which Draw clears, so it should not be read after sync.
    if (f_.save) f_.save();
    if (f_.sync) f_.sync();
    return;
  }
  for (const PanelLink& l : st_.links) {
    if (!ItemIn(l.r, x, y)) continue;
    // Links come from the server: only web addresses go to the browser.
    if (!l.url.starts_with("http://") && !l.url.starts_with("https://")) {
      applog::Logf("widget: market: a link that is not a web address was not opened: {:?}", l.url);
      return;
    }
    applog::Debugf("widget: market: open {}", l.url);
    if (f_.open) f_.open(l.url);
    return;
  }
}

pricechart::Plot ItemPanel::plot(const ItemInfo& item) const {
  const settingsfile::Settings s = settings();
  return MarketPanelPlot(Now(), s.Get(kMarketChartStyle), s.Get(kMarketChartDays), item.view);
}

// Works out the chart day and the button under the pointer. Both are counted from 1, with 0 for
// none; Draw compares hot with the button's place in st_.segs.
void ItemPanel::Mouse(int x, int y, int w, int h) {
  const int oldDay = st_.day, oldHot = st_.hot;
  const bool moved = x != st_.mx || y != st_.my;
  st_.mx = x;
  st_.my = y;
  st_.day = 0;
  st_.hot = 0;
  const bool inside = x >= 0 && x < w && y >= kSideHeadH && y < std::max(kSideHeadH, h);
  if (inside) {
    for (size_t i = 0; i < st_.segs.size(); ++i) {
      if (ItemIn(st_.segs[i].r, x, y)) st_.hot = static_cast<int>(i) + 1;
    }
    ItemInfo held;
    const Rect c = st_.flow.chart.chart;
    // The plot's inner width is c.w - 52, so a chart narrower than 53 would make the divisor below
    // 0 or negative.
    if (Belongs(&held) && c.w >= 53) {
      const pricechart::Plot p = plot(held);
      const int n = static_cast<int>(p.days.size());
      if (p.drawable && x >= c.x + 48 && x < c.x + c.w - 4 && y >= c.y + 4 && y < c.y + c.h - 18) {
        // Divides the inner width, 48 pixels in from the left and 4 from the right, evenly among
        // the days. With c.w = 352 and 30 days, 150 pixels into the plot gives 150 * 30 / 300 + 1
        // = 16, and the last pixel, 299, gives 30.
        st_.day = (x - c.x - 48) * n / (c.w - 52) + 1;
      }
    }
  }
  // Movement within one day also needs a redraw, because the tip is drawn at the pointer.
  if ((st_.day != oldDay || st_.hot != oldHot || (st_.day > 0 && moved)) && f_.sync) f_.sync();
}

// Returns the listings button or link under the pointer, or an empty rectangle. Chart buttons are
// left out, since st_.hot tracks them.
Rect ItemPanel::Hot(int x, int y, int w, int h) const {
  if (x < 0 || x >= w || y < kSideHeadH || y >= std::max(kSideHeadH, h)) return {};
  if (ItemIn(st_.flow.listings, x, y)) return st_.flow.listings;
  for (const PanelLink& l : st_.links) {
    if (ItemIn(l.r, x, y)) return l.r;
  }
  return {};
}

std::vector<ui::Hint> ItemPanel::Hints(int w, int h) const {
  (void)w;
  std::vector<ui::Hint> out;
  if (st_.flow.listings.w > 0) {
    out.push_back({Visible(st_.flow.listings, h), i18n::T("Show its listings: the Listings tab, showing only this item.")});
  }
  for (const PanelLink& l : st_.links) out.push_back({Visible(l.r, h), i18n::T("Open the source's page of this item.")});
  for (const ChartSeg& s : st_.segs) {
    const std::string text =
        !s.style.empty() ? i18n::T(StyleTip(s.style))
                         : i18n::N("{n} day: the chart's range.", "{n} days: the chart's range.", s.days, std::to_string(s.days));
    out.push_back({Visible(s.r, h), text});
  }
  return out;
}

// Rebuilds the hit areas as it paints. The header comes first; without matching data only a
// message follows, otherwise the content is measured, the scroll clamped, and the parts drawn from
// top to bottom with the chart's tip last, over everything else.
void ItemPanel::Draw(const gfx::Dc& dc, const SideHeader& head, int w, int h, ui::IconCache& icons) {
  const gfx::Theme& t = dc.theme();
  st_.links.clear();
  st_.segs.clear();
  ItemInfo held;
  const bool belongs = Belongs(&held);
  int start = head.title.x;
  if (belongs && !held.view.icon.empty() && f_.picture) {
    if (ui::Picture pic = f_.picture(held.view.icon)) {
      ui::DrawIconAt(dc, icons.Monster(pic, 22), head.title.x, 4, 22);
    } else if (f_.fetch) {
      f_.fetch({held.view.icon});
    }
    // The space is reserved whether or not the picture has arrived, so the name does not jump when
    // it does.
    start += 26;
  }
  {
    const i18n::Verbatim asIs;  // the item's own name
    dc.Text(st_.name, {start, 0, std::max(0, head.title.x + head.title.w - start), kSideHeadH}, t[gfx::kText],
            gfx::Font::kSmall);
  }
  if (!belongs) {
    // An error counts only if it belongs to this item; one left from another item still shows as
    // loading.
    const bool failed = held.err && held.id == st_.id;
    dc.Text(failed ? "The item's sales are not available right now." : "Loading\u2026", {10, 40, w - 20, 40},
            t[gfx::kDim], gfx::Font::kSmall);
    // Clearing the layout keeps clicks and hints from using rectangles of the item shown before.
    st_.flow = {};
    return;
  }
  const WallTime now = Now();
  const int A = std::max(0, h - kSideHeadH);
  const std::vector<MarketTile> tiles = MarketPanelTiles(now, held.view);
  // The chart block depends on this and not on p.drawable, so the range and style buttons remain
  // usable when the chosen range has nothing to draw.
  const bool series = !pricechart::MarketPanelChart(now, held.view).series.empty();
  const pricechart::Plot p = plot(held);
  const int chartH = ItemChartH(settings());
  const bool units = p.drawable && p.VolShown(chartH);
  // The legend stands under the chart, w - 20 wide (MarketChartAt).
  const int legendRows =
      p.drawable ? pricechart::LegendFitRows(p.Legend(units), w - 20, pricechart::LegendMeasure(dc)) : 0;
  const int sales = static_cast<int>(held.view.sales.size());
  const int useH = series ? chartH : 0;
  int noteW = 0;
  // The widest note decides between one and two columns for all tiles in LayoutItemFlow.
  for (const MarketTile& tile : tiles) noteW = std::max(noteW, ui::TextW(dc, tile.note, gfx::Font::kScTiny));
  const ItemFlow first =
      LayoutItemFlow(w, kSideHeadH, static_cast<int>(tiles.size()), useH, legendRows, sales, noteW);
  // The content may have become shorter since the last frame, for instance after a resize, so the
  // offset is clamped before the second layout uses it.
  st_.scroll = std::clamp(st_.scroll, 0, std::max(0, first.total - A));
  st_.flow =
      LayoutItemFlow(w, kSideHeadH - st_.scroll, static_cast<int>(tiles.size()), useH, legendRows, sales, noteW);
  const ItemFlow& f = st_.flow;
  auto clip = dc.Clip({0, kSideHeadH, w, A});
  auto shows = [&](Rect r) { return r.y + r.h > kSideHeadH && r.y < A + kSideHeadH; };
  // st_.links is still empty here, so only the listings button can come back.
  const Rect hot = Hot(st_.mx, st_.my, w, h);

  // The listings button.
  if (shows(f.listings)) {
    const bool hover = hot == f.listings;
    dc.Fill(f.listings, hover ? t[gfx::kHover] : t[gfx::kBg], 8, t[gfx::kAccent]);
    dc.Text("Show its listings", f.listings, t[gfx::kAccent], gfx::Font::kScTiny, gfx::kAlignCenter);
  }
  // The tiles.
  for (size_t i = 0; i < tiles.size() && i < f.tiles.size(); ++i) {
    const Rect r = f.tiles[i];
    const MarketTile& tile = tiles[i];
    if (!shows(r)) {
      // Links of hidden tiles are recorded too, at their scrolled places; Click and Hot check the
      // body's bounds, and Hints cuts the rectangles to it.
      if (!tile.link.empty()) st_.links.push_back({{r.x + 6, r.y + 34, r.w - 12, 14}, tile.link});
      continue;
    }
    dc.Fill(r, t[gfx::kPanel], 6, t[gfx::kLine]);
    dc.Text(tile.label, {r.x + 6, r.y + 2, r.w - 12, 16}, t[gfx::kAccent], gfx::Font::kScTiny);
    const Rect value{r.x + 6, r.y + 17, r.w - 12, 18};
    if (tile.value < 1) {
      dc.Text("\u2014", value, t[gfx::kDim], gfx::Font::kSmall);
    } else {
      const std::vector<gfx::Seg> run{{ui::Thousands(tile.value), gfx::kSegPrice}};
      const int end = dc.DrawSegsLeft(run, value, 0, gfx::Font::kSmall);
      // The coin is drawn only if its 14 pixels and a gap of 3 fit between the number and the
      // tile's right edge.
      if (const int k = CoinKind(); k >= 0 && end + 3 + 14 <= r.x + r.w) {
        ui::DrawIconAt(dc, icons.Monster(gfx::EmojiImage(k), 14), end + 3, r.y + 19, 14);
      }
    }
    const Rect note{r.x + 6, r.y + 34, r.w - 12, 14};
    dc.Text(tile.note, note, tile.link.empty() ? t[gfx::kDim] : t[gfx::kAccent], gfx::Font::kScTiny);
    if (!tile.link.empty()) st_.links.push_back({note, tile.link});
  }
  // The chart block.
  if (series) {
    const ChartLayout& c = f.chart;
    const settingsfile::Settings s = settings();
    const int days = ChartDays(s.Get(kMarketChartDays));
    const std::string style = pricechart::PriceStyle(s.Get(kMarketChartStyle));
    dc.Text(i18n::N("Price, last {n} day", "Price, last {n} days", days, std::to_string(days)), c.caption, t[gfx::kText],
            gfx::Font::kSmall);
    // Records the button before painting it, so the list's size is its number counted from 1, the
    // same numbering Mouse stores in st_.hot. The caller must then fill in days or style on the
    // last entry, or a click would store 0 days.
    auto button = [&](Rect r, std::string label, bool on) {
      st_.segs.push_back({r, "", 0});
      const bool hover = st_.hot == static_cast<int>(st_.segs.size());
      dc.Fill(r, on ? t[gfx::kAccent] : (hover ? t[gfx::kHover] : t[gfx::kPanel]), 10,
              on ? t[gfx::kAccent] : t[gfx::kLine]);
      dc.Text(label, r, on ? t[gfx::kOnAccent] : t[gfx::kText], gfx::Font::kScTiny, gfx::kAlignCenter);
    };
    for (size_t j = 0; j < c.ranges.size(); ++j) {
      const int d = kChartRanges[j];
      button(c.ranges[j], i18n::F("{n} d", {"n", std::to_string(d)}), d == days);
      st_.segs.back().days = d;
    }
    const auto styles = pricechart::Styles();
    for (size_t j = 0; j < c.styles.size() && j < styles.size(); ++j) {
      button(c.styles[j], i18n::T(styles[j].label), styles[j].key == style);
      st_.segs.back().style = std::string(styles[j].key);
    }
    if (p.drawable) {
      // Days are counted from 1 in st_.day, so no hovered day is passed as -1.
      pricechart::DrawPriceChart(dc, c.chart, units, t[gfx::kPanel], p, st_.day - 1);
      const std::vector<pricechart::Key> keys = p.Legend(units);
      pricechart::DrawPriceLegend(dc, c.legend, t[gfx::kPanel], keys);
    } else {
      dc.Text("No sale of this item in this time.", {c.chart.x, c.chart.y + 8, c.chart.w, 20}, t[gfx::kDim],
              gfx::Font::kSmall);
    }
  }
  // The sales.
  dc.Text("Sales, last 14 days", f.salesCap, t[gfx::kText], gfx::Font::kSmall);
  if (sales == 0) {
    dc.Text("No sales in the last 14 days.", {f.salesCap.x, f.salesCap.y + 20, f.salesCap.w, 20}, t[gfx::kDim],
            gfx::Font::kSmall);
  }
  for (size_t i = 0; i < f.sales.size(); ++i) {
    const Rect r = f.sales[i];
    if (!shows(r)) continue;
    const protocol::MarketItemSale& sale = held.view.sales[i];
    const std::string ago = pricechart::MarketSaleAgo(sale.soldAt, now);
    // The measured width is divided by the scale to get layout units and rounded up so the text is
    // not cut: 61 at a scale of 1.5 becomes 41. The price line then gives up that width plus a
    // gap.
    const int P = static_cast<int>(std::ceil(dc.TextWidth(ago, gfx::Font::kScTiny) / dc.Scale()));
    const std::vector<gfx::Seg> price = MarketSaleSegs(sale);
    (void)dc.DrawSegsLeft(price, {r.x, r.y, r.w - P - 10, 18}, 0, gfx::Font::kSmall);
    dc.Text(ago, {r.x + r.w - P - 4, r.y, P + 4, 18}, t[gfx::kDim], gfx::Font::kScTiny, gfx::kAlignRight);
    // BonusParts takes a listing, so the sale's extra data is passed in one that is otherwise
    // empty.
    protocol::MarketListing carrier;
    carrier.extra = sale.extra;
    if (const std::vector<gfx::Seg> bonus = BonusParts(carrier); !bonus.empty()) {
      (void)dc.DrawSegsLeft(bonus, {r.x, r.y + 18, r.w, 16}, 6, gfx::Font::kScTiny);
    }
    dc.Fill({r.x, r.y + 36, r.w, 1}, t[gfx::kLine], 0, t[gfx::kLine]);
  }
  if (shows(f.note)) {
    dc.Text(held.more ? "Loading\u2026" : "Sales are anonymous: no seller, store or place is shown.", f.note,
            t[gfx::kDim], gfx::Font::kScTiny);
  }
  // The scroll bar.
  if (first.total > A) {
    // The thumb's share of the track, A - 8, is the visible share of the content, but at least 20
    // pixels. With A = 600 and a total of 1200 it is 296 high, and its top runs from 34 at no
    // scroll to 330 at the greatest scroll of 600.
    const int S = std::max(20, A * (A - 8) / first.total);
    const int top = st_.scroll * (A - S - 8) / std::max(1, first.total - A) + 34;
    dc.Fill({w - 5, top, 3, S}, t[gfx::kLine], 1, t[gfx::kLine]);
  }
  // The chart's tip follows the mouse inside the plot.
  if (p.drawable && st_.day > 0 && st_.day <= static_cast<int>(p.days.size())) {
    pricechart::DrawChartTip(dc, p.Tip(st_.day - 1), st_.mx, st_.my, {0, kSideHeadH, w, A});
  }
}

}  // namespace bd::market
