/*
 * Folds the board's watch widgets into one list of puts and removals, and writes such a list back
 * into a single widget. Toggling and merging take the same path: WatchStateOf reads, the lists are
 * changed, GoneList trims the marks, and Put writes the result into a copy of the board. The
 * boards passed in are not altered, and a checked write that does not fit hands back the given
 * board with written false. ToggleWatch reads the clock, while a merge is told the time by its
 * caller.
 */
#include "trends/watch.h"

#include <algorithm>
#include <utility>

#include "trends/text.h"

namespace bd::trends {
namespace {

constexpr std::string_view kWatch = "watch";

// Rounds down before 1970 too, where plain division would round towards zero: -1500 ms gives
// -((1500 + 999) / 1000) = -2, and 1500 ms gives 1.
int64_t UnixSeconds(WallTime t) {
  const int64_t ms = UnixMillis(t);
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

bool Holds(const std::vector<Pick>& items, std::string_view id) {
  return std::ranges::any_of(items, [&](const Pick& p) { return p.id == id; });
}

// Put writes the watch state; with check false it writes also a board that
// does not fit (a removal only ever shrinks the board it is given).
Written Put(const Board& board, const std::vector<Pick>& items, const std::vector<Gone>& marks, bool check) {
  int target = -1;
  for (std::size_t i = 0; i < board.widgets.size() && target < 0; ++i) {
    if (board.widgets[i].kind == kWatch) target = static_cast<int>(i);
  }
  Board b = board;
  if (target < 0) {
    // With no widget to clear and nothing to store, this counts as written, and no empty watchlist
    // is added.
    if (items.empty() && marks.empty()) return {board, true};
    Added a = Add(board, kWatch);
    if (!a.added) return {board, false};
    b = std::move(a.board);
    target = static_cast<int>(b.widgets.size()) - 1;
  }
  b.v = 1;
  Opts opts = b.widgets[target].opts;
  opts.items = items;
  opts.gone = marks;
  b.widgets[target].opts = CleanOpts(kWatch, opts);
  int seen = 0;
  // The first watch widget is the target chosen above, so it stays. The others go before the
  // weight is checked, so they cannot make a board fail that fits without them.
  std::erase_if(b.widgets, [&](const Widget& w) { return w.kind == kWatch && seen++ > 0; });
  if (check && !b.Fits()) return {board, false};
  return {std::move(b), true};
}

// TakeOff writes the watchlist without an item. When the marks make the
// board too big, the oldest others go first, then the item's own.
Board TakeOff(const Board& board, const std::vector<Pick>& rest, std::vector<Gone> marks, std::string_view id) {
  // Every round returns or drops at least one mark, so the loop ends. For item a with marks a, c,
  // b (newest first) it drops b, then c, then a, and then writes unchecked.
  for (;;) {
    if (Written w = Put(board, rest, marks, true); w.written) return std::move(w.board);
    // GoneList orders marks newest first, so a search from the back meets the oldest first.
    auto oldest = std::find_if(marks.rbegin(), marks.rend(), [&](const Gone& g) { return g.id != id; });
    if (oldest != marks.rend()) {
      // A reverse iterator's base() lies one past its element, hence the extra step to erase the
      // element itself.
      marks.erase(std::next(oldest).base());
    } else if (!marks.empty()) {
      marks.clear();
    } else {
      return Put(board, rest, marks, false).board;
    }
  }
}

}  // namespace

WatchState WatchStateOf(const Board& board) {
  WatchState s;
  for (const Widget& w : board.widgets) {
    if (w.kind != kWatch) continue;
    for (const Pick& p : w.opts.items) {
      // Equal times keep the first entry's name. An empty id is kept here, though WatchItems
      // leaves it out.
      auto it = std::ranges::find(s.items, p.id, &Pick::id);
      if (it == s.items.end()) {
        s.items.push_back(p);
      } else if (p.at > it->at) {
        *it = p;
      }
    }
    for (const Gone& g : w.opts.gone) {
      // Skipped before the map is touched, since operator[] would leave an entry of 0 behind.
      if (g.at <= 0) continue;
      int64_t& at = s.removals[g.id];
      at = std::max(at, g.at);
    }
  }
  return s;
}

// Unlike WatchStateOf, a repeated id keeps its first entry even when a later one has a newer time.
std::vector<Pick> WatchItems(const Board& board) {
  std::vector<Pick> items;
  for (const Widget& w : board.widgets) {
    if (w.kind != kWatch) continue;
    for (const Pick& p : w.opts.items) {
      if (items.size() >= PickLimit(kWatch)) return items;
      if (!p.id.empty() && !Holds(items, p.id)) items.push_back(p);
    }
  }
  return items;
}

bool Watching(const Board& board, std::string_view id) { return Holds(WatchItems(board), id); }

std::vector<Gone> GoneList(const Removals& removals, int64_t now) {
  const int64_t cutoff = now > 0 ? now - kGoneKeptSeconds : 0;
  std::vector<Gone> marks;
  for (const auto& [id, at] : removals) {
    if (at >= cutoff) marks.push_back({id, at});
  }
  // Newest first also decides what the cut below drops: the oldest marks.
  std::ranges::sort(marks, [](const Gone& a, const Gone& b) { return a.at != b.at ? a.at > b.at : a.id < b.id; });
  if (marks.size() > kMaxGone) marks.resize(kMaxGone);
  return marks;
}

std::string WatchKey(const std::vector<Pick>& items, const Removals& removals) {
  const std::vector<Gone> marks = GoneList(removals, 0);
  return "{\"I\":" + (items.empty() ? std::string("null") : detail::PicksText(items)) +
         ",\"G\":" + (marks.empty() ? std::string("null") : detail::GoneText(marks)) + "}";
}

Written PutWatch(const Board& board, const std::vector<Pick>& items, const std::vector<Gone>& marks) {
  return Put(board, items, marks, true);
}

Board ToggleWatch(const Board& board, const Pick& item) {
  if (item.id.empty()) return board;
  const int64_t now = UnixSeconds(Now());
  WatchState s = WatchStateOf(board);
  auto it = std::ranges::find(s.items, item.id, &Pick::id);
  if (it != s.items.end()) {
    // Later than the put even if the clock stands still or runs back: put at 1000 with the clock
    // at 1000 gives a mark at 1001. It is read before the erase, which invalidates the iterator.
    s.removals[item.id] = std::max(now, it->at + 1);
    s.items.erase(it);
    return TakeOff(board, s.items, GoneList(s.removals, now), item.id);
  }
  if (s.items.size() >= PickLimit(kWatch)) return board;
  auto gone = s.removals.find(item.id);
  // The mirror of the removal: a mark at 1001 with the clock still at 1000 gives a put at 1002.
  const int64_t at = std::max(now, (gone == s.removals.end() ? 0 : gone->second) + 1);
  if (gone != s.removals.end()) s.removals.erase(gone);
  s.items.push_back({item.id, item.name, at});
  return PutWatch(board, s.items, GoneList(s.removals, now)).board;
}

Merged MergeWatch(const Board& base, const Board& other, int64_t now) {
  const WatchState b = WatchStateOf(base);
  const WatchState o = WatchStateOf(other);
  Removals r = b.removals;
  for (const auto& [id, at] : o.removals) {
    int64_t& mine = r[id];
    mine = std::max(mine, at);
  }
  std::vector<Pick> kept;
  std::vector<std::string_view> seen;
  const auto consider = [&](const Pick& candidate) {
    // Ids are noted even when the item is then dropped, so the pass over the other board does not
    // take up an id already settled.
    if (std::ranges::find(seen, candidate.id) != seen.end()) return;
    seen.push_back(candidate.id);
    Pick p = candidate;
    if (auto theirs = std::ranges::find(o.items, p.id, &Pick::id); theirs != o.items.end() && theirs->at > p.at) {
      p = *theirs;
    }
    auto removed = r.find(p.id);
    if (removed != r.end() && removed->second >= p.at) return;  // taken off at or after it was put on
    // The put won, so its mark goes, and this happens before the room check: an item that finds no
    // room loses its mark too.
    if (removed != r.end()) r.erase(removed);
    if (kept.size() < kMaxWatched) kept.push_back({p.id, p.name, p.at});
  };
  // Base goes first, which keeps its order and gives its items the room when the list is full.
  for (const Pick& p : b.items) consider(p);
  for (const Pick& p : o.items) consider(p);

  const std::vector<Gone> marks = GoneList(r, now);
  Removals markMap;
  for (const Gone& g : marks) markMap[g.id] = g.at;
  // Base's marks are not aged here, so the loss of an expired mark alone counts as a change.
  if (WatchKey(kept, markMap) == WatchKey(b.items, b.removals)) return {base, false};
  Written w = PutWatch(base, kept, marks);
  return {std::move(w.board), w.written};
}

MergedText MergeMarketBoard(std::string_view local, std::string_view account, WallTime now) {
  const std::string unchanged(local);
  if (local.empty() || account.empty()) return {unchanged, false};
  const BoardRead mine = BoardFrom(local);
  const BoardRead theirs = BoardFrom(account);
  if (mine.fallback != Fallback::kNo || theirs.fallback != Fallback::kNo) return {unchanged, false};
  const Merged m = MergeWatch(mine.board, theirs.board, UnixSeconds(now));
  std::string text = BoardJSON(m.board);
  // A merged list that did not fit also arrives as not changed, so the local text comes back byte
  // for byte.
  if (!m.changed || text.empty()) return {unchanged, false};
  return {std::move(text), true};
}

}  // namespace bd::trends
