// The quest window's search runs every 150 ms while the window was seen and
// every 500 ms otherwise, on the whole client area: its cost on a 1366 × 768
// frame without the window (every visited row scanned to the end) and with
// it (the search stops at the header). The title's hash is what keeps the
// OCR to a new title: its cost is measured beside.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "questwin/questwin.h"
#include "testkit/frame_questwin.h"

namespace bd::questwin {
namespace {

const img::Image& Frame(bool window) {
  static const img::Image with = [] {
    auto f = testkit::DrawQuestWindow(testkit::QuestWindowLook{});
    if (!f) {
      std::fprintf(stderr, "%s\n", f.error().Message().c_str());
      std::abort();
    }
    return f->image;
  }();
  static const img::Image without = [] {
    img::Image im(img::Rect{0, 0, 1366, 768});
    // A game scene: a dark ground with a blue sky band that is not the
    // window's blue.
    im.Fill(im.Bounds(), {38, 44, 34, 255});
    im.Fill({0, 0, 1366, 200}, {90, 150, 220, 255});
    return im;
  }();
  return window ? with : without;
}

void BM_FindNone(benchmark::State& state) {
  Box box;
  for (auto _ : state) benchmark::DoNotOptimize(Find(Frame(false), 1, box));
}
BENCHMARK(BM_FindNone)->Unit(benchmark::kMicrosecond);

void BM_FindWindow(benchmark::State& state) {
  Box box;
  for (auto _ : state) benchmark::DoNotOptimize(Find(Frame(true), 1, box));
}
BENCHMARK(BM_FindWindow)->Unit(benchmark::kMicrosecond);

void BM_FindAndHash(benchmark::State& state) {
  Box box;
  for (auto _ : state) {
    if (Find(Frame(true), 1, box)) benchmark::DoNotOptimize(box.Hash(Frame(true)));
  }
}
BENCHMARK(BM_FindAndHash)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::questwin
