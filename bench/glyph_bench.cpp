// The glyph matcher reads the EXP line on every changed status-bar crop
// before any OCR, and the HP and MP lines whenever a watcher asks: the cost
// of one read of a prepared line, and of learning the shapes once per run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "glyph/glyph.h"
#include "roi/layout.h"
#include "roi/roi.h"
#include "testkit/frame.h"

namespace bd::glyph {
namespace {

[[noreturn]] void Die(const Error& e) {
  std::fprintf(stderr, "%s\n", e.Message().c_str());
  std::abort();
}

std::vector<Sample> Samples() {
  auto s = LoadSamples(EmbeddedFiles(), "samples");
  if (!s) Die(s.error());
  return *s;
}

const Reader& TheReader() {
  static const Reader r = [] {
    auto learnt = Learn(Samples());
    if (!learnt) Die(learnt.error());
    return *learnt;
  }();
  return r;
}

// The EXP line of a frame, prepared at the enlargement the scanner uses
// (3 on a 1366 × 768 client, 1 on a 3840 × 2160 one).
img::Gray PreparedExp(int w, int h, int scale) {
  testkit::FrameLook frameLook;
  frameLook.width = w;
  frameLook.height = h;
  frameLook.statusBar->exp = 1234567;
  frameLook.statusBar->expPercent = 45.06;
  auto f = testkit::DrawFrame(frameLook);
  if (!f) Die(f.error());
  std::optional<roi::Layout> layout = roi::Locate(f->image);
  if (!layout) std::abort();
  return roi::DropLines(roi::Prepare(f->image.View(roi::regions::kExp.At(*layout)), scale));
}

void BM_ReadExpLine(benchmark::State& state) {
  const Reader& r = TheReader();
  const img::Gray pic = state.range(0) == 1366 ? PreparedExp(1366, 768, 3) : PreparedExp(3840, 2160, 1);
  if (r.Read(pic) != "1,234,567[45.06%]") std::abort();
  for (auto _ : state) benchmark::DoNotOptimize(r.Read(pic));
  state.SetLabel(std::to_string(pic.Width()) + "x" + std::to_string(pic.Height()) + " pixels");
}
BENCHMARK(BM_ReadExpLine)->Arg(1366)->Arg(3840)->Unit(benchmark::kMicrosecond);

// A picture without ink: one pass over its pixels.
void BM_RefuseBlankLine(benchmark::State& state) {
  const Reader& r = TheReader();
  const img::Gray pic(img::Rect{0, 0, 324, 72}, 255);
  for (auto _ : state) benchmark::DoNotOptimize(r.Read(pic));
}
BENCHMARK(BM_RefuseBlankLine)->Unit(benchmark::kMicrosecond);

void BM_LearnSamples(benchmark::State& state) {
  const std::vector<Sample> samples = Samples();
  for (auto _ : state) benchmark::DoNotOptimize(Learn(samples));
}
BENCHMARK(BM_LearnSamples)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::glyph
