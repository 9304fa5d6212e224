/*
 * Pins the layout arithmetic to values worked out by hand: where the virtual screen lands in a
 * client area, which input is refused, and how unit positions round to pixels. The placement cases
 * run through one table, and the UnitMap cases check single edges, whole rectangles and neighbours
 * that must meet without a gap.
 */
#include "testkit/frame_layout.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace bd::testkit {
namespace {

TEST(PlaceVirtualScreen, FollowsTheGamesDefaultPlacement) {
  struct Case {
    img::Rect client;
    double scale;
    bool letterbox;
    double wantScale, wantX, wantY;
    img::Rect wantGame;
  };
  // The expected x is the client's left plus half of (width - 1366 * scale), and y is its bottom
  // minus 768 * scale. For 2560 x 1080 the scale is 1080 / 768 = 1.40625 and the picture 1920.9375
  // wide, so it spans 319.53125 to 2240.46875, which rounds to 320 and 2240.
  const Case cases[] = {
      {{0, 0, 1366, 768}, 0, true, 1, 0, 0, {0, 0, 1366, 768}},
      // Never scaled below 1: a small client shows the middle of the bottom.
      {{0, 0, 800, 600}, 0, true, 1, -283, -168, {0, 0, 800, 600}},
      {{0, 0, 1024, 768}, 0, true, 1, -171, 0, {0, 0, 1024, 768}},
      {{0, 0, 2732, 1536}, 0, true, 2, 0, 0, {0, 0, 2732, 1536}},
      {{0, 0, 3840, 2160}, 0, true, 2.8125, -0.9375, 0, {0, 0, 3840, 2160}},
      // A client wider than the picture: bars beside it, or none when off.
      {{0, 0, 2560, 1080}, 0, true, 1.40625, 319.53125, 0, {320, 0, 2240, 1080}},
      {{0, 0, 2560, 1080}, 0, false, 1.40625, 319.53125, 0, {0, 0, 2560, 1080}},
      // The client keeps its screen position.
      {{100, 50, 1466, 818}, 0, true, 1, 100, 50, {100, 50, 1466, 818}},
      // A chosen scale: centred across, standing on the bottom edge.
      {{0, 0, 1366, 768}, 1.25, true, 1.25, -170.75, -192, {0, 0, 1366, 768}},
      {{0, 0, 1366, 768}, 0.5, true, 0.5, 341.5, 384, {342, 0, 1025, 768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.client.Dx() << "x" << c.client.Dy() << " at "
                                    << c.client.x0 << "," << c.client.y0 << " scale " << c.scale);
    auto vs = PlaceVirtualScreen(c.client, c.scale, c.letterbox);
    ASSERT_TRUE(vs.has_value()) << vs.error().Message();
    EXPECT_DOUBLE_EQ(vs->scale, c.wantScale);
    EXPECT_DOUBLE_EQ(vs->x, c.wantX);
    EXPECT_DOUBLE_EQ(vs->y, c.wantY);
    EXPECT_EQ(vs->client, c.client);
    EXPECT_EQ(vs->game, c.wantGame);
  }
}

// A zero width and a right edge left of the left one both count as empty. NaN needs the finiteness
// check, since it does not compare as less than zero. A scale of 0 is absent here because it asks
// for the default.
TEST(PlaceVirtualScreen, RefusesEmptyClientsAndBadScales) {
  EXPECT_FALSE(PlaceVirtualScreen({0, 0, 0, 768}, 0, true).has_value());
  EXPECT_FALSE(PlaceVirtualScreen({10, 10, 5, 20}, 0, true).has_value());
  EXPECT_FALSE(PlaceVirtualScreen({0, 0, 1366, 768}, -1, true).has_value());
  EXPECT_FALSE(
      PlaceVirtualScreen({0, 0, 1366, 768}, std::numeric_limits<double>::quiet_NaN(), true)
          .has_value());
  EXPECT_FALSE(
      PlaceVirtualScreen({0, 0, 1366, 768}, std::numeric_limits<double>::infinity(), true)
          .has_value());
}

TEST(UnitMap, RoundsEveryEdgeHalfAwayFromZero) {
  // 322 units at scale 1.25 is 402.5 pixels: the layout rounds it to 403.
  EXPECT_EQ((UnitMap{0, 0, 1.25}.X(322)), 403);
  // This is the left edge of the default 3840 x 2160 placement, which falls one pixel outside the
  // client.
  EXPECT_EQ((UnitMap{-0.9375, 0, 2.8125}.X(0)), -1);
  EXPECT_EQ((UnitMap{-1, 0, 1}.X(0.5)), -1) << "-0.5 rounds away from zero";
  EXPECT_EQ(RoundHalfAway(-2.5), -3);
  EXPECT_EQ(RoundHalfAway(2.4999), 2);
}

// The scale is 2 and the bottom-left origin lies at y 1536, so -28 units give 1536 - 56 = 1480.
TEST(UnitMap, PlacesTheLevelRegionOfADoubleSizeClient) {
  auto vs = PlaceVirtualScreen({0, 0, 2732, 1536}, 0, true);
  ASSERT_TRUE(vs.has_value());
  // The level region, 322, -28, 40 x 22 from the virtual bottom-left.
  EXPECT_EQ(vs->BottomLeft().Place(322, -28, 40, 22), img::Rect::XYWH(644, 1480, 80, 44));
  EXPECT_EQ(vs->GameTopLeft().Place(46, 26, 210, 32), img::Rect::XYWH(92, 52, 420, 64));
}

TEST(UnitMap, NeighbouringRectanglesShareTheirEdge) {
  // Fractional origin and scale put the edges between pixels, where rounding a width instead of
  // each edge would open gaps or overlaps.
  const UnitMap m{-0.9375, 3.3, 2.8125};
  for (double u = 0; u < 40; u += 1) {
    EXPECT_EQ(m.Place(u, 0, 1, 1).x1, m.Place(u + 1, 0, 1, 1).x0) << u;
    EXPECT_GE(m.Place(u, 0, 1, 1).Dx(), 2) << "a unit is at least 2 pixels at 2.8125";
  }
  // A negative size runs back from the corner, from 10 to 6 across and from 10 to 7 down, and
  // Place sorts the ends.
  EXPECT_EQ(m.Place(10, 10, -4, -3), m.Place(6, 7, 4, 3)) << "corners are ordered";
}

}  // namespace
}  // namespace bd::testkit
