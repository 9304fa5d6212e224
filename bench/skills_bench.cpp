// The skill check on the capture tick, with the game's tooltip readers:
// looking at a 1366 × 768 frame without a skill tooltip (what every check
// costs while skill details are on and the mouse is elsewhere), looking at
// one whose tooltip was read before (the name and level crops' hashes find
// their readings), and reading a tooltip not seen before with Tesseract
// (the name and the level read once each).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "ocr/ocr.h"
#include "skilldetail/check.h"
#include "skilldetail/list.h"
#include "testkit/frame.h"

namespace {

using namespace bd;
using namespace std::chrono_literals;

std::filesystem::path TessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

struct Bed {
  img::Image frame;
  img::Point cursor;
  std::unique_ptr<ocr::Engine> engine;
  std::shared_ptr<skilldetail::SkillList> list;
};

// Bed draws the try-out's game with or without the assassin's Haste beside
// the cursor, and loads the built-in list.
std::optional<Bed> Make(bool tooltip, benchmark::State& state) {
  testkit::FrameLook look;
  if (tooltip) look.skillTooltips.push_back({480, 330, {.name = "Haste", .level = "Current Level: 12"}});
  auto f = testkit::DrawFrame(look);
  if (!f) {
    state.SkipWithError(f.error().Message().c_str());
    return std::nullopt;
  }
  auto engine = ocr::New(TessData());
  if (!engine) {
    state.SkipWithError(engine.error().Message().c_str());
    return std::nullopt;
  }
  Bed b{.frame = f->image, .cursor = {692, 369}, .engine = std::move(*engine), .list = nullptr};
  b.list = std::make_shared<skilldetail::SkillList>(std::filesystem::path(), skilldetail::SkillList::Hooks{});
  b.list->KeepFresh(WallTime{});
  return b;
}

// Run checks once a quarter second of the check's clock, each a look.
void Run(benchmark::State& state, Bed& b, bool fresh) {
  int handed = 0;
  auto check = std::make_unique<skilldetail::SkillCheck>(skilldetail::SkillCheck::Hooks{
      .set = [&](const skilldetail::SkillInfo& i) { handed += i.show; },
      .named = [&](std::string_view n, std::string_view j) { return b.list->Named(n, j); }});
  MonoTime now{};
  int reads = 0;
  const skilldetail::Look look{.frame = b.frame, .client = b.frame.Bounds(), .cursor = b.cursor, .scale = 1,
                               .ocr = b.engine.get()};
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      reads += check->Reads();
      check = std::make_unique<skilldetail::SkillCheck>(skilldetail::SkillCheck::Hooks{
          .set = [&](const skilldetail::SkillInfo& i) { handed += i.show; },
          .named = [&](std::string_view n, std::string_view j) { return b.list->Named(n, j); }});
      state.ResumeTiming();
    }
    now += 250ms;
    check->Check(now, WallTime{}, 38, "Hermit", [&] { return std::optional<skilldetail::Look>(look); });
  }
  state.counters["named"] = benchmark::Counter(handed, benchmark::Counter::kAvgIterations);
  reads += check->Reads();
  state.counters["reads"] = benchmark::Counter(reads, benchmark::Counter::kAvgIterations);
}

// BM_CheckWithoutATooltip: a look at a frame where no skill tooltip is.
void BM_CheckWithoutATooltip(benchmark::State& state) {
  auto b = Make(false, state);
  if (b) Run(state, *b, false);
}
BENCHMARK(BM_CheckWithoutATooltip)->Unit(benchmark::kMicrosecond);

// BM_CheckATooltipReadBefore: the same tooltip on every look, read once.
void BM_CheckATooltipReadBefore(benchmark::State& state) {
  auto b = Make(true, state);
  if (b) Run(state, *b, false);
}
BENCHMARK(BM_CheckATooltipReadBefore)->Unit(benchmark::kMicrosecond);

// BM_CheckReadingANewTooltip: every look reads the tooltip's name and level.
void BM_CheckReadingANewTooltip(benchmark::State& state) {
  auto b = Make(true, state);
  if (b) Run(state, *b, true);
}
BENCHMARK(BM_CheckReadingANewTooltip)->Unit(benchmark::kMillisecond);

}  // namespace
