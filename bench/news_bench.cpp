// What's New draws its tabs whole on every wheel step: one drawing of the
// window on tab 0 with the longest release we ship, at 700 × 680, scrolled
// one notch further each time (at 1x and 1.5x); and tab 1 with a game
// update open whose one list shows 250 cards (after two "Show more"), laid
// out only (the measuring pass an open entry makes first) and drawn whole.
#include <benchmark/benchmark.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "news/draw.h"
#include "news/entries.h"
#include "news/game.h"

namespace bd::news {
namespace {

// Longest is the shipped release with the most lines.
std::shared_ptr<const std::vector<Release>> Longest() {
  const auto all = NewsReleases("");
  size_t best = 0;
  for (size_t i = 0; i < all->size(); ++i) {
    if ((*all)[i].lines().size() > (*all)[best].lines().size()) best = i;
  }
  std::vector<Release> one;
  if (!all->empty()) one.push_back((*all)[best]);
  return std::make_shared<const std::vector<Release>>(std::move(one));
}

// args: scale in per cent.
void BM_ReleaseTab(benchmark::State& state) {
  const double s = static_cast<double>(state.range(0)) / 100;
  auto painter = gfx::Painter::New(s);
  ui::IconCache icons(s);
  NewsScene sc;
  sc.layout = LayoutNewsWin(700, 680, 0);
  sc.release.releases = Longest();
  std::map<std::string, bool> folded;
  sc.release.folded = &folded;
  gfx::Canvas canvas(gfx::Round(700 * s), gfx::Round(680 * s));
  int contentH = 0;
  for (auto _ : state) {
    const int most = std::max(0, contentH - sc.layout.content.h);
    sc.release.scroll = most > 0 ? static_cast<int>((state.iterations() * kNewsWheelStep) % (most + 1)) : 0;
    const auto hold = icons.HoldForPaint();
    const NewsDrawn out = DrawNewsWin(gfx::Dc(canvas, *painter, gfx::ThemeOf(false)), &icons, sc);
    contentH = out.contentH;
    benchmark::DoNotOptimize(canvas.At(10, 10));
  }
  state.counters["lines"] = sc.release.releases->empty() ? 0 : static_cast<double>(sc.release.releases->front().lines().size());
}
BENCHMARK(BM_ReleaseTab)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);


// Topic250 is a game update of 250 monster cards with tiles, a long row and
// a description each, and the view with its list showing all of them.
protocol::GameUpdateTopic Topic250() {
  protocol::GameUpdateTopic t{.build = "1", .date = "2026-12-01T00:00:00Z", .hidden = false, .sections = {}};
  protocol::GameUpdateSection sec{.kind = "monsters", .cards = {}};
  for (int i = 0; i < 250; ++i) {
    protocol::GameUpdateCard c;
    c.id = std::to_string(100000 + i);
    c.op = "added";
    c.name = "Moss Snail " + std::to_string(i);
    c.picture = std::string(64, 'a');
    c.facts = {{.key = "level", .value = std::to_string(10 + i % 50), .picture = false},
               {.key = "hp", .value = std::to_string(400 + i), .picture = false},
               {.key = "exp", .value = "30", .picture = false},
               {.key = "item:Moss Shell", .value = "yes", .picture = false},
               {.key = "note", .value = "Comes out at night near the water, in groups of three or four.", .picture = false}};
    c.desc = "Drops Moss Shell. Seen in groups of 3 near Lantern Town, where the Moss Shell sells for 25 meso.";
    sec.cards.push_back(std::move(c));
  }
  t.sections.push_back(std::move(sec));
  return t;
}

struct GameBench {
  std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1.0);
  ui::IconCache icons{1.0};
  gfx::Canvas canvas{700, 680};
  NewsWinLayout layout = LayoutNewsWin(700, 680, 1);
  std::shared_ptr<const protocol::GameUpdateTopic> topic = std::make_shared<const protocol::GameUpdateTopic>(Topic250());
  GameSource src;
  GameView view;
  GameBench() {
    src.has = true;
    src.news.gameUpdates = {{.build = "1", .date = "2026-12-01T00:00:00Z", .counts = {{"monsters", 250}}, .cards = 250,
                             .hidden = false}};
    src.topic = [this](const std::string&) { return GameTopicNow{topic, ""}; };
    src.pics = std::make_shared<const Pictures>();
    view.expanded["game:1"] = true;
    view.topicShow["game:1/monsters:added"] = 300;
  }
};

void BM_GameTopicMeasure(benchmark::State& state) {
  GameBench b;
  const gfx::Dc dc(b.canvas, *b.painter, gfx::ThemeOf(false));
  int h = 0;
  for (auto _ : state) {
    GameTab tab(dc, &b.icons, DcMeter(dc), b.view, b.src, b.layout.content, {}, {});
    h = tab.Topic({b.layout.content.x + 10, 0, b.layout.content.w - 20, 0}, "game:1", b.topic.get(), "", true);
    benchmark::DoNotOptimize(h);
  }
  state.counters["height"] = h;
}
BENCHMARK(BM_GameTopicMeasure)->Unit(benchmark::kMillisecond);

void BM_GameTopicDraw(benchmark::State& state) {
  GameBench b;
  NewsScene sc;
  sc.layout = b.layout;
  sc.tab = 1;
  int contentH = 0, cards = 0;
  for (auto _ : state) {
    const int most = std::max(0, contentH - sc.layout.content.h);
    b.view.scroll = most > 0 ? static_cast<int>((state.iterations() * kNewsWheelStep) % (most + 1)) : 0;
    const auto hold = b.icons.HoldForPaint();
    const gfx::Dc dc(b.canvas, *b.painter, gfx::ThemeOf(false));
    sc.game = [&](const gfx::Dc& d, ui::IconCache* icons) {
      const GameDrawn got = GameTab(d, icons, DcMeter(d), b.view, b.src, sc.layout.content, {}, {}).Draw();
      contentH = got.contentH;
      cards = got.cards;
    };
    (void)DrawNewsWin(dc, &b.icons, sc);
    benchmark::DoNotOptimize(b.canvas.At(10, 10));
  }
  state.counters["cards"] = cards;
}
BENCHMARK(BM_GameTopicDraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bd::news
