/*
 * Checks the item panel in two layers: the plain functions that lay out the body and fill the
 * tiles, against exact numbers, and the panel itself with the Market faked around it. In the panel
 * tests Select and Due lead to asks, which the faked controller notes and turns into loading data,
 * and Answer ends the loading. A test draws before it reads back the rectangles it clicks or
 * points at. Time comes from a fake clock, so the 60 s of freshness are stepped over.
 */
#include "market/itempanel.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "market/keys.h"
#include "pricechart/day.h"
#include "pricechart/model.h"

namespace bd::market {
namespace {

using namespace std::chrono_literals;

TEST(ItemFlow, TheBodyLayoutNumbers) {
  // A 300-wide panel with three tiles, a 225-high chart with two legend
  // rows and no sale.
  const ItemFlow f = LayoutItemFlow(300, 30, 3, 225, 2, 0);
  EXPECT_EQ(f.listings, (Rect{10, 34, 150, 22}));
  ASSERT_EQ(f.tiles.size(), 3u);
  // Margins of 10 leave 280, shared by two tiles and a gap of 6: (280 - 6) / 2 = 137, the second
  // at 10 + 137 + 6 = 153. Rows stand 56 apart, a tile of 50 and the gap.
  EXPECT_EQ(f.tiles[0], (Rect{10, 64, 137, 50}));
  EXPECT_EQ(f.tiles[1], (Rect{153, 64, 137, 50}));
  EXPECT_EQ(f.tiles[2], (Rect{10, 120, 137, 50}));
  // 34 above the tiles, 2 × 56 for their two rows and 2 more make the 148.
  EXPECT_EQ(f.chart.caption, (Rect{10, 30 + 148, 145, 20})) << "the chart block starts 148 below the body's top";
  ASSERT_EQ(f.chart.styles.size(), 4u);
  EXPECT_EQ(f.chart.styles[1], (Rect{80, 200, 67, 20}));
  ASSERT_EQ(f.chart.ranges.size(), 3u);
  // The range buttons end at the right margin: 42 wide with gaps of 3, they start at 158, 203 and
  // 248, and the last ends at 290.
  EXPECT_EQ(f.chart.ranges[0], (Rect{158, 178, 42, 20}));
  EXPECT_EQ(f.chart.ranges[2], (Rect{248, 178, 42, 20}));
  EXPECT_EQ(f.chart.chart, (Rect{10, 224, 280, 225}));
  EXPECT_EQ(f.chart.legend, (Rect{10, 451, 280, 32}));
  EXPECT_EQ(f.salesCap.y, f.chart.bottom);
  EXPECT_EQ(f.note.y, f.salesCap.y + 44) << "the note stands 44 below the sales caption";
  EXPECT_EQ(f.total, f.note.y - 22 - 30 + 48);

  // No chart: the sales follow the tiles; two sales rows of 38.
  const ItemFlow g = LayoutItemFlow(340, 30, 2, 0, 0, 2);
  EXPECT_EQ(g.tiles[1].x, 173);
  EXPECT_EQ(g.salesCap, (Rect{10, 30 + 56 + 36, 320, 20}));
  ASSERT_EQ(g.sales.size(), 2u);
  EXPECT_EQ(g.sales[1], (Rect{10, g.salesCap.y + 58, 320, 38}));
  // Two rows take 76. With no sale, as above, 22 is kept in their place: 22 + 22 = 44.
  EXPECT_EQ(g.note.y, g.salesCap.y + 76 + 22);
  // A note wider than half a row: every tile takes the whole row, so that
  // the note is never cut, and what follows moves down.
  const ItemFlow wide = LayoutItemFlow(340, 30, 3, 0, 0, 0, 150);
  // A half-row tile is 157 wide here. A note of 150 is already too wide and one of 145 still fits,
  // so the tile needs room beside the text as well.
  ASSERT_EQ(wide.tiles.size(), 3u);
  for (const Rect& t : wide.tiles) EXPECT_EQ(t.w, 320);
  EXPECT_EQ(wide.tiles[2].y, 30 + 2 * 56 + 34);
  EXPECT_EQ(wide.salesCap.y, 30 + 3 * 56 + 36);
  EXPECT_EQ(LayoutItemFlow(340, 30, 3, 0, 0, 0, 145).tiles[1].x, 173) << "a note that fits keeps two to a row";
}

TEST(ItemFlow, ChartRangeStyleAndHeightFallBack) {
  struct Case {
    int64_t days, size;
    int useDays, height;
  };
  // A value that is not offered falls back: 14 days reads as 30, and a size of 60 gives the same
  // 225 as the unset 0. A real step scales 300, so 150 gives 300 × 150 / 100 = 450.
  for (const Case& c : {Case{0, 0, 30, 225}, Case{14, 60, 30, 225}, Case{7, 100, 7, 300}, Case{90, 150, 90, 450},
                        Case{30, 50, 30, 150}}) {
    settingsfile::Settings s;
    s.Set(kMarketChartSize, c.size);
    EXPECT_EQ(ChartDays(c.days), c.useDays) << c.days;
    EXPECT_EQ(ItemChartH(s), c.height) << c.size;
  }
}

// The tiles' counts take the language's plural forms, and a translation
// with a stray brace shows as it is: filled as a format pattern it threw.
TEST(ItemFlow, TileNotesInThePlayersLanguage) {
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/ar.json") return std::nullopt;
    // Arabic has a form of its own for two, whose text here holds no number. For 4 the language's
    // form is "few", which is not given, so "other" has to serve.
    return R"({"median of {n} sales in 14 days": {"two": "الوسيط من عمليتي بيع", "other": "الوسيط من {n} عملية"},
               "{n} listed": {"other": "{n} معروض {"},
               "Prices: {title}": "الأسعار: {title}"})";
  });
  const WallTime now = FakeClock::kDefaultStart;
  protocol::MarketItemView v;
  v.typical = 900;
  v.sales14 = 2;
  v.days.push_back({.day = pricechart::PriceDays(now, 1, pricechart::Utc()).front(), .lowAsk = 1200, .asks = 4});
  v.outside.push_back({.source = "s", .title = "Shops", .link = "https://shops.example/x", .kind = "shop", .latest = 5});
  i18n::Set("ar");
  const std::vector<MarketTile> tiles = MarketPanelTiles(now, v);
  // Language and source are shared state, so both are put back before the first assertion: a
  // failing ASSERT returns at once and would leave Arabic set for later tests.
  i18n::Set("en");
  i18n::SetSource(nullptr);
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].note, "الوسيط من عمليتي بيع");
  EXPECT_EQ(tiles[1].note, "4 معروض {");
  EXPECT_EQ(tiles[2].note, "الأسعار: Shops");
}

