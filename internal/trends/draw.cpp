/*
 * Paints the Insights tab and supplies the pieces its widget bodies share. DrawMarketTrends
 * empties the lists of the last paint, draws the header and hands over to DrawTrendsBoard, which
 * packs the widgets, settles the scroll offset and draws each one as a frame and a body. While
 * drawing, the pieces register hit rectangles in Drawn for the mouse input to read afterwards. The
 * chart tip comes last because it looks up its column among the hits of the same paint.
 */
#include "trends/draw.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "pricechart/labels.h"
#include "trends/chartsize.h"
#include "trends/watch.h"
#include "trends/zoom.h"
#include "ui/window_helpers.h"

namespace bd::trends {
namespace {

constexpr int kThumbMin = 24;
constexpr int kPagerRow = 16;
// Two more than the 16 high credit text, which leaves a small gap above it.
constexpr int kCreditH = 18;

// A control missing from the layout gives an empty rectangle, which DrawTrendsIconButton then
// skips.
Rect Ctl(const TabLayout& l, int id) {
  auto it = l.controls.find(id);
  return it == l.controls.end() ? Rect{} : it->second;
}

std::string Age(int64_t atMillis, WallTime now) { return pricechart::MarketSaleAgo(atMillis, now); }

}  // namespace

std::string Grouped(int64_t n) { return ui::Thousands(n); }

void DrawMarketTrends(Pen& header, Pen& board, const TabScene& sc, const TabState& st) {
  // Done before the header, whose notice registers the first hit. DrawTrendsBoard only appends to
  // these lists, so a caller that uses it alone has to clear them itself.
  if (st.drawn) {
    st.drawn->hits.clear();
    st.drawn->frames.clear();
    st.drawn->ids.clear();
    st.drawn->sourceIDs.clear();
  }
  const TabLayout& l = sc.layout;
  const Rect add = Ctl(l, kAddWidget), toggle = Ctl(l, kWatchToggle);
  const int hx = toggle.x + toggle.w + 10;
  // The status gets what lies between the two buttons: with the toggle ending at 110 and the add
  // button at 400, it runs from 120 and is 272 wide.
  const Rect line{hx, add.y, add.x - 8 - hx, 24};
  const std::string realm = RealmKey(sc.region, sc.server);
  // After a change of realm the data can still belong to the former one; its figures then count as
  // loading and are not shown.
  const bool same = sc.data.Realm() == realm;
  std::string status;
  // The order of the cases decides what is told. A failure while figures are held matches none of
  // the texts and reaches the age notice, so old figures stay up with their age and without an
  // error line.
  if (sc.server.empty()) {
    status = "Choose a realm";
  } else if (!same || (!sc.data.have && !sc.data.err)) {
    status = "Loading\u2026";
  } else if (sc.data.err && !sc.data.have) {
    status = "Insights could not be loaded right now.";
  } else if (sc.data.view.builtAt > 0) {
    const std::string notice = i18n::F("Figures last changed {v1}", {"v1", Age(sc.data.view.builtAt, sc.now)});
    std::string tip = i18n::T("Figures last changed: when the server last worked these figures out.");
    if (sc.data.view.feedAt >= 1) {
      tip += '\n';
      tip += i18n::F("The newest listing changed {v1}.", {"v1", Age(sc.data.view.feedAt, sc.now)});
    }
    (void)DrawTrendsNotice(header, line, notice, tip, st.drawn);
  }
  if (!status.empty()) header.Text(status, line, header[gfx::kDim], Font::kScTiny);
  DrawTrendsIconButton(header, add, Glyph::kPlus, sc.hoverCtl == kAddWidget, sc.pressed == kAddWidget);
  DrawTrendsIconButton(header, Ctl(l, kRestoreBoard), Glyph::kRestore, sc.hoverCtl == kRestoreBoard,
                       sc.pressed == kRestoreBoard);
  // A zoom of 0 or less counts as 1.
  const double z = sc.zoom > 0 ? sc.zoom : 1;
  DrawTrendsBoard(board, BoardLayout(z, LayoutTab(l)).list, sc, st);
}

void DrawTrendsBoard(Pen& p, Rect b, const TabScene& sc, const TabState& st) {
  // A copy, so that the size being dragged shows in this paint without changing the scene's board.
  Board board = sc.board;
  if (!st.sizeID.empty() && st.drawn) {
    board = Resize(board, st.sizeID, st.drawn->sizeTo.w, st.drawn->sizeTo.h);
  }
  std::vector<Widget> shown;
  for (const Widget& w : board.widgets) {
    if (OnBoard(w.kind)) shown.push_back(w);
  }
  const std::vector<Widget> client = ClientBoard(shown, ChartSize(sc.chartSize));
  const Packed packed = Pack(client, Cols(b.w), b.w);
  int scroll = st.scroll ? *st.scroll : 0;
  // The outer max settles a board shorter than its view. With a height of 900 and a view of 600,
  // an offset of 400 becomes 300; with a height of 400 the limit is -200 and the offset becomes 0.
  scroll = std::max(0, std::min(scroll, packed.height - b.h));
  // Written back so the next wheel step starts from the offset really shown, not from one past the
  // end.
  if (st.scroll) *st.scroll = scroll;
  if (st.drawn) st.drawn->total = packed.height;
  if (shown.empty()) {
    p.Text("Your board is empty: Add a widget puts one on it.", {b.x, b.y + 20, b.w, 24}, p[gfx::kDim], Font::kSmall,
           gfx::kAlignCenter);
  }
  // Without figures for the chosen realm the frames are still drawn, each with an ellipsis for its
  // body.
  const bool usable = sc.data.have && sc.data.Realm() == RealmKey(sc.region, sc.server);
  TrendsCtx c;
  // The context only points into the scene and the local board copy, so it must not outlive this
  // call.
  c.view = &sc.data.view;
  c.items = &sc.data.items;
  c.now = sc.now;
  c.board = &board;
  c.clip = b;
  c.drawn = st.drawn;
  c.first = st.first;
  c.colW = sc.colW;
  c.sources = &sc.sources;
  {
    // The block ends this clip before the scroll thumb and the chart tip, which may reach beyond
    // the board.
    ClipTo clip(p, b);
    for (size_t i = 0; i < client.size() && i < packed.cells.size(); ++i) {
      const Widget& w = client[i];
      const Rect cell = packed.cells[i];
      const Frame f = FrameOf({b.x + cell.x, b.y + cell.y - scroll, cell.w, cell.h});
      // Recorded before the skip below, so widgets scrolled out of view are listed too and frames
      // and ids keep matching by index.
      if (st.drawn) {
        st.drawn->frames.push_back(f);
        st.drawn->ids.push_back(w.id);
      }
      if (f.r.y > b.y + b.h || f.r.y + f.r.h < b.y) continue;
      // The empty checks keep a widget without an id from lighting up while nothing is dragged or
      // resized.
      const bool lit = (!st.dragID.empty() && st.dragID == w.id) || (!st.sizeID.empty() && st.sizeID == w.id);
      DrawTrendsFrame(p, w, f, sc.flash, lit);
      ClipTo body(p, f.body);
      if (usable) {
        DrawTrendsBody(p, f.body, w, c);
      } else {
        p.Text("\u2026", {f.body.x, f.body.y, f.body.w, 20}, p[gfx::kDim], Font::kScTiny);
      }
    }
    // Drawn after the widgets so it lies on top of them, yet still inside the board's clip.
    if (st.drawn && st.drawn->dropMark.w > 0) p.Fill(st.drawn->dropMark, p[gfx::kAccent], 1, p[gfx::kAccent]);
  }
  if (const auto th = ScrollThumb(b.y, b.h, packed.height, scroll)) {
    p.Fill({b.x + b.w - 3, th->top, 3, th->h}, p[gfx::kLine], 1, p[gfx::kLine]);
  }
  if (st.drawn && !st.drawn->tip.text.empty() && !st.cat && !st.edit) {
    const ChartTip& t = st.drawn->tip;
    // Searched from the back, so where chart hits overlap the one drawn last wins.
    for (auto it = st.drawn->hits.rbegin(); it != st.drawn->hits.rend(); ++it) {
      if (it->what != "chart" || !Contains(it->r, t.x, t.y)) continue;
      // The input set the tip from an earlier paint. If the column has moved or changed size
      // since, for example by scrolling, no tip appears; otherwise the text comes from the fresh
      // hit.
      if (it->r == t.col) {
        const int x = it->r.x + it->r.w / 2;
        p.Dash({x, it->r.y}, {x, it->r.y + it->r.h}, p[gfx::kDim]);
        p.ChartTip(it->tip, t.x, t.y, t.bounds);
      }
      break;
    }
  }
}

// The thumb's share of the track is the view's share of the board, but at least kThumbMin. For a
// view of 300 on a board of 900 it is 100 high, and scroll 0 to 600 maps onto tops 0 to 200, so at
// the end it sits flush with the bottom.
std::optional<Thumb> ScrollThumb(int y, int height, int total, int scroll) {
  if (total <= height || height <= 0) return std::nullopt;
  const int h = std::max(kThumbMin, height * height / total);
  return Thumb{y + scroll * (height - h) / std::max(1, total - height), h};
}

void DrawTrendsFrame(Pen& p, const Widget& w, const Frame& f, double flash, bool lit) {
  Colour border = p[gfx::kLine];
  if (flash > 0) border = gfx::Blend(border, p[gfx::kAccent], flash);
  // Lit comes after the flash and replaces it, so a dragged widget keeps the full accent colour.
  if (lit) border = p[gfx::kAccent];
  p.Fill(f.r, p[gfx::kPanel], 10, border);
  p.Fill({f.r.x + 1, f.bar.y + f.bar.h - 1, f.r.w - 2, 1}, p[gfx::kLine], 0, p[gfx::kLine]);
  p.Symbol(Glyph::kHandle, f.handle, p[gfx::kDim], Font::kSymbol);
  const Kind* k = KindOf(w.kind);
  // An unknown kind still gets its frame and buttons, just without a title.
  const std::string_view title = k ? k->title : std::string_view{};
  const std::string summary = TrendsSummary(w);
  // The settings' summary follows the title on its line, inside the bar (a
  // second line would cross the bar's rule); a long list is cut.
  const int titleW = std::min(f.title.w, p.TextW(title, Font::kSmall) + 2);
  p.Text(title, {f.title.x, f.title.y, titleW, f.title.h}, p[gfx::kText], Font::kSmall);
  // The summary takes what the title leaves: in a title area of 200 with a title of 80 there
  // remain 112 after the gap of 8. It is left out when nothing remains.
  if (const int room = f.title.w - titleW - 8; !summary.empty() && room > 0) {
    p.Text(summary, {f.title.x + titleW + 8, f.title.y, room, f.title.h}, p[gfx::kDim], Font::kScTiny,
           gfx::kAlignLeft | gfx::kAlignCut);
  }
  p.Symbol(Glyph::kGear, f.gear, p[gfx::kDim], Font::kSymbol);
  p.Symbol(Glyph::kClose, f.close, p[gfx::kDim], Font::kSymbol);
  p.Grip(f.grip);
}

// Goes through the kind's fields in their order. Categories and items are listed whenever some are
// chosen, other settings only when they differ from their default; an unknown kind gives an empty
// text.
std::string TrendsSummary(const Widget& w) {
  const Kind* k = KindOf(w.kind);
  if (!k) return "";
  std::vector<std::string> parts;
  for (const Field& f : k->fields) {
    if (f.type == FieldType::kCats) {
      for (const std::string& c : w.opts.cats) parts.push_back(i18n::T(c));
    } else if (f.type == FieldType::kItems) {
      for (const Pick& pk : w.opts.items) parts.push_back(pk.name);
    } else {
      const std::string v = w.opts.Get(f.key);
      if (v == f.def) continue;
      // A stored value that is not among the field's choices is shown as it stands.
      std::string label = v;
      for (const Choice& c : f.values) {
        if (c.value == v) label = i18n::T(c.label);
      }
      parts.push_back(label);
    }
  }
  std::string out;
  for (const std::string& s : parts) {
    if (!out.empty()) out += " \u00B7 ";
    out += s;
  }
  return out;
}

// Chooses by the kind's name and draws nothing for an unknown one. The two feeds dereference the
// context's view, so it must be set; DrawTrendsBoard sets it before it calls here.
void DrawTrendsBody(Pen& p, Rect r, const Widget& w, const TrendsCtx& c) {
  const std::string& k = w.kind;
  if (k == "today") {
    DrawTrendsToday(p, r, w, c);
  } else if (k == "moves") {
    DrawTrendsMoves(p, r, w, c);
  } else if (k == "traded") {
    DrawTrendsTraded(p, r, w, c);
  } else if (k == "live") {
    DrawTrendsFeed(p, r, w, c, Live(*c.view, kLiveRows, w.opts), "Nothing sold or listed in this realm lately.");
  } else if (k == "listings") {
    DrawTrendsFeed(p, r, w, c, Listings(*c.view, w.opts), "No new listing matches.");
  } else if (k == "deals") {
    DrawTrendsDeals(p, r, w, c);
  } else if (k == "watch") {
    DrawTrendsWatchRows(p, w.id, w.opts.items, r, c);
  } else if (k == "chart") {
    DrawTrendsChart(p, r, w, c);
  } else if (k == "index") {
    DrawTrendsIndex(p, r, w, c);
  } else if (k == "table") {
    DrawTrendsTable(p, r, w, c);
  }
}

// Cuts top and bottom only. With a clip from 100 to 300, a hit at 90 that is 30 high becomes 100
// to 120, so the hidden part of a scrolled row cannot be clicked. The context's clip must be set,
// since an empty one drops every hit, and a context with neither list loses the hit silently.
void AddHit(const TrendsCtx& c, TrendsHit h) {
  const int top = std::max(h.r.y, c.clip.y);
  const int bottom = std::min(h.r.y + h.r.h, c.clip.y + c.clip.h);
  if (top >= bottom) return;
  h.r.y = top;
  h.r.h = bottom - top;
  if (c.hits) {
    c.hits->push_back(std::move(h));
  } else if (c.drawn) {
    c.drawn->hits.push_back(std::move(h));
  }
}

// Works out which lines of a widget to draw and returns them as a half-open range. With 200 of
// height, lines of 20 and n = 25, ten would fit, so a pager is needed and nine remain beside it,
// giving three pages. With n = 0 the range is empty and no pager appears.
Span TrendsWindow(Pen& p, const std::string& id, int n, int lineH, int foot, const TrendsCtx& c, Rect r) {
  const int h = std::max(1, lineH);
  const int room = r.h - foot;
  const int fit = std::max(1, room / h);
  // The pager's row is taken off only when the lines do not fit without it, so a list that just
  // fits keeps all its lines.
  const int per = fit >= n ? fit : std::max(1, (room - kPagerRow) / h);
  // Leaves the line count and page size in Drawn for the input.
  if (c.drawn) c.drawn->lines[id] = {n, per};
  int first = 0;
  if (c.first) {
    if (auto it = c.first->find(id); it != c.first->end()) first = it->second;
  }
  // Keeps the last page full: with 25 lines and nine per page, a stored 20 becomes 16. When
  // everything fits, n - per is not positive and the start is 0.
  first = std::max(0, std::min(first, n - per));
  if (fit < n) {
    const int y = r.y + r.h - foot - kPagerRow;
    const int pages = std::max(1, (n + per - 1) / per);
    // The clamped last page need not start on a multiple of the page size: 16 / 9 + 1 would say
    // page 2, though its lines reach the end, so that case is set to the last page directly.
    const int page = first + per >= n ? pages : std::min(first / per + 1, pages);
    const std::string counter = std::to_string(page) + "/" + std::to_string(pages);
    const int w = p.TextW(counter, Font::kScTiny);
    p.Text(counter, {r.x + r.w - w - 24, y, w + 6, kPagerRow}, p[gfx::kDim], Font::kScTiny, gfx::kAlignCenter);
    const Rect back{r.x + r.w - w - 42, y, 16, 16}, next{r.x + r.w - 16, y, 16, 16};
    const bool canBack = first > 0, canNext = first + per < n;
    DrawPagerArrow(p, back, -1, canBack);
    DrawPagerArrow(p, next, 1, canNext);
    const std::string tip = i18n::T("Pages: \u2039 the page before, \u203A the next; the wheel scrolls the lines.");
    // Only an arrow that can act gets a hit; the other is drawn dimmed and does not react.
    if (canBack) AddHit(c, {.r = back, .what = "pgprev", .tip = tip, .id = id});
    if (canNext) AddHit(c, {.r = next, .what = "pgnext", .tip = tip, .id = id});
  }
  return {first, std::min(first + per, n)};
}

void DrawPagerArrow(Pen& p, Rect r, int dir, bool enabled) {
  const Colour c = enabled ? p[gfx::kAccent] : p[gfx::kDim];
  const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  if (dir < 0) {
    const gfx::Point pts[] = {{cx - 3, cy}, {cx + 2, cy - 4}, {cx + 2, cy + 4}};
    p.Poly(pts, c);
  } else {
    const gfx::Point pts[] = {{cx + 3, cy}, {cx - 2, cy - 4}, {cx - 2, cy + 4}};
    p.Poly(pts, c);
  }
}

Rect DrawTrendsNotice(Pen& p, Rect area, std::string_view text, std::string_view tip, Drawn* drawn) {
  const int w = std::min(area.w, p.TextW(text, Font::kScTiny));
  // No room or no text gives a zero width and no hit, so an invisible notice cannot show a tip.
  if (w <= 0) return {area.x, area.y, 0, area.h};
  const Rect r{area.x, area.y, w, area.h};
  p.Text(text, r, p[gfx::kGreen], Font::kScTiny);
  // Added directly rather than through AddHit, because the header has no context and must not be
  // cut to the board's clip.
  if (drawn) drawn->hits.push_back({.r = r, .what = "tip", .tip = std::string(tip)});
  return r;
}

void DrawTrendsIconButton(Pen& p, Rect r, Glyph g, bool hot, bool pressed) {
  if (r.w < 1) return;
  Colour fill = hot ? p[gfx::kHover] : p[gfx::kBg], border = p[gfx::kLine];
  // Pressed replaces the hover look, also when the mouse has left the button.
  if (pressed) {
    fill = p[gfx::kHover];
    border = p[gfx::kAccent];
  }
  p.Fill(r, fill, 8, border);
  p.Symbol(g, r, p[gfx::kText], g == Glyph::kRestore ? Font::kIcon : Font::kPlusGlyph);
}

// Lays out a picture of 20, the name from 24 on and the eye right behind the name, so the eye's
// place varies with the text. The 48 taken off the room covers the name's offset, a gap of 2, the
// eye's 20 and 2 to spare. With 200 to the limit the name gets at most 152 and the eye then ends
// at 198.
void TrendsItemCell(Pen& p, Rect r, int right, const Pick& item, const std::string& icon, const TrendsCtx& c) {
  if (!icon.empty()) p.Picture(icon, r.x, r.y + (r.h - 20) / 2, 20);
  const int room = right - r.x - 48;
  const int w = std::max(0, std::min(room, p.TextW(item.name, Font::kScTiny) + 4));
  const Rect name{r.x + 24, r.y, w, r.h};
  // An item's name in a cell is any length: a long one is cut.
  {
    const i18n::Verbatim asIs;  // the item's own name
    p.Text(item.name, name, p[gfx::kText], Font::kScTiny, gfx::kAlignLeft | gfx::kAlignCut);
  }
  AddHit(c, {.r = name,
             .what = "name",
             .item = item,
             .icon = icon,
             .tip = i18n::F("{name}: click to see its prices in the item panel at the Market's right; right-click to "
                            "look it up in the world map's Search.",
                            {"name", item.name})});
  // Watching goes by id, so an item without one gets no eye, though its name can still be clicked.
  if (item.id.empty() || room <= 0) return;
  const Rect eye{r.x + w + 26, r.y, 20, r.h};
  // Without a board in the context the item shows as not watched.
  const bool on = c.board && Watching(*c.board, item.id);
  Colour ink = on ? p[gfx::kAccent] : p[gfx::kDim];
  if (!on && c.drawn && c.drawn->hot == eye) ink = p[gfx::kText];
  p.Eye(eye, ink, on);
  AddHit(c, {.r = eye,
             .what = "eye",
             .item = item,
             .tip = i18n::T(on ? "Remove from the watchlist" : "Add to the watchlist")});
}

// Must count as DrawTrendsVals advances: 4 between values, and 17 for a coin, which is its 14 and
// a gap of 3. A text of 10 with a coin followed by a text of 8 makes 39.
int TrendsValsW(Pen& p, const std::vector<TrendsVal>& vals, Font font) {
  int w = 0;
  for (size_t i = 0; i < vals.size(); ++i) {
    if (i > 0) w += 4;
    w += p.TextW(vals[i].text, font) + (vals[i].coin ? 17 : 0);
  }
  return w;
}

int DrawTrendsVals(Pen& p, Rect r, const std::vector<TrendsVal>& vals, Font font) {
  // The run is not cut: one wider than the row begins left of it, which the returned x tells the
  // caller.
  const int x0 = r.x + r.w - TrendsValsW(p, vals, font);
  int x = x0;
  for (const TrendsVal& v : vals) {
    const int tw = p.TextW(v.text, font);
    p.Text(v.text, {x, r.y, tw + 2, r.h}, gfx::SegColour(p.Theme(), v.kind), font);
    if (v.coin) p.Coin(x + tw + 3, r.y + (r.h - 14) / 2, 14);
    x += tw + (v.coin ? 17 : 0) + 4;
  }
  return x0;
}

// The arrow follows the sign of the exact value, before Pct formats it. A missing change is a dash
// and a change of 0 is a number, so the two stay apart.
TrendsVal TrendsChange(std::optional<double> pct) {
  if (!pct) return {"\u2014", gfx::kSegDim, false};
  if (*pct > 0) return {"\u25B2 " + Pct(*pct), gfx::kSegBonus, false};
  if (*pct < 0) return {"\u25BC " + Pct(*pct), gfx::kSegMalus, false};
  return {Pct(0), gfx::kSegDim, false};
}

int TrendsCredit(Pen& p, Rect r, const TrendsCtx& c) {
  if (!c.view || c.view->outside.empty()) return 0;
  // Only the first outside source is credited, even if the view names several.
  const protocol::MarketOutsideCredit& o = c.view->outside.front();
  const int y = r.y + r.h - 16;
  const std::string label = i18n::T("Prices:") + " ";
  const int w1 = p.TextW(label, Font::kScTiny);
  p.Text(label, {r.x, y, w1 + 2, 16}, p[gfx::kDim], Font::kScTiny);
  // A long title is limited to what the label leaves of the row, and the link's hit gets the same
  // width.
  const int w = std::min(r.w - w1, p.TextW(o.title, Font::kScTiny) + 4);
  const Rect link{r.x + w1, y, w, 16};
  p.Text(o.title, link, p[gfx::kAccent], Font::kScTiny);
  AddHit(c, {.r = link, .what = "link", .url = o.link, .tip = o.link});
  return kCreditH;
}

}  // namespace bd::trends
