// One tick's scan of the six status-bar regions on a 1366 × 768 synthetic
// frame with the real Tesseract engine: an unchanged frame (every crop's hash
// matches, no OCR) and a frame where every region changed (the scanner's
// memory cleared before each scan, so all six are read). Each iteration
// copies the six crops as the capture would hand them over, since a scan
// cleans its crops in place.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "roi/layout.h"
#include "scanner/scanner.h"
#include "testkit/frame.h"

namespace bd::scanner {
namespace {

std::filesystem::path TessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

[[noreturn]] void Die(const std::string& msg) {
  std::fprintf(stderr, "%s\n", msg.c_str());
  std::abort();
}

// The six crops of a 1366 × 768 frame, as grabbed (uncleaned).
const std::vector<img::Image>& Grabbed() {
  static const std::vector<img::Image> crops = [] {
    auto f = testkit::DrawFrame(testkit::FrameLook{});
    if (!f) Die(f.error().Message());
    const auto layout = roi::Locate(f->image);
    if (!layout) Die("no status bar in the frame");
    std::vector<img::Image> out;
    const Regions regs = DefaultRegions();
    for (int i = 0; i < kRegions; ++i) out.push_back(f->image.View(regs.At(i).At(*layout)).Clone().WithOrigin({0, 0}));
    return out;
  }();
  return crops;
}

std::vector<img::Image> Copy(const std::vector<img::Image>& crops) {
  std::vector<img::Image> out;
  out.reserve(crops.size());
  for (const img::Image& c : crops) out.push_back(c.Clone());
  return out;
}

ocr::Engine& Engine() {
  static std::unique_ptr<ocr::Engine> eng = [] {
    auto e = ocr::New(TessData());
    if (!e) Die(e.error().Message());
    return std::move(*e);
  }();
  return *eng;
}

void BM_ScanUnchanged(benchmark::State& state) {
  Scanner statusBar = Scanner::New(Engine(), 3, DefaultRegions());
  if (auto r = statusBar.Scan(Copy(Grabbed())); !r) Die(r.error().Message());
  int calls = 0;
  for (auto _ : state) {
    auto crops = Copy(Grabbed());
    auto r = statusBar.Scan(crops);
    if (!r) Die(r.error().Message());
    calls += r->ocrCalls;
    benchmark::DoNotOptimize(r);
  }
  state.counters["ocr_calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScanUnchanged)->Unit(benchmark::kMicrosecond);

void BM_ScanAllChanged(benchmark::State& state) {
  Scanner statusBar = Scanner::New(Engine(), 3, DefaultRegions());
  statusBar.SetAccuracy(static_cast<int>(state.range(0)));
  int calls = 0;
  for (auto _ : state) {
    statusBar.Reset();
    auto crops = Copy(Grabbed());
    auto r = statusBar.Scan(crops);
    if (!r) Die(r.error().Message());
    calls += r->ocrCalls;
    benchmark::DoNotOptimize(r);
  }
  state.counters["ocr_calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScanAllChanged)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bd::scanner
