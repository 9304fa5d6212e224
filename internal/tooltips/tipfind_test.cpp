/*
 * Checks the tooltip finders on pictures whose contents the tests place themselves, so each
 * expected position follows from what was drawn. Whole tooltips come from RedHat through TipFrame,
 * which also returns the drawn geometry to compare with; runs of dot colour and bullet marks are
 * plain rectangles on a bare image, giving control to the pixel. HoveredTooltip gets lists of
 * points and needs no picture. The hash tests change single pixels or shades of a copy and look at
 * which hashes move.
 */
#include "tooltips/tipfind.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tooltips/window.h"
#include "testkit/frame_png.h"
#include "testkit/frame_tooltip.h"

namespace bd::tooltips {
namespace {

// Neither ink nor bluish by the colour tests, but it does count as Dark, since its largest channel
// is 90 and the limit is 150.
constexpr img::RGBA kScenery{40, 90, 45, 255};  // the game's scenery behind a tooltip
// Must stay inside DotColour's ranges. It is also ink, as 245 is over 200, so a name scan has to
// start right of the dot.
constexpr img::RGBA kTipDotBlue{85, 200, 245, 255};
constexpr img::RGBA kTipOrange{235, 100, 20, 255};

// TipFrame draws tooltips on a w x h frame of scenery.
struct TipDrawn {
  img::Image frame;
  // Holds only the tooltips that were drawn without error, in the order given.
  std::vector<testkit::ItemTooltipGeometry> tips;
};
TipDrawn TipFrame(int w, int h, double s, const std::vector<std::pair<img::Point, testkit::ItemTooltipLook>>& tips) {
  auto c = testkit::Canvas::Make({0, 0, w, h});
  EXPECT_TRUE(c.has_value());
  c->Fill({0, 0, w, h}, kScenery);
  TipDrawn d;
  for (const auto& [dot, shown] : tips) {
    auto g = testkit::DrawItemTooltip(*c, dot, s, shown);
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(g.has_value()) << g.error().Message();
    if (g) d.tips.push_back(*g);
  }
  d.frame = c->ToImage();
  return d;
}

// The name is short enough to end within 214 units, which the least-width check relies on. Tests
// that need a variant change a copy.
testkit::ItemTooltipLook RedHat() {
  return {"Red Hat", {"Type: Hat", "STR : +12 (10 + 2)", "DEX : +3", "Weapon Def. : 20"}};
}

// One pixel of slack covers the truncated scaling and the integer halving in FindDots and
// CentreOf.
bool NearDot(img::Point a, img::Point b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

TEST(TipFind, SyntheticTooltipsAtEveryScale) {
  for (double s : {0.8, 1.0, 1.6, 2.0}) {
    SCOPED_TRACE(s);
    const img::Point dot{static_cast<int>(200 * s), static_cast<int>(100 * s)};
    const TipDrawn d = TipFrame(static_cast<int>(700 * s), static_cast<int>(400 * s), s, {{dot, RedHat()}});
    (void)testkit::SaveForLooking("tooltip-" + std::to_string(static_cast<int>(s * 10)), d.frame);
    const std::vector<img::Point> dots = FindTooltips(d.frame, s);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_TRUE(NearDot(dots[0], dot)) << dots[0].x << "," << dots[0].y;
    const std::vector<int> rows = Bullets(d.frame, dots[0].x, dots[0].y, s);
    ASSERT_EQ(rows.size(), d.tips[0].rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_LE(std::abs(rows[i] - d.tips[0].rows[i]), 1);
    const img::Rect name = NameArea(d.frame, dots[0], s);
    EXPECT_EQ(name.x1, dots[0].x + UnitPx(214, s));  // a short name keeps the least width
    // Without the icon box the same panel is no item tooltip (a skill's).
    testkit::ItemTooltipLook skill = RedHat();
    // The dot and the name remain, so only InBox's search for the grey edges can turn this panel
    // down.
    skill.iconBox = false;
    EXPECT_TRUE(FindTooltips(TipFrame(static_cast<int>(700 * s), static_cast<int>(400 * s), s, {{dot, skill}}).frame, s)
                    .empty());
  }
}

TEST(TipFind, LongNamesWidenTheNameArea) {
  testkit::ItemTooltipLook shown = RedHat();
  shown.name = "Glimmering Obsidian Battle Helmet of the Deep";
  shown.width = 340;
  const TipDrawn d = TipFrame(700, 300, 1, {{{100, 60}, shown}});
  const img::Rect name = NameArea(d.frame, {100, 60}, 1);
  EXPECT_GT(name.x1, 100 + 214);
  // The scan stops before column 430, so the last ink is at 429 at most, and the 3 units and 1
  // pixel added after it give 433.
  EXPECT_LE(name.x1, 100 + 330 + 4);
}

TEST(TipFind, CutCoveredAndSeveral) {
  const double s = 1;
  // Cut by the frame's bottom edge: found, and the bullets stop at the edge.
  const TipDrawn cut = TipFrame(600, 140, s, {{{100, 20}, RedHat()}});
  ASSERT_EQ(FindTooltips(cut.frame, s).size(), 1u);
  EXPECT_EQ(Bullets(cut.frame, 100, 20, s).size(), 2u);
  // Cut at the left edge through the dot: nothing.
  EXPECT_TRUE(FindTooltips(TipFrame(600, 300, s, {{{-1, 40}, RedHat()}}).frame, s).empty());
  // The icon box covered by another window (blackened): no tooltip.
  TipDrawn covered = TipFrame(600, 300, s, {{{100, 40}, RedHat()}});
  // The fill starts at row 50, ten below the dot, so the dot and the name line stay. InBox looks
  // for the box's top edge in rows 50 to 80 and meets only black.
  covered.frame.Fill({90, 50, 200, 140}, {0, 0, 0, 255});
  EXPECT_TRUE(FindTooltips(covered.frame, s).empty());
  // Two tooltips: ordered by x.
  const TipDrawn two = TipFrame(900, 300, s, {{{500, 40}, RedHat()}, {{60, 80}, RedHat()}});
  const auto dots = FindTooltips(two.frame, s);
  // The right-hand tooltip lies higher and is met first in the row scan, so this order comes from
  // the final sort.
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_LT(dots[0].x, dots[1].x);
}

// Dot runs on a bare frame, every candidate accepted.
TEST(TipFind, DotRuns) {
  struct Blob {
    img::Rect r;
  };
  struct Case {
    const char* name;
    std::vector<Blob> blobs;
    double s;
    std::vector<img::Point> want;
  };
  // At scale 1 a run must be 3 to 7 pixels wide. Five pixels from x 10 end before 15, so the
  // middle is 15 - 2 - 1 = 12, and rows 10 to 13 centre on 11. In the replacing case the run at
  // middle 10 is more than 3 left of the known 16, so it takes over.
  const Case cases[] = {
      {"none", {}, 1, {}},
      {"too narrow", {{img::Rect::XYWH(10, 10, 2, 4)}}, 1, {}},
      {"too wide", {{img::Rect::XYWH(10, 10, 8, 4)}}, 1, {}},
      {"one dot over four rows", {{img::Rect::XYWH(10, 10, 5, 4)}}, 1, {{12, 11}}},
      {"blob too tall", {{img::Rect::XYWH(10, 10, 5, 12)}}, 1, {}},
      {"left run replaces", {{img::Rect::XYWH(14, 10, 5, 4)}, {img::Rect::XYWH(8, 12, 5, 4)}}, 1, {{10, 13}}},
      {"below scale 1 every row", {{img::Rect::XYWH(10, 10, 4, 1)}}, 0.8, {{11, 10}}},
      {"at scale 2 every other row", {{img::Rect::XYWH(10, 11, 10, 1)}}, 2, {}},
  };
  for (const Case& c : cases) {
    img::Image f({0, 0, 60, 40});
    f.Fill(f.Bounds(), {20, 30, 70, 255});
    for (const Blob& b : c.blobs) f.Fill(b.r, kTipDotBlue);
    // The area ends at row 15 on purpose: the tall blob covers rows 10 to 21, and the probe 7 rows
    // down still hits it from row 14 (21) but would miss it from row 15.
    const auto got = FindDots(f, {0, 0, 60, 15}, [](int, int) { return true; }, c.s);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(TipFind, HoveredTooltip) {
  struct Case {
    const char* name;
    std::vector<img::Point> dots;
    std::optional<img::Point> want;
  };
  // The cursor is at (500, 300), scale 1.
  const Case cases[] = {
      {"right of the cursor", {{520, 310}}, img::Point{520, 310}},
      {"right wins over flipped", {{300, 310}, {520, 310}}, img::Point{520, 310}},
      {"flipped", {{300, 310}}, img::Point{300, 310}},
      {"flipped, rightmost", {{260, 310}, {320, 300}}, img::Point{320, 300}},
      {"flipped vetoed", {{300, 310}, {560, 320}}, std::nullopt},
      {"veto only in the band", {{300, 310}, {560, 380}}, img::Point{300, 310}},
      {"too far left", {{230, 310}}, std::nullopt},
      {"too close left", {{360, 310}}, std::nullopt},
      {"above the band", {{520, 284}}, std::nullopt},
      {"band edges", {{475, 285}, {545, 360}}, img::Point{475, 285}},
  };
  // With this cursor the near window is x 475 to 545 and y 285 to 360, edges included. A flipped
  // dot must have x from 240 to 349 in the same rows, so 230 is too far and 360 too close.
  for (const Case& c : cases) EXPECT_EQ(HoveredTooltip(c.dots, 500, 300, 1), c.want) << c.name;
}

TEST(TipFind, BulletMarks) {
  struct Mark {
    img::Rect r;
  };
  struct Case {
    const char* name;
    std::vector<Mark> marks;
    double s;
    std::vector<int> want;
  };
  // The dot is at (20, 10).
  const Case cases[] = {
      {"one", {{img::Rect::XYWH(19, 30, 3, 3)}}, 1, {31}},
      {"too tall, scan resumes under it", {{img::Rect::XYWH(19, 30, 3, 6)}, {img::Rect::XYWH(19, 40, 3, 3)}}, 1, {41}},
      {"continues sideways", {{img::Rect::XYWH(15, 30, 12, 3)}}, 1, {}},
      {"gap over 40 units ends", {{img::Rect::XYWH(19, 30, 3, 3)}, {img::Rect::XYWH(19, 80, 3, 3)}}, 1, {31}},
      {"gap of 40 keeps", {{img::Rect::XYWH(19, 30, 3, 3)}, {img::Rect::XYWH(19, 70, 3, 3)}}, 1, {31, 71}},
      {"off the column", {{img::Rect::XYWH(23, 30, 3, 3)}}, 1, {}},
      {"below scale 1, one pixel aside", {{img::Rect::XYWH(21, 30, 2, 2)}}, 0.8, {30}},
      {"above the first line", {{img::Rect::XYWH(19, 12, 3, 3)}}, 1, {}},
  };
  // At scale 1 the scan covers columns 19 to 21 from row 17, and a bullet may be 5 rows tall at
  // most. After a bullet centred on 31 the next must start before row 71: the mark at 70 counts,
  // the one at 80 does not.
  for (const Case& c : cases) {
    img::Image f({0, 0, 60, 500});
    f.Fill(f.Bounds(), {20, 30, 70, 255});
    for (const Mark& m : c.marks) f.Fill(m.r, kTipOrange);
    EXPECT_EQ(Bullets(f, 20, 10, c.s), c.want) << c.name;
  }
}

TEST(TipFind, Hashes) {
  const img::Image f = TipFrame(600, 300, 1, {{{100, 40}, RedHat()}}).frame;
  EXPECT_EQ(InkHash(f, {}, 42u), 42u);
  EXPECT_EQ(InkHash(f, {700, 0, 800, 10}, 42u), 42u);
  // The expected number is kInkBasis in decimal: with no pixels to take in, the hash stays at its
  // start value.
  EXPECT_EQ(Hash(f, {700, 0, 800, 10}), 14695981039346656037ULL);
  EXPECT_EQ(Hash(f, {}), 14695981039346656037ULL);
  const uint64_t text = TextHash(f, {100, 40}, 1), name = NameHash(f, {100, 40}, 1);
  EXPECT_NE(text, name);

  // A background shade that stays below ink keeps every hash.
  img::Image shaded = f.Clone();
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 600; ++x) {
      img::RGBA c = shaded.At(x, y);
      // Both shades are below ink and match neither the dot nor the bullet colour, so the same
      // bullets are found and the same bits hashed.
      if (c == img::RGBA{22, 30, 72, 255}) shaded.Set(x, y, {27, 30, 80, 255});
    }
  }
  EXPECT_EQ(TextHash(shaded, {100, 40}, 1), text);
  // One ink pixel more on a stat line changes the text hash, not the name's.
  img::Image inked = f.Clone();
  const int row = 40 + static_cast<int>(testkit::kTipFirstLine) + 16;
  // Column 300 is inside the hashed stat line, which ends before 100 + 214 = 314.
  inked.Set(300, row, {255, 255, 255, 255});
  EXPECT_EQ(NameHash(inked, {100, 40}, 1), name);
  EXPECT_NE(TextHash(inked, {100, 40}, 1), text);
  // A change outside a hashed rectangle never shows; inside it always does.
  img::Image raw = f.Clone();
  raw.Set(599, 299, {1, 2, 3, 4});
  // Rectangles leave out their right and bottom edges, so this one ends just short of the changed
  // pixel at (599, 299).
  EXPECT_EQ(Hash(raw, {0, 0, 599, 299}), Hash(f, {0, 0, 599, 299}));
  EXPECT_NE(Hash(raw, {0, 0, 600, 300}), Hash(f, {0, 0, 600, 300}));
}

}  // namespace
}  // namespace bd::tooltips
