// The quest window's search runs every 150 ms while the window was seen and
// every 500 ms otherwise, on the whole client area: its cost on a 1366 × 768
// frame without the window (every visited row scanned to the end) and with
// it (the search stops at the header). The title's hash is what keeps the
// OCR to a new title: its cost is measured beside. The whole check of the
// watch, checkQuestWindow, is measured as a tick runs it: without the
// window, and with it under an unchanged title (found, hashed, its row
// searched and its quest chosen from a list of 1000, no OCR).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "ocr/ocr.h"
#include "quests/watch.h"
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

// TitleOcr answers the window's title and level once; a steady title is
// never read again.
class TitleOcr : public ocr::Engine {
 public:
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray&, ocr::Mode) override {
    return std::string(n_++ == 0 ? "Dances with Balrog" : n_ == 2 ? "Lv. 35" : "");
  }

 private:
  int n_ = 0;
};

std::vector<Quest> Thousand() {
  std::vector<Quest> out;
  for (int i = 0; i < 999; ++i) out.push_back({std::to_string(5000 + i), "Errand " + std::to_string(i), "", 10});
  out.push_back({"101", "Dances with Balrog", "", 35});
  return out;
}

void CheckQuestWindow(benchmark::State& state, bool window) {
  static const std::vector<Quest> quests = Thousand();
  TitleOcr ocr;
  int asked = 0;
  quests::QuestWatch watch([&asked](const quests::QuestTip&) { ++asked; });
  MonoTime now{};
  quests::WatchLook look;
  look.frame = [window] { return Frame(window); };
  look.ocr = &ocr;
  look.client = img::Rect::XYWH(208, 131, 1366, 768);
  look.quests = [] { return quests; };
  look.now = now;
  watch.Check(look);  // the title read once
  for (auto _ : state) {
    now += std::chrono::seconds(1);
    look.now = now;
    watch.Check(look);
  }
  if (window && asked != 1) state.SkipWithError("the tip was not asked for once");
}

void BM_CheckQuestWindowNone(benchmark::State& state) { CheckQuestWindow(state, false); }
BENCHMARK(BM_CheckQuestWindowNone)->Unit(benchmark::kMicrosecond);

void BM_CheckQuestWindowSteady(benchmark::State& state) { CheckQuestWindow(state, true); }
BENCHMARK(BM_CheckQuestWindowSteady)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::questwin
