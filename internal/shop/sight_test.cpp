#include "shop/sight.h"

#include <gtest/gtest.h>

#include "tooltips/test_support.h"
#include "tooltips/tipfind.h"

namespace bd::shop {
namespace {

// A findable store with its meso box and sold panel open, one item tooltip
// over the window's list and one far from it.
struct SightScene {
  testkit::Frame frame;
  tooltips::Window window;
};
SightScene SightFrame() {
  testkit::StoreWindowLook store;
  store.findable = true;
  store.rows = {tooltips::testing::RowOf("Red Potion", 1, 50, 200),
                tooltips::testing::RowOf("Work Gloves", 1, 1500000)};
  store.mesos = 12500;
  store.soldPanel = testkit::SoldPanelLook{1000, 950};
  testkit::FrameLook shown;
  shown.store = store;
  shown.tooltips.push_back({700, 400, {"Work Gloves", {"Type: Gloves", "Weapon Def. : 7"}}});
  shown.tooltips.push_back({1000, 60, {"Red Hat", {"Type: Hat"}}});
  auto f = testkit::DrawFrame(shown);
  if (!f) throw std::runtime_error(f.error().Message());
  const tooltips::Window w{f->geometry.store->anchor, f->geometry.store->scale, false};
  return {*std::move(f), w};
}

TEST(FrameSight, FindsTheWindowAndItsTooltips) {
  const SightScene sc = SightFrame();
  tooltips::testing::ScriptEngine engine;
  const FrameSight sight(sc.frame.image, 1, engine);
  EXPECT_EQ(sight.Scale(), 1);
  const std::optional<tooltips::Window> w = sight.Window();
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(*w, sc.window);
  EXPECT_EQ(sight.WindowAt(*w), w);
  tooltips::Window moved = *w;
  moved.anchor.x += 1;
  EXPECT_FALSE(sight.WindowAt(moved).has_value());
  EXPECT_TRUE(sight.SoldOpen(*w));
  // Only the tooltip over the window's list is the store's.
  const std::vector<img::Point> dots = sight.Dots(*w);
  ASSERT_EQ(dots.size(), 1u);
  const img::Point want = sc.frame.geometry.tooltips[0].dot;
  EXPECT_LE(std::abs(dots[0].x - want.x), 1);
  EXPECT_LE(std::abs(dots[0].y - want.y), 1);
  EXPECT_EQ(sight.TipHash(dots[0]), tooltips::TextHash(sc.frame.image, dots[0], 1));
  EXPECT_TRUE(engine.calls.empty());
}

// Each hash covers its own part: a changed pixel changes exactly the hashes
// of the parts that hold it.
TEST(FrameSight, HashesCoverTheirOwnPart) {
  const SightScene sc = SightFrame();
  const tooltips::Window& w = sc.window;
  struct Case {
    const char* name;
    img::Point p;
    bool area, meso, sold;
  };
  const Case cases[] = {
      {"a row's name", w.Pt(-50, 100), true, false, false},
      {"the title line", w.Pt(0, -45), true, false, false},
      {"the meso box", w.Pt(30, 80), true, true, false},
      {"the sold panel", w.Pt(500, 100), false, false, true},
      {"the window's frame right of the list", w.Pt(200, 300), false, false, false},
  };
  tooltips::testing::ScriptEngine engine;
  const FrameSight before(sc.frame.image, 1, engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const img::Image changed = sc.frame.image.Clone();
    img::RGBA px = changed.At(c.p.x, c.p.y);
    px.g ^= 1;
    changed.Set(c.p.x, c.p.y, px);
    const FrameSight after(changed, 1, engine);
    EXPECT_EQ(before.AreaHash(w) != after.AreaHash(w), c.area);
    EXPECT_EQ(before.MesoHash(w) != after.MesoHash(w), c.meso);
    EXPECT_EQ(before.SoldHash(w) != after.SoldHash(w), c.sold);
  }
}

TEST(FrameSight, ReadsGoToTheirReaders) {
  const SightScene sc = SightFrame();
  tooltips::testing::ScriptEngine engine;
  FrameSight sight(sc.frame.image, 1, engine);
  // The meso box is read twice, in line and number mode, over the box alone.
  engine.Add({"12,500", "12500"});
  auto mesos = sight.ReadMeso(sc.window);
  ASSERT_TRUE(mesos.has_value()) << mesos.error().Message();
  EXPECT_EQ(*mesos, 12500);
  ASSERT_EQ(engine.calls.size(), 2u);
  EXPECT_EQ(engine.calls[0].mode, ocr::Mode::kLine);
  EXPECT_EQ(engine.calls[1].mode, ocr::Mode::kNumbers);
  // The store reader reads the caption first and tells the state by it.
  engine.calls.clear();
  engine.Add({"Seller Info"});
  auto store = sight.ReadStore(sc.window, {});
  ASSERT_TRUE(store.has_value()) << store.error().Message();
  EXPECT_EQ(store->state, tooltips::State::kOther);
  EXPECT_EQ(store->window, sc.window);
  // An engine failure comes back as the read's error.
  engine.failAt = static_cast<int>(engine.calls.size());
  EXPECT_FALSE(sight.ReadSold(sc.window).has_value());
  EXPECT_FALSE(sight.ReadTip(sc.frame.geometry.tooltips[0].dot).has_value());
}

TEST(FrameSight, PlaceOnlyWithAReader) {
  const SightScene sc = SightFrame();
  tooltips::testing::ScriptEngine engine;
  EXPECT_FALSE(FrameSight(sc.frame.image, 1, engine).Place("100000000").has_value());
  // A minimap with its bright border and the player's dot in the middle,
  // within the game's top-left corner where the reader looks.
  const img::Image im = sc.frame.image.Clone();
  const img::Rect inner{10, 170, 210, 270};
  im.Fill({inner.x0 - 1, inner.y0 - 1, inner.x1 + 1, inner.y1 + 1}, {240, 240, 240, 255});
  im.Fill(inner, {40, 60, 90, 255});
  im.Fill(img::Rect::XYWH(108, 218, 5, 5), {255, 230, 40, 255});
  const FrameSight withMinimap(im, 1, engine, MinimapPlaceOf);
  const std::optional<MapPlace> p = withMinimap.Place("100000000");
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x, 0.5, 0.01);
  EXPECT_NEAR(p->y, 0.5, 0.01);
}

}  // namespace
}  // namespace bd::shop
