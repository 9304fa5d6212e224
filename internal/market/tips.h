// The Market window's hover tips: one per control, the table's column edges
// and two head cells, and the free stretches of the title bar. English
// texts; the tooltip keeper translates them.
#pragma once

#include <vector>

#include "market/layout.h"
#include "ui/hints.h"

namespace bd::market {

// Tips are the tips of layout l; noTable (cards, an empty page, the
// Insights tab) leaves the table's out.
std::vector<ui::Hint> Tips(bool noTable, const Layout& l);

}  // namespace bd::market
