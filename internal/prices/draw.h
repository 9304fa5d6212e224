// Drawing the Prices window's content into a drawing context: the header,
// the rows of either layout or the message, and the small price graph.
#pragma once

#include <vector>

#include "gfx/dc.h"
#include "prices/layout.h"
#include "ui/icon_cache.h"

namespace bd::prices {

// DrawPrices draws the whole window for a record at its PricesSize as
// measured in dc.
void DrawPrices(const gfx::Dc& dc, ui::IconCache& icons, const Look& look, const PriceInfo& p);
// DrawGraph draws the graph of points into r, with the day's range of v.
void DrawGraph(const gfx::Dc& dc, gfx::Rect r, const std::vector<GraphPoint>& points, const VelmadexPrices& v);

// GraphY is the y of a value between bottom and top in a graph at r.
int GraphY(gfx::Rect r, int64_t value, int64_t bottom, int64_t top);

}  // namespace bd::prices
