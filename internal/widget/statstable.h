// Sortable tables: a header row whose heads sort the table when clicked and
// whose column edges can be dragged to resize the columns, over rows of
// single-line cells. Each table has a dotted name ("stats.trend"); its sort
// and its column widths are kept per name in the settings ("tableSort",
// "colW"), so every place that draws a table of that name shares them and
// they survive restarts. The default sort of each name is the caller's.
//
// Drawing and input run on the UI thread. The settings are read from a
// copy; changes go through the store, which applies them under the widget
// lock, always replacing the held maps rather than changing them in place.
#pragma once

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "gfx/dc.h"
#include "settingsfile/settings.h"

namespace bd::widget {

using settingsfile::TableSort;

// TableDefaults is the sort each table name shows until the user picks one.
using TableDefaults = std::map<std::string, TableSort, std::less<>>;

// A missing sort value: sorts after every number in both directions.
inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// TableCol is one column: its key (unique in the table; also its sort
// key), its English head (translated when drawn) and the width the caller
// wants (a table's widths add up to its width).
struct TableCol {
  std::string key;
  std::string head;
  int w = 0;
};

// TableRow is one row: the cell texts and sort values in column order
// (missing ones are empty and not a number) and the caller's index of the
// record it shows.
struct TableRow {
  std::vector<std::string> cells;
  std::vector<double> vals;
  int ref = 0;
  std::string_view Cell(size_t i) const { return i < cells.size() ? std::string_view(cells[i]) : std::string_view(); }
  double Val(size_t i) const { return i < vals.size() ? vals[i] : kNoValue; }
};

// SortTable is a table to draw: its name, columns and rows.
struct SortTable {
  std::string name;
  std::vector<TableCol> cols;
  std::vector<TableRow> rows;
  std::vector<std::string> Keys() const;
  // Col is the index of the column with key, -1 when there is none.
  int Col(std::string_view key) const;
};

// TableRowAt is where a row was drawn: its ref and its full-width strip.
struct TableRowAt {
  int ref = 0;
  gfx::Rect r;
  friend bool operator==(const TableRowAt&, const TableRowAt&) = default;
};

// DrawnTable is a table's columns as last drawn.
struct DrawnTable {
  std::vector<std::string> keys;
  std::vector<int> widths;
};

// TableDrag is one panel's column-edge dragging (UI thread).
struct TableDrag {
  std::map<std::string, DrawnTable, std::less<>> drawn;  // the tables of this frame
  bool held = false;                                     // an edge is being dragged
  std::string table;                                     // the held edge's table
  std::vector<std::string> keys;                         // its column keys at the press
  std::vector<int> at;                                   // its widths at the press
  int edge = 0;                                          // between columns edge and edge + 1
  int from = 0;                                          // x of the press
  bool moved = false;                                    // past the dead zone
  std::optional<MonoTime> press;                         // the last press on an edge
  std::string key;                                       // that press's edge key
};

// TableStore is how the table service reaches the live settings: update
// changes them under the widget lock, save writes the settings file.
struct TableStore {
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> update;
  std::function<void()> save;
};

// The head row's and a row's height, the narrowest column, the time within
// which a second press on one edge resets the widths, the sort marks.
inline constexpr int kTableRowH = 22;
inline constexpr std::chrono::milliseconds kEdgeResetWithin{500};
inline constexpr std::string_view kMarkAsc = " \u25B2";
inline constexpr std::string_view kMarkDesc = " \u25BC";
// The kinds of the hot rectangles a table registers.
inline constexpr std::string_view kHitSort = "tsort";
inline constexpr std::string_view kHitEdge = "tedge";

// Hit records a hot rectangle: its rectangle, kind and key.
using TableHit = std::function<void(gfx::Rect, std::string_view kind, const std::string& key)>;

// Hot rectangle keys: the table name, "|" and the column key or the edge's
// index. Table names hold no "|".
std::string TableSortKey(std::string_view table, std::string_view column);
std::string TableEdgeKey(std::string_view table, int edge);
// TableSortOf splits a sort key at its first "|": (table, column), or
// nothing without a "|" or a column.
std::optional<std::pair<std::string, std::string>> TableSortOf(std::string_view key);
// TableEdgeOf splits an edge key at its last "|": (table, index), or
// nothing unless the index is a non-negative decimal number.
std::optional<std::pair<std::string, int>> TableEdgeOf(std::string_view key);

// TableSortSaved is the saved sort of a table; SetTableSort stores one (an
// empty key removes it; no sorts left leaves none).
std::optional<TableSort> TableSortSaved(const settingsfile::Settings& s, std::string_view table);
void SetTableSort(settingsfile::Settings& s, std::string_view table, const TableSort& sort);
// CloneTableSort is an independent copy of held sorts (none stays none).
settingsfile::TableSorts CloneTableSort(const settingsfile::TableSorts& sorts);

// DefaultSort is the table's default, the empty key without one.
TableSort DefaultSort(const TableDefaults& defaults, std::string_view table);
// TableSortFor is the sort in force: the saved one when its key names one
// of the table's columns, else the default.
TableSort TableSortFor(const settingsfile::Settings& s, const SortTable& t, const TableDefaults& defaults);
// NextTableSort is the sort after a click on column: the same column flips;
// a new one starts ascending for "map", descending for every other.
TableSort NextTableSort(const TableSort& current, std::string_view column);
// TableSortAfter is the sort after a click on column of table: the saved
// sort, even one naming a gone column, else the default, moved on.
TableSort TableSortAfter(const settingsfile::Settings& s, std::string_view table, std::string_view column,
                         const TableDefaults& defaults);
// SortedRows is a stably sorted copy of the rows: "map" by its text with
// case ignored, the others by value with rows without a number last in
// both directions; the caller's order when no column has the key.
std::vector<TableRow> SortedRows(const SortTable& t, std::string_view key, bool asc);
// TableWidths is the widths to draw: the caller's, with the saved widths
// of every column but the first, the first taking what remains.
std::vector<int> TableWidths(const SortTable& t, const settingsfile::Settings& s);

// NewFrame forgets the tables drawn in the previous frame.
void NewFrame(TableDrag& drag);
// DrawTableHeads draws a header row of heads and marks over keys and
// widths at y, across r's left edge and width; left says per column
// whether its text is left-aligned (empty: only the first). It records the
// table as drawn, the edges' hot rectangles and, when sortable, the heads'
// (edges first, so that a first-match lookup finds the edge).
void DrawTableHeads(const gfx::Dc& dc, gfx::Rect r, int y, std::string_view table, std::span<const std::string> heads,
                    std::span<const std::string> marks, std::span<const std::string> keys, std::span<const int> widths,
                    std::span<const bool> left, TableDrag& drag, bool sortable, const TableHit& hit);
// DrawSortTable draws the heads at y and the sorted rows below them;
// returns the y 8 below the last row and where each row was drawn.
std::pair<int, std::vector<TableRowAt>> DrawSortTable(const gfx::Dc& dc, gfx::Rect r, int y, TableDrag& drag,
                                                      const TableHit& hit, const SortTable& t,
                                                      const settingsfile::Settings& s, const TableDefaults& defaults);

// TableSortClick applies a click on a head's sort key; the caller redraws.
// A malformed key does nothing.
void TableSortClick(const TableStore& store, std::string_view sortKey, const TableDefaults& defaults);
// TablePress handles a press on an edge of a table drawn this frame: a
// second press on the same edge within kEdgeResetWithin resets the
// table's widths (false), else a drag starts (true: capture the mouse).
bool TablePress(TableDrag& drag, const TableStore& store, std::string_view edgeKey, int x, MonoTime now);
// TableDragTo moves the held edge to x; true when the saved widths changed
// (the caller redraws). The file is written when the drag ends.
bool TableDragTo(TableDrag& drag, const TableStore& store, int x);
// TableRelease ends an edge drag, saving the settings when it moved.
void TableRelease(TableDrag& drag, const TableStore& store);

}  // namespace bd::widget
