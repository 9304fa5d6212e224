/*
 * Checks the search for a skill tooltip and the reading of its level on drawn frames. SkillFrame
 * paints tooltips on a plain background and returns where their parts ended up, which the found
 * dot, divider and level area are compared with. The exact limits of the divider are tried on bare
 * frames with one painted row. Readings come from a scripted engine, so those tests cover the
 * order and number of passes and not the recognition itself.
 */
#include "tooltips/skilltip.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tooltips/test_support.h"
#include "tooltips/tipfind.h"
#include "testkit/frame_png.h"

namespace bd::tooltips {
namespace {

// The scenery fails DividerWhite on its dimmest channel, 40, so it cannot pass for a divider. The
// white below passes with 236 and no spread between its channels.
constexpr img::RGBA kSkillScenery{40, 90, 45, 255};
constexpr img::RGBA kSkillWhite{236, 236, 236, 255};

// The geometry stands in the order the tooltips were asked for. One that fails to draw is reported
// and left out, which moves the later ones up.
struct SkillDrawn {
  img::Image frame;
  std::vector<testkit::SkillTooltipGeometry> tips;
};
SkillDrawn SkillFrame(int w, int h, double s,
                      const std::vector<std::pair<img::Point, testkit::SkillTooltipLook>>& tips) {
  auto c = testkit::Canvas::Make({0, 0, w, h});
  EXPECT_TRUE(c.has_value());
  c->Fill({0, 0, w, h}, kSkillScenery);
  SkillDrawn d;
  for (const auto& [dot, shown] : tips) {
    auto g = testkit::DrawSkillTooltip(*c, dot, s, shown);
    EXPECT_TRUE(g.has_value()) << g.error().Message();
    if (g) d.tips.push_back(*g);
  }
  d.frame = c->ToImage();
  return d;
}

// Each axis may be one pixel off by itself: (1, 1) away still matches, (2, 0) does not.
bool CloseTo(img::Point a, img::Point b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

TEST(SkillTip, FoundWithItsDividerAtEveryScale) {
  for (double s : {0.8, 1.0, 1.6, 2.0}) {
    SCOPED_TRACE(s);
    const img::Point dot{static_cast<int>(300 * s), static_cast<int>(80 * s)};
    const SkillDrawn d = SkillFrame(static_cast<int>(700 * s), static_cast<int>(300 * s), s, {{dot, {}}});
    (void)testkit::SaveForLooking("skilltip-" + std::to_string(static_cast<int>(s * 10)), d.frame);
    // The cursor just left of the tooltip, as the game draws it.
    const std::optional<img::Point> found = FindSkillTip(d.frame, dot.x - static_cast<int>(20 * s), dot.y, s);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(CloseTo(*found, dot)) << found->x << "," << found->y;
    // It has no icon box: no item tooltip.
    EXPECT_TRUE(FindTooltips(d.frame, s).empty());
    // The scan starts from the found dot, which may be a pixel off the drawn one, and still has to
    // hit the exact row.
    EXPECT_EQ(SkillDivider(d.frame, *found, s), d.tips[0].divider);
    const img::Rect level = SkillLevelArea(d.frame, *found, s);
    // The intersection equals the drawn line just when the area contains the whole of it.
    EXPECT_EQ(level.Intersect(d.tips[0].level), d.tips[0].level) << "the level line's ink lies in the area";
  }
}

TEST(SkillTip, NearestToTheCursorWins) {
  const SkillDrawn d = SkillFrame(900, 400, 1, {{{200, 60}, {}}, {{520, 100}, {}}});
  struct Case {
    const char* name;
    img::Point cursor;
    std::optional<img::Point> want;
  };
  // At scale 1 the search runs from 440 left to 80 right of the cursor. From (560, 90) both dots
  // are in reach, about 361 and 41 pixels away. From (700, 60) it begins at x 260 and misses the
  // dot at 200. From (400, -200) it ends at y -60, above both.
  const Case cases[] = {
      {"near the left one", {210, 70}, img::Point{200, 60}},
      {"near the right one", {500, 110}, img::Point{520, 100}},
      {"both in reach, the right one nearer", {560, 90}, img::Point{520, 100}},
      {"the left one out of reach, more than 440 units left", {700, 60}, img::Point{520, 100}},
      {"both out of reach, the cursor far above", {400, -200}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<img::Point> got = FindSkillTip(d.frame, c.cursor.x, c.cursor.y, 1);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    // The check before this makes sure that both hold a value or neither does, so the wanted point
    // can be read here.
    if (got) {
      EXPECT_TRUE(CloseTo(*got, *c.want)) << got->x << "," << got->y;
    }
  }
  EXPECT_FALSE(FindSkillTip(d.frame, 210, 70, 0).has_value());
}

// Dividers on a bare frame at scale 1, the dot at (100, 50): the row must be
// white over 90 % of 150 pixels (135), from 60 to 419 rows under the dot.
TEST(SkillTip, DividerRows) {
  struct Case {
    const char* name;
    int row;         // under the dot
    int x0, white;   // the white run's start right of the dot and its length
    img::RGBA colour;
    int frameHeight;
    int want;        // the divider's row, -1 for none
  };
  // The refused rows each miss by the smallest step: 134 pixels give 1340 against 1350, row 420 is
  // the first beyond the range, 199 is one too dim, and 200 to 231 is a spread of 31 where 30 is
  // allowed. The run shifted by 15 still counts in full because 15 + 135 ends right at the width
  // of 150.
  const Case cases[] = {
      {"90 % white", 100, 0, 135, kSkillWhite, 600, 150},
      {"89 % white", 100, 0, 134, kSkillWhite, 600, -1},
      {"90 % white further right", 100, 15, 135, kSkillWhite, 600, 150},
      {"59 units under the dot", 59, 0, 150, kSkillWhite, 600, -1},
      {"60 units under the dot", 60, 0, 150, kSkillWhite, 600, 110},
      {"419 units under the dot", 419, 0, 150, kSkillWhite, 600, 469},
      {"420 units under the dot", 420, 0, 150, kSkillWhite, 600, -1},
      {"too dim", 100, 0, 150, {199, 210, 210, 255}, 600, -1},
      {"too coloured", 100, 0, 150, {200, 231, 231, 255}, 600, -1},
      {"the frame ends above it", 100, 0, 150, kSkillWhite, 140, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    img::Image im(img::Rect{0, 0, 400, c.frameHeight});
    im.Fill(im.Bounds(), {22, 30, 72, 255});
    im.Fill(img::Rect::XYWH(100 + c.x0, 50 + c.row, c.white, 1), c.colour);
    EXPECT_EQ(SkillDivider(im, {100, 50}, 1), c.want);
  }
  // The frame cuts the row short: its columns count against the full width.
  img::Image narrow(img::Rect{0, 0, 200, 400});
  narrow.Fill(narrow.Bounds(), {22, 30, 72, 255});
  narrow.Fill(img::Rect::XYWH(100, 150, 150, 1), kSkillWhite);
  // 100 columns remain right of the dot and all are white, but 1000 is still below the 1350
  // needed.
  EXPECT_EQ(SkillDivider(narrow, {100, 50}, 1), -1);
}

TEST(SkillTip, ParseSkillLevel) {
  struct Case {
    const char* text;
    int want;
  };
  // The word "current" has to be there: "Level: 5" and "Next Level: 1" both give 0, the same as no
  // text.
  const Case cases[] = {
      {"Current Level: 12", 12}, {"current |evel 7", 7}, {"Current Level: 123", 12}, {"CURRENT LEVEL:3", 3},
      {"CurrentLevel 20", 20},   {"Next Level: 1", 0},   {"Current Level:", 0},       {"", 0},
      {"Level: 5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSkillLevel(c.text), c.want) << c.text;
}

TEST(SkillTip, ReadSkillLevelWithScriptedReadings) {
  const SkillDrawn d = SkillFrame(700, 300, 1, {{{300, 80}, {}}});
  struct Case {
    const char* name;
    std::vector<std::string> readings;
    int want;
    std::size_t calls;
  };
  // The readings after the expected stop would give another level, 13 or 4, so a pass too many
  // shows in the result as well as in the number of calls.
  const Case cases[] = {
      {"the first preparation reads it", {"Current Level: 12", "Current Level: 13"}, 12, 1},
      {"only the next level: not learned", {"Next Level: 1", "Current Level: 4"}, 0, 1},
      {"the second preparation reads it", {"Curr3nt", "Current |evel 7"}, 7, 2},
      {"neither reads it", {"Curr3nt", "Lev"}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScriptEngine engine(c.readings);
    auto got = ReadSkillLevel(d.frame, {300, 80}, engine, 1);
    ASSERT_TRUE(got.has_value()) << got.error().Message();
    EXPECT_EQ(*got, c.want);
    EXPECT_EQ(engine.calls.size(), c.calls);
    for (const testing::Call& call : engine.calls) EXPECT_EQ(call.mode, ocr::Mode::kLine);
  }
  testing::ScriptEngine failing;
  failing.failAt = 0;
  EXPECT_FALSE(ReadSkillLevel(d.frame, {300, 80}, failing, 1).has_value());
  // Without a divider there is nothing to read.
  testkit::SkillTooltipLook plain;
  plain.divider = 0;
  const SkillDrawn bare = SkillFrame(700, 300, 1, {{{300, 80}, plain}});
  // An engine that was asked would answer 9, so a result of 0 shows that the missing divider ended
  // the read first.
  testing::ScriptEngine quiet({"Current Level: 9"});
  auto none = ReadSkillLevel(bare.frame, {300, 80}, quiet, 1);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, 0);
  EXPECT_TRUE(quiet.calls.empty());
}

TEST(SkillTip, LevelHash) {
  const img::Point dot{300, 80};
  testkit::SkillTooltipLook thirteen;
  thirteen.level = "Current Level: 13";
  const uint64_t twelve = SkillLevelHash(SkillFrame(700, 300, 1, {{dot, {}}}).frame, dot, 1);
  EXPECT_NE(SkillLevelHash(SkillFrame(700, 300, 1, {{dot, thirteen}}).frame, dot, 1), twelve);
  // Another description keeps the level line's hash.
  testkit::SkillTooltipLook other;
  other.description = {"Hits harder."};
  // The hashed area starts six units under the divider, so the description above it stays outside.
  EXPECT_EQ(SkillLevelHash(SkillFrame(700, 300, 1, {{dot, other}}).frame, dot, 1), twelve);
  // A frame that ends above the divider: the seed itself.
  const SkillDrawn cut = SkillFrame(700, 170, 1, {{dot, {}}});
  EXPECT_EQ(SkillDivider(cut.frame, dot, 1), -1);
  // The seed constant is local to the source file and is repeated here as a number; the two have
  // to change together.
  EXPECT_EQ(SkillLevelHash(cut.frame, dot, 1), 0xcbf29ce484222325ULL);
}

}  // namespace
}  // namespace bd::tooltips