TEST(ItemFlow, TilesAndSalePrices) {
  const WallTime now = FakeClock::kDefaultStart;
  const std::string today = pricechart::PriceDays(now, 1, pricechart::Utc()).front();
  protocol::MarketItemView v;
  v.typical = 0;
  v.days.push_back({.day = today, .lowAsk = 1200, .asks = 4});
  v.outside.push_back({.source = "s", .title = "Shops", .link = "https://shops.example/x", .kind = "range", .latest = 0});
  const std::vector<MarketTile> tiles = MarketPanelTiles(now, v);
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].value, 0) << "a tile without a value shows a dash";
  EXPECT_EQ(tiles[0].note, "too few sales in 14 days to tell");
  EXPECT_EQ(tiles[1].value, 1200);
  EXPECT_EQ(tiles[1].note, "4 listed");
  EXPECT_EQ(tiles[2].note, "Prices seen in shops");
  EXPECT_EQ(tiles[2].link, "https://shops.example/x");
  // The date alone makes the record old; its low ask and 4 listings are still there, and the tile
  // must show neither.
  v.days.back().day = "2001-01-01";
  v.typical = 900;
  v.sales14 = 1;
  const std::vector<MarketTile> old = MarketPanelTiles(now, v);
  EXPECT_EQ(old[0].note, "median of 1 sale in 14 days");
  EXPECT_EQ(old[1].value, 0) << "an old day is not today's low ask";
  EXPECT_EQ(old[1].note, "none listed");

  auto text = [](const std::vector<gfx::Seg>& segs) {
    std::string out;
    for (const gfx::Seg& s : segs) out += s.text;
    return out;
  };
  EXPECT_EQ(text(MarketSaleSegs({.price = 1500, .bundle = 1, .units = 1, .total = 1500})), "1,500");
  // The price is for one bundle: 20 bundles at 1,500 make the 30,000. A single piece sold once
  // shows its price alone.
  EXPECT_EQ(text(MarketSaleSegs({.price = 1500, .bundle = 10, .units = 20, .total = 30000})),
            "1,500 \u00B7 bundles of 10 \u00D720 = 30,000");
}

