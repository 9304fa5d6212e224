#include "prices_shots.h"

#include <cmath>
#include <map>
#include <string>

#include <fmt/format.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "prices/draw.h"
#include "prices/keys.h"
#include "prices/tab.h"
#include "protocol/caps.h"
#include "ui/icon_cache.h"
#include "ui/item_card.h"
#include "vistrel/dropcard.h"
#include "widget/render.h"
#include "widget/view.h"
#include "capture_line.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;
using prices::Look;
using prices::PriceInfo;

constexpr double kScale = 1.5;

// Quoted is the prices of an item whose usual price is base: a day's price
// a little above the fortnight's, the realm's market and the best source.
PriceInfo Quoted(std::string item, int64_t base) {
  auto at = [base](int percent) { return base * percent / 100; };
  PriceInfo p;
  p.show = true;
  p.item = std::move(item);
  p.found = true;
  p.velmadex = {.known = true, .day = at(103), .fortnight = at(94), .week = at(99), .prevDay = at(97),
                .low = at(90), .high = at(111), .changePct = 100.0 * (103 - 97) / 97, .lowestOffer = at(100),
                .bestBuy = at(83), .forSale = 14, .sold = 37};
  p.market = {.realm = "EU \u00B7 Aurora", .listings = 3, .lowest = at(100), .median = at(102)};
  p.best.price = {.value = at(101), .source = "Aurora market", .ageSec = 4000};
  p.best.lowestAsk = {.value = at(100), .source = "Velmadex", .ageSec = 200'000, .degraded = true};
  return p;
}

// An ilbi at the catalogue's usual price, its NPC price learnt from players.
PriceInfo Ilbi() {
  PriceInfo p = Quoted("Ilbi Throwing-Stars", 12'000'000);
  p.vendor = 20'000;
  p.vendorOwn = true;
  return p;
}

// Work gloves with a bonus that adds and one that takes away; the estimate
// is the plain gloves' price and the bonuses' worth.
PriceInfo WithBonuses() {
  PriceInfo p = Quoted("Work Gloves (+3)", 60'000);
  p.vendor = 1'500;
  p.estimate = {.wanted = true, .total = 60'000 + 42'000 - 15'000,
                .bonuses = {{.stat = "DEX", .bonus = 3, .added = 42'000, .count = 6},
                            {.stat = "LUK", .bonus = -2, .added = -15'000, .estimated = true}}};
  return p;
}

int Shot(const fs::path& out, bool light, const Look& look, const PriceInfo& p) {
  const gfx::Theme& t = gfx::ThemeOf(light);
  auto painter = gfx::Painter::New(kScale);
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, *painter, t, bd::uishot::RunMirrored());
  const prices::Size size = prices::PricesSize(look, p, &measure);
  gfx::Canvas canvas(static_cast<int>(std::lround(size.w * kScale)), static_cast<int>(std::lround(size.h * kScale)));
  const gfx::Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  ui::IconCache icons(kScale);
  prices::DrawPrices(dc, icons, look, p);
  return WriteShot(canvas, out);
}

int DropCard(const fs::path& out, bool light) {
  const gfx::Theme& t = gfx::ThemeOf(light);
  auto painter = gfx::Painter::New(kScale);
  protocol::VistrelDrop drop{.id = "4000019", .name = " Snail Shell ", .rate = "1 / 25", .type = "etc"};
  protocol::VistrelDrop full{.desc = "A shell left behind by a bramble snail. It is small and light, and merchants in "
                                     "Henesys buy it by the sack for their soup.",
                             .stats = {{"Weight", "1"}, {"Stack", "200"}},
                             .sell = 4,
                             .elsewhere = {"Bramble Snail"},
                             .elsewhereN = 1};
  // The monsters window's card: its width, its lines measured in its font.
  const int width = vistrel::kDropCardW;
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, *painter, t, bd::uishot::RunMirrored());
  std::vector<ui::CardLine> lines =
      vistrel::DropCardLines(measure, std::map<std::string, protocol::VistrelDrop>{{"4000019", full}}, drop);
  const int height = ui::CardHeight(lines);
  gfx::Canvas canvas(static_cast<int>(std::lround(width * kScale)), static_cast<int>(std::lround(height * kScale)));
  const gfx::Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  ui::DrawItemCard(dc, lines, width, height);
  return WriteShot(canvas, out);
}

// TabShot draws the whole control widget on its Prices tab, painted by the
// section the prices feature plugs in: prices on, the best source, the
// graph, no prices over the chat, and drop prices at the window's place.
int TabShot(const fs::path& out, bool light) {
  widget::Plugs plugs;
  widget::SetSectionLayout(prices::kTabPrices, prices::TabLayout);
  widget::Section section = prices::TabSection();
  settingsfile::Settings s;
  s.light = light;
  s.tab = prices::kTabPrices;
  s.Set(prices::kPriceSrc, 3);
  s.Set(prices::kPriceGraph, true);
  s.Set(prices::kPricesOff, settingsfile::Flags{1u << prices::kOffChat});
  s.Set(prices::kPricesSize, 125);
  s.Set(prices::kPricesDropsPlace, true);
  section.paint = [s](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    prices::DrawTab(dc, widget::Layout(v), s, true, prices::tab::kOverInventory);
  };
  (void)plugs.AddSection(std::move(section));
  widget::Frame f;
  widget::ViewFlags flags;
  f.data.settings = s;
  f.data.server = {.local = true, .seen = true, .reachable = true, .map = "Henesys"};
  f.data.client.active = true;
  f.data.client.capture = bd::uishot::CaptureLine();
  f.data.client.link = "connected";
  f.version = "1.4.2";
  f.plugs = &plugs;
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
  widget::FillTabs(f.view, plugs);
  const int height = widget::ShownHeight(f.view, flags);
  auto painter = gfx::Painter::New(kScale);
  gfx::Canvas canvas(static_cast<int>(std::lround(400 * kScale)), static_cast<int>(std::lround(height * kScale)));
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(light), bd::uishot::RunMirrored());
  widget::Render(dc, f, height);
  const int failed = WriteShot(canvas, out);
  widget::SetSectionLayout(prices::kTabPrices, nullptr);
  return failed;
}

}  // namespace

int PricesShots(const fs::path& folder) {
  int failed = 0;
  PriceInfo ilbi = Ilbi();
  for (bool light : {true, false}) {
    const char* theme = light ? "light" : "dark";
    failed |= Shot(folder / fmt::format("prices-tall-{}.png", theme), light, {prices::kSourceVelmadex}, ilbi);
    failed |= Shot(folder / fmt::format("prices-wide-{}.png", theme), light, {prices::kSourceAll, true}, ilbi);
    failed |= DropCard(folder / fmt::format("monsters-dropcard-{}.png", theme), light);
    failed |= TabShot(folder / fmt::format("prices-tab-{}.png", theme), light);
  }
  failed |= Shot(folder / "prices-bare.png", false, {.source = prices::kSourceBest, .bare = true}, ilbi);
  failed |= Shot(folder / "prices-graph.png", false, {.source = prices::kSourceAll, .graph = true}, WithBonuses());
  failed |= Shot(folder / "prices-pending.png", false, {}, PriceInfo{.show = true, .item = "", .pending = true});
  failed |= Shot(folder / "prices-notfound.png", false, {.wide = true},
                 PriceInfo{.show = true, .item = "Mystery Box", .notFound = true});
  failed |= Shot(folder / "prices-error.png", false, {},
                 PriceInfo{.show = true, .item = "Red Potion", .err = "Prices are not available right now"});
  // A server's looked-up name of thousands of characters: it arrives cut to
  // a line, and the popup gives it a bounded room, cut with "…".
  PriceInfo named = ilbi;
  named.item = std::string(6'000, 'W').substr(0, protocol::kLineBytes);
  failed |= Shot(folder / "prices-long-name.png", false, {prices::kSourceVelmadex}, named);
  failed |= Shot(folder / "prices-long-name-wide.png", false, {prices::kSourceAll, true}, named);
  return failed;
}

}  // namespace bd::uishot
