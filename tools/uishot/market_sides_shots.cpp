/*
 * Pictures the Market window with its watchlist and item panel at its sides, from a trends fixture
 * and invented listings. The fixture is loaded once and shared by the shots; each shot then builds
 * its own clock, simulated platform, settings, board and panels. The panels draw through callbacks
 * handed to the sides object, and those callbacks read locals of the shot by reference, so the
 * locals must outlive the drawing. The window is painted first, then the panels that are out, each
 * translated to its own place.
 */
#include "market_sides_shots.h"

#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "market/draw.h"
#include "market/itempanel.h"
#include "market/keys.h"
#include "market/sides.h"
#include "market/watchlist.h"
#include "market/window.h"
#include "platform/sim/sim_platform.h"
#include "pricechart/day.h"
#include "pricechart/model.h"
#include "trends/board.h"
#include "trends/fixture.h"
#include "trends/insights.h"
#include "trends/tab.h"
#include "trends/watchside.h"
#include "trends_shots.h"
#include "standin_world.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRegion = "NA";
constexpr const char* kServer = "Stand-in";
// The id belongs with the name "Red Potion", which is written out again where the item is built,
// selected and searched for; change them together.
constexpr const char* kItem = "2000000";

// The panels that are out also decide the picture's width, since a hidden one takes no room.
struct SideShot {
  const char* file;
  bool light = false;
  bool watch = false, item = false;
  double itemProg = 1;  // how far the item panel is out
  bool empty = false;   // the item without sales, tiles or chart
};

// ItemOf is the stand-in's view of the item (its days, typical price,
// sales and outside source), with today's asks.
market::ItemInfo ItemOf(const trends::Fixture& fx, bool empty) {
  market::ItemInfo item{.id = kItem, .name = "Red Potion", .region = kRegion, .server = kServer, .view = {},
                        .loading = false, .more = false, .err = false};
  // The view keeps its id even when empty, so it still belongs to the selected item.
  if (empty) {
    item.view.itemId = kItem;
    return item;
  }
  item.view = StandinItemView(kItem);
  if (!item.view.days.empty()) {
    // Today's asks are the stand-in's listings of the item, the very ones
    // the Market window beside the panel lists.
    url::Values keys;
    keys.Add("region", kRegion);
    keys.Add("server", kServer);
    keys.Add("q", item.name);
    int64_t asks = 0, low = 0;
    for (const protocol::MarketListing& l : StandinListings(keys).items) {
      // The query goes by name and may bring other items, so the id decides which listings count.
      if (l.itemId != kItem) continue;
      ++asks;
      // Zero stands for no price so far: asks of 500, 300 and 400 take low to 500, then 300, and
      // leave it there. Without a matching listing both figures stay 0.
      low = low == 0 ? l.price : std::min(low, l.price);
    }
    item.view.days.back().day = pricechart::PriceDays(FromUnixMillis(fx.now), 1, pricechart::Utc()).front();
    item.view.days.back().lowAsk = low;
    item.view.days.back().asks = asks;
  }
  return item;
}

