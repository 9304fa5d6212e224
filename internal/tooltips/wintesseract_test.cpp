// Smoke tests of the window readers with the real Tesseract engine on
// synthetic frames at the four scales: an NPC shop's highlighted sell row,
// another player's store caption and a skill tooltip's level. They prove the
// pipeline (finding, crops, preparations, modes), not the accuracy on the
// game's own font, which these frames do not have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "resolver/resolver.h"
#include "tooltips/itemwin.h"
#include "tooltips/skilltip.h"
#include "tooltips/winfind.h"
#include "testkit/frame.h"

namespace bd::tooltips {
namespace {

std::filesystem::path WindowTessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

TEST(WindowTesseract, ReadsSyntheticWindows) {
  if (!std::filesystem::exists(WindowTessData() / "eng.traineddata")) GTEST_SKIP() << "no eng.traineddata";
  auto engine = ocr::New(WindowTessData());
  ASSERT_TRUE(engine.has_value());
  for (int height : {614, 768, 1229, 1536}) {
    testkit::FrameLook shown;
    shown.height = height;
    shown.width = height * 16 / 9;
    shown.scale = height / 768.0;
    testkit::VendorLook shop;
    shop.x = 40;
    shop.y = 160;
    shop.sell = {{"Red Hat", 300}, {"Work Gloves", 1250}, {"Leather Cap", 12000}};
    shop.highlighted = {1};
    shown.vendor = shop;
    testkit::StoreWindowLook store;
    store.findable = true;
    store.setup = true;
    store.heading = "Seller Info";
    store.x = 700;
    store.y = 200;
    store.rows = {testkit::StoreRowLook{"Red Potion", 1, 50}};
    shown.store = store;
    shown.skillTooltips.push_back({1000, 560, {}});
    auto f = testkit::DrawFrame(shown);
    ASSERT_TRUE(f.has_value()) << f.error().Message();
    const double s = f->geometry.screen.scale;
    SCOPED_TRACE(s);

    const std::optional<Vendor> v = FindVendor(f->image, s);
    ASSERT_TRUE(v.has_value());
    const std::optional<int> row = v->HoveredSell(f->image);
    ASSERT_EQ(row, 1);
    for (int i = 0; i < 3; ++i) {
      auto sell = ReadSellRow(f->image, *v, i, **engine);
      ASSERT_TRUE(sell.has_value()) << sell.error().Message();
      // Names are matched by likeness downstream; the price must be exact.
      EXPECT_GE(resolver::Similarity(sell->name, shop.sell[i].name), 0.8) << sell->name;
      EXPECT_EQ(sell->price, shop.sell[i].price);
    }

    const std::optional<Window> w = FindWindow(f->image, s);
    ASSERT_TRUE(w.has_value());
    EXPECT_TRUE(w->upperOrange);
    auto owner = ReadOwner(f->image, *w, **engine);
    ASSERT_TRUE(owner.has_value()) << owner.error().Message();
    EXPECT_EQ(*owner, State::kOther);

    const img::Point dot = f->geometry.skillTooltips[0].dot;
    const std::optional<img::Point> tip = FindSkillTip(f->image, dot.x - static_cast<int>(20 * s), dot.y, s);
    ASSERT_TRUE(tip.has_value());
    auto level = ReadSkillLevel(f->image, *tip, **engine, s);
    ASSERT_TRUE(level.has_value()) << level.error().Message();
    EXPECT_EQ(*level, 12);
  }
  (void)(*engine)->Close();
}

}  // namespace
}  // namespace bd::tooltips
