// The Trends board's hot path: a drag re-packs the board on every mouse
// move, and every reader of the kept board goes through its text. A full
// board of 24 widgets, with a watchlist of 30 items and 30 removal marks and
// three items on each price chart, read from its text and packed; the
// reading alone; and the packing alone.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <cmath>
#include <memory>

#include "trends/board.h"
#include "trends/grid.h"
#include "trends/views.h"
#include "trends/fixture.h"
#include "trends/ids.h"
#include "trends/tab.h"
#include "trends/insights.h"
#include "trends/interact.h"
#include "trends/keys.h"
#include "trends/zoom.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "market/draw.h"
#include "market/keys.h"
#include "base/wire.h"
#include "protocol/trends.h"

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

// A realm's trends answer as the server writes it: n items with every key
// set, 200 new listings and 200 sales.
std::string TrendsText(int n) {
  std::string out = R"({"region":"EU","server":"Alpha","builtAt":1765000000000,"feedAt":1765000000000,"items":[)";
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    const int change = (i * 37) % 201 - 100;
    out += fmt::format(
        R"({{"id":"{}","n":"Item {:05} of the realm","i":"item/{}.png","g":"Cat {}","p":{},"s":{},"u":{},"m":{},)"
        R"("d":{},"b":{},"c":{},"w":{},"wu":{},"wm":{},"k":[{},{},0,{},{},{},{}],"l":{},"a":{},"o":{}}})",
        2'000'000 + i, i, 2'000'000 + i, i % 12, 1000 + i, i % 50, i % 70, 1000 * (i % 50), 990 + i, 1000 + i, change,
        i % 90, i % 110, 7000 * (i % 90), 900, 950, 1010, 1005, 998, 1002, 980 + i, i % 9, 1200 + i);
  }
  out += R"(],"feed":[)";
  for (int i = 0; i < 200; ++i) {
    if (i > 0) out += ',';
    out += fmt::format(R"({{"id":{},"itemId":"{}","name":"Item {}","cat":"Cat {}","price":{},"bundle":1,"qty":2,)"
                       R"("listedAt":{},"mapName":"FM 1","channel":3,"typical":1000}})",
                       i, 2'000'000 + i, i, i % 12, 900 + i, 1'765'000'000'000 - 1000 * (i % 60));
  }
  out += R"(],"sold":[)";
  for (int i = 0; i < 200; ++i) {
    if (i > 0) out += ',';
    out += fmt::format(R"({{"itemId":"{}","name":"Item {}","soldAt":{},"price":{},"bundle":1,"units":1,"total":{}}})",
                       2'000'000 + i, i, 1'765'000'000'000 - 1000 * (i % 60), 1000 + i, 1000 + i);
  }
  out += "]}";
  return out;
}

// The items that make a trends answer of 16 MiB, the size limit of the call.
int ItemsFor16MiB() {
  constexpr std::size_t kLimit = std::size_t{16} << 20;
  const double one = static_cast<double>(TrendsText(1000).size() - TrendsText(0).size()) / 1000;
  int n = static_cast<int>(static_cast<double>(kLimit - TrendsText(0).size()) / one);
  while (TrendsText(n).size() > kLimit) n -= 50;
  return n;
}

