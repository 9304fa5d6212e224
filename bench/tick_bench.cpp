// Whole capture ticks on the simulated desktop, as the client runs them twice
// a second beside the game, against a naive tracker that runs Tesseract on the
// six status-bar regions of every tick.
//
// The desktop is the try-out's: a 1920 × 1080 monitor, a browser window and
// the game's 1366 × 768 client in front of it. Four kinds of tick, each on
// both capture paths of the simulator (the rectangle copy "gdi" and the
// duplication "dxgi"):
//   unchanged    the game shows the same picture tick after tick;
//   unchanged_store  the same, with the player's own store open in the game
//                and the live store on: the store watcher looks at it once a
//                second (its window unchanged, so it reads nothing);
//   exp_only     only the EXP line changes from one tick to the next;
//   all_first    every status-bar region changes (level, EXP, job, name and
//                the map's title) from one tick to the next, to pictures the
//                scanner has not read before (its kept reads are forgotten
//                before each tick): a first visit of a map with a new
//                character;
//   all_seen     the same frames, every picture read before: a map and a
//                character met again this run.
// Every tick advances the fake clock by the client's 500 ms, so the checks
// that keep their own pace run as often as in the program, and the map titles
// are known as the server hands them out. The figure is the
// capture loop's CPU time per tick (the sender's network thread is not in it).
//
// The naive tracker grabs the same six regions of the same frames and reads
// each once with Tesseract at scale 1 (its default page segmentation, the
// crop handed over as it was grabbed), OpenMP off.
//
// A first visit's time is nearly all Tesseract's reads (the counters
// ocr_calls and ocr_ms say how many and how long), and four fifths of a
// read is its LSTM network, which follows the length of the text read.
// bench/README.md holds the figures.
//
// After the runs the program prints, per kind of tick, how many times
// cheaper the client's tick is than the naive one. The tessdata folder is
// TESSDATA_PREFIX when set, else Debian's.
#include <benchmark/benchmark.h>
#include <tesseract/baseapi.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/proc.h"
#include "capture/capture.h"
#include "clientapp/controller.h"
#include "clientapp/features.h"
#include "clientapp/run.h"
#include "clientapp/tick.h"
#include "measure/exptable.h"
#include "ocr/ocr.h"
#include "platform/platform.h"
#include "platform/sim/sim_platform.h"
#include "roi/layout.h"
#include "scanner/scanner.h"
#include "shop/storefeature.h"
#include "testkit/frame.h"
#include "testkit/server.h"
#include "tick_frames.h"

namespace bd::clientapp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using bench::Frames;
using bench::kClient;
using bench::kTickEvery;
using bench::SetExp;
using bench::TessData;

[[noreturn]] void Die(const std::string& msg) {
  std::fprintf(stderr, "tick_bench: %s\n", msg.c_str());
  std::exit(1);
}

// ThreadCpu is the calling thread's CPU time.
std::chrono::nanoseconds ThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// Counted hands every read to the real engine and counts the reads and the
// CPU time they take, so a tick's figure shows what of it is Tesseract's.
class Counted final : public ocr::Engine {
 public:
  explicit Counted(std::unique_ptr<ocr::Engine> real) : real_(std::move(real)) {}
  Result<void> Close() override { return real_->Close(); }
  Result<std::string> Read(const img::Gray& picture, ocr::Mode mode) override {
    auto scored = ReadScored(picture, mode);
    if (!scored) return Fail(scored.error());
    return std::move(scored->text);
  }
  Result<ocr::Scored> ReadScored(const img::Gray& picture, ocr::Mode mode) override {
    const auto before = ThreadCpu();
    auto r = real_->ReadScored(picture, mode);
    spent += ThreadCpu() - before;
    ++reads;
    return r;
  }
  int64_t reads = 0;
  std::chrono::nanoseconds spent{0};

 private:
  std::unique_ptr<ocr::Engine> real_;
};

// Rig is a started controller reading the game on the try-out's desktop.
struct Rig {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scopedPlatform{sim};
  FakeClock clock;
  ScopedClock scopedClock{clock};
  testkit::FakeServer server;
  fs::path dir;
  std::unique_ptr<Counted> engine;
  std::unique_ptr<Controller> app = std::make_unique<Controller>();
  platform::Handle game = platform::Handle::kNone;

