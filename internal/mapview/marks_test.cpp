#include "mapview/marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

namespace bd::mapview {
namespace {

// PictureShown is a layout showing the picture at pic inside a larger body.
MapViewLayout PictureShown(Rect pic, int64_t marks = 0) {
  MapViewLayout l;
  l.body = {0, 0, 1200, 700};
  l.fit = l.pic = pic;
  l.marks = marks;
  l.marksTrack = {772, 3, 80, 20};
  return l;
}

// The picture of most cases: 900 wide, so the marks are 14, 8 and 32.
const Rect kWide{100, 50, 900, 450};

TEST(MarksTest, Sizes) {
  const std::pair<int64_t, int> pcts[] = {{0, 100}, {20, 40}, {40, 40}, {150, 150}, {900, 250}, {-5, 40}};
  for (const auto& [setting, want] : pcts) EXPECT_EQ(MarkPct(setting), want) << setting;

  struct Case {
    int width;
    int64_t marks;
    MarkDims want;
  };
  const Case cases[] = {
      {900, 0, {14, 8, 32}},     // unit 3, k 1.8
      {300, 0, {5, 3, 11}},      // unit 1, k 0.6
      {300, 40, {3, 2, 6}},      // the minimums
      {900, 20, {6, 3, 13}},     // 20 is used as 40
      {900, 900, {36, 20, 79}},  // 900 is used as 250
      {1500, 0, {24, 14, 53}},   // unit 5: 13.5 rounds away from zero
      {3000, 0, {24, 14, 53}},   // no larger past 1500
      {100, 0, {5, 3, 11}},      // never below unit 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkSizes(PictureShown({0, 0, c.width, 400}, c.marks)), c.want) << c.width << " wide at " << c.marks;
  }
}

TEST(MarksTest, PlacesKeptInsideThePicture) {
  const MapViewLayout l = PictureShown(kWide);
  const MarkDims d = MarkSizes(l);
  struct Case {
    const char* name;
    gfx::Point got, want;
  };
  const Case cases[] = {
      // A portal's square of 14 stands with its corner on the picture's.
      {"portal at 0, 0", PortalAt(l, d, 0, 0), {107, 57}},
      {"portal at 1, 1", PortalAt(l, d, 1, 1), {993, 493}},
      {"portal in the middle", PortalAt(l, d, 0.5, 0.5), {550, 275}},
      {"spawn at 0, 0", SpawnAt(l, d, 0, 0), {109, 59}},
      {"spawn at 1, 1", SpawnAt(l, d, 1, 1), {991, 491}},
      // An NPC stands 32 high above its foot: at the top edge it stands
      // inside the picture, at the bottom edge its foot is on it.
      {"NPC at the top", NpcAt(l, d, 0.5, 0), {550, 82}},
      {"NPC at the bottom left", NpcAt(l, d, 0, 1), {116, 500}},
      {"NPC at the top right", NpcAt(l, d, 1, 0), {984, 82}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // A picture smaller than the pads leaves the point where it is.
  const MapViewLayout tiny = PictureShown({10, 10, 10, 10});
  EXPECT_EQ(PortalAt(tiny, d, 1, 1), (gfx::Point{20, 20}));
  EXPECT_EQ(MarkIn(tiny, 2, 2, 2, 0, 0), (gfx::Point{12, 12}));
  // Every anchor of a placed mark is shown, edges included.
  for (const Case& c : cases) EXPECT_TRUE(AnchorShown(l, c.want)) << c.name;
  EXPECT_FALSE(AnchorShown(l, {99, 100}));
  EXPECT_FALSE(AnchorShown(l, {500, 501}));
}

TEST(MarksTest, Slider) {
  const MapViewLayout l = PictureShown(kWide);  // the track is (772, 3, 80, 20)
  const std::pair<int, int> at[] = {
      {772, 40}, {852, 250}, {792, 90},  // a quarter: round(52.5) = 53, (53 + 45) / 10 · 10 = 90
      {700, 40}, {900, 250}, {774, 50},  // 5.25 → 5: a remainder of 5 rounds up
      {773, 40},
  };
  for (const auto& [x, want] : at) EXPECT_EQ(MarksAt(l, x), want) << x;
  const std::pair<int64_t, int> knob[] = {{40, 772}, {250, 852}, {0, 794}, {20, 772}, {900, 852}, {145, 812}};
  for (const auto& [setting, want] : knob) EXPECT_EQ(MarksX(l, setting), want) << setting;
}

TEST(MarksTest, MarkUnderAPoint) {
  const MapViewLayout l = PictureShown(kWide);
  // Portals, NPCs and spawn points stacked in the middle (550, 275): a
  // portal's square reaches 10 around it, an NPC's mark 16 across and 32 up
  // from it, a spawn's circle 11 around it.
  const MarkPortal mid{.name = "Door", .target = "2", .toName = "Two", .x = 0.5, .y = 0.5};
  MarkLists stacked;
  stacked.portals = {mid};
  stacked.npcs = {{.name = "Mai", .x = 0.5, .y = 0.5}};
  stacked.spawns = {{.monster = "Snail", .x = 0.5, .y = 0.5}};
  MarkLists corners;
  corners.portals = {{.name = "Corner", .x = 0, .y = 0}};
  corners.npcs = {{.name = "Top", .x = 0.5, .y = 0}};
  corners.spawns = {{.x = 1, .y = 1}};
  MarkLists offPicture;
  offPicture.portals = {{.name = "Past the right", .x = 1.2, .y = 0.5},
                        {.name = "Before the left", .x = -0.1, .y = 0.5}};
  MarkLists unplacedPortals = stacked;
  unplacedPortals.unplaced = {"portals"};
  MarkLists unplacedSpawns = stacked;
  unplacedSpawns.unplaced = {"spawns"};
  MarkLists overlapping;
  overlapping.portals = {mid, mid};
  overlapping.portals[1].x = 0.505;
  struct Case {
    const char* name;
    const MarkLists& marks;
    bool portals, spawns, npcs;
    int x, y;
    ViewMark want;
  };
  const Case cases[] = {
      {"portal over NPC over spawn", stacked, true, true, true, 550, 270, {kMarkPortal, 0}},
      {"NPC over spawn", stacked, false, true, true, 550, 270, {kMarkNPC, 0}},
      {"spawn alone", stacked, false, true, false, 550, 270, {kMarkSpawn, 0}},
      {"nothing shown", stacked, false, false, false, 550, 270, {}},
      {"beside every mark", stacked, true, true, true, 600, 275, {}},
      {"a portal's corner on the picture's", corners, true, true, true, 100, 50, {kMarkPortal, 0}},
      {"an NPC at the top edge", corners, true, true, true, 550, 52, {kMarkNPC, 0}},
      {"a spawn at the far corner", corners, true, true, true, 985, 485, {kMarkSpawn, 0}},
      {"1.2 is not drawn at the edge", offPicture, true, true, true, 993, 275, {}},
      {"−0.1 is not drawn at the edge", offPicture, true, true, true, 107, 275, {}},
      {"unplaced portals", unplacedPortals, true, true, true, 550, 270, {kMarkNPC, 0}},
      {"unplaced spawns leave the portals", unplacedSpawns, true, true, true, 550, 270, {kMarkPortal, 0}},
      {"two overlapping portals: the later", overlapping, true, true, true, 552, 275, {kMarkPortal, 1}},
      {"outside the picture", corners, true, true, true, 95, 45, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkAt(c.portals, c.spawns, c.npcs, c.x, c.y, l, c.marks), c.want) << c.name;
  }
  EXPECT_EQ(NpcMarkAt(true, 550, 260, l, stacked), 0);
  EXPECT_EQ(NpcMarkAt(false, 550, 260, l, stacked), std::nullopt);
  EXPECT_EQ(NpcMarkAt(true, 550, 280, l, stacked), std::nullopt) << "below the NPC's foot";
}

TEST(MarksTest, ListRows) {
  // The list window 700 × 176: columns of 5 rows, NPCs at x 8..345, portals
  // at 354..691, rows from y 30, 24 high.
  const Rect list{0, 0, 700, kListWindowH};
  MarkLists seven;
  for (int i = 0; i < 7; ++i) seven.portals.push_back({.name = fmt::format("P{}", i), .target = std::to_string(i)});
  seven.npcs = {{.name = "Mai"}, {.name = "Rain"}};
  MarkLists mixed;
  mixed.portals = {{.name = "Nowhere"}, {.name = "Town", .target = "1"}};
  struct Case {
    const char* name;
    const MarkLists& marks;
    int npcScroll, portalScroll, x, y;
    ViewMark want;
  };
  const Case cases[] = {
      {"the fifth row scrolled by 1 is the sixth portal", seven, 0, 1, 360, 131, {kMarkPortal, 5}},
      {"the blank under the fifth row", seven, 0, 1, 360, 155, {}},
      {"a scroll past the end is clamped", seven, 0, 9, 360, 35, {kMarkPortal, 2}},
      {"a scroll before the start is clamped", seven, 0, -3, 360, 35, {kMarkPortal, 0}},
      {"an NPC row", seven, 0, 0, 20, 60, {kMarkNPC, 1}},
      {"under the last NPC", seven, 0, 0, 20, 84, {}},
      {"between the columns", seven, 0, 0, 350, 35, {}},
      {"the head line", seven, 0, 0, 360, 10, {}},
      {"portals with a target come first", mixed, 0, 0, 360, 35, {kMarkPortal, 1}},
      {"then those without", mixed, 0, 0, 360, 59, {kMarkPortal, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListMark(list, c.npcScroll, c.portalScroll, c.x, c.y, c.marks), c.want) << c.name;
  }
}

TEST(MarksTest, Labels) {
  MarkLists m;
  m.portals = {{.name = "Door", .target = "1", .toName = "Victoria Road : Henesys"}, {.name = "Hole"}};
  m.npcs = {{.name = "Mai"}};
  m.spawns = {{}, {.monster = "Snail"}};
  struct Case {
    ViewMark mark;
    std::string want;
  };
  const Case cases[] = {
      {{kMarkPortal, 0}, "Door \u2192 Henesys"},
      {{kMarkPortal, 1}, "Hole \u2192 unknown map"},
      {{kMarkNPC, 0}, "Mai"},
      {{kMarkSpawn, 0}, "Spawn point"},
      {{kMarkSpawn, 1}, "Spawn: Snail"},
      {{kMarkSpawn, 2}, ""},
      {{kMarkNPC, -1}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkLabel(c.mark, m), c.want) << c.mark.kind << "/" << c.mark.i;
  }
}

}  // namespace
}  // namespace bd::mapview
