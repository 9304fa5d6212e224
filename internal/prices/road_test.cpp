// The price road over synthetic game frames, with a scripted OCR engine and
// the fake server.
#include "prices/road.h"

#include <gtest/gtest.h>

#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "prices/keys.h"
#include "tooltips/test_support.h"
#include "tooltips/tipfind.h"
#include "testkit/frame.h"
#include "testkit/server.h"

namespace bd::prices {
namespace {

using namespace std::chrono_literals;
using testkit::Answer;

TEST(BonusParam, FirstOfEachStatWithABonus) {
  struct Case {
    std::vector<tooltips::Stat> stats;
    const char* want;
  } cases[] = {
      {{{"STR", 12, 9, 3}, {"DEX", 4, 5, -1}}, "STR:+3,DEX:-1"},
      {{{"STR", 12, 9, 3}, {"STR", 13, 9, 4}, {"INT", 4, 4, 0}}, "STR:+3"},
      {{{"STR", 9, 9, 0}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    tooltips::Tooltip t;
    t.stats = c.stats;
    EXPECT_EQ(BonusParam(t), c.want) << c.want;
  }
}

TEST(Wanted, AnyWindowWithPricesOnWins) {
  EXPECT_TRUE(Wanted({}));
  EXPECT_FALSE(Wanted({true}));
  EXPECT_TRUE(Wanted({true, false}));  // an inventory over a shop that wants prices
  EXPECT_FALSE(Wanted({true, true}));
}

// Every read answers the same line: a plausible item name that also carries
// an amount, so a sell row reads the same price in both of its modes.
constexpr const char* kRead = "Red Potion 1,250";

struct RoadRig {
  FakeClock clock;
  ScopedClock installed{clock};
  testkit::FakeServer server;
  feature::TestHost host;
  tooltips::testing::ScriptEngine engine;
  std::optional<settingsfile::Flags> off;
  PriceBook book{PriceBook::Setup{
      .server = [this] { return host.Server(); },
      .startTask = [this](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .character = {},
  }};
  PriceRoad road{PriceRoad::Setup{
      .book = &book,
      .server = [this] { return host.Server(); },
      .startTask = [this](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .pricesOff = [this] { return off; },
  }};
  RoadRig() {
    engine.answer = [](const img::Gray&, ocr::Mode, int) -> Result<std::string> { return std::string(kRead); };
    server.Handle("GET", "/api/prices/lookup",
                  Answer::JSON(R"({"name":"Red Potion","found":true,"itemId":"2000000","sellPrice":0})"));
    server.Handle("POST", "/api/market/vendor-price", Answer::JSON("{}"));
    host.SetServer(ctl::Client::New(server.URL(), "token", "inst"));
  }
  ~RoadRig() { host.Wait(); }
  // Look draws drawn and looks with the cursor just left of its first
  // tooltip's dot, or at cursor when given.
  void Look(const testkit::FrameLook& drawn, std::optional<img::Point> cursor = std::nullopt) {
    auto f = testkit::DrawFrame(drawn);
    ASSERT_TRUE(f) << f.error().Message();
    RoadFrame rf;
    rf.image = f->image;
    rf.client = f->image.Bounds();
    rf.scale = f->geometry.screen.scale;
    rf.ocr = &engine;
    rf.layout = roi::DefaultLayout(rf.client);
    if (cursor) {
      rf.cursor = cursor;
    } else if (!f->geometry.tooltips.empty()) {
      const img::Point dot = f->geometry.tooltips[0].dot;
      rf.cursor = img::Point{dot.x - 5, dot.y - 5};
    }
    road.CheckPrices(rf, Mono());
  }
};

testkit::FrameLook WithTip(double u, double v) {
  testkit::FrameLook drawn;
  testkit::ItemTooltipLook tip;
  tip.name = "Red Potion";
  tip.lines = {"STR : +3", "DEX : +1"};
  drawn.tooltips.push_back({u, v, tip});
  return drawn;
}

TEST(TooltipBand, FindsTheCursorsTooltipAsTheWholeFrameDoes) {
  // The band search must pick the same dot as a search of the whole frame,
  // for a tooltip beside the cursor, flipped left of it, with another dot
  // right of it, and for cursors far from any tooltip.
  struct Case {
    const char* name;
    int width, height;
    std::vector<std::pair<double, double>> tips;  // dots, layout units
    std::pair<double, double> cursor;             // layout units
  } cases[] = {
      {"beside", 1366, 768, {{600, 300}}, {590, 290}},
      {"just below the band's top", 1366, 768, {{600, 300}}, {600, 314}},
      {"above the cursor's reach", 1366, 768, {{600, 300}}, {600, 330}},
      {"flipped left", 1366, 768, {{400, 300}}, {600, 290}},
      {"flipped left, another dot right", 1366, 768, {{400, 300}, {900, 320}}, {600, 290}},
      {"far left", 1366, 768, {{100, 300}}, {700, 290}},
      {"far below", 1366, 768, {{600, 500}}, {600, 200}},
      {"at the top edge", 1366, 768, {{600, 4}}, {590, 0}},
      {"scale 1.5", 2049, 1152, {{600, 300}}, {590, 290}},
      {"scale 1.5, flipped left", 2049, 1152, {{400, 300}}, {600, 290}},
      {"scale 2", 2732, 1536, {{600, 301}}, {595, 290}},
  };
  for (const Case& c : cases) {
    testkit::FrameLook drawn;
    drawn.width = c.width;
    drawn.height = c.height;
    for (auto [u, v] : c.tips) {
      testkit::ItemTooltipLook tip;
      tip.name = "Red Potion";
      drawn.tooltips.push_back({u, v, tip});
    }
    auto f = testkit::DrawFrame(drawn);
    ASSERT_TRUE(f) << f.error().Message();
    const double s = f->geometry.screen.scale;
    const img::Rect b = f->image.Bounds();
    const img::Point cursor{b.x0 + static_cast<int>(c.cursor.first * s), b.y0 + static_cast<int>(c.cursor.second * s)};
    const std::vector<img::Point> all = tooltips::FindTooltips(f->image, s);
    ASSERT_EQ(all.size(), c.tips.size()) << c.name << ": the fixture's tooltips";
    const std::vector<img::Point> band = tooltips::FindTooltipsIn(f->image, TooltipBand(f->image, cursor, s), s);
    EXPECT_EQ(tooltips::HoveredTooltip(band, cursor.x, cursor.y, s),
              tooltips::HoveredTooltip(all, cursor.x, cursor.y, s))
        << c.name;
  }
}

TEST(PriceRoad, ANewPictureIsSoughtAgainTheSameOneIsNot) {
  // The dots of a picture are kept by its serial: a new serial at the same
  // cursor seeks again, so a tooltip that went is gone.
  RoadRig r;
  auto shown = testkit::DrawFrame(WithTip(600, 200));
  auto empty = testkit::DrawFrame(testkit::FrameLook{});
  ASSERT_TRUE(shown && empty);
  auto look = [&](const testkit::Frame& f, uint64_t serial) {
    RoadFrame rf;
    rf.image = f.image;
    rf.client = f.image.Bounds();
    rf.scale = f.geometry.screen.scale;
    rf.ocr = &r.engine;
    rf.layout = roi::DefaultLayout(rf.client);
    rf.cursor = img::Point{shown->geometry.tooltips[0].dot.x - 5, shown->geometry.tooltips[0].dot.y - 5};
    rf.serial = serial;
    r.road.CheckPrices(rf, Mono());
  };
  look(*shown, 7);
  EXPECT_EQ(r.book.Showing(), kRead);
  look(*shown, 7);
  EXPECT_EQ(r.book.Showing(), kRead);
  // Past the name hold, the picture without the tooltip lets it go.
  r.clock.Advance(5s);
  look(*empty, 8);
  r.clock.Advance(5s);
  look(*empty, 8);
  EXPECT_EQ(r.book.Showing(), "");
}

TEST(PriceRoad, WhereTheUserWantsNoPrices) {
  testkit::FrameLook inventory = WithTip(950, 260);
  inventory.tabbed.push_back({testkit::TabbedKind::kInventory, 900, 200});
  testkit::FrameLook vendor = WithTip(340, 260);
  testkit::VendorLook shop;
  shop.goods = {{"Apple", 10}};
  vendor.vendor = shop;
  testkit::FrameLook chat = WithTip(420, 610);
  testkit::FrameLook open = WithTip(600, 200);
  auto flags = [](std::initializer_list<int> bits) {
    settingsfile::Flags f;
    for (int b : bits) f.bits |= 1u << b;
    return f;
  };
  struct Case {
    const char* name;
    testkit::FrameLook drawn;
    std::optional<settingsfile::Flags> off;
    bool shown;
  } cases[] = {
      {"inventory, off there", inventory, flags({kOffInventory}), false},
      {"inventory, off elsewhere", inventory, flags({kOffVendors, kOffChat}), true},
      {"NPC shop, off there", vendor, flags({kOffVendors}), false},
      {"chat area, off there", chat, flags({kOffChat}), false},
      {"over no listed window, every flag set", open,
       flags({kOffOwnStore, kOffOtherStore, kOffInventory, kOffChat, kOffEquip, kOffVendors}), true},
      {"no flags", inventory, std::nullopt, true},
  };
  for (const Case& c : cases) {
    RoadRig r;
    r.off = c.off;
    r.Look(c.drawn);
    EXPECT_EQ(!r.book.Showing().empty(), c.shown) << c.name;
  }
}

// The cash shop covers the whole game, tooltips and windows included: it
// alone decides, wherever the cursor is.
TEST(PriceRoad, TheCashShopDecidesAlone) {
  testkit::FrameLook cash;
  cash.tabbed.push_back({testkit::TabbedKind::kInventory, 900, 200});
  cash.cashShop = true;
  auto f = testkit::DrawFrame(cash);
  ASSERT_TRUE(f);
  struct Case {
    uint32_t off;
    bool wanted;
  } cases[] = {
      {1u << kOffCashShop, false},
      {1u << kOffInventory | 1u << kOffChat, true},
      {0, true},
  };
  for (const Case& c : cases) {
    RoadRig r;
    r.off = settingsfile::Flags{c.off};
    RoadFrame rf;
    rf.image = f->image;
    rf.client = f->image.Bounds();
    rf.scale = f->geometry.screen.scale;
    rf.layout = roi::DefaultLayout(rf.client);
    rf.cursor = img::Point{950, 260};
    EXPECT_EQ(r.road.PricesWanted(rf), c.wanted) << c.off;
  }
}

TEST(PriceRoad, HoldsTheItemTwoSecondsAndTheCoveredTipThree) {
  RoadRig r;
  r.Look(WithTip(600, 200));
  const std::string key = r.book.Showing();
  EXPECT_EQ(key, kRead);
  // The tooltip left the frame: held for 2 s after it was last seen.
  testkit::FrameLook none;
  r.clock.Advance(1900ms);
  r.Look(none, img::Point{100, 100});
  EXPECT_EQ(r.book.Showing(), key);
  r.clock.Advance(200ms);
  r.Look(none, img::Point{100, 100});
  EXPECT_EQ(r.book.Showing(), "");

  // The tooltip stays but the mouse leaves it: unchanged for 3 s from the
  // first look that missed it, then hidden at once (the hold has passed).
  r.Look(WithTip(600, 200));
  EXPECT_EQ(r.book.Showing(), key);
  r.clock.Advance(100ms);
  r.Look(WithTip(600, 200), img::Point{100, 100});
  r.clock.Advance(2800ms);
  r.Look(WithTip(600, 200), img::Point{100, 100});
  EXPECT_EQ(r.book.Showing(), key);
  r.clock.Advance(200ms);
  r.Look(WithTip(600, 200), img::Point{100, 100});
  EXPECT_EQ(r.book.Showing(), "");
}

TEST(PriceRoad, ANamedTooltipIsReadOnce) {
  RoadRig r;
  r.Look(WithTip(600, 200));
  r.host.Wait();
  const size_t reads = r.engine.calls.size();
  ASSERT_GT(reads, 0u);
  // Every line reads the same text, which is no stat: the read stays short
  // of the tooltip's lines, and the stats are read again on the next two
  // looks only; the name, remembered by its area's hash, never again.
  r.Look(WithTip(600, 200));
  r.Look(WithTip(600, 200));
  const size_t settled = r.engine.calls.size();
  EXPECT_GT(settled, reads);
  r.Look(WithTip(600, 200));
  EXPECT_EQ(r.engine.calls.size(), settled);
}

TEST(PriceRoad, TeachesTheServerAnNpcPriceOnce) {
  RoadRig r;
  testkit::FrameLook drawn = WithTip(340, 260);
  testkit::VendorLook shop;
  shop.sell = {{kRead, 1250}};
  shop.highlighted = {0};
  drawn.vendor = shop;
  r.Look(drawn);
  r.host.Wait();  // the lookup's answer: no NPC price, an item id
  ASSERT_TRUE(r.book.Cached(kRead));
  auto f = testkit::DrawFrame(drawn);
  ASSERT_TRUE(f);
  const img::Rect row = f->geometry.vendor->sellRows[0];
  r.Look(drawn, img::Point{row.x0 + 10, row.y0 + 5});
  // The report's task drops the cache entry when it is done: a look before
  // then still finds the name cached (seen under Wine's slower start).
  r.host.Wait();
  r.Look(drawn);  // the tooltip under the cursor again
  r.host.Wait();
  ASSERT_EQ(r.server.Count("POST", "/api/market/vendor-price"), 1u);
  for (const testkit::Request& q : r.server.Requests()) {
    if (q.method == "POST") {
      EXPECT_EQ(q.body, R"({"itemId":"2000000","price":1250})");
    }
  }
  // The reported price dropped the cache entry: the name is asked again.
  EXPECT_EQ(r.server.Count("GET", "/api/prices/lookup"), 2u);
  for (int i = 0; i < 4; ++i) r.Look(drawn);
  r.host.Wait();
  EXPECT_EQ(r.server.Count("POST", "/api/market/vendor-price"), 1u);
}

TEST(PriceRoad, OnePictureAQuarterSecondAndNoneWhileOff) {
  struct Case {
    bool on;
    bool frameCame;
    int captures;
  } cases[] = {{true, true, 4}, {false, true, 0}, {true, false, 4}};
  for (const Case& c : cases) {
    RoadRig r;
    auto drawn = WithTip(600, 200);
    auto f = testkit::DrawFrame(drawn);
    ASSERT_TRUE(f);
    int taken = 0;
    auto frame = [&]() -> std::optional<RoadFrame> {
      ++taken;
      if (!c.frameCame) return std::nullopt;
      RoadFrame rf;
      rf.image = f->image;
      rf.client = f->image.Bounds();
      rf.scale = f->geometry.screen.scale;
      rf.ocr = &r.engine;
      rf.layout = roi::DefaultLayout(rf.client);
      rf.cursor = img::Point{f->geometry.tooltips[0].dot.x - 5, f->geometry.tooltips[0].dot.y - 5};
      return rf;
    };
    for (int tick = 0; tick < 10; ++tick) {  // ticks every 100 ms
      r.road.CheckShop(c.on, Mono(), frame);
      r.clock.Advance(100ms);
    }
    EXPECT_EQ(taken, c.captures) << c.on << c.frameCame;
    EXPECT_EQ(!r.book.Showing().empty(), c.on && c.frameCame) << c.on << c.frameCame;
  }
}

}  // namespace
}  // namespace bd::prices
