/*
 * Draws artificial game frames and checks the item window finders, the sell row reader and the
 * store owner reader against them. The drawing returns the geometry it used, so most finder
 * results are compared with exact rectangles rather than with hand-written pixel positions. Where
 * a reading is needed, a scripted engine hands out prepared texts in call order and records each
 * call, which lets the tests pin the number, order and mode of the readings as well as the
 * results. Cases that need damaged pixels paint over the drawn frame before the finder runs.
 */
#include "tooltips/itemwin.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tooltips/test_support.h"
#include "testkit/frame_png.h"

namespace bd::tooltips {
namespace {

constexpr img::RGBA kBlot{0, 0, 0, 255};

// A drawing failure is thrown rather than returned, because this helper is no test body where an
// ASSERT could stop the test; gtest reports the exception as a failure of the running test.
testkit::Frame DrawOrDie(const testkit::FrameLook& drawn) {
  auto f = testkit::DrawFrame(drawn);
  if (!f) throw std::runtime_error(f.error().Message());
  return *std::move(f);
}

// An NPC shop, an inventory and an equipment window side by side on a 16:9
// client of the given height.
testkit::Frame ItemWindows(int height, std::vector<int> highlighted = {2}) {
  // The scale is the height over 768, so 1536 rows give scale 2. The windows' positions are fixed
  // numbers here, and the tests take the places in frame pixels from the returned geometry.
  testkit::FrameLook shown;
  shown.height = height;
  shown.width = height * 16 / 9;
  shown.scale = height / 768.0;
  testkit::VendorLook shop;
  shop.x = 40;
  shop.y = 160;
  shop.goods = {{"Red Potion", 50}, {"Blue Potion", 200}};
  shop.sell = {{"Work Gloves", 1250}, {"Red Hat", 300}, {"Leather Cap", 12000}};
  shop.highlighted = std::move(highlighted);
  shown.vendor = shop;
  // The order matters: the tests take tabbed[0] as the inventory and tabbed[1] as the equipment
  // window.
  shown.tabbed = {{testkit::TabbedKind::kInventory, 1100, 160}, {testkit::TabbedKind::kEquipment, 800, 430}};
  return DrawOrDie(shown);
}

TEST(ItemWindows, FoundAtEveryScale) {
  // These heights give scales of about 0.7995, 1, 1.6003 and 2, so the truncation of units to
  // pixels is tried at uneven scales as well as at whole ones.
  for (int height : {614, 768, 1229, 1536}) {
    const testkit::Frame f = ItemWindows(height);
    const double s = f.geometry.screen.scale;
    SCOPED_TRACE(s);
    (void)testkit::SaveForLooking("itemwin-" + std::to_string(height), f.image);
    EXPECT_EQ(FindInventoryIn(f.image, {}, s), f.geometry.tabbed[0].window);
    EXPECT_EQ(FindEquipIn(f.image, {}, s), f.geometry.tabbed[1].window);
    const std::optional<Vendor> v = FindVendor(f.image, s);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->area, f.geometry.vendor->window);
    EXPECT_EQ(v->sellX, f.geometry.vendor->sellBar.x0);
    EXPECT_EQ(v->barTop, f.geometry.vendor->sellBar.y0);
    // The doubles are compared exactly: the vendor must carry the very scale it was searched with,
    // since HoveredSell gets no scale of its own.
    EXPECT_EQ(v->scale, s);
    EXPECT_EQ(v->HoveredSell(f.image), 2);
    // The item windows must not pass for a cash shop on the same frame.
    EXPECT_FALSE(FindCashShop(f.image, s));
  }
}

TEST(ItemWindows, NothingOnAPlainFrameOrWithoutAScale) {
  const testkit::Frame plain = DrawOrDie({});
  EXPECT_FALSE(FindInventoryIn(plain.image, {}, 1).has_value());
  EXPECT_FALSE(FindEquipIn(plain.image, {}, 1).has_value());
  EXPECT_FALSE(FindVendor(plain.image, 1).has_value());
  EXPECT_FALSE(FindCashShop(plain.image, 1));
  // This frame does hold all three windows, so in the loop below only the unusable scale can be
  // the cause of a refusal.
  const testkit::Frame f = ItemWindows(768);
  // NaN makes every ordered comparison false, so a guard written as s <= 0 alone would let it
  // through.
  for (double s : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(s);
    EXPECT_FALSE(FindInventoryIn(f.image, {}, s).has_value());
    EXPECT_FALSE(FindEquipIn(f.image, {}, s).has_value());
    EXPECT_FALSE(FindVendor(f.image, s).has_value());
    EXPECT_FALSE(FindCashShop(f.image, s));
  }
}

// Covers over the inventory at scale 1: what stays visible anchors the bar,
// and what is covered is neither missing nor trusted.
TEST(ItemWindows, InventoryUnderCovers) {
  const testkit::Frame base = ItemWindows(768);
  const img::Rect bar = base.geometry.tabbed[0].bar, win = base.geometry.tabbed[0].window;
  // The bar is 201 pixels wide at scale 1, so half of it is 100 pixels and 40 % is 80.
  const int w = bar.Dx();
  struct Case {
    const char* name;
    std::vector<img::Rect> covers;
    std::function<void(const img::Image&)> paint;
    bool found;
  };
  const auto none = [](const img::Image&) {};
  // Covers grow by 3 pixels at scale 1 before the search. The 40 % cover therefore ends 3 pixels
  // early, at bar.x0 + 77, and its grown edge falls on bar.x0 + 80. The two blot cases paint the
  // same 20 columns; only the cover over them decides whether the red run may be bridged.
  const Case cases[] = {
      {"no cover", {}, none, true},
      {"right half covered", {{bar.x0 + w / 2, win.y0 - 20, win.x1 + 20, win.y1}}, none, true},
      {"left 40 % covered", {{win.x0 - 20, win.y0 - 20, bar.x0 + w * 4 / 10 - 3, win.y1}}, none, true},
      {"both ends covered, the middle red",
       {{win.x0 - 20, bar.y0 - 2, bar.x0 + w / 4, bar.y1 + 2}, {bar.x1 - w / 4, bar.y0 - 2, win.x1 + 20, bar.y1 + 2}},
       none,
       false},
      {"a covered red run painted over is still the bar",
       {{bar.x0 + 20, bar.y0, bar.x0 + 40, bar.y1}},
       [&](const img::Image& im) {
         im.Fill({bar.x0 + 20, bar.y0, bar.x0 + 40, bar.y1}, kBlot);
       },
       true},
      {"the same gap uncovered splits the bar",
       {},
       [&](const img::Image& im) {
         im.Fill({bar.x0 + 20, bar.y0, bar.x0 + 40, bar.y1}, kBlot);
       },
       false},
      {"no white title above the bar",
       {},
       [&](const img::Image& im) {
         // Blots the eleven rows from 40 to 30 above the bar, where the title's white is looked
         // for, and leaves the bar itself whole.
         im.Fill({bar.x0, bar.y0 - 40, bar.x1, bar.y0 - 29}, kBlot);
       },
       false},
      {"no grey panel under the bar",
       {},
       [&](const img::Image& im) {
         // Blots only the first twelve rows under the bar; the rest of the panel stays grey and
         // must not be enough.
         im.Fill({bar.x0, bar.y1, bar.x1, bar.y1 + 12}, kBlot);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fill paints through a const Image, so each case needs its own pixels: painting the base
    // frame would carry one case's blot into the next.
    const img::Image im = base.image.Clone();
    c.paint(im);
    const std::optional<img::Rect> got = FindInventoryIn(im, c.covers, 1);
    EXPECT_EQ(got.has_value(), c.found);
    if (got) {
      // Even with part of the bar hidden, the result must be the full window, not just the visible
      // part of it.
      EXPECT_EQ(*got, win);
    }
  }
}

TEST(ItemWindows, VendorBarGap) {
  struct Case {
    double s;
    double gap;  // units between the bars
    bool found;
  };
  // Touching bars make one run, too wide for either bar.
  const Case cases[] = {{1, 8, true}, {1, 9, false}, {2, 8, true}, {2, 9, false}, {1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.s << " gap " << c.gap);
    testkit::FrameLook shown;
    // Frame and scale grow together, so the gap is tested in units: 8 units are 8 pixels at scale
    // 1 and 16 at scale 2, and both must still pair the bars.
    shown.scale = c.s;
    shown.height = static_cast<int>(768 * c.s);
    shown.width = static_cast<int>(1366 * c.s);
    testkit::VendorLook shop;
    shop.gap = c.gap;
    shop.sell = {{"Work Gloves", 1250}};
    shown.vendor = shop;
    const testkit::Frame f = DrawOrDie(shown);
    const std::optional<Vendor> v = FindVendor(f.image, c.s);
    EXPECT_EQ(v.has_value(), c.found);
    if (v) {
      // The sell bar is the right-hand one, so its start depends on the gap; this catches a result
      // that names the left bar.
      EXPECT_EQ(v->sellX, f.geometry.vendor->sellBar.x0);
    }
  }
}

TEST(ItemWindows, HoveredSellRow) {
  struct Case {
    const char* name;
    std::vector<int> lit;
    int litWidth;  // > 0: row 5 lit over only this many pixels from the probes' start
    std::optional<int> want;
  };
  // At scale 1 the probes run over 159 columns; 60 % of them is 95.4.
  const Case cases[] = {
      {"none", {}, 0, std::nullopt},
      {"one row", {3}, 0, 3},
      {"the upper of two wins", {4, 1}, 0, 1},
      {"an empty row lit", {5}, 0, 5},
      {"96 of 159 probes lit", {}, 96, 5},
      {"95 of 159 probes lit", {}, 95, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testkit::Frame f = ItemWindows(768, c.lit);
    const std::optional<Vendor> v = FindVendor(f.image, 1);
    ASSERT_TRUE(v.has_value());
    if (c.litWidth > 0) {
      const int y = v->barTop + 208;  // row 5's top, 40 × 5 + 8.7 units under the bars
      // The strip starts 42 pixels right of the sell bar, at the first probe, so its width equals
      // the number of lit probes. Its colour passes SellHighlight, and its 38 rows stay inside the
      // row's 40.
      f.image.Fill({v->sellX + 42, y, v->sellX + 42 + c.litWidth, y + 38}, {238, 152, 36, 255});
    }
    EXPECT_EQ(v->HoveredSell(f.image), c.want);
  }
}

TEST(ItemWindows, ReadSellRowWithScriptedReadings) {
  const testkit::Frame f = ItemWindows(768);
  const std::optional<Vendor> v = FindVendor(f.image, 1);
  ASSERT_TRUE(v.has_value());
  struct Case {
    std::string name, line, numbers;
    SellRow want;
  };
  // Separators may differ between the two readings, as only the amounts are compared. Two readings
  // that agree on 0 still give price 0, and in the last case "mesos" holds no number, so it cannot
  // confirm the 300. That case also shows the name's runs of spaces being reduced to one.
  const Case cases[] = {
      {"Work Gloves", "1,250", "1250", {"Work Gloves", 1250}},
      {"Work Gloves", "1,250", "1.250", {"Work Gloves", 1250}},
      {"Work Gloves", "1,250 mesos", "1,250", {"Work Gloves", 1250}},
      {"Work Gloves", "1,250", "1,280", {"Work Gloves", 0}},
      {"Work Gloves", "", "", {"Work Gloves", 0}},
      {"Work Gloves", "0", "0", {"Work Gloves", 0}},
      {"  Red   Hat ", "mesos", "300", {"Red Hat", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " / " + c.numbers);
    // The script is used up in call order: the name, the price in line mode, the price in number
    // mode.
    testing::ScriptEngine engine({c.name, c.line, c.numbers});
    auto got = ReadSellRow(f.image, *v, 0, engine);
    ASSERT_TRUE(got.has_value()) << got.error().Message();
    EXPECT_EQ(*got, c.want);
    // All three readings are made in each case, even when the first price reading yields no
    // amount.
    ASSERT_EQ(engine.calls.size(), 3u);
    EXPECT_EQ(engine.calls[0].mode, ocr::Mode::kLine);
    EXPECT_EQ(engine.calls[1].mode, ocr::Mode::kLine);
    EXPECT_EQ(engine.calls[2].mode, ocr::Mode::kNumbers);
  }
  // A failed read, of the name or of the price, is the row's error.
  for (int failAt : {0, 1, 2}) {
    // The script holds good texts for all three calls, so the error can come only from the call
    // that failAt picks.
    testing::ScriptEngine engine({"Work Gloves", "1,250", "1250"});
    engine.failAt = failAt;
    EXPECT_FALSE(ReadSellRow(f.image, *v, 0, engine).has_value()) << failAt;
  }
  // No such row: an error before any reading.
  for (int row : {-1, 6}) {
    testing::ScriptEngine engine;
    EXPECT_FALSE(ReadSellRow(f.image, *v, row, engine).has_value()) << row;
    // The row is checked before the engine is touched; a row just outside 0..5 must cost no
    // reading.
    EXPECT_TRUE(engine.calls.empty());
  }
}

// The colour tests at their edges.
TEST(ItemWindows, ColourTests) {
  struct Case {
    img::RGBA c;
    bool red, white, grey, lit;
  };
  // The values sit on both sides of each limit. Red needs r of 150 or more with g and b up to 30;
  // white needs 245 in each channel; grey needs 195 and accepts a spread of 25 but not 26; the
  // highlight needs r from 220, g from 140 to 165 and b up to 60. White also counts as grey, so
  // the two tests overlap.
  const Case cases[] = {
      {{150, 30, 30, 255}, true, false, false, false},  {{149, 0, 0, 255}, false, false, false, false},
      {{200, 31, 0, 255}, false, false, false, false},  {{200, 0, 31, 255}, false, false, false, false},
      {{245, 245, 245, 255}, false, true, true, false}, {{244, 255, 255, 255}, false, false, true, false},
      {{195, 220, 200, 255}, false, false, true, false}, {{194, 200, 200, 255}, false, false, false, false},
      {{200, 226, 210, 255}, false, false, false, false}, {{220, 140, 60, 255}, false, false, false, true},
      {{220, 165, 0, 255}, false, false, false, true},  {{219, 150, 40, 255}, false, false, false, false},
      {{238, 139, 40, 255}, false, false, false, false}, {{238, 166, 40, 255}, false, false, false, false},
      {{238, 152, 61, 255}, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b));
    EXPECT_EQ(BarRed(c.c), c.red);
    EXPECT_EQ(TitleWhite(c.c), c.white);
    EXPECT_EQ(PanelGrey(c.c), c.grey);
    EXPECT_EQ(SellHighlight(c.c), c.lit);
  }
}

TEST(ItemWindows, ParseMesos) {
  struct Case {
    const char* text;
    int64_t want;
  };
  // The largest int64 still fits, while twenty nines do not and give 0 rather than a wrapped or
  // cut value. A separator before the first digit does no harm, and a second number is ignored.
  const Case cases[] = {
      {"1,250", 1250},         {"1.250", 1250},  {"1,250 mesos", 1250},   {"price: 300", 300},
      {"", 0},                 {"mesos", 0},     {"12 and 34", 12},        {"9,223,372,036,854,775,807", INT64_MAX},
      {"99999999999999999999", 0}, {",5", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMesos(c.text), c.want) << c.text;
}

TEST(ItemWindows, CashShopPoints) {
  struct Case {
    const char* name;
    int blotted;      // patches painted over, from the first
    int shift;        // added to every channel of the patches left
    bool want;
  };
  // Blots and shifts are never combined, so each case tests one limit: the count of matching
  // points (9 passes, 8 fails) or the tolerance per channel (14 passes, 15 fails).
  const Case cases[] = {
      {"all twelve", 0, 0, true},    {"nine of twelve", 3, 0, true}, {"eight of twelve", 4, 0, false},
      {"14 off is still a match", 0, 14, true}, {"15 off is none", 0, 15, false},
  };
  for (double s : {0.8, 1.0, 1.6, 2.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << " at " << s);
      testkit::FrameLook shown;
      shown.cashShop = true;
      shown.scale = s;
      shown.height = static_cast<int>(768 * s);
      shown.width = static_cast<int>(1366 * s);
      const testkit::Frame f = DrawOrDie(shown);
      if (s == 1.0 && c.blotted == 0 && c.shift == 0) (void)testkit::SaveForLooking("cashshop", f.image);
      const auto& patches = f.geometry.cashShop->patches;
      ASSERT_EQ(patches.size(), 12u);
      for (std::size_t i = 0; i < patches.size(); ++i) {
        if (static_cast<int>(i) < c.blotted) {
          f.image.Fill(patches[i], kBlot);
          continue;
        }
        if (c.shift == 0) continue;
        // One pixel stands for the whole patch, whose reference colour is read from the drawing
        // instead of being repeated here.
        const img::RGBA p = f.image.At(patches[i].x0, patches[i].y0);
        const auto up = [&](uint8_t v) { return static_cast<uint8_t>(std::min(255, v + c.shift)); };
        const auto down = [&](uint8_t v) { return static_cast<uint8_t>(std::max(0, v - c.shift)); };
        // Away from the reference by shift in the one channel that has room.
        img::RGBA q = p;
        // The direction is chosen so that the shift is applied in full. With g at 250 and a shift
        // of 15, going up would stop at 255, only 5 away, and would still match; going down gives
        // 235. Changing one channel is enough, because a point matches only when each channel is
        // within the tolerance.
        q.g = p.g + c.shift <= 255 ? up(p.g) : down(p.g);
        f.image.Fill(patches[i], q);
      }
      EXPECT_EQ(FindCashShop(f.image, s), c.want);
    }
  }
}

TEST(ItemWindows, StoreOwner) {
  testkit::StoreWindowLook scene;
  scene.findable = true;
  scene.rows = {testing::RowOf("Red Potion", 1, 50)};
  const testing::StoreFrame f = testing::DrawStore(scene);
  // Without the orange band: the player's own open store, no reading.
  testing::ScriptEngine quiet;
  // The window is copied and only the flag changed, so the same frame serves both branches and the
  // flag alone decides whether the caption is read.
  Window own = f.window;
  own.upperOrange = false;
  auto state = ReadOwner(f.image, own, quiet);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(*state, State::kOwnOpen);
  EXPECT_TRUE(quiet.calls.empty());

  Window orange = f.window;
  orange.upperOrange = true;
  struct Case {
    const char* words;
    State want;
  };
  // Letter case does not matter, and one word is enough. Text without a known word, empty text
  // included, gives kUnknown as a result and not an error.
  const Case cases[] = {{"SOLD ITEMS", State::kOwnSetup}, {"Items", State::kOwnSetup}, {"Seller Info", State::kOther},
                        {"INFO", State::kOther},          {"", State::kUnknown},       {"Hello", State::kUnknown}};
  for (const Case& c : cases) {
    testing::ScriptEngine engine({c.words});
    auto got = ReadOwner(f.image, orange, engine);
    ASSERT_TRUE(got.has_value()) << c.words;
    EXPECT_EQ(*got, c.want) << c.words;
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].mode, ocr::Mode::kWords);
  }
  testing::ScriptEngine failing;
  failing.failAt = 0;
  // A failed reading must come out as an error, distinct from the kUnknown of a caption that was
  // read but not recognised.
  EXPECT_FALSE(ReadOwner(f.image, orange, failing).has_value());

  // The owner hash follows the caption's pixels only.
  const uint64_t before = OwnerHash(f.image, orange);
  const img::Image outside = f.image.Clone();
  // One pixel two columns left of the anchor lies outside the caption and must leave the hash
  // alone; the pixel at the anchor itself, painted below on a fresh clone, must change it.
  outside.Fill(img::Rect::XYWH(f.window.anchor.x - 2, f.window.anchor.y, 1, 1), kBlot);
  EXPECT_EQ(OwnerHash(outside, orange), before);
  const img::Image inside = f.image.Clone();
  inside.Fill(img::Rect::XYWH(f.window.anchor.x, f.window.anchor.y, 1, 1), kBlot);
  EXPECT_NE(OwnerHash(inside, orange), before);
}

}  // namespace
}  // namespace bd::tooltips
