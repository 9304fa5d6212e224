// The preparations run on every crop of every tick, and Locate on every
// whole-client frame the layout watch measures: their cost per call on the
// sizes the program sees (the EXP region's 100 × 16 crop at enlargement 3, a
// client of 1366 × 768 and one of 3840 × 2160).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "roi/layout.h"
#include "roi/roi.h"
#include "roi/title.h"
#include "testkit/frame.h"

namespace bd::roi {
namespace {

constexpr int kScale = 3;

testkit::Frame Frame(int w, int h, bool statusBar = true) {
  testkit::FrameLook frameLook;
  frameLook.width = w;
  frameLook.height = h;
  if (!statusBar) frameLook.statusBar.reset();
  auto f = testkit::DrawFrame(frameLook);
  if (!f) {
    fprintf(stderr, "%s\n", f.error().Message().c_str());
    std::abort();
  }
  return *std::move(f);
}

// The EXP region's crop of a 1366 × 768 frame: 100 × 16 pixels.
const img::Image& ExpCrop() {
  static const img::Image crop = [] {
    testkit::Frame f = Frame(1366, 768);
    return f.image.View(regions::kExp.At(DefaultLayout(f.image.Bounds()))).Clone();
  }();
  return crop;
}

void BM_Prepare(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Prepare(ExpCrop(), kScale));
}
BENCHMARK(BM_Prepare);

void BM_PrepareWhite(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PrepareWhite(ExpCrop(), kScale));
}
BENCHMARK(BM_PrepareWhite);

void BM_PrepareDark(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PrepareDark(ExpCrop(), kScale));
}
BENCHMARK(BM_PrepareDark);

void BM_PrepareBright(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PrepareBright(ExpCrop(), kScale, 160));
}
BENCHMARK(BM_PrepareBright);

void BM_PrepareWhiteText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PrepareWhiteText(ExpCrop(), kScale));
}
BENCHMARK(BM_PrepareWhiteText);

void BM_PrepareSmooth(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PrepareSmooth(ExpCrop(), kScale, WhitenessOf));
}
BENCHMARK(BM_PrepareSmooth);

void BM_Hash(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Hash(ExpCrop()));
}
BENCHMARK(BM_Hash);

void BM_Locate(benchmark::State& state, int w, int h, bool statusBar) {
  const testkit::Frame f = Frame(w, h, statusBar);
  for (auto _ : state) benchmark::DoNotOptimize(Locate(f.image));
}
BENCHMARK_CAPTURE(BM_Locate, 1366x768, 1366, 768, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Locate, 3840x2160, 3840, 2160, true)->Unit(benchmark::kMicrosecond);
// Without a status bar every row of the bottom quarter is scanned.
BENCHMARK_CAPTURE(BM_Locate, 3840x2160_no_bar, 3840, 2160, false)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::roi
