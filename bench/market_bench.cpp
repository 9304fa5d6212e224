// The Market window's work on every answer and timer: the layout with the
// live merge of a page of 100 listings, and a sync of the window's state
// when nothing changed (no window system: the window's face does nothing).
#include <benchmark/benchmark.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "market/draw.h"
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

// A whole paint of the window: 16 table rows at the own size, or 40 cards
// at the largest size, each listing with a name, price, bonuses and place;
// with pictures, each with its item's 48 × 48 picture (ten pictures in
// turn) and the server box with its server's.
void BM_Draw(benchmark::State& state, bool cards, int w, int h, bool pictures) {
  Scene sc;
  sc.settings.Set(kMarketCards, cards);
  sc.layout = LayoutMarket(false, w, h, w != kMinW || h != kMinH);
  sc.info.page.items = Listings(1, 40);
  for (int i = 0; i < 40; ++i) {
    auto& l = sc.info.page.items[static_cast<size_t>(i)];
    l.rarity = i % 5;
    l.price = 1000 + 7919 * i;
    l.mapName = "Free Market <" + std::to_string(i % 22) + ">";
    l.channel = 1 + i % 20;
    l.seller = "Seller" + std::to_string(i);
    l.extra.push_back(wire::Raw::array({"STR", 1 + i % 5}));
    l.extra.push_back(wire::Raw::array({"DEX", 2}));
  }
  sc.asked = true;
  int first = 0;
  sc.first = &first;
  Form form = NewForm();
  sc.form = &form;
  auto painter = gfx::Painter::New(1);
  gfx::Canvas canvas(w, h);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  Painting p;
  if (pictures) {
    std::vector<ui::Picture> made;
    for (int k = 0; k < 10; ++k) {
      auto im = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, 48, 48));
      for (int y = 8; y < 40; ++y) {
        for (int x = 8; x < 40; ++x) {
          im->Set(x, y, {static_cast<uint8_t>(20 * k), 120, static_cast<uint8_t>(4 * x), 255});
        }
      }
      made.push_back(std::move(im));
    }
    for (int i = 0; i < 40; ++i) {
      sc.info.page.items[static_cast<size_t>(i)].icon = "/images/item/" + std::to_string(i % 10) + ".png";
    }
    sc.info.servers.eu = {"Aurora"};
    sc.info.servers.icons = {{"Aurora", "/images/item/0.png"}};
    form.region = "EU";
    form.server = "Aurora";
    p.pictures = [made](std::string_view name) -> ui::Picture {
      const size_t at = name.find_last_of('/');
      return made[static_cast<size_t>(name[at + 1] - '0')];
    };
  }
  for (auto _ : state) {
    DrawMarket(dc, sc, p);
    benchmark::DoNotOptimize(canvas);
  }
}
BENCHMARK_CAPTURE(BM_Draw, table_860x600, false, 860, 600, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, cards_1800x1300, true, 1800, 1300, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, table_860x600_pictures, false, 860, 600, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, cards_1800x1300_pictures, true, 1800, 1300, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bd::market
