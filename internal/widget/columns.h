// Table column widths: the widths the user dragged, kept in the settings per
// table and column, and the fitting that lays a table's default widths out
// again to the saved ones while the table keeps its overall width. The
// fitting is pure; changing the settings takes the widget lock when the
// settings are the live ones.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settingsfile/settings.h"

namespace bd::widget {

// ColumnMap is one table's saved widths by column key, logical pixels.
using ColumnMap = std::map<std::string, int64_t>;

// The narrowest a column is laid out, logical pixels.
inline constexpr int kMinColumn = 28;

// The prefix of the Insights board's table keys, followed by the id of the
// board widget.
inline constexpr std::string_view kInsightsPrefix = "insights.";

// SetColW stores a copy of columns under table, or removes the table when
// columns is absent or empty (its defaults come back). The settings' map is
// replaced as a whole, never changed in place, and becomes absent when no
// table is left.
void SetColW(settingsfile::Settings& s, std::string_view table, const std::optional<ColumnMap>& columns);

// DropGoneInsights removes the saved widths of every Insights table whose
// board widget is not among widgetIds; other tables stay.
void DropGoneInsights(settingsfile::Settings& s, std::span<const std::string> widgetIds);

// CloneColW is a copy that no later change of c reaches (absent stays
// absent).
settingsfile::ColWidths CloneColW(const settingsfile::ColWidths& c);

// ColMerged is base (empty when absent) with every overlay entry over it.
ColumnMap ColMerged(const std::optional<ColumnMap>& base, const ColumnMap& overlay);

// ColFit fits the default widths (in keys' order) to the saved ones: the
// saved columns share the room their defaults take in proportion to their
// saved widths, the others keep their defaults, the total stays; then
// narrow columns are raised to the minimum.
std::vector<int> ColFit(std::span<const std::string> keys, std::span<const int> defaults, const ColumnMap& saved);

// ColFitFixed is ColFit where the columns fixed tells keep their saved
// width (at least the minimum) and the others share what is left.
std::vector<int> ColFitFixed(std::span<const std::string> keys, std::span<const int> defaults, const ColumnMap& saved,
                             const std::function<bool(std::string_view)>& fixed);

// ColDrag is the widths after the edge between columns edge and edge + 1
// moved by dx: the two share their sum, neither below the minimum; two
// that are together narrower than twice the minimum do not move, nor does
// an edge the widths do not have.
std::vector<int> ColDrag(const std::vector<int>& widths, int edge, int dx);

// ColMoved tells whether a drag from x0 has reached x: past the dead zone
// of 2 pixels either way, which keeps a click on an edge from resizing.
inline constexpr int kColDeadZone = 2;
inline bool ColMoved(int x0, int x) { return x - x0 > kColDeadZone || x0 - x > kColDeadZone; }

// ColKeepMin raises columns narrower than the minimum at the expense of the
// widest, when the widths allow the minimum for every column.
std::vector<int> ColKeepMin(std::vector<int> widths);

}  // namespace bd::widget
