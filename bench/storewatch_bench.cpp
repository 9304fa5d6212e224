// A look of the store watcher at a frame whose store window has not
// changed: it finds the window, takes the tooltip dots and the hashes of the
// list, the meso box and the sales panel, folds the kept read into the live
// store and paces the heartbeat, but reads nothing by OCR. An open store
// takes one such look a second; it must stay well inside the capture tick's
// budget for an unchanged frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "ocr/ocr.h"
#include "open_store.h"
#include "shop/sight.h"
#include "shop/watcher.h"
#include "testkit/frame.h"

namespace bd::shop {
namespace {

testkit::Frame OpenStoreFrame() {
  testkit::FrameLook shown;
  shown.store = bench::OpenStore();
  auto f = testkit::DrawFrame(shown);
  if (!f) {
    std::fprintf(stderr, "%s\n", f.error().Message().c_str());
    std::abort();
  }
  return *std::move(f);
}

// NoEngine is OCR that must not be asked.
class NoEngine : public ocr::Engine {
 public:
  int calls = 0;
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray&, ocr::Mode) override {
    ++calls;
    return std::string();
  }
};

// KeptReadSight is the frame's sight with the window's reads answered from
// a read made once: the looks measured hit the hashes, so they never read.
class KeptReadSight final : public StoreSight {
 public:
  KeptReadSight(FrameSight& frame, Store read) : f_(frame), read_(std::move(read)) {}
  int reads = 0;
  uint64_t AreaHash(const tooltips::Window& w) const override { return f_.AreaHash(w); }
  std::vector<img::Point> Dots(const tooltips::Window& w) const override { return f_.Dots(w); }
  uint64_t MesoHash(const tooltips::Window& w) const override { return f_.MesoHash(w); }
  std::optional<MapPlace> Place(std::string_view) const override { return MapPlace{0.5, 0.5}; }
  Result<std::optional<int64_t>> ReadMeso(const tooltips::Window&) override {
    return ++reads, std::optional<int64_t>(1500);
  }
  Result<std::optional<SoldTotals>> ReadSold(const tooltips::Window&) override {
    return ++reads, std::optional<SoldTotals>();
  }
  Result<Store> ReadStore(const tooltips::Window& w, const ReadOpts&) override {
    ++reads;
    Store s = read_;
    s.window = w;
    return s;
  }
  Result<Tooltip> ReadTip(img::Point) override { return ++reads, Tooltip{}; }
  double Scale() const override { return f_.Scale(); }
  uint64_t SoldHash(const tooltips::Window& w) const override { return f_.SoldHash(w); }
  bool SoldOpen(const tooltips::Window& w) const override { return f_.SoldOpen(w); }
  uint64_t TipHash(img::Point dot) const override { return f_.TipHash(dot); }
  std::optional<tooltips::Window> Window() const override { return f_.Window(); }
  std::optional<tooltips::Window> WindowAt(const tooltips::Window& w) const override { return f_.WindowAt(w); }

 private:
  FrameSight& f_;
  Store read_;
};

class QuietEnv : public StoreEnv {
 public:
  int Channel() const override { return 3; }
  std::string Character() const override { return "Brannock"; }
  std::string MapID() const override { return "910000001"; }
  std::string Tracking() const override { return {}; }
  Result<protocol::StoreReply> SendStore(const protocol::StoreHeartbeat&) override { return protocol::StoreReply{}; }
  void Run(std::function<void()> task) override { task(); }
  void Logf(std::string_view) override {}
};

Store OpenRead() {
  Store s;
  s.state = State::kOwnOpen;
  s.title = "Cheap potions and gloves";
  s.owner = "Brannock";
  auto row = [](int i, const char* name, int64_t price, int64_t qty) {
    Item it;
    it.row = i;
    it.name = name;
    it.bundle = 1;
    it.price = price;
    it.qty = qty;
    return it;
  };
  s.items = {row(0, "Red Potion", 50, 250), row(1, "Work Gloves", 1500000, 0), row(2, "Blue Potion", 120, 100)};
  return s;
}

void BM_LookUnchangedStore(benchmark::State& state) {
  const testkit::Frame frame = OpenStoreFrame();
  NoEngine engine;
  FrameSight fs(frame.image, frame.geometry.store->scale, engine);
  if (!fs.Window()) {
    state.SkipWithError("the store window is not found in the frame");
    return;
  }
  KeptReadSight sight(fs, OpenRead());
  QuietEnv env;
  StoreWatch watch(env, nullptr);
  watch.SetOn(true);
  StoreLook look;
  look.sight = &sight;
  WallTime now = FakeClock::kDefaultStart;
  for (int i = 0; i < 5; ++i) {  // the first looks read the window and list its items
    now += std::chrono::seconds(1);
    watch.Look(&look, now);
  }
  const int reads = sight.reads;
  for (auto _ : state) {
    // Less than the 10 s after which the list is read again, over the run.
    now += std::chrono::microseconds(20);
    watch.Look(&look, now);
  }
  if (sight.reads != reads || engine.calls != 0) state.SkipWithError("a look read the window again");
  state.counters["items"] = static_cast<double>(watch.LiveStore().Items().size());
}
BENCHMARK(BM_LookUnchangedStore)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::shop
