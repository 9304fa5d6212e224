// The world map's glows on every frame that shows them: one frame of the
// "you are here" pulses (five slots tinted and turned into window pixels,
// every 40 ms while the map is open), and a hover halo taken from the cache
// (every repaint of an unchanged hover).
#include <benchmark/benchmark.h>

#include <chrono>

#include "worldmap/halo.h"
#include "worldmap/pulses.h"

namespace bd::worldmap {
namespace {

// One animation frame of the five slots at scale 1.5 (four arrows and the
// portal ring) as the 40 ms timer asks for them: arg 0 makes every frame
// afresh (the first period), arg 1 takes them from the frames kept.
void BM_PulseFrame(benchmark::State& state) {
  const double s = 1.5;
  const bool kept = state.range(0) != 0;
  const PulseBox down = PulseSize(false, 0, s), right = PulseSize(true, 0, s), ring = PulseSize(false, 14, s);
  PulseFrames frames;
  int64_t t = 0;
  for (auto _ : state) {
    if (!kept) frames.Clear();
    const std::chrono::milliseconds at(t);
    benchmark::DoNotOptimize(frames.Frame(down.w, down.h, false, false, 0, at, s).data());
    benchmark::DoNotOptimize(frames.Frame(right.w, right.h, true, false, 0, at, s).data());
    benchmark::DoNotOptimize(frames.Frame(down.w, down.h, false, true, 0, at, s).data());
    benchmark::DoNotOptimize(frames.Frame(right.w, right.h, true, true, 0, at, s).data());
    benchmark::DoNotOptimize(frames.Frame(ring.w, ring.w, false, true, 14, at, s).data());
    t = (t + 40) % 1200;
  }
}
BENCHMARK(BM_PulseFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The halo of a 112 × 24 button at scale 1.5, already in the cache.
void BM_HaloCacheHit(benchmark::State& state) {
  HaloCache cache;
  const HotSpot spot{.r = {8, 46, 112, 24}};
  (void)HaloOverlays(spot, 1.5, cache);
  for (auto _ : state) benchmark::DoNotOptimize(HaloOverlays(spot, 1.5, cache));
}
BENCHMARK(BM_HaloCacheHit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::worldmap
