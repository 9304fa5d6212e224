// The edits of the board: each works on a copy and gives back the board as
// given when it refuses.
#include <algorithm>
#include <utility>

#include "trends/board.h"

namespace bd::trends {
namespace {

// Sets v to 1 whatever the given board carried, so an edit that goes through has v 1, while a
// refused one hands back the caller's board with its own v.
Board Copy(const Board& board) { return Board{.v = 1, .widgets = board.widgets}; }

}  // namespace

Added Add(const Board& board, std::string_view kind) {
  const Kind* k = KindOf(kind);
  if (!k) return {board, false};
  Board b = Copy(board);
  b.widgets.push_back(
      Widget{.id = NewID(b.widgets), .kind = std::string(kind), .w = k->w, .h = k->h, .opts = Defaults(kind)});
  // Checked after the append, since the fit is that of the whole board; on refusal the copy is
  // dropped.
  if (!b.Fits()) return {board, false};
  return {std::move(b), true};
}

Board Remove(const Board& board, std::string_view id) {
  Board b = Copy(board);
  std::erase_if(b.widgets, [&](const Widget& w) { return w.id == id; });
  return b;
}

Board MoveTo(const Board& board, std::string_view id, int position) {
  const int at = board.Find(id);
  if (at < 0) return board;
  Board b = Copy(board);
  Widget w = std::move(b.widgets[at]);
  b.widgets.erase(b.widgets.begin() + at);
  // One less than the given size is the length of the shortened list, so the clamp's upper end
  // appends: with abcd, moving wa to 2 leaves bcd and gives bcad, and 99 becomes 3.
  const int last = static_cast<int>(board.widgets.size()) - 1;
  b.widgets.insert(b.widgets.begin() + std::clamp(position, 0, last), std::move(w));
  return b;
}

Board Resize(const Board& board, std::string_view id, int w, int h) {
  Board b = Copy(board);
  if (const int at = b.Find(id); at >= 0) {
    b.widgets[at].w = std::clamp(w, 1, 3);
    b.widgets[at].h = std::clamp(h, 1, 3);
  }
  return b;
}

Board SetOpts(const Board& board, std::string_view id, const Opts& opts) {
  const int at = board.Find(id);
  if (at < 0) return board;
  Board b = Copy(board);
  b.widgets[at].opts = CleanOpts(b.widgets[at].kind, opts);
  return b.Fits() ? b : board;
}

Board RestoreBoard(const Board& board) {
  Board b = Fresh();
  for (const Widget& w : board.widgets) {
    if (OnBoard(w.kind)) continue;
    Widget kept = w;
    // Find gives one position per id, so a second widget with the same id would be out of its
    // reach.
    if (b.Find(kept.id) >= 0) kept.id = NewID(b.widgets);
    b.widgets.push_back(std::move(kept));
  }
  return b;
}

std::optional<std::string> ForAccount(std::string_view text) {
  BoardRead read = BoardFrom(text);
  if (read.fallback != Fallback::kNo) return std::nullopt;
  // Widgets are dropped from the end until the rest fits, so the front of the board survives.
  Board& b = read.board;
  while (!b.widgets.empty() && !b.Fits()) b.widgets.pop_back();
  return BoardJSON(b);
}

}  // namespace bd::trends
