#include "prices/layout.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace bd::prices {
namespace {

PriceInfo Rows3() {
  // Source 3 with one best cell gives three rows: price, from, vendor.
  PriceInfo p;
  p.show = true;
  p.item = "Sword";
  p.found = true;
  p.best.price = {.value = 100, .source = "Aster market"};
  p.velmadex = {.known = true, .day = 200, .fortnight = 100};
  return p;
}

TEST(PricesSize, Rules) {
  PriceInfo three = Rows3();
  PriceInfo wide3;  // rows of widths 96, 150 and 104: source 2 without a realm has 250 + vendor
  wide3.item = "Sword";
  PriceInfo none;
  struct Case {
    const char* name;
    Look look;
    PriceInfo p;
    Size want;
  } cases[] = {
      {"tall, three rows", {kSourceBest, false, false, false}, three, {330, 150}},
      {"tall, three rows, graph", {kSourceBest, false, true, false}, three, {330, 246}},
      {"tall and bare, no item, no graph under a message", {kSourceBest, false, true, true}, none, {330, 48}},
      {"tall, message", {kSourceBest, false, false, false}, PriceInfo{.item = "Sword", .pending = true}, {330, 102}},
      {"wide, message", {kSourceBest, true, false, false}, PriceInfo{.item = "Sword", .pending = true}, {400, 96}},
      {"wide, long name", {kSourceBest, true, false, false},
       PriceInfo{.item = std::string(20, 'x'), .pending = true}, {472, 96}},
      {"wide, rows", {kSourceOwn, true, false, false}, wide3, {400, 96}},
  };
  for (const Case& c : cases) EXPECT_EQ(PricesSize(c.look, c.p), c.want) << c.name;
}

TEST(PricesSize, WideSumsTheColumns) {
  // Source 0 unknown gives the vendor row (104) and "Velmadex" (130): 12 +
  // 120 + 146 = 278, below 400. Source 1 with a known database and a realm:
  // 104 + 110 + 150 + 150 + 160 + 5 × 16 + 12 = 766.
  PriceInfo p = Rows3();
  p.velmadex.low = 1;
  p.velmadex.high = 2;
  p.market.realm = "EU";
  EXPECT_EQ(PricesBase({kSourceAll, true, false, false}, p), (Size{766, 96}));
  EXPECT_EQ(PricesSize({kSourceAll, true, true, false}, p), (Size{766 + 230, 134}));
  p.velmadex = {};
  EXPECT_EQ(PricesSize({kSourceVelmadex, true, true, false}, p), (Size{400, 96}));  // no graph points
}

TEST(PricesHome, SavedCornerBesideOrBelow) {
  const img::Rect screen = img::Rect::XYWH(0, 0, 1920, 1080);
  auto onScreen = [screen](img::Rect r) { return screen.Intersect(r) == r; };
  struct Case {
    const char* name;
    Home home;
    img::Point want;
  } cases[] = {
      {"saved on a monitor", {true, {500, 600}, img::Rect::XYWH(100, 100, 300, 200), 1.5, onScreen}, {500, 600}},
      {"saved on a removed monitor", {true, {2500, 600}, img::Rect::XYWH(100, 100, 300, 200), 1.5, onScreen},
       {412, 100}},
      {"not placed", {false, {500, 600}, img::Rect::XYWH(100, 100, 300, 200), 1.0, onScreen}, {408, 100}},
      {"at the right edge", {false, {}, img::Rect::XYWH(1600, 100, 300, 200), 1.0, onScreen}, {1600, 308}},
  };
  for (const Case& c : cases) EXPECT_EQ(PricesHome(330, c.home), c.want) << c.name;
}

TEST(PricesLook, CreditAndColours) {
  i18n::Set("en");
  const gfx::Theme& t = gfx::ThemeOf(false);
  VelmadexPrices saved{.saved = true};
  EXPECT_EQ(CreditFor(kSourceBest, {}), "best price");
  EXPECT_EQ(CreditFor(kSourceOwn, saved), "Brannockdale market");
  EXPECT_EQ(CreditFor(kSourceAll, saved), "saved · Velmadex · Brannockdale");
  EXPECT_EQ(CreditFor(kSourceVelmadex, {}), "Velmadex");
  EXPECT_EQ(SignInk(t, 3), t[kGainInk]);
  EXPECT_EQ(SignInk(t, -1), t[kLossInk]);
  EXPECT_EQ(SignInk(t, 0), t[gfx::kAccent]);
  struct Case {
    std::vector<GraphPoint> pts;
    gfx::Slot want;
  } cases[] = {
      {{{"a", 100}, {"b", 200}}, kGainInk},
      {{{"a", 100}, {"b", 104}}, kAmountInk},
      {{{"a", 100}, {"b", 95}}, kLossInk},
      {{{"a", 100}, {"b", 105}}, kGainInk},
      {{{"a", 100}}, kAmountInk},
  };
  for (const Case& c : cases) EXPECT_EQ(GraphTrend(t, c.pts), t[c.want]) << c.pts.back().value;
}

}  // namespace
}  // namespace bd::prices
