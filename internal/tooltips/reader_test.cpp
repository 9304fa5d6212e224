// The store window reader with a scripted OCR engine on synthetic frames.
#include "tooltips/reader.h"

#include <gtest/gtest.h>

#include "tooltips/test_support.h"
#include "tooltips/tooltip.h"

namespace bd::tooltips {
namespace {

using testing::DrawStore;
using testing::RowOf;
using testing::ScriptEngine;
using testkit::StoreShade;

// Case and blanks in the heading do not matter, and one of the two words is enough: "s o l d" and
// "items" both give an own-store state, with the orange flag choosing setup over open. The flag
// has no say over a seller info heading, which is kOther with it and without it. A heading that
// fits neither, such as "Merchant", is kOwnOpen without orange and kUnknown with it.
TEST(StoreState, HeadingWordsAndTheSetupColour) {
  struct Case {
    const char* heading;
    bool orange;
    State want;
  };
  const Case cases[] = {
      {"Sold Items", true, State::kOwnSetup},   {"SOLDITEMS", false, State::kOwnOpen},
      {"s o l d", true, State::kOwnSetup},      {"items", false, State::kOwnOpen},
      {"Seller Info", false, State::kOther},    {"sellerinfo", true, State::kOther},
      {"Info", false, State::kOther},           {"Merchant", true, State::kUnknown},
      {"Merchant", false, State::kOwnOpen},     {"", true, State::kUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(StateOf(c.heading, c.orange), c.want) << c.heading << " " << c.orange;
  EXPECT_EQ(StateText(State::kOwnSetup), "own-setup");
  EXPECT_EQ(StateText(State::kOther), "other");
}

// The parser forgives common misreadings: a small l counts as 1, O as 0 and S as 5, so "l0 FOR 25
// me" gives 10 for 25 and "1,S00" gives 1500. Commas, dots and blanks inside the amount drop out.
// A zero bundle or amount, an i or a capital L as a digit, and an amount too large to hold all
// give nullopt.
TEST(StorePrice, ParsesTheBundleAndTheAmount) {
  struct Case {
    const char* text;
    std::optional<Price> want;
  };
  // The unit word may be cut short, as in "mes" or "me", but has to be there: "1 for 100" is
  // refused.
  const Case cases[] = {
      {"2 for 1,500,000 mesos", Price{2, 1500000}},
      {"1 f0r 3OO mes", Price{1, 300}},
      {"  l for 1.000 Mesos ", Price{1, 1000}},
      {"l0 FOR 25 me", Price{10, 25}},
      {"1 for SO mesos", Price{1, 50}},  // a 5 in the game's small font
      {"S for 1,S00 mesos", Price{5, 1500}},
      {"|0 for 25 mesos", std::nullopt},  // the sign before the digits is taken for punctuation
      {"-- 3 for 7 7 7 mesos", Price{3, 777}},
      {"0 for 100 mesos", std::nullopt},
      {"1 for 0 mesos", std::nullopt},
      {"1 for 1i0 mesos", std::nullopt},
      {"L for 100 mesos", std::nullopt},
      {"1 for mesos", std::nullopt},
      {"for 100 mesos", std::nullopt},
      {"1 for 100", std::nullopt},
      {"1 for 99999999999999999999 mesos", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePrice(c.text), c.want) << c.text;
}

// A plausible name may carry a short number but not a long one: "Tan 12" passes and "Tan 123" does
// not. Single letters apart, as in "A b c d", are refused although they are all letters.
TEST(StoreNames, PlausibleNamesAndTidiedLines) {
  struct Case {
    const char* text;
    bool plausible;
  };
  const Case cases[] = {
      {"Red Potion", true},       {"Work Gloves (+7)", true}, {"Ab", false},      {"A b c d", false},
      {"Ilbi 12345", false},      {"Steely 1", true},         {"Élan Sword", false}, {"Tan 12", true},
      {"Tan 123", false},         {"Pink Bean's Hat!", true}, {"Red#Potion", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PlausibleName(c.text), c.plausible) << c.text;
  // Three dots end the text and what follows them is dropped, while two dots at the end are kept
  // as they were read. Loose punctuation at the end goes and runs of blanks shrink to one, but a
  // stray trailing letter stays.
  EXPECT_EQ(CleanText("Red Potion ... more"), "Red Potion ...");
  EXPECT_EQ(CleanText("  Red   Potion , ."), "Red Potion");
  EXPECT_EQ(CleanText("Red Potion x"), "Red Potion x");
  EXPECT_EQ(CleanText("Red Potio.."), "Red Potio..");
}

// RowShade samples three points of a row and ranks the classes orange, then blue, then white,
// whatever the order of the points. A probe that is covered or has an unclassed colour takes no
// part in the result.
TEST(StoreShadeProbes, ClassesOrderAndCovers) {
  img::Image frame(img::Rect{0, 0, 600, 500});
  const Window w{{300, 60}, 1, false};
  const double y = RowTop(0);
  // The cases colour single pixels, so these three offsets have to be the very points RowShade
  // samples. If its probes move, these must move with them.
  const img::Point left = w.Pt(-99.4, y + 10), mid = w.Pt(-99.4, y + 18), right = w.Pt(57.8, y + 18);
  const img::RGBA blue{198, 218, 236, 255}, orange{244, 138, 44, 255}, white{246, 246, 246, 255}, grey{90, 90, 90, 255};
  struct Case {
    const char* what;
    img::RGBA l, m, r;
    std::vector<img::Rect> covers;
    Shade shade;
    bool mixed, ok;
  };
  const img::Rect overAll{0, 0, 600, 500};
  // The mixed flag compares classed probes alone: blue between two greys is not mixed, while blue
  // between two whites is. In the last case a cover of one pixel takes out the orange probe, which
  // would otherwise have won and set mixed. With no probe left to class, ok is false.
  const Case cases[] = {
      {"all blue", blue, blue, blue, {}, Shade::kBlue, false, true},
      {"orange wins over blue", blue, orange, blue, {}, Shade::kOrange, true, true},
      {"blue wins over white", white, blue, white, {}, Shade::kBlue, true, true},
      {"only white", white, white, white, {}, Shade::kWhite, false, true},
      {"unclassed colours count for nothing", grey, blue, grey, {}, Shade::kBlue, false, true},
      {"nothing classed", grey, grey, grey, {}, Shade::kNone, false, false},
      {"every probe covered", blue, blue, blue, {overAll}, Shade::kNone, false, false},
      {"a covered orange probe is skipped", orange, blue, blue, {img::Rect::XYWH(left.x, left.y, 1, 1)}, Shade::kBlue,
       false, true},
  };
  // The frame is shared by the cases, so all three probe pixels are written anew before each read;
  // a colour left over from the case before would change the result.
  for (const Case& c : cases) {
    frame.Set(left.x, left.y, c.l);
    frame.Set(mid.x, mid.y, c.m);
    frame.Set(right.x, right.y, c.r);
    const RowShadeRead got = RowShade(frame, w, 0, c.covers);
    EXPECT_EQ(got.shade, c.shade) << c.what;
    EXPECT_EQ(got.mixed, c.mixed) << c.what;
    EXPECT_EQ(got.ok, c.ok) << c.what;
  }
  // Outside the frame a probe reads white.
  const RowShadeRead outside = RowShade(frame, Window{{-500, -500}, 1, false}, 0, {});
  EXPECT_EQ(outside.shade, Shade::kWhite);
}

// Reads of one row: the name and price lines at the up-scale, then at twice it.
TEST(StoreRows, TwoAttemptsDecideTheRow) {
  struct Case {
    const char* what;
    std::vector<std::string> reads;  // name, price at up; name, price at 2 x up
    bool covered;
    Item want;
  };
  // When the first attempt parses, its values stand and the second can only confirm them or set
  // unsure. When the first fails in name or price, the whole second attempt is taken, also as
  // unsure: in the fourth case the bundle is 2 and the price 600, not the 1 and 300 of the first
  // price line. If neither parses, the row yields no item and is listed as covered.
  const Case cases[] = {
      {"both agree", {"Red Potion", "1 for 300 mesos", "Red Potion", "1 for 300 mesos"}, false,
       {.name = "Red Potion", .bundle = 1, .price = 300}},
      {"names too far apart",
       {"Red Potion", "1 for 300 mesos", "Blue Elixir", "1 for 300 mesos"}, false,
       {.name = "Red Potion", .bundle = 1, .price = 300, .unsure = true}},
      {"prices differ", {"Red Potion", "1 for 300 mesos", "Red Potion", "1 for 800 mesos"}, false,
       {.name = "Red Potion", .bundle = 1, .price = 300, .unsure = true}},
      {"first fails, second read", {"", "1 for 300 mesos", "Red Potion", "2 for 600 mesos"}, false,
       {.name = "Red Potion", .bundle = 2, .price = 600, .unsure = true}},
      {"first price unreadable", {"Red Potion", "1 fr 300", "Red Potion", "1 for 300 mesos"}, false,
       {.name = "Red Potion", .bundle = 1, .price = 300, .unsure = true}},
      {"neither parses", {"Red Potion", "junk", "Red Potion", "0 for 300 mesos"}, true, {}},
  };
  testkit::StoreWindowLook scene;
  // Just the first row holds an item, so the scripted row reads can go to no other row.
  scene.rows = {RowOf("Red Potion", 1, 300), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  const testing::StoreFrame f = DrawStore(scene);
  for (const Case& c : cases) {
    // Answers are handed out in call order: heading, owner, then the row's lines. The scene sets
    // no title, so no title read comes between the first two; with one, the later answers would
    // shift by a place.
    ScriptEngine eng({"Sold Items", "Tamsin"});
    eng.Add(c.reads);
    auto got = ReadWith(f.image, f.window, eng, {});
    ASSERT_TRUE(got.has_value()) << got.error().Message();
    // Two head reads plus two lines at two scales make 6. The count is the same in every case, so
    // the second attempt is made even when the first parsed well.
    EXPECT_EQ(eng.calls.size(), 6u) << c.what;
    if (c.covered) {
      EXPECT_TRUE(got->items.empty()) << c.what;
      EXPECT_EQ(got->covered, std::vector<int>{0}) << c.what;
      continue;
    }
    ASSERT_EQ(got->items.size(), 1u) << c.what;
    EXPECT_EQ(got->items[0], c.want) << c.what << ": " << wire::Marshal(got->items[0]);
    EXPECT_TRUE(got->covered.empty()) << c.what;
  }
}

// The order of calls is fixed: 0 is the heading, 1 the owner, 2 and 3 the name and price of the
// first attempt, 4 and 5 those of the second. The indices below rely on that.
TEST(StoreRows, UpScalesModesAndPreparations) {
  testkit::StoreWindowLook scene;
  scene.rows = {RowOf("Red Potion", 1, 300)};
  const testing::StoreFrame f = DrawStore(scene);
  ScriptEngine eng({"Sold Items", "Tamsin", "Red Potion", "1 for 300 mesos", "Red Potion", "1 for 300 mesos"});
  ASSERT_TRUE(ReadWith(f.image, f.window, eng, {}).has_value());
  ASSERT_EQ(eng.calls.size(), 6u);
  EXPECT_EQ(eng.calls[0].mode, ocr::Mode::kWords);
  for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(eng.calls[i].mode, ocr::Mode::kLine);
  // At scale 1 the up-scale is 3: a line of w pixels comes back (w + 8) x 3 wide.
  const RowRects r = f.window.Row(0);
  EXPECT_EQ(eng.calls[2].width, (r.name.Dx() + 8) * 3);
  EXPECT_EQ(eng.calls[4].width, (r.name.Dx() + 8) * 6);
  EXPECT_EQ(UpScale(1), 3);
  // The factors fit 3 divided by the scale and rounded: 3 / 1.40625 is about 2.13 and gives 2, 3 /
  // 2.8125 is about 1.07 and gives 1.
  EXPECT_EQ(UpScale(1.40625), 2);
  EXPECT_EQ(UpScale(2), 2);  // 1.5 rounds away from zero
  EXPECT_EQ(UpScale(2.8125), 1);
}

TEST(StoreRows, ShadesEmptyRowsAndCovers) {
  testkit::StoreWindowLook scene;
  scene.rows = {RowOf("Red Potion", 1, 300), std::nullopt, RowOf("Orange Mushroom Cap", 1, 5000, 0, StoreShade::kSold),
               RowOf("Blue Potion", 1, 400, 0, StoreShade::kHovered), RowOf("Elixir", 1, 900)};
  const testing::StoreFrame f = DrawStore(scene);
  ScriptEngine eng;
  // The call number n starts at 0. After the two head reads, even numbers are name lines and odd
  // ones price lines; this holds from row to row because a row that is read costs four calls.
  eng.answer = [&](const img::Gray&, ocr::Mode mode, int n) -> Result<std::string> {
    if (mode == ocr::Mode::kWords) return std::string("Sold Items");
    if (n == 1) return std::string("Tamsin");
    return std::string((n - 2) % 2 == 0 ? "Some Item" : "1 for 100 mesos");
  };
  // Row 4's price line lies under another window; row 3 is highlighted with
  // its name line under the cover.
  ReadOpts opts;
  // The two covers end differently. The plain row 4 is given up and listed as covered, while the
  // highlighted row 3 stays as an item without text, marked hovered and cut.
  opts.covers = {f.window.Row(4).price, f.window.Row(3).name};
  auto got = ReadWith(f.image, f.window, eng, opts);
  ASSERT_TRUE(got.has_value()) << got.error().Message();
  EXPECT_EQ(got->state, State::kOwnOpen);
  EXPECT_EQ(got->owner, "Tamsin");
  EXPECT_EQ(got->title, "");
  ASSERT_EQ(got->items.size(), 3u);
  EXPECT_EQ(got->items[0].row, 0);
  EXPECT_FALSE(got->items[0].sold);
  EXPECT_EQ(got->items[1].row, 2);
  EXPECT_TRUE(got->items[1].sold);
  // Name, bundle and price keep their defaults here, so the comparison also shows that nothing was
  // read for the cut row.
  Item cut;
  cut.row = 3;
  cut.hovered = cut.cut = true;
  EXPECT_EQ(got->items[2], cut);
  // Row 1 is empty and row 5 holds nothing (the window's frame colour): no shade.
  EXPECT_EQ(got->covered, (std::vector<int>{4, 5}));
  // Rows 0 and 2 cost four reads each; the others none.
  EXPECT_EQ(eng.calls.size(), 2u + 8u);
}

// With both caches passed in, a second read of the same frame must give the same store without a
// single OCR call.
TEST(StoreCaches, UnchangedRowsAndHeadingsCostNoOCR) {
  testkit::StoreWindowLook scene;
  scene.title = "Cheap potions";
  scene.rows = {RowOf("Red Potion", 1, 300), RowOf("Red Potion", 1, 300)};
  // At this scale the rows lie a whole 50 pixels apart, so two rows of the
  // same item have the same pixels, as in the game.
  const testing::StoreFrame f = DrawStore(scene, 1800, 1000, 50 / 39.84);
  RowCache rows;
  HeadCache head;
  ReadOpts opts{{}, &rows, &head};
  // Seven answers serve both reads: heading, title, owner and four lines for the first row. The
  // second row needs none, as its pixels are already in the cache.
  ScriptEngine eng({"Sold Items", "Cheap potions", "Tamsin", "Red Potion", "1 for 300 mesos", "Red Potion",
                    "1 for 300 mesos"});
  auto first = ReadWith(f.image, f.window, eng, opts);
  ASSERT_TRUE(first.has_value()) << first.error().Message();
  // Two rows of the same pixels share one entry and keep their own rows.
  EXPECT_EQ(eng.calls.size(), 7u);
  // The entry is found by pixels and not by row number. The row therefore has to be set for each
  // item after the lookup, or the second item would come back as row 0.
  EXPECT_EQ(rows.size(), 1u);
  ASSERT_EQ(first->items.size(), 2u);
  EXPECT_EQ(first->items[0].row, 0);
  EXPECT_EQ(first->items[1].row, 1);
  EXPECT_EQ(first->title, "Cheap potions");
  auto again = ReadWith(f.image, f.window, eng, opts);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(eng.calls.size(), 7u);
  EXPECT_EQ(again->items, first->items);
  EXPECT_EQ(again->title, "Cheap potions");
}

// A failure must leave nothing half done behind, or a later frame would be served from it. Call 0
// fails on the heading and keeps no head entry, call 1 on the owner and keeps the heading, call 4
// on the row's second name read and keeps both. The row stays out of the cache even though its
// first attempt had parsed.
TEST(StoreCaches, FailedReadsAreReturnedAndNotKept) {
  testkit::StoreWindowLook scene;
  scene.rows = {RowOf("Red Potion", 1, 300)};
  const testing::StoreFrame f = DrawStore(scene);
  for (int failAt : {0, 1, 4}) {
    RowCache rows;
    HeadCache head;
    ScriptEngine eng({"Sold Items", "Tamsin", "Red Potion", "1 for 300 mesos"});
    eng.failAt = failAt;
    auto got = ReadWith(f.image, f.window, eng, ReadOpts{{}, &rows, &head});
    EXPECT_FALSE(got.has_value()) << failAt;
    EXPECT_TRUE(rows.empty()) << failAt;
    EXPECT_EQ(head.size(), static_cast<std::size_t>(std::min(failAt, 2))) << failAt;
  }
}

// One pixel inside the heading area varies, which makes a new cache key each time. No row cache is
// given, yet the repeated frame adds no calls, so the rows of this blank frame cost no reads
// either.
TEST(StoreCaches, AFullHeadingCacheIsEmptiedWhole) {
  img::Image frame(img::Rect{0, 0, 400, 500});
  const Window w{{200, 80}, 1, false};
  HeadCache head;
  ScriptEngine eng;
  eng.answer = [](const img::Gray&, ocr::Mode, int) -> Result<std::string> { return std::string("x"); };
  ReadOpts opts{{}, nullptr, &head};
  const img::Point p = w.Pt(1, 1);
  // The owner line stays the same: one entry. 63 headings fill the cache.
  for (int i = 0; i < 63; ++i) {
    frame.Set(p.x, p.y, {static_cast<uint8_t>(i), 0, 0, 255});
    ASSERT_TRUE(ReadWith(frame, w, eng, opts).has_value());
  }
  // The reds 0 to 62 give 63 headings, and the unchanged owner line adds one: 64.
  EXPECT_EQ(head.size(), 64u);
  const std::size_t calls = eng.calls.size();
  frame.Set(p.x, p.y, {0, 0, 0, 255});
  ASSERT_TRUE(ReadWith(frame, w, eng, opts).has_value());
  EXPECT_EQ(eng.calls.size(), calls) << "a kept heading costs nothing";
  // Red 200 was not among the 0 to 62 stored above, so this heading is new and finds the cache
  // full.
  frame.Set(p.x, p.y, {200, 0, 0, 255});
  ASSERT_TRUE(ReadWith(frame, w, eng, opts).has_value());
  EXPECT_EQ(head.size(), 2u) << "the 65th area empties the cache, then the owner is read again";
}

TEST(StoreTitle, OnlyALightStripIsRead) {
  img::Image frame(img::Rect{0, 0, 1000, 700});
  frame.Fill(frame.Bounds(), {30, 30, 40, 255});
  const Window w{{400, 100}, 1, false};
  const img::Rect strip = w.Area(-127, -52.6, 371, -40.2);
  for (int share : {79, 80}) {
    frame.Fill(strip, {30, 30, 40, 255});
    // Rounded up, so that a share of 80 really reaches 80 %. For a strip 498 pixels wide, 79 gives
    // 394 columns and 39400 against the 39840 needed, while 80 gives 399 columns and 39900.
    const int columns = (strip.Dx() * share + 99) / 100;
    frame.Fill(img::Rect{strip.x0, strip.y0, strip.x0 + columns, strip.y1}, {250, 250, 240, 255});
    ScriptEngine eng({"Sold Items", "A Title", "Owner"});
    auto got = ReadWith(frame, w, eng, {});
    ASSERT_TRUE(got.has_value());
    const bool light = int64_t{columns} * 100 >= int64_t{80} * strip.Dx();
    // In the dark case the second answer, "A Title", goes to the owner read. That is why the title
    // and the number of calls are compared here and not the owner.
    EXPECT_EQ(got->title.empty(), !light) << share;
    EXPECT_EQ(eng.calls.size(), light ? 3u : 2u) << share;
  }
}

// The text is compared whole, so the order of the keys counts too. Flags of an item that are false
// are left out, while an empty title and owner are still written. A cursor row of -1 comes out as
// 0.
TEST(StoreJSONText, ItemsWithTheirKeys) {
  Store s;
  s.window = {{10, 20}, 1.5, true};
  s.state = State::kOwnSetup;
  s.items = {Item{.row = 1, .name = "Red Potion", .bundle = 1, .price = 300, .qty = 12}};
  s.covered = {4};
  EXPECT_EQ(StoreJSON(s, -1),
            R"({"anchor":{"x":10,"y":20},"scale":1.5,"upperOrange":true,"state":"own-setup","title":"","owner":"",)"
            R"("items":[{"row":1,"name":"Red Potion","bundle":1,"price":300,"qty":12}],"covered":[4],"cursorRow":0})");
}

}  // namespace
}  // namespace bd::tooltips

namespace bd::tooltips {
namespace {

// The icon digits of each row are read with the row, at both client sizes.
TEST(StoreRows, QuantitiesFromTheIcons) {
  // Drawing at two client sizes checks that the digits are found at more than one scale of the
  // window.
  for (auto [w, h] : {std::pair{1366, 768}, std::pair{1920, 1080}}) {
    testkit::StoreWindowLook scene;
    scene.rows = {RowOf("Red Potion", 1, 300, 250), RowOf("Arrow for Bow", 1000, 9, 1000),
                 RowOf("Work Gloves", 1, 12000, 0), RowOf("Elixir", 1, 900, 12, StoreShade::kHovered)};
    const testing::StoreFrame f = DrawStore(scene, w, h);
    ScriptEngine eng;
    // The scripted lines hold none of the quantities expected below, so those can come from the
    // pixels alone. They run from 0 to four digits, with one on a highlighted row.
    eng.answer = [](const img::Gray&, ocr::Mode mode, int n) -> Result<std::string> {
      if (mode == ocr::Mode::kWords) return std::string("Sold Items");
      if (n == 1) return std::string("Tamsin");
      return std::string((n - 2) % 2 == 0 ? "Some Item" : "1 for 100 mesos");
    };
    auto got = ReadWith(f.image, f.window, eng, {});
    ASSERT_TRUE(got.has_value()) << got.error().Message();
    ASSERT_EQ(got->items.size(), 4u) << w;
    EXPECT_EQ(got->items[0].qty, 250) << w;
    EXPECT_EQ(got->items[1].qty, 1000) << w;
    EXPECT_EQ(got->items[2].qty, 0) << w;
    EXPECT_EQ(got->items[3].qty, 12) << w;
    EXPECT_TRUE(got->items[3].hovered) << w;
  }
}

}  // namespace
}  // namespace bd::tooltips
