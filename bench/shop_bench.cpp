// The tooltip finder runs over the whole frame on every price look (every
// 250 ms while prices are shown), and the tooltip memo answers every look at
// a tooltip already read: their cost on a 1366 × 768 frame with the store
// window, with and without item tooltips. The game-window finders run over
// the whole frame too: the store window's once a second, the item windows'
// on every price look; their floor is a frame with nothing to find. The
// store watcher asks whether a found store window is still there on every
// look.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "tooltips/tipfind.h"
#include "tooltips/itemwin.h"
#include "shop/sight.h"
#include "tooltips/tiphelp.h"
#include "tooltips/tipread.h"
#include "tooltips/winfind.h"
#include "ocr/ocr.h"
#include "testkit/frame.h"

namespace bd::shop {
namespace {

const testkit::Frame& StoreFrame(bool tooltips) {
  static const auto draw = [](bool tips) {
    testkit::FrameLook shown;
    testkit::StoreWindowLook store;
    store.title = "Cheap potions and gloves";
    store.rows = {testkit::StoreRowLook{"Red Potion", 1, 50, 250, testkit::StoreShade::kNormal},
                  testkit::StoreRowLook{"Work Gloves", 1, 1500000, 0, testkit::StoreShade::kHovered}};
    shown.store = store;
    if (tips) {
      shown.tooltips.push_back({470, 420, {"Work Gloves (+2)", {"Type: Gloves", "STR : +3 (1 + 2)", "Weapon Def. : 7"}}});
      shown.tooltips.push_back({900, 120, {"Red Hat", {"Type: Hat", "DEX : +3"}}});
    }
    auto f = testkit::DrawFrame(shown);
    if (!f) {
      fprintf(stderr, "%s\n", f.error().Message().c_str());
      std::abort();
    }
    return *std::move(f);
  };
  static const testkit::Frame with = draw(true), without = draw(false);
  return tooltips ? with : without;
}

// Finding the dots of the whole frame and picking the cursor's tooltip.
void BM_HoveredTooltip(benchmark::State& state) {
  const testkit::Frame& f = StoreFrame(state.range(0) != 0);
  for (auto _ : state) {
    const auto dots = FindTooltips(f.image, 1);
    benchmark::DoNotOptimize(HoveredTooltip(dots, 460, 410, 1));
  }
}
BENCHMARK(BM_HoveredTooltip)->ArgName("tooltips")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A read of a tooltip the memo holds: its text hash, the memo's lookup and
// the copy handed back; no OCR.
class NoEngine : public ocr::Engine {
 public:
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray&, ocr::Mode) override { return Failf("ocr: not in a memo hit"); }
};

void BM_MemoHit(benchmark::State& state) {
  const testkit::Frame& f = StoreFrame(true);
  TipOpts opts;
  opts.memo = std::make_shared<TipMemo>();
  opts.memo->Put(TextHash(f.image, FindTooltips(f.image, 1).at(0), 1),
                 Tooltip{{}, "Work Gloves (+2)", {{"STR", 3, 1, 2}, {"Weapon Defense", 7, 7, 0}}, {{"Type", "Gloves"}}, 3});
  const img::Point found = FindTooltips(f.image, 1).at(0);
  NoEngine engine;
  for (auto _ : state) {
    auto tip = ReadTooltipWith(f.image, found, engine, 1, opts);
    if (!tip) {
      state.SkipWithError("not a memo hit");
      break;
    }
    benchmark::DoNotOptimize(tip);
  }
}
BENCHMARK(BM_MemoHit)->Unit(benchmark::kMicrosecond);

// The tooltip reading help the store's row scans and the price road share:
// the store's sight reads a tooltip first (OCR of every line), and the price
// road's read of the same tooltip through the same help costs no OCR at all
// (the shared memo answers it). "first" is a read through a help that has
// read nothing yet; "again" the price road's read after the store's. The
// counter ocr_calls is the engine's reads per read of the tooltip.
class CountingEngine : public ocr::Engine {
 public:
  explicit CountingEngine(ocr::Engine& real) : real_(real) {}
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray& g, ocr::Mode m) override {
    ++calls;
    return real_.Read(g, m);
  }
  Result<ocr::Scored> ReadScored(const img::Gray& g, ocr::Mode m) override {
    ++calls;
    return real_.ReadScored(g, m);
  }
  int64_t calls = 0;

 private:
  ocr::Engine& real_;
};

ocr::Engine& Tesseract() {
  static const std::unique_ptr<ocr::Engine> eng = [] {
    const char* env = std::getenv("TESSDATA_PREFIX");
    auto e = ocr::New(env != nullptr && *env != '\0' ? env : "/usr/share/tesseract-ocr/5/tessdata");
    if (!e) {
      fprintf(stderr, "%s\n", e.error().Message().c_str());
      std::abort();
    }
    return std::move(*e);
  }();
  return *eng;
}

