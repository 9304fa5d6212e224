/*
 * Paints the Insights tab inside the Market window. SceneOf gathers layout, data and settings for
 * one paint, and PaintTab draws that scene with two pens, one at the window's scale and one at the
 * board's zoom. DrawMarketTrends gets pointers into the UIState; the hovered spot is read back
 * from there afterwards, for the overlay or the halo that goes on top.
 */
#include "trends/tab.h"

#include "market/api/board.h"
#include "trends/overlays.h"
#include "trends/zoom.h"

namespace bd::trends {

TabLayout TabFrom(const market::BoardArea& l) {
  TabLayout t{.w = l.w, .h = l.h, .controls = l.controls, .slider = {l.alphaIcon, l.alphaTrack, l.alphaLabel}};
  t.list = l.list;
  t.footerTop = l.footTop;
  return LayoutTab(t);
}

double BoardZoom(const settingsfile::Settings& s) {
  // The Insights size step and the chart size are the Market tab's keys.
  return Zoom(s.WindowSize(market::kInsightsKind), s.WindowSize(market::kWindowKind));
}

// A cache serves one scale and is replaced when the scale changes, which ends earlier references
// to it.
ui::IconCache& TabPaint::Icons(std::unique_ptr<ui::IconCache>& c, double scale) {
  if (!c || c->Scale() != scale) c = std::make_unique<ui::IconCache>(scale);
  return *c;
}

TabScene SceneOf(const market::BoardArea& l, const settingsfile::Settings& s, const MarketTrends& data, const Board& board,
                 std::string region, std::string server, double flash) {
  TabScene sc;
  sc.layout = TabFrom(l);
  sc.data = data;
  sc.board = board;
  sc.region = std::move(region);
  sc.server = std::move(server);
  sc.now = Now();
  sc.zoom = BoardZoom(s);
  sc.chartSize = s.Get(market::kMarketChartSize);
  sc.flash = flash;
  if (s.colW) sc.colW = &*s.colW;
  return sc;
}

void PaintTab(const gfx::Dc& dc, const gfx::Painter& zoomed, const TabScene& sc, UIState& ui, TabPaint& paint) {
  const gfx::Dc boardDc(dc.Context(), dc.DeviceWidth(), zoomed, dc.theme(), dc.Rtl());
  // Each pen has its own glyph check and icon cache. With one icon cache for both, differing
  // scales would rebuild it twice in each paint.
  DcPen head(dc, paint.headGlyphs, paint.Icons(paint.head, dc.Scale()), paint.pictures);
  DcPen board(boardDc, paint.boardGlyphs, paint.Icons(paint.board, zoomed.Scale()), paint.pictures);
  TabState st{.scroll = &ui.scroll,
              .first = &ui.first,
              .dragID = ui.dragID,
              .sizeID = ui.sizeID,
              .cat = ui.cat,
              .edit = ui.edit.has_value(),
              .drawn = &ui.drawn};
  DrawMarketTrends(head, board, sc, st);
  // A zoom of 0 or less counts as 1.
  const double z = sc.zoom > 0 ? sc.zoom : 1;
  const TabLayout bl = BoardLayout(z, sc.layout);
  const Rect hot = ui.drawn.hot;
  // An open catalogue goes before the settings, and either one keeps the halo from being drawn.
  if (ui.cat) {
    ui.drawn.catAbout = DrawTrendsCatalogue(board, sc.board, bl, hot);
  } else if (ui.edit) {
    DrawTrendsSettings(board, *ui.edit, sc.data.view, bl, hot);
  } else if (hot.w > 0 && paint.presenter != nullptr) {
    // The hovered spot glows with the shared halo, in the window's units.
    const Halo w = HaloToWindow(z, Halo{hot, {}});
    ui::DrawHalo(*paint.presenter, {.r = w.r}, dc.Scale(), paint.halos);
  }
}

}  // namespace bd::trends
