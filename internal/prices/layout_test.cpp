/*
 * Checks the window's layout against fixed numbers and against real text measurement. The size
 * tests without a device context pin exact pixels, which follow from the fixed widths alone; those
 * with one build a painter and a one-pixel canvas just to measure, and mostly check lower or upper
 * bounds, because drawn widths depend on the font. Rows3 and Long supply the records. The last two
 * tests cover the opening corner, the credit and the colours, which need no measuring.
 */
#include "prices/layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"

namespace bd::prices {
namespace {

// The day and fortnight prices add no row under the best-price source, but they give the graph its
// points, which the graph cases below rely on.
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

// Nothing is measured here, so each size can be worked out by hand. The tall message case is 30 +
// 48 + 24 = 102. The bare one has neither header nor item and keeps only the 48; its graph flag
// adds nothing. The long name needs 20 × 9 + 120 + 8 + 150 + 14 = 472, past the 400 minimum.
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
  // The graph adds 230 to the width, and its least height of 134 replaces the rows' 96.
  EXPECT_EQ(PricesSize({kSourceAll, true, true, false}, p), (Size{766 + 230, 134}));
  p.velmadex = {};
  EXPECT_EQ(PricesSize({kSourceVelmadex, true, true, false}, p), (Size{400, 96}));  // no graph points
}

// Drawn is a text's drawn width in logical pixels at dc's scale.
int Drawn(const gfx::Dc& dc, std::string_view text, gfx::Font font) {
  // Translates and orders the text as the layout does, but leaves out its two spare pixels and its
  // cap, so it is the bare minimum that the planned room must reach.
  return static_cast<int>(std::ceil(dc.TextWidth(dc.Dir(i18n::T(text)), font) / dc.Scale()));
}
int DrawnRuns(const gfx::Dc& dc, const Runs& runs, gfx::Font font) {
  return static_cast<int>(std::ceil(dc.Width(runs, font) / dc.Scale()));
}

// Each text must still draw narrower than the layout's cap of 640, or the "at least its drawn
// width" checks could not hold. The name has 39 characters, so its unmeasured estimate is 351.
PriceInfo Long() {
  // A vendor label, a range and a market row longer than their fixed room.
  PriceInfo p = Rows3();
  p.item = "Ilbi Throwing-Stars of the Deep Thicket";
  p.vendor = 20'000;
  p.vendorOwn = true;
  p.velmadex = {.known = true, .day = 1'480'000, .fortnight = 1'350'000, .week = 1'420'000, .low = 1'300'000,
                .high = 1'600'000, .changePct = 6.5, .lowestOffer = 1'450'000, .bestBuy = 1'200'000,
                .forSale = 14, .sold = 37};
  p.market = {.realm = "EU", .listings = 3, .lowest = 1'440'000};
  return p;
}

TEST(PlanPrices, MeasuredTextsAreNeverCut) {
  i18n::Set("en");
  // The fractional scale exercises the rounding from device pixels back to logical ones.
  for (double scale : {1.0, 1.5}) {
    auto painter = gfx::Painter::New(scale);
    const gfx::Canvas probe(1, 1);
    const gfx::Dc dc(probe, *painter, gfx::ThemeOf(true));
    for (int source : {kSourceVelmadex, kSourceAll, kSourceOwn, kSourceBest}) {
      const PriceInfo p = Long();
      const Plan tall = PlanPrices({source, false, false, false}, p, &dc);
      ASSERT_FALSE(tall.rows.empty());
      EXPECT_GE(tall.label, kTallLabelW);
      EXPECT_GE(tall.size.w, 330);
      // The 28 is the margin of 14 on both sides.
      EXPECT_GE(tall.size.w - 28, Drawn(dc, p.item, gfx::Font::kMeter)) << source;
      for (const PriceField& f : tall.rows) {
        EXPECT_GE(tall.label, Drawn(dc, f.label, gfx::Font::kMeterLabel)) << source << " " << f.label;
        // What is left after the margins and the label column must hold the value with its unit,
        // as the tall layout shows it.
        EXPECT_GE(tall.size.w - 28 - tall.label, DrawnRuns(dc, ValueRuns(f, true), gfx::Font::kMeter))
            << source << " " << f.label;
      }
      const Plan wide = PlanPrices({source, true, false, false}, p, &dc);
      const std::vector<PriceField> fixed = PriceFields(source, p);
      // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
      ASSERT_EQ(wide.rows.size(), fixed.size());
      // Adds up the grown columns by the layout's own rule, 12 plus 16 after each, so a column
      // widened without widening the window would show here.
      int sum = 12;
      for (size_t i = 0; i < fixed.size(); ++i) {
        const PriceField& f = wide.rows[i];
        EXPECT_GE(f.w, fixed[i].w) << "the fixed width is the least";
        EXPECT_GE(f.w, Drawn(dc, f.label, gfx::Font::kMeterLabel)) << source << " " << f.label;
        EXPECT_GE(f.w, DrawnRuns(dc, f.value, gfx::Font::kMeter)) << source << " " << f.label;
        sum += f.w + 16;
      }
      EXPECT_GE(wide.base.w, sum);
      // The name's room ends 8 before the credit, which itself ends 14 before the window's edge;
      // together that is the 22.
      EXPECT_GE(wide.size.w - wide.nameX - 22 - wide.credit, Drawn(dc, p.item, gfx::Font::kMeter));
      EXPECT_GE(wide.credit, Drawn(dc, CreditFor(source, p.velmadex), gfx::Font::kSmall));
    }
  }
}

// A looked-up name of 6,000 characters once sized the popup past what can
// be drawn (the window crashed the client); a long error message did the
// same. One text takes at most a fixed room and is cut with "…" where drawn.
TEST(PlanPrices, OneLongTextNeverSizesThePopupPastAScreen) {
  i18n::Set("en");
  auto painter = gfx::Painter::New(2.0);
  const gfx::Canvas probe(1, 1);
  const gfx::Dc dc(probe, *painter, gfx::ThemeOf(false));
  const std::string huge(6'000, 'W');
  // This record puts the long text in the name, the next one in the message; the two take
  // different paths through the plan.
  PriceInfo named = Rows3();
  named.item = huge;
  PriceInfo failed{.item = "Sword", .err = huge};
  for (const PriceInfo& p : {named, failed}) {
    for (bool wide : {false, true}) {
      for (bool bare : {false, true}) {
        // The cast gives both list elements one type, without which the braced list would not
        // compile. The null pointer covers the estimate by character count: 6,000 × 9 is cut to
        // 640, and the wide window with its graph comes to 640 + 120 + 8 + 150 + 14 + 230 = 1162.
        for (const gfx::Dc* measure : {&dc, static_cast<const gfx::Dc*>(nullptr)}) {
          const Size size = PricesSize({kSourceBest, wide, true, bare}, p, measure);
          EXPECT_LE(size.w, 1'500) << wide << bare << (measure != nullptr);
          EXPECT_LE(size.h, 500) << wide << bare << (measure != nullptr);
        }
      }
    }
  }
}

// The tall width stays 330 only while the header fits: 80 plus the credit's 150 leaves 100 for the
// title's room. A wider title font would fail here first.
TEST(PlanPrices, ShortTextsKeepTheFixedSizes) {
  // Measured or not, short texts keep the fixed sizes of the rules above.
  i18n::Set("en");
  auto painter = gfx::Painter::New(1.0);
  const gfx::Canvas probe(1, 1);
  const gfx::Dc dc(probe, *painter, gfx::ThemeOf(false));
  PriceInfo pending{.item = "Sword", .pending = true};
  EXPECT_EQ(PricesSize({kSourceBest, false, false, false}, pending, &dc), (Size{330, 102}));
  EXPECT_EQ(PricesSize({kSourceBest, true, false, false}, pending, &dc), (Size{400, 96}));
  EXPECT_EQ(PricesSize({kSourceBest, false, true, false}, Rows3(), &dc), (Size{330, 246}));
}

TEST(PricesHome, SavedCornerBesideOrBelow) {
  const img::Rect screen = img::Rect::XYWH(0, 0, 1920, 1080);
  // Requires the whole strip to be on the screen; a partial overlap counts as off.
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
  // With the removed monitor the gap is 8 × 1.5 = 12, so x is 400 + 12 = 412. At the right edge
  // the window would span 1908 to 2238 on a screen 1920 wide, so it goes below, at y = 300 + 8.
  for (const Case& c : cases) EXPECT_EQ(PricesHome(330, c.home), c.want) << c.name;
}

TEST(PricesLook, CreditAndColours) {
  // CreditFor returns translated text and the expected strings are English, so the language is set
  // first.
  i18n::Set("en");
  const gfx::Theme& t = gfx::ThemeOf(false);
  VelmadexPrices saved{.saved = true};
  EXPECT_EQ(CreditFor(kSourceBest, {}), "best price");
  // The stored-copy mark concerns the outside database, so the own market's credit goes without it
  // even for a saved record.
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
  // The trend colours begin at exactly 5 percent either way: 100 to 105 is a gain and 100 to 95 a
  // loss, while 104 stays neutral. The last value tells the cases apart when one fails.
  for (const Case& c : cases) EXPECT_EQ(GraphTrend(t, c.pts), t[c.want]) << c.pts.back().value;
}

}  // namespace
}  // namespace bd::prices
