// The Trends board's hot path: a drag re-packs the board on every mouse
// move, and every reader of the kept board goes through its text. A full
// board of 24 widgets, with a watchlist of 30 items and 30 removal marks and
// three items on each price chart, read from its text and packed; the
// reading alone; and the packing alone.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "trends/board.h"
#include "trends/grid.h"

namespace bd::trends {
namespace {

constexpr int kWidth = 1000;

std::string FullBoardText() {
  Board b;
  const std::vector<std::string_view> kinds = {"today",    "moves", "traded", "deals", "live",
                                               "listings", "index", "chart",  "table", "watch"};
  for (int i = 0; i < kMaxWidgets; ++i) {
    const std::string_view kind = kinds[i % kinds.size()];
    const Kind* k = KindOf(kind);
    Widget w{.id = fmt::format("w{:06}", i), .kind = std::string(kind), .w = k->w, .h = k->h, .opts = Defaults(kind)};
    if (kind == "chart") {
      for (int j = 0; j < 3; ++j) w.opts.items.push_back({fmt::format("{}", 2'000'000 + j), "Red Potion"});
    }
    if (kind == "index") w.opts.cats = {"Hats", "Capes", "Gloves"};
    if (kind == "watch" && i < static_cast<int>(kinds.size())) {  // the first watchlist holds them
      for (int j = 0; j < 30; ++j) {
        w.opts.items.push_back({fmt::format("{}", 1'302'000 + j), "Blue Anelis", 1'765'000'000 + j});
        w.opts.gone.push_back({fmt::format("{}", 1'402'000 + j), 1'765'100'000 + j});
      }
    }
    b.widgets.push_back(std::move(w));
  }
  if (!b.Fits()) throw std::logic_error("the bench board does not fit");
  return BoardJSON(b);
}

std::vector<Widget> Drawn(const Board& b) {
  std::vector<Widget> drawn;
  for (const Widget& w : b.widgets) {
    if (OnBoard(w.kind)) drawn.push_back(w);
  }
  return drawn;
}

void BM_ReadAndPack(benchmark::State& state) {
  const std::string text = FullBoardText();
  for (auto _ : state) {
    const BoardRead read = BoardFrom(text);
    const Packed p = Pack(Drawn(read.board), Cols(kWidth), kWidth);
    benchmark::DoNotOptimize(p.height);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadAndPack)->Unit(benchmark::kMicrosecond);

void BM_Read(benchmark::State& state) {
  const std::string text = FullBoardText();
  for (auto _ : state) {
    const BoardRead read = BoardFrom(text);
    benchmark::DoNotOptimize(read.board.widgets.data());
  }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMicrosecond);

void BM_Pack(benchmark::State& state) {
  const std::vector<Widget> drawn = Drawn(BoardFrom(FullBoardText()).board);
  for (auto _ : state) {
    const Packed p = Pack(drawn, Cols(kWidth), kWidth);
    benchmark::DoNotOptimize(p.height);
  }
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::trends
