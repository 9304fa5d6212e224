// What's New draws its release-notes tab whole on every wheel step: one
// drawing of the window on tab 0 with the longest release we ship, at
// 700 × 680, scrolled one notch further each time (at 1x and 1.5x).
#include <benchmark/benchmark.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "news/draw.h"
#include "news/entries.h"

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

}  // namespace
}  // namespace bd::news
