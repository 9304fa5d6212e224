// The Insights tab inside the Market window's paint: the tab's layout from
// the Market window's, the scene of one paint from the settings and the
// tab's state, and the paint itself through pens at the window's scale
// (the header) and at the board's zoom (the board).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "gfx/dc.h"
#include "market/api/board.h"
#include "settingsfile/settings.h"
#include "trends/draw.h"
#include "trends/insights.h"
#include "ui/controls.h"
#include "ui/halo.h"
#include "ui/icon_cache.h"

namespace bd::trends {


// TabFrom is the tab's layout from the Market window's own.
TabLayout TabFrom(const market::BoardArea& l);
// BoardZoom is the board's zoom from the settings.
double BoardZoom(const settingsfile::Settings& s);

// TabPaint keeps what paints of the tab reuse. UI thread.
struct TabPaint {
  std::unique_ptr<ui::IconCache> head, board;
  ui::GlyphCheck headGlyphs, boardGlyphs;
  Pictures pictures;
  // The presenter of the window being painted, which lays the hovered
  // spot's halo over the frame; none: no glow.
  ui::Presenter* presenter = nullptr;
  ui::HaloCache halos;
  ui::IconCache& Icons(std::unique_ptr<ui::IconCache>& c, double scale);
};

// SceneOf is one paint's scene: the Market window's layout and realm, the
// settings (which must outlive the scene: it points at their column
// widths), the data and the tab's board and flash.
TabScene SceneOf(const market::BoardArea& l, const settingsfile::Settings& s, const MarketTrends& data, const Board& board,
                 std::string region, std::string server, double flash);

// PaintTab paints the tab on dc; zoomed is the painter at the board's
// scale (dc's scale times the zoom).
void PaintTab(const gfx::Dc& dc, const gfx::Painter& zoomed, const TabScene& sc, UIState& ui, TabPaint& paint);

}  // namespace bd::trends
