// The bounds every value of "widget.json" and of an imported record is
// brought within as it is read: screen positions and sizes, the number and
// names of saved tables and columns, texts and values kept as JSON. A file
// edited by hand or shared by someone else may hold anything; the windows
// do arithmetic on places and copy the record between threads, so nothing
// read may overflow that arithmetic or grow without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bd::settingsfile {

// The farthest a saved position, size or rectangle edge lies from 0, in
// physical pixels: 2^20, some thirty times the widest desktop of monitors
// side by side, and small enough that no sum or product of two of them
// overflows.
inline constexpr int64_t kMeasureLimit = int64_t{1} << 20;

// The most tables whose column widths or sort are kept, and columns kept per
// table. The program has a few dozen tables and one per board widget of the
// market's Insights page (a board holds some tens); its widest table has
// fewer than twenty columns.
inline constexpr size_t kMaxTables = 256;
inline constexpr size_t kMaxColumns = 64;
// The longest name of a table, a column or a sort key kept: the program's
// own are under 40 bytes.
inline constexpr size_t kMaxNameBytes = 128;
// The longest text value kept (an order of a few hundred ids is a few KiB),
// cut on a character boundary beyond it.
inline constexpr size_t kMaxTextBytes = 16 << 10;
// The longest value kept as JSON (the market board, a key of a newer
// client), compact: a board of every widget the market offers takes some
// KiB. A longer one cannot be cut and still mean anything; it is refused.
inline constexpr size_t kMaxRawBytes = 1 << 20;

// IsMeasure tells whether an integer key holds a screen position or size:
// "x", "y", "w" and "h", and names that end in one of X, Y, W or H after a
// lower-case letter ("pricesX", "newsWinH"). Every saved window place is
// named so (a test holds every declared place to it), so a key that moves
// from the record to a feature keeps its bound.
bool IsMeasure(std::string_view key);

// ClipMeasure is v within ±kMeasureLimit.
int64_t ClipMeasure(int64_t v);
// ClipMeasure of a real number: rounded toward zero and clipped; NaN is 0.
int64_t ClipMeasure(double v);

// CutText is s cut to at most max bytes, ending on a UTF-8 character
// boundary.
std::string_view CutText(std::string_view s, size_t max);

}  // namespace bd::settingsfile