// Panel is an item panel with the Market around it faked: the settings,
// the held item data, the form's realm and filter, the listings page, the
// panel's slide wishes, the asks and the links opened.
struct Panel {
  // Order matters: scoped is built from clock and must be destroyed before it, and panel comes
  // last because its slots reach the members above.
  FakeClock clock;
  ScopedClock scoped{clock};
  settingsfile::Settings settings;
  ItemInfo held;
  std::string region = "EU", server = "Kradia", filter;
  bool insights = false;
  std::vector<protocol::MarketListing> page;
  std::vector<bool> wants;
  struct Ask {
    std::string id, name, region, server, cursor;
    bool operator==(const Ask&) const = default;
  };
  std::vector<Ask> asks;
  std::vector<std::string> opened;
  int saves = 0, syncs = 0;
  std::unique_ptr<ItemPanel> panel;

  // The slots capture this, so a Panel must stay where it was built. Some slots, such as height
  // and picture, stay empty; the tests pass the height with each call.
  Panel() {
    ItemFace f;
    f.settings = [this] { return settings; };
    f.update = [this](const std::function<void(settingsfile::Settings&)>& c) { c(settings); };
    f.save = [this] { ++saves; };
    f.held = [this] { return held; };
    f.realm = [this] { return std::pair{region, server}; };
    f.filterName = [this] { return filter; };
    f.listings = [this] { return page; };
    f.insights = [this] { return insights; };
    f.ask = [this](const std::string& id, const std::string& name, const std::string& r, const std::string& s,
                   const std::string& cursor) {
      asks.push_back({id, name, r, s, cursor});
      // The controller: a new item loads; a page is asked while More.
      if (cursor.empty()) {
        // Asking again for the same item and realm keeps the held data, so a refresh does not
        // blank the panel. Another item or realm starts empty and loading.
        if (held.id != id || held.region != r || held.server != s) held = {.id = id, .name = name, .region = r, .server = s, .view = {}, .loading = true, .more = false, .err = false};
      } else {
        // Marks a page as on its way. The panel sees this through held and must not ask again
        // meanwhile; Answer does not clear it.
        held.more = true;
      }
    };
    f.want = [this](bool out) { wants.push_back(out); };
    f.sync = [this] { ++syncs; };
    f.open = [this](const std::string& url) { opened.push_back(url); };
    panel = std::make_unique<ItemPanel>(std::move(f));
  }
  // Answer is the controller's answer to the last ask.
  void Answer(int sales, std::string next) {
    // A next cursor that is not empty means older sales can be asked for; an empty one ends the
    // list.
    held.loading = false;
    held.view.itemId = held.id;
    held.view.sales.assign(static_cast<size_t>(sales), {.soldAt = 1, .price = 100, .bundle = 1, .units = 1, .total = 100});
    held.view.next = std::move(next);
  }
  void Draw(int w = 340, int h = 564) {
    gfx::Canvas canvas(w, h);
    auto painter = gfx::Painter::New(1);
    const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(true));
    ui::IconCache icons(1);
    panel->Draw(dc, SideHeaderOf(w), w, h, icons);
  }
};

