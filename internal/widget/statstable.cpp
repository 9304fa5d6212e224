/*
 * Turns a column sort and a set of column widths, both kept per table name in the settings, into
 * drawn tables, and turns mouse input back into changed settings. Drawing resolves the widths and
 * the sort, paints heads and rows, and registers hot rectangles whose string keys carry the table
 * with a column or an edge. A click or press hands such a key back, and it is parsed again before
 * anything changes. TableDrag links the two sides: a press finds only tables recorded since the
 * last NewFrame, so heads must be drawn before their edges can be grabbed. A drag runs press,
 * moves, release, and the settings file is written only at the end.
 */
#include "widget/statstable.h"

#include <algorithm>
#include <charconv>

#include "i18n/i18n.h"
#include "widget/columns.h"

namespace bd::widget {
namespace {

// The one column key that sorts by cell text and starts ascending; the other columns sort by their
// numeric values.
constexpr std::string_view kMapKey = "map";
constexpr std::string_view kSkull = "\u2620";

// Folds only A to Z. Other bytes, including those of multi-byte UTF-8 letters, pass through
// unchanged, so accented capitals still sort apart from their small forms.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The result points into the settings passed in, so it must not be used after their width map is
// replaced. Null means that no widths are held for this table.
const ColumnMap* SavedWidths(const settingsfile::Settings& s, std::string_view table) {
  if (!s.colW) return nullptr;
  auto it = s.colW->find(std::string(table));
  return it == s.colW->end() ? nullptr : &it->second;
}

}  // namespace

std::vector<std::string> SortTable::Keys() const {
  std::vector<std::string> out;
  out.reserve(cols.size());
  for (const TableCol& c : cols) out.push_back(c.key);
  return out;
}

int SortTable::Col(std::string_view key) const {
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i].key == key) return static_cast<int>(i);
  return -1;
}

std::string TableSortKey(std::string_view table, std::string_view column) {
  return std::string(table) + "|" + std::string(column);
}

std::string TableEdgeKey(std::string_view table, int edge) { return std::string(table) + "|" + std::to_string(edge); }

std::optional<std::pair<std::string, std::string>> TableSortOf(std::string_view key) {
  const size_t bar = key.find('|');
  // A bar at the very end leaves no column name and is refused too. The split at the first bar
  // lets a column key hold bars itself: "stats.trend|a|b" gives the column "a|b".
  if (bar == std::string_view::npos || bar + 1 >= key.size()) return std::nullopt;
  return std::pair{std::string(key.substr(0, bar)), std::string(key.substr(bar + 1))};
}

std::optional<std::pair<std::string, int>> TableEdgeOf(std::string_view key) {
  const size_t bar = key.rfind('|');
  if (bar == std::string_view::npos) return std::nullopt;
  const std::string_view digits = key.substr(bar + 1);
  // The digit check comes first because from_chars would accept a leading minus sign.
  // "stats.trend|2" gives edge 2, while "stats.trend|-1" and "stats.trend|" give nothing.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int edge = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), edge);
  // A run of digits too large for an int passes the check above and is refused here.
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return std::pair{std::string(key.substr(0, bar)), edge};
}

std::optional<TableSort> TableSortSaved(const settingsfile::Settings& s, std::string_view table) {
  if (!s.tableSort) return std::nullopt;
  auto it = s.tableSort->find(std::string(table));
  if (it == s.tableSort->end()) return std::nullopt;
  return it->second;
}

void SetTableSort(settingsfile::Settings& s, std::string_view table, const TableSort& sort) {
  // The new map is built from copies of the other tables' sorts. The table's own old entry has to
  // be left out, since emplace would keep it and drop the new sort.
  std::map<std::string, TableSort> next;
  if (s.tableSort) {
    for (const auto& [name, held] : *s.tableSort)
      if (name != table) next.emplace(name, held);
  }
  if (!sort.key.empty()) next.emplace(std::string(table), sort);
  if (next.empty()) {
    s.tableSort.reset();
  } else {
    s.tableSort = std::move(next);
  }
}

