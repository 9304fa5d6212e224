// The watchlist, carried inside the board so that it travels with the
// account: the watched items with the times they were put on, the marks of
// the items taken off, toggling an item, and merging the watchlist of the
// account's copy of the board into this PC's. Pure, like the board's edits;
// toggling reads the installed clock (base/clock.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "trends/board.h"

namespace bd::trends {

// Removals maps an item id to the latest time (Unix seconds) it was taken
// off the watchlist.
using Removals = std::map<std::string, int64_t>;

// WatchState is the watchlist as a merge sees it: every watch widget's items
// (each id once, at its first place, the latest put winning) and marks.
struct WatchState {
  std::vector<Pick> items;
  Removals removals;
};
WatchState WatchStateOf(const Board& board);

// WatchItems are the watched items as the board shows them: each id once,
// at most kMaxWatched.
std::vector<Pick> WatchItems(const Board& board);
// Watching tells whether id is among WatchItems.
bool Watching(const Board& board, std::string_view id);

// GoneList is the removal marks to keep: those not older than
// kGoneKeptSeconds before now (all when now is 0), newest first, ties by id,
// at most kMaxGone.
std::vector<Gone> GoneList(const Removals& removals, int64_t now);

// WatchKey is a text equal for equal watch states.
std::string WatchKey(const std::vector<Pick>& items, const Removals& removals);

// PutWatch writes a watch state into the board's first watch widget (adding
// one when needed, dropping any other). Refused when the board would not fit.
struct Written {
  Board board;
  bool written = false;
};
Written PutWatch(const Board& board, const std::vector<Pick>& items, const std::vector<Gone>& marks);

// ToggleWatch puts an item on the watchlist or takes it off (only its id and
// name are used). Put and removal times rise strictly, even within one
// second or when the clock runs back, so the latest action wins a merge.
// Putting an item on is refused when the watchlist holds kMaxWatched or the
// board would not fit; taking one off never fails: marks give way, oldest
// first, and at last the item leaves without its own.
Board ToggleWatch(const Board& board, const Pick& item);

// MergeWatch merges other's watchlist into base; the rest of base stays. The
// later of a put and a removal wins, base's on a tie.
struct Merged {
  Board board;
  bool changed = false;
};
Merged MergeWatch(const Board& base, const Board& other, int64_t now);

// MergeMarketBoard merges the watchlist of the account's board text into the
// local board text. The local text stays, unchanged, when either text is
// empty or is not a board this version reads (a newer format on the account
// is never merged into, nor replaced by, this version's default).
struct MergedText {
  std::string text;
  bool changed = false;
};
MergedText MergeMarketBoard(std::string_view local, std::string_view account, WallTime now);

}  // namespace bd::trends