int SidePicture(const SideShot& shot, const trends::Fixture& fx, const fs::path& folder) {
  // The clock is fixed at the fixture's moment before anything else is built, so code that asks
  // for the time gets the one the data was made for.
  FakeClock clock(FromUnixMillis(fx.now));
  ScopedClock scoped(clock);
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  settingsfile::Settings settings;
  settings.light = shot.light;
  settings.Set(market::kMarketTab, std::string(market::kTabInsights));
  settings.Set(market::kMarketChartStyle, std::string("candles"));
  settings.Set(market::kMarketChartDays, int64_t{30});

  // The board: one watch widget with the fixture's first items.
  trends::InsightsBox box(nullptr);
  trends::InsightsFace tf;
  tf.settings = [&] { return settings; };
  // Updates go into the same local settings that the other callbacks read, so a change made by the
  // tab would be seen by the panels too.
  tf.update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
  trends::Insights tab(tf, box);
  trends::Board board;
  trends::Widget w{.id = "w000001", .kind = "watch", .w = 1, .h = 2, .opts = {}};
  // At most nine items are watched, or fewer when the fixture holds fewer.
  for (size_t i = 0; i < 9 && i < fx.trends.items.size(); ++i) {
    w.opts.items.push_back({.id = fx.trends.items[i].id, .name = fx.trends.items[i].name, .at = 1});
  }
  board.widgets.push_back(w);
  // The widget is added before the board is handed over, so the tab gets it complete.
  tab.KeepBoard(board);
  box.SetMarketTrends({.region = kRegion, .server = kServer, .view = fx.trends, .items = fx.items, .have = true,
                       .loading = false, .err = false});
  trends::TabPaint paint;
  paint.pictures = StandinPictures();

  market::Form form = market::NewForm();
  form.region = kRegion;
  form.server = kServer;
  market::WatchFace wf;
  wf.insights = [] { return true; };
  wf.realm = [] { return std::pair<std::string, std::string>{kRegion, kServer}; };
  // The search field needs only a form to draw, so a bare scene is made for it on the spot. It
  // shares the window's form but uses its own field, so the window's search text doesn't show up
  // here.
  wf.field = [&](const gfx::Dc& dc, gfx::Rect r, std::string_view placeholder) {
    market::Scene sc;
    sc.form = &form;
    market::MkField(dc, sc, r, market::kFieldWatchSearch, placeholder);
  };
  market::Watchlist watch(wf);
  // Made only once the tab has its board, the box its trends and paint its pictures.
  watch.SetBoard(trends::WatchBoardOf(tab, box, paint, {}));

  const market::ItemInfo held = ItemOf(fx, shot.empty);
  market::ItemFace itf;
  itf.settings = [&] { return settings; };
  itf.held = [&] { return held; };
  itf.realm = [] { return std::pair<std::string, std::string>{kRegion, kServer}; };
  itf.picture = paint.pictures;
  market::ItemPanel item(itf);
  // The id must be the one that held carries, as the panel gets its data from there.
  item.Select(kItem, "Red Potion", false);

  market::Sides::Options o;
  o.settings = [&] { return settings; };
  market::Sides sides(sim, o);
  // Sides decides the width and height passed on here. The watchlist makes no use of the header it
  // is offered, while the item panel draws with it.
  sides.SetContent(market::kWatchSide, {.draw = [&](const gfx::Dc& dc, const market::SideHeader&, int wd, int h) {
                                          watch.Draw(dc, wd, h);
                                        }});
  ui::IconCache icons(1);
  sides.SetContent(market::kItemSide, {.draw = [&](const gfx::Dc& dc, const market::SideHeader& head, int wd, int h) {
                                         item.Draw(dc, head, wd, h, icons);
                                       }});

  // The Market window between the panels, on a desk colour.
  market::Scene sc;
  sc.settings = settings;
  // Only the scene's copy switches to the listings tab; the settings the panels read stay on
  // insights.
  sc.settings.Set(market::kMarketTab, std::string(market::kTabListings));
  sc.layout = market::LayoutMarket(false, market::kMinW, market::kMinH, false);
  sc.info.region = kRegion;
  sc.info.server = kServer;
  sc.form = &form;
  sc.asked = true;
  // The listings of the item chosen, as the item panel's "Show its
  // listings" asks them of the stand-in.
  form.fields[market::kFieldSearch].text = "Red Potion";
  // The realm and the search text must be in the form by now, as the query is built from them.
  sc.info.page = StandinListings(form.Query().Values());
  sc.info.servers.na = {"Stand-in", "Cobalt"};
  sc.info.servers.eu = {"Aurora", "Bellflower"};
  int first = 0;
  sc.first = &first;
  const int watchW = shot.watch ? market::kWatchWidth.usual : 0;
  const int itemFull = market::kItemWidth.usual;
  // A panel of 320 that is half out takes 160, and the picture is made only that much wider.
  const int itemW = shot.item ? static_cast<int>(std::lround(itemFull * shot.itemProg)) : 0;
  const int pad = 16;
  const int W = watchW + sc.layout.w + itemW + 2 * pad, H = sc.layout.h + 2 * pad;
  const int sideH = market::MarketSideHeight(sc.layout.h, 100, 100);
  auto painter = gfx::Painter::New(1);
  const gfx::Theme& t = gfx::ThemeOf(shot.light);
  gfx::Canvas canvas(W, H);
  const gfx::Dc outer(canvas, *painter, t, bd::uishot::RunMirrored());
  const gfx::Colour behind = shot.light ? gfx::Rgb(0x8A9AA6) : gfx::Rgb(0x3A4650);
  outer.Fill({0, 0, W, H}, behind, 0, behind);
  cairo_t* cr = canvas.Context();
  market::Painting p;
  p.pictures = [](std::string_view name) -> ui::Picture { return StandinPicture(name); };
  {
    cairo_save(cr);
    // The window moves right by the watchlist's width, which is 0 when that is hidden. This
    // picture is drawn at scale 1, so offsets need no scaling.
    cairo_translate(cr, pad + watchW, pad);
    const gfx::Dc dc(cr, sc.layout.w, *painter, t, bd::uishot::RunMirrored());
    sc.layout = market::WithBonusRoom(sc.layout, sc.info.page.items, [&] {
      return static_cast<int>(std::ceil(dc.TextWidth(i18n::T("Bonus"), gfx::Font::kTiny))) + 8;
    });
    market::DrawMarket(dc, sc, p);
    // The two toggles are drawn after the window and over it, each told whether its panel is out,
    // so they agree with what stands at the sides.
    market::DrawWatchEye(dc, p.glyphs, sc.layout.ctl.at(market::kWatchToggle), shot.watch, false);
    market::DrawMarketPull(dc, sc.layout.ctl.at(market::kItemToggle), "Item", shot.item, true, false);
    cairo_restore(cr);
  }
  if (shot.watch) {
    cairo_save(cr);
    cairo_translate(cr, pad, pad + market::kSideBand);
    const gfx::Dc dc(cr, watchW, *painter, t, bd::uishot::RunMirrored());
    sides.Draw(dc, market::kWatchSide, watchW, sideH);
    cairo_restore(cr);
  }
  if (shot.item) {
    // Only the part that has slid out shows: the panel's inner part first.
    cairo_save(cr);
    const int x0 = pad + watchW + sc.layout.w;
    cairo_rectangle(cr, x0, pad + market::kSideBand, itemW, sideH);
    cairo_clip(cr);
    // With a full width of 320 and 160 showing, the panel starts 160 left of the window's edge and
    // the clip hides that part, so its columns 160 to 320 are seen. It is laid out at full width
    // throughout, so its content doesn't reflow during the slide.
    cairo_translate(cr, x0 - (itemFull - itemW), pad + market::kSideBand);
    const gfx::Dc dc(cr, itemFull, *painter, t, bd::uishot::RunMirrored());
    sides.Draw(dc, market::kItemSide, itemFull, sideH);
    cairo_restore(cr);
  }
  return WriteShot(canvas, folder / shot.file);
}

}  // namespace

