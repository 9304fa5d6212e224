// Drawing the Insights tab's two overlays over the board, in board units:
// the catalogue of widget kinds ("Add a widget") and one widget's settings.
// Their input is BoardInput's (interact.h).
#pragma once

#include "protocol/trends.h"
#include "trends/board.h"
#include "trends/insights.h"
#include "trends/layout.h"
#include "trends/pen.h"

namespace bd::trends {

// DrawTrendsCatalogue draws the catalogue for the board's widgets over the
// Market layout bl (board units); hot is the hovered button. Returns the
// room its cards gave their descriptions (LayoutCatalogue's about).
int DrawTrendsCatalogue(Pen& p, const Board& board, const TabLayout& bl, Rect hot);
// DrawTrendsSettings draws the settings overlay of e for the trends data,
// keeping the layout and the offered categories in e.
void DrawTrendsSettings(Pen& p, Edit& e, const protocol::MarketTrends& data, const TabLayout& bl, Rect hot);
// The overlays' buttons: a small button (primary: in the accent colour) and
// a drop-down button.
void DrawSmallButton(Pen& p, Rect r, std::string_view text, bool hot, bool primary);
void DrawDropButton(Pen& p, Rect r, std::string_view text, bool hot);

}  // namespace bd::trends
