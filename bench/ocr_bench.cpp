// One OCR call per reading mode on the pictures the scanner hands the engine
// at a 1366 × 768 client: the level (numbers), the job (words), the expanded
// map title's two lines (text) and the minimized bar's title (single line).
// Tesseract's data is loaded before timing: that happens once per handle.
//
// The tessdata folder is TESSDATA_PREFIX when set, else Debian's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "ocr/ocr.h"
#include "testkit/frame.h"

namespace bd::ocr {
namespace {

[[noreturn]] void Die(const std::string& msg) {
  std::fprintf(stderr, "%s\n", msg.c_str());
  std::abort();
}

Engine& TheEngine() {
  static const std::unique_ptr<Engine> eng = [] {
    const char* env = std::getenv("TESSDATA_PREFIX");
    auto e = New(env != nullptr && *env != '\0' ? env : "/usr/share/tesseract-ocr/5/tessdata");
    if (!e) Die(e.error().Message());
    return std::move(*e);
  }();
  return *eng;
}

const testkit::Frame& Frame(testkit::MinimapForm form) {
  static std::map<testkit::MinimapForm, testkit::Frame> frames;
  auto it = frames.find(form);
  if (it == frames.end()) {
    testkit::FrameLook frameLook;
    frameLook.minimap.form = form;
    auto f = testkit::DrawFrame(frameLook);
    if (!f) Die(f.error().Message());
    it = frames.emplace(form, *std::move(f)).first;
  }
  return it->second;
}

// A plain fixed threshold stands in for the preparations of package roi,
// which this benchmark does not link: the cost of a read follows the
// picture's size and ink, not the exact threshold. The picture has the same
// size as a prepared one: the crop enlarged by scale with a margin of 4 × scale.
template <class IsInk>
img::Gray Prepared(const img::Image& crop, int scale, IsInk ink) {
  img::Gray g(img::Rect{0, 0, (crop.Width() + 8) * scale, (crop.Height() + 8) * scale}, 255);
  for (int y = 0; y < crop.Height(); ++y) {
    for (int x = 0; x < crop.Width(); ++x) {
      img::RGBA p = crop.At(crop.Bounds().x0 + x, crop.Bounds().y0 + y);
      if (ink(p)) g.Fill(img::Rect::XYWH((x + 4) * scale, (y + 4) * scale, scale, scale), 0);
    }
  }
  return g;
}

bool Bright(img::RGBA p) { return std::max({p.r, p.g, p.b}) > 128; }
bool White(img::RGBA p) { return std::min({p.r, p.g, p.b}) > 200; }
bool Dark(img::RGBA p) { return std::max({p.r, p.g, p.b}) < 100; }

// A region of the 1366 × 768 client (the virtual screen itself): "bl" from
// its bottom-left corner, "tl" from its top-left.
img::Image Region(const testkit::Frame& f, bool bottom, int x, int y, int w, int h) {
  return f.image.View(img::Rect::XYWH(x, bottom ? 768 + y : y, w, h));
}

void Bench(benchmark::State& state, const img::Gray& pic, Mode mode) {
  Engine& eng = TheEngine();
  auto first = eng.Read(pic, mode);
  if (!first) Die(first.error().Message());
  // Tesseract's shared data cache is made at the first read and dies at
  // exit; the engine must let go of it first.
  static const bool closeAtExit = std::atexit([] { (void)TheEngine().Close(); }) == 0;
  (void)closeAtExit;
  for (auto _ : state) {
    auto text = eng.Read(pic, mode);
    benchmark::DoNotOptimize(text);
  }
  state.SetLabel(std::to_string(pic.Width()) + "x" + std::to_string(pic.Height()) + " read " +
                 *first);
}

void BM_ReadNumbers(benchmark::State& state) {
  const auto& f = Frame(testkit::MinimapForm::kExpanded);
  Bench(state, Prepared(Region(f, true, 322, -28, 40, 22), 3, White), Mode::kNumbers);
}
void BM_ReadWords(benchmark::State& state) {
  const auto& f = Frame(testkit::MinimapForm::kExpanded);
  Bench(state, Prepared(Region(f, true, 366, -34, 96, 15), 3, Bright), Mode::kWords);
}
void BM_ReadText(benchmark::State& state) {
  const auto& f = Frame(testkit::MinimapForm::kExpanded);
  Bench(state, Prepared(Region(f, false, 46, 26, 210, 32), 5, White), Mode::kText);
}
void BM_ReadLine(benchmark::State& state) {
  const auto& f = Frame(testkit::MinimapForm::kMinimized);
  Bench(state, Prepared(Region(f, false, 40, 1, 200, 18), 8, Dark), Mode::kLine);
}
BENCHMARK(BM_ReadNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bd::ocr