int MarketSidesShots(const fs::path& folder) {
  auto fx = trends::LoadFixture(fs::path(BD_SOURCE_ROOT) / "internal/trends/testdata/trends-fixture.json");
  // Without the fixture there is nothing to draw, so the error is printed and no picture is
  // attempted.
  if (!fx) {
    fmt::print(stderr, "uishot: {}\n", fx.error());
    return 1;
  }
  // The stand-in answers the fixture for the realm asked.
  fx->trends.region = "NA";
  // The realm must match kRegion and kServer, under which each shot hands these trends to the box.
  fx->trends.server = "Stand-in";
  const SideShot shots[] = {
      {.file = "market-watchlist-light.png", .light = true, .watch = true},
      {.file = "market-watchlist-dark.png", .watch = true},
      {.file = "market-itempanel-light.png", .light = true, .item = true},
      {.file = "market-itempanel-dark.png", .item = true},
      {.file = "market-both-panels.png", .watch = true, .item = true},
      {.file = "market-panel-slide-90ms.png", .light = true, .item = true, .itemProg = 0.5},
      {.file = "market-itempanel-empty.png", .item = true, .empty = true},
  };
  int failed = 0;
  // A failed picture is remembered and the rest are still drawn.
  for (const SideShot& s : shots) failed |= SidePicture(s, *fx, folder);
  return failed;
}

}  // namespace bd::uishot