void BM_SharedTipRead(benchmark::State& state) {
  const bool again = state.range(0) != 0;
  const testkit::Frame& f = StoreFrame(true);
  const img::Point dot = FindTooltips(f.image, 1).at(0);
  CountingEngine engine(Tesseract());
  int64_t reads = 0, calls = 0;
  TipHelp help(nullptr, 1);
  if (again) {
    // The store's row scan read it first, through its sight.
    FrameSight store(f.image, 1, engine, MinimapPlaceOf, help.Opts());
    if (!store.ReadTip(dot)) state.SkipWithError("the store's read failed");
  }
  for (auto _ : state) {
    std::optional<TipHelp> fresh;
    if (!again) {
      state.PauseTiming();
      fresh.emplace(nullptr, 1);
      state.ResumeTiming();
    }
    TipHelp& h = again ? help : *fresh;
    engine.calls = 0;
    // The price road's read: the call it makes with the help's options.
    auto tip = ReadTooltipWith(f.image, dot, engine, 1, h.Opts());
    if (!tip) {
      state.SkipWithError("the read failed");
      break;
    }
    benchmark::DoNotOptimize(tip);
    calls += engine.calls;
    ++reads;
    if (!again) {
      state.PauseTiming();
      fresh.reset();
      state.ResumeTiming();
    }
  }
  state.counters["ocr_calls"] = reads > 0 ? static_cast<double>(calls) / static_cast<double>(reads) : 0;
}
BENCHMARK(BM_SharedTipRead)->ArgName("again")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The dot search alone, every candidate refused: the floor of the finder.
void BM_DotScan(benchmark::State& state) {
  const testkit::Frame& f = StoreFrame(false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindDots(f.image, f.image.Bounds(), [](int, int) { return false; }, 1));
  }
}
BENCHMARK(BM_DotScan)->Unit(benchmark::kMicrosecond);

// A frame of the field with the status bar and the minimap and no window:
// every search walks all of its rows.
const testkit::Frame& BareFrame() {
  static const testkit::Frame f = [] {
    auto drawn = testkit::DrawFrame({});
    if (!drawn) {
      fprintf(stderr, "%s\n", drawn.error().Message().c_str());
      std::abort();
    }
    return *std::move(drawn);
  }();
  return f;
}

void BM_FindWindowNone(benchmark::State& state) {
  const testkit::Frame& f = BareFrame();
  for (auto _ : state) benchmark::DoNotOptimize(FindWindow(f.image, 1));
}
BENCHMARK(BM_FindWindowNone)->Unit(benchmark::kMicrosecond);

void BM_FindInventoryNone(benchmark::State& state) {
  const testkit::Frame& f = BareFrame();
  for (auto _ : state) benchmark::DoNotOptimize(FindInventoryIn(f.image, {}, 1));
}
BENCHMARK(BM_FindInventoryNone)->Unit(benchmark::kMicrosecond);

// The same with two covers over the frame (the program's own windows).
void BM_FindInventoryCovered(benchmark::State& state) {
  const testkit::Frame& f = BareFrame();
  const std::vector<img::Rect> covers{{100, 100, 400, 500}, {900, 50, 1200, 300}};
  for (auto _ : state) benchmark::DoNotOptimize(FindInventoryIn(f.image, covers, 1));
}
BENCHMARK(BM_FindInventoryCovered)->Unit(benchmark::kMicrosecond);

void BM_FindEquipNone(benchmark::State& state) {
  const testkit::Frame& f = BareFrame();
  for (auto _ : state) benchmark::DoNotOptimize(FindEquipIn(f.image, {}, 1));
}
BENCHMARK(BM_FindEquipNone)->Unit(benchmark::kMicrosecond);

void BM_FindVendorNone(benchmark::State& state) {
  const testkit::Frame& f = BareFrame();
  for (auto _ : state) benchmark::DoNotOptimize(FindVendor(f.image, 1));
}
BENCHMARK(BM_FindVendorNone)->Unit(benchmark::kMicrosecond);

void BM_FindCashShopNone(benchmark::State& state) {
  const testkit::Frame& f = BareFrame();
  for (auto _ : state) benchmark::DoNotOptimize(FindCashShop(f.image, 1));
}
BENCHMARK(BM_FindCashShopNone)->Unit(benchmark::kMicrosecond);

// A found store window asked again at its anchor.
void BM_StillAt(benchmark::State& state) {
  static const testkit::Frame f = [] {
    testkit::FrameLook shown;
    testkit::StoreWindowLook store;
    store.findable = true;
    store.rows = {testkit::StoreRowLook{"Red Potion", 1, 50, 250, testkit::StoreShade::kNormal}};
    shown.store = store;
    auto drawn = testkit::DrawFrame(shown);
    if (!drawn) std::abort();
    return *std::move(drawn);
  }();
  const std::optional<Window> found = FindWindow(f.image, 1);
  if (!found) {
    state.SkipWithError("no store window");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(StillAt(f.image, found->anchor, 1));
}
BENCHMARK(BM_StillAt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::shop
