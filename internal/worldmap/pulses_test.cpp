/*
 * Checks the pulses from the bottom up: the swell, window sizes and polygon test first, then the
 * rendered arrows and their cache, the finished frames, the frame store and the route's exit
 * portal. Pixel checks use scales where the expected columns can be worked out by hand, and
 * moments are passed in as plain durations, so no clock is involved. The arrow cache outlives each
 * test, so its check sets an upper bound rather than an exact count.
 */
#include "worldmap/pulses.h"

#include <gtest/gtest.h>

namespace bd::worldmap {

using mapnav::NavRoute;
using mapview::kUnplacedPortals;
using mapview::MarkLists;

namespace pulses_test {

using std::chrono::milliseconds;

// At 300 ms a quarter of the period has passed, the cosine is 0 and the swell stands halfway: 1 +
// 0.09 and 0.35 + 0.325. The moments 1800 ms and -600 ms must both wrap to the peak at 600 ms.
TEST(PulseAt, SwellsOncePerPeriod) {
  struct Case {
    milliseconds t;
    double size, glow;
  } cases[] = {
      {milliseconds(0), 1, 0.35},     {milliseconds(600), 1.18, 1},      {milliseconds(1200), 1, 0.35},
      {milliseconds(300), 1.09, 0.675}, {milliseconds(1800), 1.18, 1}, {milliseconds(-600), 1.18, 1},
  };
  for (const Case& c : cases) {
    const Pulse p = PulseAt(c.t);
    EXPECT_NEAR(p.size, c.size, 1e-9) << c.t.count();
    EXPECT_NEAR(p.glow, c.glow, 1e-9) << c.t.count();
  }
}

// Sizes are cut, not rounded: 45 × 1.5 = 67.5 gives 67. The ring's 56 is rounded up before the
// scale is applied, hence 84.
TEST(PulseSize, WindowsPerKindAndScale) {
  struct Case {
    bool right;
    double ring, s;
    PulseBox want;
  } cases[] = {
      {false, 0, 1, {45, 54}}, {true, 0, 1, {54, 45}},    {false, 0, 1.5, {67, 81}},
      {true, 0, 1.5, {81, 67}}, {false, 20, 1, {56, 56}}, {false, 20, 1.5, {84, 84}},
  };
  for (const Case& c : cases) EXPECT_EQ(PulseSize(c.right, c.ring, c.s), c.want) << c.ring << " " << c.s;
}

TEST(InPolygon, EvenOddRule) {
  const std::vector<gfx::PathPoint> arrow = PulseArrowShape();
  // The near misses matter here: at y = 17 the head's left edge lies at about 1.7, so x = 2 is
  // just inside, while (12, 31.5) is just below the tip at 31.
  struct Case {
    double x, y;
    bool in;
  } cases[] = {
      {12, 10, true}, {12, 30, true}, {3, 10, false}, {2, 17, true}, {12, 31.5, false}, {0, 0, false}, {22, 16.5, true},
  };
  for (const Case& c : cases) EXPECT_EQ(InPolygon(arrow, c.x, c.y), c.in) << c.x << "," << c.y;
  // A self-crossing bow tie is empty where it crosses itself twice.
  const std::vector<gfx::PathPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The path walks the same square twice, so the ray to the right of (5, 5) meets the side at x =
  // 10 twice and the answer flips back to outside. A rule counting windings would say inside.
  EXPECT_FALSE(InPolygon(square, 5, 5));
}

// With n = 32 the scale is 1, so pixels match the shape's own units. Pixel (7, 5) lies between the
// outline at 7 and the fill at 8.1, which makes it pure edge colour at full alpha. The right arrow
// has the same points with x and y swapped.
TEST(TintArrow, ShapeColoursAndEdges) {
  struct Case {
    bool right, purple;
    int w, h;
    int fx, fy;  // a pixel deep in the fill
    int ex, ey;  // a pixel on the outline's left edge
  } cases[] = {
      {false, false, 24, 32, 12, 10, 7, 5},
      {true, true, 32, 24, 10, 12, 5, 7},
  };
  for (const Case& c : cases) {
    const auto pic = TintArrow(32, c.right, c.purple);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Width(), c.w);
    EXPECT_EQ(pic->Height(), c.h);
    const PulseLook& look = c.purple ? kTargetPulse : kHerePulse;
    EXPECT_EQ(pic->At(c.fx, c.fy), (img::RGBA{look.fill.r, look.fill.g, look.fill.b, 255}));
    EXPECT_EQ(pic->At(c.ex, c.ey), (img::RGBA{look.edge.r, look.edge.g, look.edge.b, 255}));
    EXPECT_EQ(pic->At(0, 0).a, 0) << "outside the arrow stays clear";
  }
  // A pixel cut by the outline's slanted edge takes a partial alpha.
  const auto down = TintArrow(32, false, false);
  // In row 24 the slanted edge runs through column 7, where 12 of the 16 samples are inside and
  // the alpha is 191.
  int partial = 0;
  for (int x = 0; x < down->Width(); ++x) partial += down->At(x, 24).a > 0 && down->At(x, 24).a < 255;
  EXPECT_GT(partial, 0);
  EXPECT_EQ(TintArrow(64, false, false)->Width(), 48) << "ceil(24 × 2)";
  EXPECT_EQ(TintArrow(0, false, false), nullptr);
}

TEST(TintArrow, CacheIsBoundedLeastRecentlyUsedOut) {
  // Holding this pointer keeps the image alive, so a fresh rendering couldn't pass the comparison
  // by landing at the same address.
  const auto kept = TintArrow(9, false, false);
  // The loop adds 72 sizes, more than the 64 kept, so evictions must happen. Asking for 9 after
  // each one moves it back to the front; without that it would be dropped.
  for (int n = 10; n < 10 + static_cast<int>(kArrowsKept) + 8; ++n) {
    TintArrow(n, true, true);
    EXPECT_EQ(TintArrow(9, false, false), kept) << "a used arrow stays";
  }
  EXPECT_LE(ArrowsKept(), kArrowsKept);
  // Size 10 was evicted during the loop, so this renders it again.
  EXPECT_NE(TintArrow(10, true, true), nullptr);
}

TEST(RingFrame, SeeThroughInsideAndSolidRing) {
  const double s = 1;
  const PulseBox box = PulseSize(false, 20, s);
  const gfx::Pixels px = RingFrame(box.w, 20, milliseconds(0), s);
  ASSERT_EQ(px.size(), static_cast<size_t>(box.w) * box.w * 4);
  // The middle, column 28, falls in the part RingFrame clears after the glow. Byte 3 of each pixel
  // is its alpha.
  const int mid = box.w / 2;
  EXPECT_EQ(px[(static_cast<size_t>(mid) * box.w + mid) * 4 + 3], 0) << "the ring's inside stays clear";
  // side 32, margin 12: the ring's left stroke lies at columns 12..14.
  EXPECT_GT(px[(static_cast<size_t>(mid) * box.w + 13) * 4 + 3], 200);
  EXPECT_GT(px[(static_cast<size_t>(mid) * box.w + 6) * 4 + 3], 0) << "the glow reaches past the ring";
}

// The sum takes in both effects of the swell: the arrow grows from 30 to 35 pixels and its glow
// gets stronger.
TEST(TintFrame, GlowsStrongerAtTheSwell) {
  const PulseBox box = PulseSize(false, 0, 1);
  const gfx::Pixels calm = TintFrame(box.w, box.h, false, false, milliseconds(0), 1);
  const gfx::Pixels swell = TintFrame(box.w, box.h, false, false, milliseconds(600), 1);
  ASSERT_EQ(calm.size(), static_cast<size_t>(box.w) * box.h * 4);
  auto sum = [](const gfx::Pixels& p) {
    uint64_t a = 0;
    for (size_t i = 3; i < p.size(); i += 4) a += p[i];
    return a;
  };
  EXPECT_GT(sum(swell), sum(calm));
}

TEST(PulseFrames, OneFramePerTimerStepAndPeriod) {
  PulseFrames frames;
  const PulseBox box = PulseSize(false, 0, 1);
  // The lambda returns addresses, so equal pointers prove that a frame was reused and not drawn
  // again with the same content. They stay comparable because later inserts don't move the stored
  // frames.
  auto frame = [&](int ms) { return &frames.Frame(box.w, box.h, false, false, 0, milliseconds(ms), 1); };
  const auto* first = frame(0);
  EXPECT_EQ(frame(39), first) << "within one 40 ms step";
  EXPECT_EQ(frame(1200), first) << "the next period";
  EXPECT_NE(frame(40), first);
  EXPECT_EQ(*frame(600), TintFrame(box.w, box.h, false, false, milliseconds(600), 1));
  const size_t arrows = frames.Size();
  frames.Frame(box.w, box.h, false, true, 0, milliseconds(0), 1);
  EXPECT_EQ(frames.Size(), arrows + 1) << "the purple arrow is a frame of its own";
  // Four periods make 120 calls but only 30 distinct steps, three of which are already stored.
  for (int ms = 0; ms < 4800; ms += 40) frame(ms);
  EXPECT_EQ(frames.Size(), 31u) << "30 red frames a period and the purple one";
}

TEST(RoutePortal, WhereTheRouteLeavesAMap) {
  // Two hops on map A (the route comes back to it) and one on B.
  NavRoute route{{{.mapId = "A", .portal = "west", .next = "B", .x = 0.1, .y = 0.5, .walk = true},
                  {.mapId = "B", .portal = "up", .next = "A", .x = 0.4, .y = 0.2, .walk = false},
                  {.mapId = "A", .portal = "east", .next = "C", .x = 0.9, .y = 0.5, .walk = true},
                  {.mapId = "D", .portal = "gate", .next = "E", .x = 1.2, .y = 0.5, .walk = true}}};
  const MarkLists portals{.portals = {{.name = "east", .target = "Z", .x = 0.8, .y = 0.6},
                                      {.name = "east", .target = "C", .x = 0.85, .y = 0.4},
                                      {.name = "west", .target = "", .x = 0.05, .y = 0.5}}};
  // With its target changed, neither "east" portal leads to C, so the first one listed has to win.
  MarkLists wrongTarget = portals;
  wrongTarget.portals[1].target = "Y";
  MarkLists unplaced = portals;
  // Listing the portals as unplaced rules out even the hop's own place, although that place is
  // valid.
  unplaced.unplaced = {std::string(kUnplacedPortals)};
  struct Case {
    std::string name;
    const NavRoute* route;
    std::string map;
    const MarkLists* marks;
    std::optional<PortalPlace> want;
  };
  // Empty lists differ from unplaced ones: no portal matches, yet the hop's own place may be used.
  // For D that place has x = 1.2, so the range check rejects it.
  const MarkLists none;
  const Case cases[] = {
      {"a map met twice: its last hop, the portal to the next map", &route, "A", &portals, PortalPlace{0.85, 0.4}},
      {"no portal leads on: the first of the name", &route, "A", &wrongTarget, PortalPlace{0.8, 0.6}},
      {"no portal of the name: the hop's own place", &route, "A", &none, PortalPlace{0.9, 0.5}},
      {"a ridden hop", &route, "B", &portals, std::nullopt},
      {"portals without places", &route, "A", &unplaced, std::nullopt},
      {"a place outside the picture", &route, "D", &none, std::nullopt},
      {"a map off the route", &route, "Q", &portals, std::nullopt},
      {"no route", nullptr, "A", &portals, std::nullopt},
      {"no map", &route, "", &portals, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RoutePortal(c.route, c.map, *c.marks), c.want) << c.name;
}

}  // namespace pulses_test
}  // namespace bd::worldmap