settingsfile::TableSorts CloneTableSort(const settingsfile::TableSorts& sorts) {
  if (!sorts) return std::nullopt;
  return settingsfile::TableSorts(std::map<std::string, TableSort>(*sorts));
}

TableSort DefaultSort(const TableDefaults& defaults, std::string_view table) {
  auto it = defaults.find(table);
  return it == defaults.end() ? TableSort{} : it->second;
}

TableSort TableSortFor(const settingsfile::Settings& s, const SortTable& t, const TableDefaults& defaults) {
  // A saved sort whose column is gone is passed over, not erased, so it applies again once a table
  // of that name has the column.
  if (auto saved = TableSortSaved(s, t.name); saved && t.Col(saved->key) >= 0) return *saved;
  return DefaultSort(defaults, t.name);
}

TableSort NextTableSort(const TableSort& current, std::string_view column) {
  if (current.key == column) return {std::string(column), !current.asc};
  // With "map" sorted ascending, another click on "map" gives descending. A click on a different
  // column then starts that one descending, and going back to "map" starts ascending again.
  return {std::string(column), column == kMapKey};
}

TableSort TableSortAfter(const settingsfile::Settings& s, std::string_view table, std::string_view column,
                         const TableDefaults& defaults) {
  // Only the table's name is known here, not its columns, so a saved key can't be checked against
  // them. One that names a gone column simply differs from the clicked column, and the click
  // starts a fresh sort.
  const TableSort current = TableSortSaved(s, table).value_or(DefaultSort(defaults, table));
  return NextTableSort(current, column);
}

std::vector<TableRow> SortedRows(const SortTable& t, std::string_view key, bool asc) {
  std::vector<TableRow> rows = t.rows;
  const int col = t.Col(key);
  if (col < 0) return rows;
  const size_t i = static_cast<size_t>(col);
  if (key == kMapKey) {
    std::vector<std::pair<std::string, size_t>> texts;
    texts.reserve(rows.size());
    // Each text is folded once and paired with its row's index, so the comparisons neither fold
    // again nor move whole rows.
    for (size_t r = 0; r < rows.size(); ++r) texts.emplace_back(Lower(rows[r].Cell(i)), r);
    std::stable_sort(texts.begin(), texts.end(), [asc](const auto& a, const auto& b) {
      // Descending swaps the operands instead of negating the result. Equal texts then compare as
      // neither before the other, which the sort requires, and keep the caller's order in both
      // directions.
      return asc ? a.first < b.first : b.first < a.first;
    });
    std::vector<TableRow> out;
    out.reserve(rows.size());
    // Each index occurs exactly once in the pairs, so no row is moved from twice.
    for (const auto& [text, r] : texts) out.push_back(std::move(rows[r]));
    return out;
  }
  std::stable_sort(rows.begin(), rows.end(), [i, asc](const TableRow& a, const TableRow& b) {
    const double va = a.Val(i), vb = b.Val(i);
    const bool na = std::isnan(va), nb = std::isnan(vb);
    // Two rows without a number count as equal, and a number goes before a missing one whatever
    // the direction. Plain comparison with NaN would be false both ways, making NaN equal to every
    // number and breaking the ordering stable_sort needs.
    if (na || nb) return !na && nb;  // numbers before the rest
    return asc ? va < vb : vb < va;
  });
  return rows;
}

std::vector<int> TableWidths(const SortTable& t, const settingsfile::Settings& s) {
  std::vector<int> widths;
  widths.reserve(t.cols.size());
  for (const TableCol& c : t.cols) widths.push_back(c.w);
  const ColumnMap* saved = SavedWidths(s, t.name);
  // Without saved widths the caller's stand as they are. The check for no columns also protects
  // the front() call below.
  if (!saved || saved->empty() || t.cols.empty()) return widths;
  const std::vector<std::string> keys = t.Keys();
  const std::string first = keys.front();
  return ColFitFixed(keys, widths, *saved, [&first](std::string_view k) { return k != first; });
}

void NewFrame(TableDrag& drag) { drag.drawn.clear(); }

