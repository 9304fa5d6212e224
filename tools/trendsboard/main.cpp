// trendsboard reads a Trends board text as the widget settings or the account
// keep it and prints what the client makes of it: the cleaned board, its
// weight against the account's size rule, and where each widget goes in the
// grid.
//
//   trendsboard [-width N] [-chart N] board.json
//
// -width is the board area's width in board units (1000 by default); -chart
// packs the chart widgets at the rows they show at that chart size (50 to
// 200; without it they pack as stored). New ids are drawn from a fixed seed,
// so two runs print the same board.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/files.h"
#include "trends/board.h"
#include "trends/chartsize.h"
#include "trends/grid.h"
#include "trends/ids.h"

namespace {

using namespace bd::trends;

constexpr std::string_view kUsage = "usage: trendsboard [-width N] [-chart N] board.json\n";

bool Number(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

int Run(std::vector<std::string_view> args) {
  int width = 1000;
  int chart = 0;
  std::string_view path;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a.starts_with("--")) a.remove_prefix(1);
    if ((a == "-width" || a == "-chart") && i + 1 < args.size()) {
      if (!Number(args[++i], a == "-width" ? width : chart)) {
        fmt::print(stderr, "trendsboard: {} takes a whole number, not {:?}\n", a, args[i]);
        return 2;
      }
    } else if (path.empty() && !a.starts_with('-')) {
      path = args[i];
    } else {
      fmt::print(stderr, "{}", kUsage);
      return 2;
    }
  }
  if (path.empty()) {
    fmt::print(stderr, "{}", kUsage);
    return 2;
  }
  auto text = bd::ReadFile(std::string(path));
  if (!text) {
    fmt::print(stderr, "trendsboard: {}\n", text.error().Message());
    return 1;
  }

  SeededIDs ids(1);
  ScopedIDSource scope(ids);
  const BoardRead read = BoardFrom(*text);
  const Board& board = read.board;
  const std::string json = BoardJSON(board);
  if (read.fallback == Fallback::kNo) {
    fmt::print("{}: a board\n", path);
  } else {
    fmt::print("{}: the default board (the text is {})\n", path, FallbackName(read.fallback));
  }
  fmt::print("board: {}\n", json);
  fmt::print("weight: {} of {} with {} of {} widgets ({})\n", Weight(json), kMaxWeight, board.widgets.size(),
             kMaxWidgets, board.Fits() ? "fits" : "too big for the account");

  std::vector<Widget> drawn;
  for (const Widget& w : board.widgets) {
    if (OnBoard(w.kind)) drawn.push_back(w);
  }
  if (chart != 0) drawn = ClientBoard(drawn, ChartSize(chart));
  const int cols = Cols(width);
  const Packed packed = Pack(drawn, cols, width);
  fmt::print("cells at {} wide: {} columns of {}, charts {}\n", width, cols, ColW(width),
             chart != 0 ? fmt::format("at chart size {}", ChartSize(chart)) : std::string("as stored"));
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const Rect& c = packed.cells[i];
    fmt::print("  {} {:<9} {}x{}  ({}, {}, {}, {})\n", drawn[i].id, drawn[i].kind, drawn[i].w, drawn[i].h, c.x, c.y,
               c.w, c.h);
  }
  for (const Widget& w : board.widgets) {
    if (!OnBoard(w.kind)) fmt::print("  {} {:<9} in the side panel, {} items\n", w.id, w.kind, w.opts.items.size());
  }
  fmt::print("height: {}\n", packed.height);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string_view>(argv + 1, argv + argc)); }
