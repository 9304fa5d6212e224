// Smoke tests of the store readers with the real Tesseract engine on
// synthetic store frames at two client sizes. They prove the pipeline (crops,
// preparations, modes, parsing, shades, icon digits), not the accuracy on the
// game's own font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "tooltips/mesobox.h"
#include "tooltips/reader.h"
#include "tooltips/test_support.h"
#include "testkit/frame_png.h"

namespace bd::tooltips {
namespace {

namespace fs = std::filesystem;
using testkit::StoreRowLook;
using testkit::StoreShade;

fs::path StoreTessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

class StoreTesseract : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(StoreTessData() / "eng.traineddata")) GTEST_SKIP() << "no eng.traineddata";
    auto e = ocr::New(StoreTessData());
    ASSERT_TRUE(e.has_value()) << e.error().Message();
    eng_ = std::move(*e);
  }
  void TearDown() override {
    if (eng_) (void)eng_->Close();
  }
  std::unique_ptr<ocr::Engine> eng_;
};

testkit::StoreWindowLook StoreScene(int64_t soldPrice) {
  testkit::StoreWindowLook s;
  s.title = "Cheap potions and gloves";
  s.owner = "Tamsin";
  s.rows = {StoreRowLook{"Red Potion", 1, 50, 250, StoreShade::kNormal},
            StoreRowLook{"Work Gloves", 1, 1500000, 0, StoreShade::kNormal},
            StoreRowLook{"Arrow for Bow", 1000, 9000, 2000, StoreShade::kHovered},
            StoreRowLook{"Blue Potion", 10, soldPrice, 40, StoreShade::kSold},
            std::nullopt,
            std::nullopt};
  s.mesos = 1234567;
  s.soldPanel = testkit::SoldPanelLook{1000000, 950000};
  return s;
}

TEST_F(StoreTesseract, ReadsTheWholeWindowAt1920x1080) {
  const testkit::StoreWindowLook scene = StoreScene(1200);
  const testing::StoreFrame f = testing::DrawStore(scene, 1920, 1080);
  (void)testkit::SaveForLooking("store-1920x1080", f.image);
  RowCache rows;
  HeadCache head;
  auto got = ReadWith(f.image, f.window, *eng_, ReadOpts{{}, &rows, &head});
  ASSERT_TRUE(got.has_value()) << got.error().Message();
  EXPECT_EQ(got->state, State::kOwnOpen);
  EXPECT_EQ(got->title, "Cheap potions and gloves");
  EXPECT_EQ(got->owner, "Tamsin");
  EXPECT_TRUE(got->covered.empty());
  ASSERT_EQ(got->items.size(), 4u) << StoreJSON(*got);
  for (std::size_t i = 0; i < 4; ++i) {
    const StoreRowLook& want = *scene.rows[i];
    const Item& it = got->items[i];
    EXPECT_EQ(it.row, static_cast<int64_t>(i));
    EXPECT_EQ(it.name, want.name);
    EXPECT_EQ(it.bundle, want.bundle) << want.name;
    EXPECT_EQ(it.price, want.price) << want.name;
    EXPECT_EQ(it.qty, want.qty) << want.name;
    EXPECT_FALSE(it.unsure) << want.name;
    EXPECT_EQ(it.hovered, want.shade == StoreShade::kHovered) << want.name;
    EXPECT_EQ(it.sold, want.shade == StoreShade::kSold) << want.name;
  }
  auto mesos = ReadMesoBox(f.image, f.window, *eng_);
  ASSERT_TRUE(mesos.has_value());
  EXPECT_EQ(*mesos, std::optional<int64_t>(1234567));
  EXPECT_TRUE(SoldOpen(f.image, f.window));
  auto totals = ReadSoldTotals(f.image, f.window, *eng_);
  ASSERT_TRUE(totals.has_value());
  EXPECT_EQ(*totals, (std::optional<SoldTotals>(SoldTotals{1000000, 950000})));
}

