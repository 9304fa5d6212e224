// The market table widget: the columns a width admits, the user's saved
// widths fitted to it, and the header, rules, rows and cells. The sources
// column keeps its room; its cells come with the item sources.
#include <algorithm>
#include <array>

#include "i18n/i18n.h"
#include "trends/draw.h"
#include "widget/columns.h"

namespace bd::trends {
namespace {

// The item column keeps this much before any other column is admitted.
constexpr int kItemFirst = 150;
// The rule under a row is drawn at t + 19, which counts on this being 20.
constexpr int kTableRowH = 20;
constexpr int kTrendMax = 56;

// w is the width a column asks for, and rank is its turn to be admitted, 1 first.
struct Natural {
  std::string_view key, head;
  int w, rank;
};
// The order here is the order on screen, whatever the ranks say. TableCols tries ranks 1 to 8, so
// a column with a higher rank would not be admitted until that loop is extended.
constexpr std::array<Natural, 8> kCols{{
    {"typical", "Typical", 96, 1},
    {"sales", "Sales, 24 h", 76, 5},
    {"median", "Median, 24 h", 100, 7},
    {"change", "Change", 84, 2},
    {"ask", "Lowest ask", 96, 6},
    {"sources", "Sources", 132, 3},
    {"trend", "Trend (7d)", 124, 4},
    {"outside", "", 110, 8},
}};

// Used for the headers and has to match the cells, where item, sources and trend begin at the left
// and the other values are right-aligned.
bool LeftAligned(std::string_view key) { return key == "item" || key == "sources" || key == "trend"; }

}  // namespace

// Admits columns by rank while they fit, passing over one that is too wide and still trying the
// later ones. At 550 the budget is 400: typical, change and sources leave 88, trend (124) is
// passed over, sales (76) fits, and the item column ends up with 162.
std::vector<TableCol> TableCols(int width, std::string_view outsideTitle) {
  std::vector<bool> in(kCols.size(), false);
  int budget = width - kItemFirst;
  for (int rank = 1; rank <= 8; ++rank) {
    for (size_t i = 0; i < kCols.size(); ++i) {
      if (kCols[i].rank != rank) continue;
      // Without an outside source the column would have no heading, so it takes no part of the
      // budget.
      if (kCols[i].key == "outside" && outsideTitle.empty()) continue;
      if (kCols[i].w <= budget) {
        in[i] = true;
        budget -= kCols[i].w;
      }
    }
  }
  // Starts with the whole width and gives up each admitted column's share, so the widths add up to
  // width. When nothing else fits, the item column stands alone.
  std::vector<TableCol> cols{{.key = "item", .head = "Item", .w = width, .rank = 0}};
  for (size_t i = 0; i < kCols.size(); ++i) {
    if (!in[i]) continue;
    const std::string head = kCols[i].key == "outside" ? std::string(outsideTitle) : std::string(kCols[i].head);
    cols.push_back({.key = std::string(kCols[i].key), .head = head, .w = kCols[i].w, .rank = kCols[i].rank});
    cols.front().w -= kCols[i].w;
  }
  return cols;
}

// Changes widths only; which columns show is already settled by TableCols. With nothing saved they
// come back as they were.
std::vector<TableCol> TableColsFit(const std::vector<TableCol>& cols, const std::map<std::string, int64_t>* saved) {
  if (!saved || saved->empty()) return cols;
  std::vector<std::string> keys;
  std::vector<int> widths;
  for (const TableCol& c : cols) {
    keys.push_back(c.key);
    widths.push_back(c.w);
  }
  widget::ColumnMap map;
  for (const auto& [k, v] : *saved) map[k] = v;
  // The predicate turns down the item column alone.
  const std::vector<int> fit =
      widget::ColFitFixed(keys, widths, map, [](std::string_view key) { return key != "item"; });
  std::vector<TableCol> out = cols;
  for (size_t i = 0; i < out.size() && i < fit.size(); ++i) out[i].w = fit[i];
  return out;
}

// Zero and below count as no figure and read as a dash, not as a price of 0.
TrendsVal TableMesos(int64_t v) {
  if (v <= 0) return {"\u2014", gfx::kSegDim, false};
  return {Grouped(v), gfx::kSegPrice, true};
}

// No week change gives a dash and no line; a change of exactly zero still has its line, in the dim
// ink.
void DrawTrendsTrend(Pen& p, Rect r, const std::vector<int64_t>& series) {
  TrendsVal text{"\u2014", gfx::kSegDim, false};
  Colour ink = p[gfx::kDim];
  const std::optional<double> pct = WeekChange(series);
  const bool change = pct.has_value();
  if (change) {
    if (*pct > 0) {
      text = {Pct(*pct), gfx::kSegBonus, false};
      ink = p[gfx::kPriceUp];
    } else if (*pct < 0) {
      text = {Pct(*pct), gfx::kSegMalus, false};
      ink = p[gfx::kPriceDown];
    } else {
      text = {Pct(0), gfx::kSegDim, false};
    }
  }
  // In a trend column of 124 the cell is 118 wide: half is 59, held to 56, so the text begins 62
  // in. A column dragged narrower gives the line half the cell.
  const int s = std::min(r.w / 2, kTrendMax);
  if (change) DrawTrendsSparkInk(p, {r.x + 2, r.y + 3, s, r.h - 6}, series, ink, true);
  DrawTrendsVals(p, {r.x + s + 6, r.y, r.w - s - 6, r.h}, {text}, Font::kScTiny);
}

void DrawTrendsTable(Pen& p, Rect r, const Widget& w, const TrendsCtx& c) {
  const std::vector<protocol::MarketTrendsItem> rows = Table(*c.view, w.opts);
  if (rows.empty()) {
    p.Text("No item traded in this realm yet.", {r.x, r.y + 4, r.w, 20}, p[gfx::kDim], Font::kScTiny);
    return;
  }
  const std::string title = c.view->outside.empty() ? std::string() : c.view->outside.front().title;
  const std::map<std::string, int64_t>* saved = nullptr;
  if (c.colW) {
    // saved points into c.colW, so that map must stay unchanged until the widths are fitted.
    if (auto it = c.colW->find("insights." + w.id); it != c.colW->end()) saved = &it->second;
  }
  const std::vector<TableCol> cols = TableColsFit(TableCols(r.w, title), saved);
  std::vector<std::string> keys;
  std::vector<int> widths;
  for (const TableCol& col : cols) {
    keys.push_back(col.key);
    widths.push_back(col.w);
  }
  int x = r.x;
  for (size_t i = 0; i < cols.size(); ++i) {
    const TableCol& col = cols[i];
    p.Text(col.head, {x + 2, r.y, col.w - 6, 20}, p[gfx::kDim], Font::kScTiny,
           LeftAligned(col.key) ? gfx::kAlignLeft : gfx::kAlignRight);
    x += col.w;
    // The last column has no neighbour to trade width with, so it gets no edge. Edge i lies
    // between columns i and i + 1.
    if (i + 1 == cols.size()) break;
    const bool held = c.drawn && c.drawn->colID == w.id && c.drawn->colEdge == static_cast<int>(i);
    const Colour mark = held ? p[gfx::kAccent] : p[gfx::kLine];
    p.Fill({x - 3, r.y + 4, held ? 2 : 1, 12}, mark, 0, mark);
    // 9 wide from x - 7, which puts the thin mark at x - 3 in its middle with 4 to grab on either
    // side. The hit carries all keys and the widths as drawn now.
    AddHit(c, {.r = {x - 7, r.y, 9, 20},
               .what = "coledge",
               .tip = i18n::T("Column edge: drag to widen one column and narrow the next; double-click for the table's "
                              "own widths. This PC keeps them."),
               .id = w.id,
               .edge = static_cast<int>(i),
               .keys = keys,
               .widths = widths});
  }
  p.Fill({r.x, r.y + 19, r.w, 1}, p[gfx::kLine], 0, p[gfx::kLine]);
  const int foot = TrendsCredit(p, r, c);
  // The header's 20 come off the top and the height before paging, or the last row would run past
  // the body.
  const Span s = TrendsWindow(p, w.id, static_cast<int>(rows.size()), kTableRowH, foot, c, {r.x, r.y + 20, r.w, r.h - 20});
  for (int i = s.first; i < s.end; ++i) {
    const protocol::MarketTrendsItem& it = rows[static_cast<size_t>(i)];
    const int t = r.y + 20 + (i - s.first) * kTableRowH;
    int cx = r.x;
    for (const TableCol& col : cols) {
      const Rect V{cx, t, col.w - 6, kTableRowH};
      const std::string& k = col.key;
      // Stays empty for the item, sources and trend cells, which draw themselves.
      std::optional<TrendsVal> val;
      if (k == "item") {
        TrendsItemCell(p, {cx, t, col.w, kTableRowH}, cx + col.w - 6, {.id = it.id, .name = it.name}, it.icon, c);
      } else if (k == "typical") {
        val = TableMesos(it.typical);
      } else if (k == "sales") {
        val = it.sales > 0 ? TrendsVal{Grouped(it.sales), gfx::kSegQty, false} : TrendsVal{"\u2014", gfx::kSegDim, false};
      } else if (k == "median") {
        val = TableMesos(it.now);
      } else if (k == "change") {
        val = TrendsChange(it.change);
      } else if (k == "ask") {
        val = TableMesos(it.lowAsk);
      } else if (k == "sources") {
        static const questtypes::ItemSources kNone;
        const auto found = c.sources ? c.sources->find(it.id) : Sources::const_iterator{};
        // Tests c.sources before the iterator, because without a map found is a default iterator
        // that must not be compared. kNone then gives the cell an empty value to refer to.
        const bool have = c.sources && found != c.sources->end();
        SourcesCell(p, {cx, t, col.w - 6, kTableRowH}, have, {.id = it.id, .name = it.name}, have ? found->second : kNone,
                    c);
        // Notes only the items on the page being shown, and only when the sources column was
        // admitted.
        if (c.drawn) c.drawn->sourceIDs.push_back(it.id);
      } else if (k == "trend") {
        DrawTrendsTrend(p, V, it.spark);
      } else if (k == "outside") {
        val = TableMesos(it.out);
        // The dash shown for a missing outside price is not a link.
        if (it.out > 0) {
          AddHit(c, {.r = V,
                     .what = "link",
                     .url = ItemLink(*c.view, it.name),
                     .tip = i18n::T("Open the source's page of this item.")});
        }
      }
      if (val) DrawTrendsVals(p, V, {*val}, Font::kScTiny);
      cx += col.w;
    }
    p.Fill({r.x, t + 19, r.w, 1}, p[gfx::kLine], 0, p[gfx::kLine]);
  }
}

}  // namespace bd::trends
