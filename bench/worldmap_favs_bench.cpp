// The favourites panel's redraw: the whole left side window with 20
// favourites (the server's usual limit), one hovered with an alias, at the
// scale of a large screen. Every hover change and every typed character of
// an alias or a share draws it again.
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "worldmap/favpanel.h"

namespace bd::worldmap {
namespace {

void BM_FavsRedraw(benchmark::State& state) {
  const double s = 1.5;
  constexpr int kW = 300, kH = 700;
  WorldFavourites favs;
  favs.loaded = true;
  for (int i = 0; i < 20; ++i) {
    favs.maps.push_back({.mapId = std::to_string(100000000 + i),
                         .alias = i % 3 == 0 ? "Spot " + std::to_string(i) : "",
                         .addedAt = 0,
                         .name = "Victoria Road : Hunting Ground " + std::to_string(i)});
  }
  FavUI ui;
  ui.hover = 3;
  auto painter = gfx::Painter::New(s);
  gfx::Canvas canvas(static_cast<int>(kW * s), static_cast<int>(kH * s));
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  for (auto _ : state) {
    DrawWorldFavs(dc, {0, 0, kW, kH}, favs, ui, true);
    canvas.Flush();
  }
}
BENCHMARK(BM_FavsRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::worldmap
