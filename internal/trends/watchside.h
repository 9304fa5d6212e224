// The board's part in the Market's watchlist panel: the watched items as
// the board holds them, their rows drawn with the board's own pieces, and
// the board's operations behind the panel's eye, add field and wheel.
// UI thread only.
#pragma once

#include <functional>

#include "market/api/board.h"
#include "trends/insights.h"
#include "trends/tab.h"

namespace bd::trends {

// WatchedOf is the board's watched items as the panel lists them.
std::vector<market::WatchedItem> WatchedOf(const Board& board);

// WatchBoardOf lends the panel the board of tab; select opens the item
// panel on an item.
market::WatchBoard WatchBoardOf(Insights& tab, InsightsBox& box, TabPaint& paint,
                                std::function<void(const std::string& id, const std::string& name)> select);

}  // namespace bd::trends