TEST(ItemPanel, ChoosingAskingAndTheRealmKey) {
  Panel p;
  p.panel->Select("2000", "Red Whip", false);
  ASSERT_EQ(p.asks.size(), 1u);
  EXPECT_EQ(p.asks[0], (Panel::Ask{"2000", "Red Whip", "EU", "Kradia", ""}));
  EXPECT_EQ(p.wants, std::vector<bool>{true});
  p.Answer(3, "");
  EXPECT_TRUE(p.panel->Belongs());

  // The same item by name in another letter case and no id: kept, and not
  // asked again within 60 s.
  p.panel->Select("", "red whip", false);
  // An empty id must not replace the known one: without an id the panel has nothing to ask for.
  EXPECT_EQ(p.panel->ID(), "2000");
  EXPECT_EQ(p.asks.size(), 1u);
  p.clock.Advance(61s);
  p.panel->Due();
  EXPECT_EQ(p.asks.size(), 2u) << "asked again after 60 s";

  // Another server: asked at once for the new realm.
  p.server = "Bera";
  // The form alone changed and nothing was asked yet, but Kradia's figures must already stop
  // counting as the item's.
  EXPECT_FALSE(p.panel->Belongs()) << "the held data is of the old realm";
  p.panel->Due();
  ASSERT_EQ(p.asks.size(), 3u);
  EXPECT_EQ(p.asks.back().server, "Bera");
  EXPECT_EQ(p.panel->AskedFor(), "EU|Bera|2000");
  EXPECT_EQ(p.panel->Scroll(), 0);

  // A late answer for another item is not the panel's.
  p.held.id = "7";
  p.held.loading = false;
  EXPECT_FALSE(p.panel->Belongs());
}

TEST(ItemPanel, FollowingTheListingsFilter) {
  Panel p;
  p.filter = "Elixir";
  p.panel->Due();
  EXPECT_EQ(p.panel->Name(), "Elixir");
  EXPECT_TRUE(p.panel->Filter());
  EXPECT_TRUE(p.asks.empty()) << "no id yet: the panel waits for a page that shows the item";
  // This listing has the right name but no id, so it cannot help; the next one differs in letter
  // case and gives 2000.
  p.page.push_back({.id = 1, .itemId = "", .name = "Elixir"});
  p.page.push_back({.id = 2, .itemId = "2000", .name = "elixir"});
  p.panel->Due();
  ASSERT_EQ(p.asks.size(), 1u);
  EXPECT_EQ(p.asks[0].id, "2000");

  // The quotes removed on Insights: the panel stays; on the listings it
  // goes in unless pinned.
  p.filter.clear();
  p.insights = true;
  p.wants.clear();
  p.panel->Due();
  EXPECT_TRUE(p.wants.empty());
  p.insights = false;
  p.settings.Set(kMarketItemPin, true);
  p.panel->Due();
  EXPECT_TRUE(p.wants.empty()) << "pinned";
  p.settings.Set(kMarketItemPin, false);
  p.filter = "Elixir";
  // Chosen through the filter again, so the last case has a fixed start. Select slides the panel
  // out, hence wants is cleared before Due.
  p.panel->Select("2000", "Elixir", true);
  p.filter.clear();
  p.wants.clear();
  p.panel->Due();
  EXPECT_EQ(p.wants, std::vector<bool>{false});
}

TEST(ItemPanel, WheelAtTheBottomAsksExactlyOnePage) {
  Panel p;
  p.panel->Select("2000", "Red Whip", false);
  p.Answer(30, "c2");
  p.Draw();
  const int total = p.panel->Flow().total;
  ASSERT_GT(total, 564 - 30) << "the body is taller than the panel";
  for (int i = 0; i < 100; ++i) p.panel->Wheel(-120, 564);
  // The visible body is 564 less the header of 30, so scrolling ends at total - 534. A hundred
  // notches of 48 would go past that and must stop there.
  EXPECT_EQ(p.panel->Scroll(), total - (564 - 30));
  // The first ask is Select's, the second the page. Later notches at the bottom find more set and
  // add none.
  ASSERT_EQ(p.asks.size(), 2u) << "one page, and none while it is asked";
  EXPECT_EQ(p.asks[1].cursor, "c2");
  p.panel->Wheel(120, 564);
  EXPECT_EQ(p.panel->Scroll(), total - (564 - 30) - 48);
  EXPECT_EQ(p.asks.size(), 2u) << "wheeling up asks nothing";
}

