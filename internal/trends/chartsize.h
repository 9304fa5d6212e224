// Chart rows: the board stores every widget's rows as the account's; chart
// widgets show on this PC with more or fewer rows as the chart size setting
// scales them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "trends/board.h"

namespace bd::trends {

// ChartSize is the chart size in use: the setting when it is a size step
// (50 to 200 by 25), else 75.
int ChartSize(int64_t setting);
// ChartKind tells whether a kind draws a chart.
bool ChartKind(std::string_view kind);
// ClientRows is the rows a widget of stored rows shows at a chart size.
int ClientRows(std::string_view kind, int rows, int size);
// ClientMaxRows is the most rows a kind shows at a chart size.
int ClientMaxRows(std::string_view kind, int size);
// BoardRows is the stored rows that show at least shown rows (3 when none do).
int BoardRows(std::string_view kind, int shown, int size);
// ClientBoard is the widgets with the rows they show, as the grid packs them.
std::vector<Widget> ClientBoard(const std::vector<Widget>& widgets, int size);

}  // namespace bd::trends