// Decoding the largest answer the call takes, on the trends task.
void BM_DecodeTrends16MiB(benchmark::State& state) {
  const std::string text = TrendsText(ItemsFor16MiB());
  for (auto _ : state) {
    auto t = wire::Unmarshal<protocol::MarketTrends>(text);
    if (!t) throw std::logic_error(t.error().Message());
    benchmark::DoNotOptimize(t->items.data());
  }
  state.counters["MiB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_DecodeTrends16MiB)->Unit(benchmark::kMillisecond);

// The widgets' views run on every paint of the board.
const protocol::MarketTrends& Realm5000() {
  static const protocol::MarketTrends t = *wire::Unmarshal<protocol::MarketTrends>(TrendsText(5000));
  return t;
}

void BM_Table5000(benchmark::State& state) {
  const protocol::MarketTrends& t = Realm5000();
  Opts o = Defaults("table");
  o.sort = state.range(0) == 0 ? "traded" : "name";
  for (auto _ : state) benchmark::DoNotOptimize(Table(t, o).data());
}
BENCHMARK(BM_Table5000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Moves5000(benchmark::State& state) {
  const protocol::MarketTrends& t = Realm5000();
  const Opts o = Defaults("moves");
  for (auto _ : state) benchmark::DoNotOptimize(Moves(t, kMovesRows, o).data());
}
BENCHMARK(BM_Moves5000)->Unit(benchmark::kMicrosecond);

void BM_Live(benchmark::State& state) {
  const protocol::MarketTrends& t = Realm5000();
  const Opts o = Defaults("live");
  for (auto _ : state) benchmark::DoNotOptimize(Live(t, kLiveRows, o).data());
}
BENCHMARK(BM_Live)->Unit(benchmark::kMicrosecond);

// Drawing the Insights tab: the whole Market window on it, at 1200 × 900
// with the default board over the package's invented answer (what every
// refresh and every repaint draws), the same window with a board of one
// widget while it flashes (the flash repaints every 50 ms), and with an
// empty board (the window around the board).
void BM_DrawTab(benchmark::State& state, int widgets) {
  const bool oneWidget = widgets == 1;
  static const Fixture fx = [] {
    auto f = LoadFixture(std::filesystem::path(BD_SOURCE_ROOT) / "internal/trends/testdata/trends-fixture.json");
    if (!f) throw std::logic_error(f.error().Message());
    return *f;
  }();
  market::Scene sc;
  sc.settings.Set(market::kMarketTab, std::string(market::kTabInsights));
  sc.layout = market::LayoutMarket(false, 1200, 900, true);
  market::Form form = market::NewForm();
  form.region = "NA";
  form.server = "Scania";
  sc.form = &form;
  SeededIDs ids(61);
  ScopedIDSource scope(ids);
  Board board = Fresh();
  if (widgets >= 0) board.widgets.resize(static_cast<size_t>(widgets));
  const MarketTrends data{.region = "NA", .server = "Scania", .view = fx.trends, .items = fx.items, .have = true};
  TabScene ts = SceneOf(sc.layout, sc.settings, data, board, "NA", "Scania", oneWidget ? 0.5 : 0);
  ts.now = WallTime{std::chrono::milliseconds(fx.now)};
  UIState ui;
  TabPaint paint;
  auto painter = gfx::Painter::New(1);
  auto zoomed = gfx::Painter::New(ts.zoom);
  sc.insights = [&](const gfx::Dc& dc) { PaintTab(dc, *zoomed, ts, ui, paint); };
  gfx::Canvas canvas(1200, 900);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  market::Painting p;
  for (auto _ : state) {
    market::DrawMarket(dc, sc, p);
    benchmark::DoNotOptimize(canvas);
  }
  state.counters["hits"] = static_cast<double>(ui.drawn.hits.size());
}
BENCHMARK_CAPTURE(BM_DrawTab, default_board_1200x900, -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawTab, flash_one_widget, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawTab, empty_board, 0)->Unit(benchmark::kMillisecond);

// A drag frame: one mouse move of a widget's handle over the default board
// at 1200 × 900 that moves the landing place (the move finds the widget
// under the pointer, its landing index and drop mark) and the repaint of
// the whole Market window it asks for, board re-packed and drop mark drawn.
void BM_DragFrame(benchmark::State& state) {
  static const Fixture fx = [] {
    auto f = LoadFixture(std::filesystem::path(BD_SOURCE_ROOT) / "internal/trends/testdata/trends-fixture.json");
    if (!f) throw std::logic_error(f.error().Message());
    return *f;
  }();
  SeededIDs ids(61);
  ScopedIDSource scope(ids);
  settingsfile::Settings s;
  s.Set(market::kMarketTab, std::string(market::kTabInsights));
  SetBoardText(s, BoardJSON(Fresh()));
  market::Scene sc;
  sc.settings = s;
  sc.layout = market::LayoutMarket(false, 1200, 900, true);
  market::Form form = market::NewForm();
  form.region = "NA";
  form.server = "Scania";
  sc.form = &form;
  const MarketTrends data{.region = "NA", .server = "Scania", .view = fx.trends, .items = fx.items, .have = true};
  InsightsBox box{[](uint32_t) {}};
  auto painter = gfx::Painter::New(1);
  gfx::Canvas canvas(1200, 900);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  market::Painting p;
  TabPaint paint;
  std::unique_ptr<Insights> tab;
  std::unique_ptr<gfx::Painter> zoomed;
  auto draw = [&] {
    TabScene ts = SceneOf(sc.layout, s, data, tab->BoardNow(), "NA", "Scania", 0);
    ts.now = WallTime{std::chrono::milliseconds(fx.now)};
    if (!zoomed) zoomed = gfx::Painter::New(ts.zoom);
    sc.insights = [&](const gfx::Dc& d) { PaintTab(d, *zoomed, ts, tab->ui(), paint); };
    market::DrawMarket(dc, sc, p);
  };
  InsightsFace f;
  f.settings = [&] { return s; };
  f.update = [&](const auto& change) { change(s); };
  f.syncMarket = draw;
  tab = std::make_unique<Insights>(std::move(f), box);
  InputFace in;
  in.layout = [&] { return TabFrom(sc.layout); };
  BoardInput input(*tab, std::move(in));
  draw();
  const double z = BoardZoom(s);
  const std::vector<Frame>& frames = tab->ui().drawn.frames;
  if (frames.size() < 3) throw std::logic_error("the default board has fewer than three widgets");
  auto window = [z](int v) { return static_cast<int>(std::ceil(v * z)); };
  const Frame dragged = frames[2], over = frames[0];
  if (!input.Press(window(dragged.handle.x + 2), window(dragged.handle.y + 2))) throw std::logic_error("no drag");
  const int y = window(over.body.y + 10);
  const int xs[] = {window(over.r.x + 4), window(over.r.x + over.r.w - 4)};
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(input.Dragging(xs[i++ & 1], y));
    benchmark::DoNotOptimize(canvas);
  }
  input.Released(true);
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bd::trends
