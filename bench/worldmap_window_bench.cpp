// The world map window's paint: a redraw of the island view at scale 1.5
// with the island's icon made already (the blink and every hover repaint
// so), and a pan that shows another part of the island, which makes its
// icon again. The invented world of testdata/worldmap, its largest island.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "worldmap/draw.h"
#include "worldmap/fixture.h"

namespace {

using namespace bd;
using namespace bd::worldmap;

constexpr double kScale = 1.5;

const WorldMapInfo& World() {
  static const WorldMapInfo world = [] {
    auto w = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
    if (!w) std::fprintf(stderr, "worldmap_window_bench: the invented world cannot be read\n");
    WorldMapInfo info = w.value_or(WorldMapInfo{});
    info.here = info.lastHere = "1034";
    return info;
  }();
  return world;
}

// The layout of a 1366 × 768 game at scale 1.5, zoomed to z.
WorldLayout Layout(double z, int panX, int panY) {
  const Room room{static_cast<int>(0.94 * 1366 / kScale), static_cast<int>(0.96 * 698 / kScale),
                  static_cast<int>(0.98 * 1920 / kScale), static_cast<int>(0.96 * 1040 / kScale)};
  return LayoutWorld(World(), 0, room, false, 0).WithView(panX, panY, z);
}

void BM_IslandRedrawCached(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100;
  WorldScene s;
  s.info = &World();
  s.layout = Layout(zoom, 60, 40);
  s.hover = 3;
  s.card = WorldCardRect(s.layout.SpotRect(World().regions[0].spots[3]), 14, s.layout);
  auto painter = gfx::Painter::New(kScale);
  gfx::Canvas canvas(gfx::Round(s.layout.w * kScale), gfx::Round(s.layout.h * kScale));
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  WorldIcons icons(kScale);
  DrawWorldMap(dc, s, icons);  // the icons made once
  const int made = icons.isle.made;
  int64_t ms = 0;
  for (auto _ : state) {
    s.nowMs = (ms += 500);  // the blink's repaints
    DrawWorldMap(dc, s, icons);
    canvas.Flush();
  }
  if (icons.isle.made != made) state.SkipWithError("the island's icon was made again");
  state.counters["w"] = s.layout.w;
  state.counters["h"] = s.layout.h;
}
BENCHMARK(BM_IslandRedrawCached)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_PanRemakesTheIsland(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100;
  const std::shared_ptr<const img::Image> picture = World().pictures.at(World().regions[0].picture);
  const WorldLayout a = Layout(zoom, 60, 40), b = Layout(zoom, 72, 52);
  IslandIcon isle;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const IslandPart part = IslandView(picture, kScale, flip ? a : b, isle);
    benchmark::DoNotOptimize(part.icon);
  }
  if (isle.made < static_cast<int>(state.iterations())) state.SkipWithError("a pan reused the icon");
  state.counters["icon_w"] = isle.w;
  state.counters["icon_h"] = isle.h;
}
BENCHMARK(BM_PanRemakesTheIsland)->Arg(150)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