  // prices: "showPrices" on in client.json, so the price road runs its
  // look on every tick; store: "liveStore" on, so the store watcher looks.
  explicit Rig(const std::string& backend, bool prices = false, bool store = false) {
    dir = fs::temp_directory_path() / ("tick-bench-" + std::to_string(bd::ProcessId()) + "-" + backend);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "client.json") << (prices ? R"({"showPrices":true})" : store ? R"({"liveStore":true})" : "{}");
    server.Handle("POST", "/api/ingest", testkit::Answer::JSON("", 204));
    server.Handle("POST", "/api/market/heartbeat", testkit::Answer::JSON("{}"));
    server.Handle("POST", "/api/stats/measurements", testkit::Answer::JSON(R"({"ok":true})"));

    platform::sim::NewWindow browser;
    browser.exe = "firefox.exe";
    browser.title = "Mozilla Firefox";
    browser.window = img::Rect::XYWH(0, 0, 1920, 1040);
    browser.fill = {232, 232, 238, 255};
    sim.SimDesktop().AddWindow(browser);
    platform::sim::NewWindow w;
    w.exe = "MapleStory.exe";
    w.title = "MapleStory";
    w.window = img::Rect::XYWH(200, 100, 1382, 807);
    w.client = kClient;
    w.fill = {43, 43, 43, 255};
    game = sim.SimDesktop().AddWindow(std::move(w));
    if (!sim.SimDesktop().SetForeground(game)) Die("no foreground");

    Config c = DefaultConfig();
    c.serverUrl = server.URL();
    c.token = "bench-token";
    c.tessdata = TessData();
    c.backend = backend;
    auto e = ocr::New(c.tessdata);
    if (!e) Die(e.error().Message());
    engine = std::make_unique<Counted>(std::move(*e));
    bench::WireTicks(*app, dir / "client.json", c, *engine);
  }

  ~Rig() {
    bench::UnwireTicks(*app);
    app.reset();
    (void)engine->Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void Show(const img::Image& pic) {
    if (!sim.SimDesktop().SetPicture(game, pic)) Die("cannot show a frame");
  }

  void Tick() {
    clientapp::Tick(*app);
    clock.Advance(kTickEvery);
  }
};

// Cpu is the benchmark's CPU time per tick, in milliseconds, by name.
std::map<std::string, double>& Cpu() {
  static std::map<std::string, double> m;
  return m;
}

void BM_Tick(benchmark::State& state, std::string kind, std::string backend) {
  // "unchanged_prices" is the unchanged tick with prices switched on.
  const bool prices = kind == "unchanged_prices";
  const bool store = kind == "unchanged_store";
  if (prices) kind = "unchanged";
  const std::vector<img::Image> frames = Frames(kind);
  Rig rig(backend, prices, store);
  // Settle before timing: the layout measured, the name voted in, every
  // frame (and the open store) read once. A first visit forgets its reads at
  // every tick, these included, so that each tick of the program is one (for
  // counting instructions under callgrind).
  const bool firstVisit = kind == "all_first";
  // An open store is first read in full and then settles over a few looks.
  const int settle = store ? 40 : 12;
  for (int i = 0; i < settle; ++i) {
    rig.Show(frames[static_cast<size_t>(i) % frames.size()]);
    if (firstVisit) rig.app->capture.scanner->ForgetReads();
    rig.Tick();
  }
  if (!rig.app->capture.layout.Cur().measured) Die("the layout was never measured");
  if (store) {
    shop::StoreFeature* f = rig.app->features.Find<shop::StoreFeature>();
    shop::StoreWatch* w = f != nullptr ? f->Watch() : nullptr;
    if (w == nullptr || !w->Snapshot(Now(), false).open) Die("the store was never seen open");
    // The list holds the equipment row (the work gloves); the potions are
    // not listed.
    if (w->Snapshot(Now(), false).list.empty()) Die("the store's list was never read");
  }
  size_t n = 0;
  const int64_t reads = rig.engine->reads;
  const auto spent = rig.engine->spent;
  for (auto _ : state) {
    if (frames.size() > 1) rig.Show(frames[n++ % frames.size()]);
    if (firstVisit) rig.app->capture.scanner->ForgetReads();
    rig.Tick();
  }
  state.counters["ocr_calls"] =
      benchmark::Counter(static_cast<double>(rig.engine->reads - reads), benchmark::Counter::kAvgIterations);
  state.counters["ocr_ms"] = benchmark::Counter(
      std::chrono::duration<double, std::milli>(rig.engine->spent - spent).count(), benchmark::Counter::kAvgIterations);
  state.SetLabel(kind + " " + backend + " " + rig.app->capture.capturer->Name());
}

