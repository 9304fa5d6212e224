// Drawing the Insights tab: its header line, the board with its widgets in
// their frames, the board's scroll bar and chart tip, and the pieces every
// widget body uses: the registry of hit rectangles the board's input reads
// after a paint, the paging of a widget's lines, the item cell (picture,
// name, watch eye), the right-aligned value runs, the change cell and the
// credit line of the outside prices. The bodies by kind are in
// draw_lists.cpp, draw_charts.cpp and draw_table.cpp.
//
// The item cell and the watchlist rows are reusable pieces: the Market's
// watch side panel draws them with a context whose hits go to its own list.
//
// Everything runs on the UI thread and draws through a Pen in board units.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "protocol/market.h"
#include "protocol/trends.h"
#include "trends/board.h"
#include "trends/data.h"
#include "trends/grid.h"
#include "trends/layout.h"
#include "trends/pen.h"
#include "trends/sources.h"
#include "trends/views.h"

namespace bd::trends {

// TrendsHit is one hit rectangle of the board: what is under the mouse.
// Kinds: "name", "eye", "tip", "link", "pgprev", "pgnext", "chart", "mob",
// "quests", "coledge".
struct TrendsHit {
  Rect r{};
  std::string what{};
  Pick item{};
  std::string icon{};
  std::string url{};
  std::string tip{};
  std::string id{};  // the widget, for the pager and the column edges
  int edge = 0;      // a column edge of the market table
  std::vector<std::string> keys{};
  std::vector<int> widths{};
  friend bool operator==(const TrendsHit&, const TrendsHit&) = default;
};

// ChartTip is the hovered chart day's tip as the input sets it.
struct ChartTip {
  std::string text{};
  int x = 0, y = 0;
  Rect col{};
  Rect bounds{};
};

// Drawn is what the last paint of the tab drew, for the board's input,
// and the input's state the paint reads beside the tab's own.
struct Drawn {
  // Written by every paint.
  std::vector<TrendsHit> hits;
  std::vector<Frame> frames;                          // each drawn widget's frame, in drawing order
  std::vector<std::string> ids;                       // the widget of each frame
  std::map<std::string, std::pair<int, int>> lines;  // widget id: its lines and the lines per page
  int total = 0;                                      // the board's packed height
  // Read.
  Cells sizeTo{};  // the size a resized widget is dragged to
  Rect dropMark{};
  ChartTip tip{};
  Rect hot{};      // the hovered hot spot
  std::string colID{};
  int colEdge = -1;
  // Written by every paint: the items of the sources cells drawn, in row
  // order, for the ask that follows the paint.
  std::vector<std::string> sourceIDs;
  // Written by the catalogue's paint: the room its cards give their
  // descriptions (LayoutCatalogue's about), so clicks meet what was drawn.
  int catAbout = 0;
};

// TrendsCtx is what every widget body is drawn with; copied by value.
struct TrendsCtx {
  const protocol::MarketTrends* view = nullptr;
  const std::map<std::string, protocol::MarketItemView>* items = nullptr;
  WallTime now{};
  const Board* board = nullptr;
  Rect clip{};
  // Hits go to hits when set, else to the board's list.
  std::vector<TrendsHit>* hits = nullptr;
  Drawn* drawn = nullptr;                       // the board's paint; null for a side panel
  const std::map<std::string, int>* first = nullptr;  // the first line shown per paged widget
  // Saved column widths of the market tables ("insights." and the id).
  const std::map<std::string, std::map<std::string, int64_t>>* colW = nullptr;
  // The item sources held (none: the sources column stays blank).
  const Sources* sources = nullptr;
};

// TabScene is one paint of the Insights tab.
struct TabScene {
  TabLayout layout{};  // the tab's layout in window units (LayoutTab)
  MarketTrends data{};
  Board board{};
  std::string region{}, server{};  // the Market window's chosen realm
  WallTime now{};
  double zoom = 1;      // the board's zoom
  int64_t chartSize = 0;  // the chart size setting as stored
  double flash = 0;     // the flash of new figures, 0..1
  int hoverCtl = 0, pressed = 0;
  const std::map<std::string, std::map<std::string, int64_t>>* colW = nullptr;
  Sources sources{};
};

// The state of the tab the paint reads and writes.
struct TabState {
  int* scroll = nullptr;
  const std::map<std::string, int>* first = nullptr;
  std::string dragID{}, sizeID{};
  bool cat = false;
  bool edit = false;
  Drawn* drawn = nullptr;
};

// DrawMarketTrends draws the tab: the header line at the window's scale
// with header, the board with board (a pen at the board's zoom).
void DrawMarketTrends(Pen& header, Pen& board, const TabScene& sc, const TabState& st);
// DrawTrendsBoard draws the board into the rectangle b (board units).
void DrawTrendsBoard(Pen& p, Rect b, const TabScene& sc, const TabState& st);
// Thumb is the board's scroll thumb: its top and height; none when the
// packed board fits its height.
struct Thumb {
  int top = 0;
  int h = 0;
  friend bool operator==(const Thumb&, const Thumb&) = default;
};
std::optional<Thumb> ScrollThumb(int y, int height, int total, int scroll);
// DrawTrendsFrame draws a widget's frame; flash is the border's pull toward
// the accent colour and lit draws it in the accent colour.
void DrawTrendsFrame(Pen& p, const Widget& w, const Frame& f, double flash, bool lit);
// TrendsSummary is a widget's settings that differ from the kind's
// defaults, joined with " · "; empty when all are at their defaults.
std::string TrendsSummary(const Widget& w);
// DrawTrendsBody draws a widget's body by its kind.
void DrawTrendsBody(Pen& p, Rect r, const Widget& w, const TrendsCtx& c);
// AddHit registers a hit cut to the context's vertical clip; dropped when
// nothing of it is left.
void AddHit(const TrendsCtx& c, TrendsHit h);

// Paging: the first line to draw and the one after the last, with the
// pager drawn when the lines do not fit.
struct Span {
  int first = 0;
  int end = 0;
  friend bool operator==(const Span&, const Span&) = default;
};
Span TrendsWindow(Pen& p, const std::string& id, int n, int lineH, int foot, const TrendsCtx& c, Rect r);
void DrawPagerArrow(Pen& p, Rect r, int dir, bool enabled);
// DrawTrendsNotice draws the header's notice in area and registers its tip;
// the rectangle used (width 0 when nothing was drawn).
Rect DrawTrendsNotice(Pen& p, Rect area, std::string_view text, std::string_view tip, Drawn* drawn);
// DrawTrendsIconButton draws the header's square button with a glyph.
void DrawTrendsIconButton(Pen& p, Rect r, Glyph g, bool hot, bool pressed);

// The item cell: picture, name and watch eye in row r, the name ending
// before the right limit.
void TrendsItemCell(Pen& p, Rect r, int right, const Pick& item, const std::string& icon, const TrendsCtx& c);

// TrendsVal is one value of a row's value run.
struct TrendsVal {
  std::string text{};
  int kind = gfx::kSegDim;
  bool coin = false;
  friend bool operator==(const TrendsVal&, const TrendsVal&) = default;
};
int TrendsValsW(Pen& p, const std::vector<TrendsVal>& vals, Font font);
// DrawTrendsVals draws the run right-aligned in r; the x where it begins.
int DrawTrendsVals(Pen& p, Rect r, const std::vector<TrendsVal>& vals, Font font);
// TrendsChange is a change's cell: an arrow and one decimal, muted at 0,
// "—" without a change.
TrendsVal TrendsChange(std::optional<double> pct);
// TrendsCredit draws the credit line at the body's foot; the height it
// takes (18, or 0 without an outside source).
int TrendsCredit(Pen& p, Rect r, const TrendsCtx& c);

// The list bodies.
void DrawTrendsMoves(Pen& p, Rect r, const Widget& w, const TrendsCtx& c);
void DrawTrendsTraded(Pen& p, Rect r, const Widget& w, const TrendsCtx& c);
void DrawTrendsFeed(Pen& p, Rect r, const Widget& w, const TrendsCtx& c, const std::vector<Event>& rows,
                    std::string_view empty);
void DrawTrendsDeals(Pen& p, Rect r, const Widget& w, const TrendsCtx& c);
// DrawTrendsWatchRows draws the watchlist rows (26 high) of the watched
// items, paged under key; the Market's watch side panel passes "~watch".
void DrawTrendsWatchRows(Pen& p, const std::string& key, const std::vector<Pick>& watched, Rect r,
                         const TrendsCtx& c);

// The chart bodies.
void DrawTrendsToday(Pen& p, Rect r, const Widget& w, const TrendsCtx& c);
void DrawTrendsColumns(Pen& p, Rect r, bool mesos, const std::vector<std::string>& labels,
                       const std::vector<double>& values, const TrendsCtx& c);
void DrawTrendsChart(Pen& p, Rect r, const Widget& w, const TrendsCtx& c);
void DrawTrendsIndex(Pen& p, Rect r, const Widget& w, const TrendsCtx& c);
void DrawTrendsIndexLines(Pen& p, Rect r, const std::vector<IndexRow>& rows, const TrendsCtx& c);
// DrawTrendsSparkInk draws a sparkline in the box, with a base line at its
// first point's height when asked.
void DrawTrendsSparkInk(Pen& p, Rect box, const std::vector<int64_t>& values, Colour ink, bool base);
// SeriesInk is chart series colour i (mod 4): blue, orange, pink, turquoise.
Colour SeriesInk(const gfx::Theme& t, int i);
// RoundEven rounds halves to even (the index lines' labels).
double RoundEven(double v);

// The market table.
struct TableCol {
  std::string key{};
  std::string head{};
  int w = 0;
  int rank = 0;
  friend bool operator==(const TableCol&, const TableCol&) = default;
};
// TableCols are the columns a table width wide admits, by rank within the
// width less 150; the item column takes the rest.
std::vector<TableCol> TableCols(int width, std::string_view outsideTitle);
// TableColsFit fits saved widths (none or empty: unchanged).
std::vector<TableCol> TableColsFit(const std::vector<TableCol>& cols, const std::map<std::string, int64_t>* saved);
void DrawTrendsTable(Pen& p, Rect r, const Widget& w, const TrendsCtx& c);
void DrawTrendsTrend(Pen& p, Rect r, const std::vector<int64_t>& series);
TrendsVal TableMesos(int64_t v);

// Numbers as the board shows them, halves away from zero.
std::string Grouped(int64_t n);

}  // namespace bd::trends
