// A tick's status-bar grab: the six regions of a 1920 × 1080 client through
// each backend on the simulated desktop. On a still desktop the DXGI backend
// cuts the six from the image it holds; the simulated copy path composes each
// rectangle anew, so its figure is mostly the simulator's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "capture/capture.h"
#include "platform/platform.h"
#include "platform/sim/sim_platform.h"
#include "roi/layout.h"

namespace bd::capture {
namespace {

void BM_GrabStatusBar(benchmark::State& state, const char* backend) {
  platform::sim::SimPlatform p;
  platform::ScopedPlatform scope(p);
  const img::Rect client{0, 0, 1920, 1080};
  platform::sim::NewWindow game;
  game.window = client;
  game.picture = img::Image(client);
  game.picture.Fill(client, {40, 80, 120, 255});
  p.SimDesktop().AddWindow(game);

  const roi::Layout layout = roi::DefaultLayout(client);
  std::vector<img::Rect> rects;
  for (const roi::Region* r : {&roi::regions::kMapExpanded, &roi::regions::kMapMinimized, &roi::regions::kLevel,
                               &roi::regions::kExp, &roi::regions::kJob, &roi::regions::kName}) {
    rects.push_back(r->At(layout));
  }
  auto c = New(backend);
  if (!c) std::abort();
  for (auto _ : state) {
    auto pics = (*c)->Grab(rects);
    if (!pics) std::abort();
    benchmark::DoNotOptimize(pics);
  }
  (*c)->Close();
}
BENCHMARK_CAPTURE(BM_GrabStatusBar, dxgi, "dxgi")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GrabStatusBar, gdi, "gdi")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::capture