void DrawTableHeads(const gfx::Dc& dc, gfx::Rect r, int y, std::string_view table, std::span<const std::string> heads,
                    std::span<const std::string> marks, std::span<const std::string> keys, std::span<const int> widths,
                    std::span<const bool> left, TableDrag& drag, bool sortable, const TableHit& hit) {
  // Only columns that have both a key and a width are drawn. Heads and marks may be shorter and
  // then count as empty.
  const size_t n = std::min(keys.size(), widths.size());
  // Records the columns under the table's name for TablePress, which checks the edge against them
  // and starts the drag from these widths.
  DrawnTable& d = drag.drawn[std::string(table)];
  d.keys.assign(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n));
  d.widths.assign(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(n));
  const gfx::Theme& th = dc.theme();
  dc.Fill({r.x, y, r.w, kTableRowH}, th[gfx::kPanel], 0, th[gfx::kPanel]);
  const bool heldHere = drag.held && drag.table == table;
  int x = r.x;
  std::vector<int> starts;
  starts.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    starts.push_back(x);
    const std::string_view head = i < heads.size() ? std::string_view(heads[i]) : std::string_view();
    const std::string_view mark = i < marks.size() ? std::string_view(marks[i]) : std::string_view();
    const bool leftAligned = left.empty() ? i == 0 : (i < left.size() && left[i]);
    const std::string text = i18n::T(head) + std::string(mark);
    // A head the language makes wider than its column ("EXP / Stunde ▼")
    // takes the tiny face before it is cut.
    gfx::Font font = head == kSkull ? gfx::Font::kSymbol : gfx::Font::kScTiny;
    if (font == gfx::Font::kScTiny && dc.TextWidth(dc.Dir(text), font) > dc.Device(widths[i] - 8)) {
      font = gfx::Font::kTiny;
    }
    dc.Text(text, {x + 4, y, widths[i] - 8, kTableRowH}, mark.empty() ? th[gfx::kDim] : th[gfx::kAccent], font,
            leftAligned ? gfx::kAlignLeft : gfx::kAlignRight);
    x += widths[i];
    // The last column's right side is no edge, so n columns give n - 1 edges. With widths 100, 50
    // and 50 from x = 10, the edges lie at 110 and 160, and the first one's hot rectangle covers
    // 106 to 114.
    if (i + 1 < n) {
      if (heldHere && drag.edge == static_cast<int>(i)) {
        dc.Fill({x - 1, y + 5, 2, 12}, th[gfx::kAccent], 0, th[gfx::kAccent]);
      } else {
        dc.Fill({x, y + 5, 1, 12}, th[gfx::kLine], 0, th[gfx::kLine]);
      }
      if (hit) hit({x - 4, y, 9, kTableRowH}, kHitEdge, TableEdgeKey(table, static_cast<int>(i)));
    }
  }
  // The sort rectangles wait for a second pass, because registering each head along with its own
  // edge would put a head before the edges to its right.
  if (sortable && hit) {
    for (size_t i = 0; i < n; ++i) hit({starts[i], y, widths[i], kTableRowH}, kHitSort, TableSortKey(table, keys[i]));
  }
}

std::pair<int, std::vector<TableRowAt>> DrawSortTable(const gfx::Dc& dc, gfx::Rect r, int y, TableDrag& drag,
                                                      const TableHit& hit, const SortTable& t,
                                                      const settingsfile::Settings& s, const TableDefaults& defaults) {
  const std::vector<int> widths = TableWidths(t, s);
  const TableSort sort = TableSortFor(s, t, defaults);
  std::vector<std::string> heads, marks;
  for (const TableCol& c : t.cols) {
    heads.push_back(c.head);
    marks.emplace_back(!sort.key.empty() && c.key == sort.key ? (sort.asc ? kMarkAsc : kMarkDesc) : "");
  }
  const std::vector<std::string> keys = t.Keys();
  // The empty span for left makes only the first head left-aligned, matching the cells below.
  DrawTableHeads(dc, r, y, t.name, heads, marks, keys, widths, {}, drag, true, hit);
  const gfx::Theme& th = dc.theme();
  std::vector<TableRowAt> drawn;
  int rowY = y + kTableRowH;
  for (const TableRow& row : SortedRows(t, sort.key, sort.asc)) {
    int x = r.x;
    for (size_t i = 0; i < widths.size(); ++i) {
      dc.Text(row.Cell(i), {x + 4, rowY, widths[i] - 8, kTableRowH}, th[gfx::kText], gfx::Font::kScTiny,
              i == 0 ? gfx::kAlignLeft : gfx::kAlignRight);
      x += widths[i];
    }
    dc.Fill({r.x, rowY + kTableRowH - 1, r.w, 1}, th[gfx::kGrid], 0, th[gfx::kGrid]);
    drawn.push_back({row.ref, {r.x, rowY, r.w, kTableRowH}});
    rowY += kTableRowH;
  }
  // With y = 100 and three rows, the rows start at 122, 144 and 166, and the returned y is 196.
  return {rowY + 8, std::move(drawn)};
}