// Naive is the naive tracker: one Tesseract handle, default settings.
class Naive {
 public:
  Naive() {
    if (api_.Init(TessData().c_str(), "eng") != 0) Die("tesseract cannot load eng");
  }
  ~Naive() { api_.End(); }

  // Read reads each picture once, as grabbed (RGBA, scale 1).
  size_t Read(const std::vector<img::Image>& pics) {
    size_t chars = 0;
    for (const img::Image& p : pics) {
      if (p.Empty()) continue;
      api_.SetImage(p.Row(p.Bounds().y0), p.Width(), p.Height(), 4, static_cast<int>(p.Stride()));
      std::unique_ptr<char[]> text(api_.GetUTF8Text());
      if (text) chars += std::strlen(text.get());
      api_.Clear();
    }
    return chars;
  }

 private:
  tesseract::TessBaseAPI api_;
};

void BM_Naive(benchmark::State& state, std::string kind) {
  const std::vector<img::Image> frames = Frames(kind);
  Rig rig("gdi");
  const roi::Layout l = roi::DefaultLayout(kClient);
  const scanner::Regions regs = scanner::DefaultRegions();
  std::vector<img::Rect> rects;
  for (int i = 0; i < scanner::kRegions; ++i) rects.push_back(regs.At(i).At(l));
  Naive naive;
  rig.Show(frames.front());
  size_t n = 0;
  for (auto _ : state) {
    if (frames.size() > 1) rig.Show(frames[n++ % frames.size()]);
    auto pics = rig.app->capture.capturer->Grab(rects);
    if (!pics) Die(pics.error().Message());
    benchmark::DoNotOptimize(naive.Read(*pics));
    rig.clock.Advance(kTickEvery);
  }
  state.SetLabel(kind + " naive");
}

// Keeps each run's CPU time per iteration for the ratios.
class Keeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      Cpu()[r.run_name.function_name] = r.GetAdjustedCPUTime() * Ms(r.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  static double Ms(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond:
        return 1e-6;
      case benchmark::kMicrosecond:
        return 1e-3;
      case benchmark::kMillisecond:
        return 1;
      default:
        return 1e3;
    }
  }
};

const char* const kKinds[] = {"unchanged", "unchanged_prices", "unchanged_store", "exp_only", "all_first", "all_seen"};
const char* const kBackends[] = {"gdi", "dxgi"};

// The naive tracker keeps nothing between ticks: both kinds where every
// region changes are one run of it, "all_changed".
std::string NaiveOf(const std::string& kind) {
  if (kind == "unchanged_prices" || kind == "unchanged_store") return "unchanged";
  return kind.starts_with("all_") ? "all_changed" : kind;
}
const char* const kNaiveKinds[] = {"unchanged", "exp_only", "all_changed"};

void Register() {
  for (const char* kind : kKinds) {
    for (const char* backend : kBackends) {
      benchmark::RegisterBenchmark((std::string("tick/") + kind + "/" + backend).c_str(), BM_Tick, kind, backend)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(2.0);
    }
  }
  for (const char* kind : kNaiveKinds) {
    benchmark::RegisterBenchmark((std::string("naive/") + kind).c_str(), BM_Naive, kind)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(2.0);
  }
}

void PrintRatios() {
  const auto& cpu = Cpu();
  std::printf("\n%-12s %-5s %14s %14s %10s\n", "tick", "path", "client ms/tick", "naive ms/tick", "naive/client");
  for (const char* kind : kKinds) {
    for (const char* backend : kBackends) {
      auto t = cpu.find(std::string("tick/") + kind + "/" + backend);
      auto n = cpu.find("naive/" + NaiveOf(kind));
      if (t == cpu.end() || n == cpu.end()) continue;
      std::printf("%-12s %-5s %14.3f %14.3f %9.1fx\n", kind, backend, t->second, n->second,
                  t->second > 0 ? n->second / t->second : 0.0);
    }
  }
}

}  // namespace
}  // namespace bd::clientapp

int main(int argc, char** argv) {
  // Tesseract's OpenMP threads off for the naive tracker too, before any
  // handle is made.
  setenv("OMP_THREAD_LIMIT", "1", 1);
  bd::clientapp::Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bd::clientapp::Keeper keeper;
  benchmark::RunSpecifiedBenchmarks(&keeper);
  benchmark::Shutdown();
  bd::clientapp::PrintRatios();
  return 0;
}
