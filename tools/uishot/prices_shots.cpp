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
#include "write.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;
using prices::Look;
using prices::PriceInfo;

constexpr double kScale = 1.5;

// An ilbi with a day's price a little above the fortnight's, a bonus that
// adds and one that takes away, NPC price learnt from players.
PriceInfo Ilbi() {
  PriceInfo p;
  p.show = true;
  p.item = "Ilbi Throwing-Stars";
  p.found = true;
  p.vendor = 20'000;
  p.vendorOwn = true;
  p.velmadex = {.known = true, .day = 1'480'000, .fortnight = 1'350'000, .week = 1'420'000, .prevDay = 1'390'000,
                .low = 1'300'000, .high = 1'600'000, .changePct = 6.47, .lowestOffer = 1'450'000, .bestBuy = 1'200'000,
                .forSale = 14, .sold = 37};
  p.market = {.realm = "EU · Aster", .listings = 3, .lowest = 1'440'000, .median = 1'470'000};
  p.best.price = {.value = 1'455'000, .source = "Aster market", .ageSec = 4000};
  p.best.lowestAsk = {.value = 1'440'000, .source = "Velmadex", .ageSec = 200'000, .degraded = true};
  return p;
}

PriceInfo WithBonuses() {
  PriceInfo p = Ilbi();
  p.item = "Work Gloves (+3)";
  p.vendorOwn = false;
  p.estimate = {.wanted = true, .total = 2'150'000,
                .bonuses = {{.stat = "DEX", .bonus = 3, .added = 420'000, .count = 6},
                            {.stat = "LUK", .bonus = -2, .added = -150'000, .estimated = true}}};
  return p;
}

int Shot(const fs::path& out, bool light, const Look& look, const PriceInfo& p) {
  const gfx::Theme& t = gfx::ThemeOf(light);
  auto painter = gfx::Painter::New(kScale);
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, *painter, t);
  const prices::Size size = prices::PricesSize(look, p, &measure);
  gfx::Canvas canvas(static_cast<int>(std::lround(size.w * kScale)), static_cast<int>(std::lround(size.h * kScale)));
  const gfx::Dc dc(canvas, *painter, t);
  ui::IconCache icons(kScale);
  prices::DrawPrices(dc, icons, look, p);
  return WriteShot(canvas, out);
}

int DropCard(const fs::path& out, bool light) {
  const gfx::Theme& t = gfx::ThemeOf(light);
  auto painter = gfx::Painter::New(kScale);
  protocol::VistrelDrop drop{.id = "4000019", .name = " Snail Shell ", .rate = "1 / 25", .type = "etc"};
  protocol::VistrelDrop full{.desc = "A shell left behind by a snail. It is small and light, and merchants in "
                                     "Henesys buy it by the sack for their soup.",
                             .stats = {{"Weight", "1"}, {"Stack", "200"}},
                             .sell = 1'234,
                             .elsewhere = {"Blue Snail", "Red Snail", "Spore", "Stump"},
                             .elsewhereN = 6};
  // The monsters window's card: its width, its lines measured in its font.
  const int width = vistrel::kDropCardW;
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, *painter, t);
  std::vector<ui::CardLine> lines =
      vistrel::DropCardLines(measure, std::map<std::string, protocol::VistrelDrop>{{"4000019", full}}, drop);
  const int height = ui::CardHeight(lines);
  gfx::Canvas canvas(static_cast<int>(std::lround(width * kScale)), static_cast<int>(std::lround(height * kScale)));
  const gfx::Dc dc(canvas, *painter, t);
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
  f.data.server = {.local = true, .seen = true, .reachable = true, .map = "Hollow Fen"};
  f.data.client.active = true;
  f.data.client.capture = feature::Text("Capturing · Hollow Fen");
  f.data.client.link = "Connected";
  f.version = "1.4.2";
  f.plugs = &plugs;
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
  widget::FillTabs(f.view, plugs);
  const int height = widget::WidgetHeight(false, flags);
  auto painter = gfx::Painter::New(kScale);
  gfx::Canvas canvas(static_cast<int>(std::lround(400 * kScale)), static_cast<int>(std::lround(height * kScale)));
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(light));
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
