// The Market window's work on every answer and timer: the layout with the
// live merge of a page of 100 listings, and a sync of the window's state
// when nothing changed (no window system: the window's face does nothing).
#include <benchmark/benchmark.h>

#include "market/keys.h"
#include "market/layout.h"
#include "market/lines.h"
#include "market/window.h"

namespace bd::market {
namespace {

std::vector<protocol::MarketListing> Listings(int64_t firstId, int n) {
  std::vector<protocol::MarketListing> items;
  for (int i = 0; i < n; ++i) {
    protocol::MarketListing l;
    l.id = firstId + i;
    l.name = "Listing " + std::to_string(i);
    l.icon = "item/" + std::to_string(i) + ".png";
    items.push_back(std::move(l));
  }
  return items;
}

void BM_LayoutAndLiveMerge(benchmark::State& state) {
  std::vector<int64_t> shown;
  for (const auto& l : Listings(1, 100)) shown.push_back(l.id);
  // Three new listings on top: the rest moved down by three.
  std::vector<protocol::MarketListing> now = Listings(1001, 3);
  for (auto& l : Listings(1, 97)) now.push_back(std::move(l));
  for (auto _ : state) {
    Layout l = WithCards(LayoutMarket(true, 1240, 900, true), 125);
    l = WithRealmW(WithPullW(std::move(l), 60), 110);
    benchmark::DoNotOptimize(l.TableCols());
    Merged m = LiveMerge(shown, now, 40, 45);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_LayoutAndLiveMerge);

void BM_SyncNothingChanged(benchmark::State& state) {
  settingsfile::Settings settings;
  settings.Set(kMarketWinW, int64_t{1240});
  settings.Set(kMarketWinH, int64_t{900});
  Box box(nullptr);
  Face f;
  f.settings = [&settings] { return settings; };
  f.scale = [] { return 1.25; };
  f.measureTiny = [](std::string_view text) { return static_cast<int>(9 * text.size()); };
  f.home = [] { return std::pair{img::Rect{0, 0, 1920, 1040}, 1000}; };
  f.workAround = [](img::Rect) { return img::Rect{0, 0, 1920, 1040}; };
  f.create = [] { return true; };
  Window w(std::move(f), box);
  Info info;
  info.servers.eu = {"Aurora", "Bellflower"};
  info.region = "EU";
  info.server = "Aurora";
  info.page.items = Listings(1, 100);
  box.SetMarket(info);
  w.Open();
  w.Answered();
  for (auto _ : state) w.Sync();
}
BENCHMARK(BM_SyncNothingChanged);

}  // namespace
}  // namespace bd::market