TEST(ItemPanel, ChartButtonsAreSavedAndOnlyWebLinksOpen) {
  Panel p;
  const std::string today = pricechart::PriceDays(Now(), 1, pricechart::Utc()).front();
  p.panel->Select("2000", "Red Whip", false);
  p.Answer(0, "");
  p.held.view.days.push_back({.day = today, .sales = 3, .units = 3, .median = 500, .min = 400, .max = 600, .open = 450, .close = 550});
  p.held.view.outside.push_back({.source = "a", .title = "Site A", .link = "ftp://files.example/x", .kind = "", .latest = 700});
  p.held.view.outside.push_back({.source = "b", .title = "Site B", .link = "https://b.example/x", .kind = "", .latest = 800});
  p.Draw();
  const std::vector<ChartSeg>& segs = p.panel->Segs();
  // Ranges come first, at 0 to 2, and styles from 3, so index 4 below is the second style.
  ASSERT_EQ(segs.size(), 7u) << "three ranges and four styles";
  EXPECT_EQ(segs[2].days, 90);
  p.panel->Click(segs[2].r.x + 2, segs[2].r.y + 2, 340, 564);
  EXPECT_EQ(p.settings.Get(kMarketChartDays), 90);
  EXPECT_EQ(p.saves, 1);
  p.panel->Click(segs[4].r.x + 2, segs[4].r.y + 2, 340, 564);
  EXPECT_EQ(p.settings.Get(kMarketChartStyle), "ohlc");

  const std::vector<PanelLink>& links = p.panel->Links();
  // The ftp link gets its rectangle too; it is refused at the click, not at the drawing.
  ASSERT_EQ(links.size(), 2u);
  p.panel->Click(links[0].r.x + 1, links[0].r.y + 1, 340, 564);
  EXPECT_TRUE(p.opened.empty()) << "an ftp link opens nothing";
  p.panel->Click(links[1].r.x + 1, links[1].r.y + 1, 340, 564);
  EXPECT_EQ(p.opened, std::vector<std::string>{"https://b.example/x"});
  // Above the body nothing counts.
  p.panel->Click(links[1].r.x + 1, 10, 340, 564);
  EXPECT_EQ(p.opened.size(), 1u);
}

TEST(ItemPanel, TheChartTipOnlyInsideThePlot) {
  Panel p;
  const std::vector<std::string> days = pricechart::PriceDays(Now(), 30, pricechart::Utc());
  p.panel->Select("2000", "Red Whip", false);
  p.Answer(30, "");
  for (const std::string& d : days) {
    p.held.view.days.push_back({.day = d, .sales = 2, .units = 2, .median = 500, .min = 450, .max = 550, .open = 480, .close = 520});
  }
  p.Draw();
  const Rect c = p.panel->Flow().chart.chart;
  ASSERT_GT(c.w, 53);
  struct Case {
    int x, y, day;
  };
  // Day counts from 1, with 0 for no tip. The plot starts 48 right of the chart's corner, where
  // day 1 is, and day 30 reaches to 5 before the right edge. One pixel further left, the bottom 18
  // rows, the header and a pointer at -1,-1 give none.
  for (const Case& k : {Case{c.x + 48, c.y + 4, 1}, Case{c.x + c.w - 5, c.y + 10, 30}, Case{c.x + 47, c.y + 10, 0},
                        Case{c.x + 60, c.y + c.h - 18, 0}, Case{c.x + 60, 20, 0}, Case{-1, -1, 0}}) {
    p.panel->Mouse(k.x, k.y, 340, 564);
    EXPECT_EQ(p.panel->Day(), k.day) << k.x << "," << k.y;
  }
  // The 30 sales make the body taller than the panel, so the wheel has room to move it under the
  // resting pointer.
  p.panel->Mouse(c.x + 100, c.y + 20, 340, 564);
  ASSERT_GT(p.panel->Day(), 0);
  p.panel->Wheel(-120, 564);
  EXPECT_EQ(p.panel->Day(), 0) << "scrolling clears the tip";
}

}  // namespace
}  // namespace bd::market