// At 1366x768 (interface scale 1) Tesseract misreads some of the small
// synthetic text ("50" as "SO", "Arrow" as "Amow"): every row must then be
// read right or refused (unsure, or covered), never taken wrong with
// confidence. The sold row's "1,200" is the try-out's, once read "1,400" and
// marked sure.
TEST_F(StoreTesseract, RefusesRatherThanGuessesAt1366x768) {
  const testkit::StoreWindowLook scene = StoreScene(1200);
  const testing::StoreFrame f = testing::DrawStore(scene, 1366, 768);
  (void)testkit::SaveForLooking("store-1366x768", f.image);
  auto got = ReadWith(f.image, f.window, *eng_, {});
  ASSERT_TRUE(got.has_value()) << got.error().Message();
  EXPECT_EQ(got->state, State::kOwnOpen);
  EXPECT_EQ(got->owner, "Tamsin");
  int right = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const StoreRowLook& want = *scene.rows[i];
    auto it = std::find_if(got->items.begin(), got->items.end(), [&](const Item& r) { return r.row == int64_t(i); });
    if (it == got->items.end()) {
      EXPECT_NE(std::find(got->covered.begin(), got->covered.end(), int(i)), got->covered.end()) << want.name;
      continue;
    }
    const bool exact = it->name == want.name && it->bundle == want.bundle && it->price == want.price;
    EXPECT_TRUE(exact || it->unsure) << want.name << ": " << wire::Marshal(*it);
    right += exact && !it->unsure;
    EXPECT_EQ(it->qty, want.qty) << want.name;
  }
  EXPECT_GE(right, 2) << StoreJSON(*got);
  // The small font's "50" (Tesseract's "SO") is still the Red Potion's price:
  // the row is read, not refused.
  auto red = std::find_if(got->items.begin(), got->items.end(), [](const Item& r) { return r.row == 0; });
  ASSERT_NE(red, got->items.end()) << StoreJSON(*got);
  EXPECT_EQ(red->name, "Red Potion");
  EXPECT_EQ(red->price, 50);
  auto mesos = ReadMesoBox(f.image, f.window, *eng_);
  ASSERT_TRUE(mesos.has_value());
  EXPECT_EQ(*mesos, std::optional<int64_t>(1234567));
  auto totals = ReadSoldTotals(f.image, f.window, *eng_);
  ASSERT_TRUE(totals.has_value());
  EXPECT_EQ(*totals, (std::optional<SoldTotals>(SoldTotals{1000000, 950000})));
}

// Every digit in the sold row's price at both client sizes: the price is
// read right, or the row is marked unsure; a wrong price is never taken as
// sure. The small font's thin 2 once read as a 4 ("1,200" as "1,400") in
// both reads of the row, which then agreed.
TEST_F(StoreTesseract, SoldPricesOfEveryDigitAreRightOrUnsure) {
  struct Size {
    int w, h;
  };
  int right = 0, cases = 0;
  for (const Size size : {Size{1366, 768}, Size{1920, 1080}}) {
    for (int d = 0; d <= 9; ++d) {
      // The digit in every place of a four-figure and a five-figure price.
      for (const int64_t price : {1000 + 111 * int64_t{d}, d == 0 ? int64_t{10000} : 11111 * int64_t{d}}) {
        SCOPED_TRACE(fmt::format("{}x{}, {} mesos", size.w, size.h, price));
        testkit::StoreWindowLook scene;
        scene.owner = "Tamsin";
        scene.rows = {std::nullopt, std::nullopt, std::nullopt,
                      StoreRowLook{"Blue Potion", 10, price, 40, StoreShade::kSold}, std::nullopt, std::nullopt};
        const testing::StoreFrame f = testing::DrawStore(scene, size.w, size.h);
        auto got = ReadWith(f.image, f.window, *eng_, {});
        ASSERT_TRUE(got.has_value()) << got.error().Message();
        auto it = std::find_if(got->items.begin(), got->items.end(), [](const Item& r) { return r.row == 3; });
        ASSERT_NE(it, got->items.end()) << StoreJSON(*got);
        ++cases;
        EXPECT_TRUE(it->sold);
        if (it->unsure) continue;
        EXPECT_EQ(it->price, price) << "a wrong price taken as sure: " << wire::Marshal(*it);
        EXPECT_EQ(it->bundle, 10) << wire::Marshal(*it);
        right += it->price == price;
      }
    }
  }
  // Refusing every row would pass the rule above: most are read.
  EXPECT_GE(right * 10, cases * 9) << right << " of " << cases << " read right and sure";
}

}  // namespace
}  // namespace bd::tooltips
