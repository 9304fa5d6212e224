#include "market_shots.h"

#include <array>
#include <functional>
#include <string>

#include <cairo.h>
#include <fmt/format.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "market/draw.h"
#include "market/keys.h"
#include "write.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kNow = 1'797'000'000'000;  // milliseconds

// Page is a page of invented listings: every rarity, bonuses, stores
// closing and phantom, sold ones, channels and a few without a seller.
protocol::MarketPage Page(int n) {
  constexpr std::array<const char*, 10> kNames{
      "Maple Claymore", "Red Whip",       "Brown Work Gloves", "Dark Scroll for Overall DEX 30%", "Ilbi Throwing-Stars",
      "Blue Mana Potion", "Zakum Helmet", "Pink Adventurer Cape", "Steely Throwing-Knives",       "Elixir"};
  constexpr std::array<const char*, 5> kMaps{"Free Market Entrance", "Free Market <1>", "Free Market <2>",
                                              "Free Market <7>", "Henesys Market"};
  constexpr std::array<const char*, 6> kSellers{"Aramina", "", "Kestrel", "Oddbloom", "", "Tavish"};
  constexpr std::array<const char*, 4> kTitles{"Cheap scrolls!", "", "Everything must go", ""};
  protocol::MarketPage page;
  for (int i = 0; i < n; ++i) {
    protocol::MarketListing l;
    l.id = 5000 + i;
    l.name = kNames[static_cast<size_t>(i) % kNames.size()];
    l.rarity = i % 5;
    l.price = 1'250 + int64_t{i} * i * 91'337 % 48'000'000;
    l.qty = i % 4 == 1 ? 100 + i : (i % 7 == 0 ? 0 : 1);
    l.listedAt = kNow - 60'000 * (i * 47);
    if (i % 9 == 4) l.soldAt = kNow - 60'000 * (2 + i);
    l.mapName = kMaps[static_cast<size_t>(i) % kMaps.size()];
    l.channel = 1 + i % 20;
    l.seller = kSellers[static_cast<size_t>(i) % kSellers.size()];
    l.title = kTitles[static_cast<size_t>(i) % kTitles.size()];
    l.storeOpen = true;
    if (i % 6 == 2) l.storeState = "closing";
    if (i % 11 == 5) l.storeState = "phantom";
    if (i % 3 == 0) {
      l.type = "equip";
      l.extra.push_back(wire::Raw::array({"STR", 1 + i % 4}));
      l.extra.push_back(wire::Raw::array({"DEX", i % 2 == 0 ? 2 : -1}));
      if (i % 2 == 0) l.extra.push_back(wire::Raw::array({"PAD", 3}));
      l.bonusTotal = 3 + i % 4;
    }
    page.items.push_back(std::move(l));
  }
  return page;
}

struct Shot {
  const char* file;
  bool light = false;
  bool cards = false;
  bool more = false;
  bool bare = false;
  int w = market::kMinW, h = market::kMinH;
  std::function<void(market::Scene&, market::Form&)> edit{};
};

int MarketShot(const Shot& shot, const fs::path& folder) {
  constexpr double kScale = 1.0;
  market::Scene sc;
  sc.settings.light = shot.light;
  sc.settings.Set(market::kMarketCards, shot.cards);
  sc.settings.Set(market::kMarketMore, shot.more);
  sc.settings.Set(market::kMarketBare, shot.bare);
  sc.layout = market::LayoutMarket(shot.more, shot.w, shot.h, shot.w != market::kMinW || shot.h != market::kMinH);
  sc.info.servers.eu = {"Aurora", "Bellocan"};
  sc.info.servers.na = {"Scania", "Bera"};
  sc.info.region = "EU";
  sc.info.server = "Aurora";
  sc.info.page = Page(40);
  sc.asked = true;
  sc.now = kNow;
  sc.hover = 3;
  sc.fresh = {5001};
  sc.page = 1;
  int first = 0;
  sc.first = &first;
  market::Form form = market::NewForm();
  form.region = "EU";
  form.server = "Aurora";
  form.order = "price";
  sc.form = &form;
  if (shot.edit) shot.edit(sc, form);
  auto painter = gfx::Painter::New(kScale);
  const gfx::Theme& t = gfx::ThemeOf(shot.light);
  const int pad = 16;
  gfx::Canvas canvas(static_cast<int>((sc.layout.w + 2 * pad) * kScale), static_cast<int>((sc.layout.h + 2 * pad) * kScale));
  const gfx::Dc outer(canvas, *painter, t);
  const gfx::Colour behind = shot.light ? gfx::Rgb(0x8A9AA6) : gfx::Rgb(0x3A4650);
  outer.Fill({0, 0, sc.layout.w + 2 * pad, sc.layout.h + 2 * pad}, behind, 0, behind);
  cairo_t* cr = canvas.Context();
  cairo_save(cr);
  cairo_translate(cr, pad * kScale, pad * kScale);
  const gfx::Dc dc(cr, static_cast<int>(sc.layout.w * kScale), *painter, t);
  market::Painting p;
  market::DrawMarket(dc, sc, p);
  cairo_restore(cr);
  return WriteShot(canvas, folder / shot.file);
}

}  // namespace

int MarketShots(const fs::path& folder) {
  const Shot shots[] = {
      {.file = "market-table-dark.png"},
      {.file = "market-table-light.png", .light = true},
      {.file = "market-cards-dark.png", .cards = true},
      {.file = "market-cards-light.png", .light = true, .cards = true, .w = 1240, .h = 760},
      {.file = "market-filters.png",
       .more = true,
       .edit =
           [](market::Scene& sc, market::Form& f) {
             f.stat[0] = "STR";
             f.atMost[1] = true;
             f.fields[market::kFieldLvMin].text = "30";
             f.fields[market::kFieldSearch].text = "claymore ";
             sc.typing = market::kFieldSearch;
             f.noNeg = true;
             sc.hoverCtl = market::kRoom;
           }},
      {.file = "market-bare.png", .bare = true},
      {.file = "market-loading.png",
       .edit =
           [](market::Scene& sc, market::Form&) {
             sc.info.page.items.clear();
             sc.info.loading = true;
           }},
      {.file = "market-failed.png",
       .light = true,
       .edit =
           [](market::Scene& sc, market::Form&) {
             sc.info.page.items.clear();
             sc.info.err = true;
           }},
  };
  int failed = 0;
  for (const Shot& s : shots) failed |= MarketShot(s, folder);
  return failed;
}

}  // namespace bd::uishot