void TableSortClick(const TableStore& store, std::string_view sortKey, const TableDefaults& defaults) {
  const auto parts = TableSortOf(sortKey);
  if (!parts || !store.update) return;
  const auto& [table, column] = *parts;
  // The next sort is worked out inside the update from the live settings, so it builds on the sort
  // held at that moment and not on the copy last drawn.
  store.update([&](settingsfile::Settings& s) { SetTableSort(s, table, TableSortAfter(s, table, column, defaults)); });
  if (store.save) store.save();
}

bool TablePress(TableDrag& drag, const TableStore& store, std::string_view edgeKey, int x, MonoTime now) {
  const auto parts = TableEdgeOf(edgeKey);
  if (!parts) return false;
  const auto& [table, edge] = *parts;
  auto it = drag.drawn.find(table);
  // An edge needs a column on its right: with three widths only edges 0 and 1 can be held. A table
  // not drawn since the last NewFrame is refused as well.
  if (it == drag.drawn.end() || edge + 1 >= static_cast<int>(it->second.widths.size())) return false;
  if (drag.press && drag.key == edgeKey && now - *drag.press < kEdgeResetWithin) {
    // Forgetting the press makes a third quick press start a drag instead of resetting again. With
    // presses at 0, 300 and 400 ms, the second resets and the third drags.
    drag.press.reset();
    drag.key.clear();
    if (store.update) store.update([&](settingsfile::Settings& s) { SetColW(s, table, std::nullopt); });
    if (store.save) store.save();
    return false;
  }
  drag.press = now;
  drag.key = std::string(edgeKey);
  drag.held = true;
  drag.table = table;
  drag.edge = edge;
  drag.from = x;
  drag.moved = false;
  // The widths and keys are copied because the drawn record is cleared and rebuilt by the frames
  // painted during the drag.
  drag.at = it->second.widths;
  drag.keys = it->second.keys;
  return true;
}

bool TableDragTo(TableDrag& drag, const TableStore& store, int x) {
  if (!drag.held) return false;
  if (!drag.moved) {
    // The dead zone counts only until it is first left. After that every move is followed, even
    // back to where the press began.
    if (!ColMoved(drag.from, x)) return false;
    drag.moved = true;
  }
  // Each move starts from the widths at the press and the whole distance since then, so nothing
  // adds up from one move to the next.
  const std::vector<int> widths = ColDrag(drag.at, drag.edge, x - drag.from);
  ColumnMap map;
  for (size_t i = 0; i < drag.keys.size() && i < widths.size(); ++i) map[drag.keys[i]] = widths[i];
  bool changed = false;
  if (store.update) {
    store.update([&](settingsfile::Settings& s) {
      const ColumnMap* saved = SavedWidths(s, drag.table);
      // Equal widths leave the settings alone and report no change, which spares the caller a
      // redraw. The flag is read right after update returns, so update must run the callback
      // before returning.
      if (saved && *saved == map) return;
      SetColW(s, drag.table, map);
      changed = true;
    });
  }
  return changed;
}

void TableRelease(TableDrag& drag, const TableStore& store) {
  // Read before the flags are cleared. A press that never left the dead zone writes nothing, and
  // the press time and key stay, so that a second press can still reset the widths.
  const bool moved = drag.held && drag.moved;
  drag.held = false;
  drag.moved = false;
  if (moved && store.save) store.save();
}

}  // namespace bd::widget
