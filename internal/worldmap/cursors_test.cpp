#include "worldmap/cursors.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace bd::worldmap {
namespace {

TEST(Cursors, IslandViewHandsOnlyWhereAClickActs) {
  struct Case {
    std::string name;
    int kind;
    bool chosen;
    int want;
  };
  const std::vector<Case> cases = {
      {"a spot marker", kHitSpot, false, kCursorHand},
      {"the picture between markers", kHitStage, false, kCursorArrow},
      {"the title strip", kHitCaption, false, kCursorArrow},
      {"nothing", kHitNone, true, kCursorArrow},
      {"the size grip", kHitGrip, false, kCursorGrip},
      {"Lists without a chosen map", kHitLists, false, kCursorArrow},
      {"Lists with one", kHitLists, true, kCursorHand},
      {"the close button", kHitClose, false, kCursorHand},
      {"a card line", kHitCardLine, false, kCursorHand},
      {"Favourites", kHitFavs, false, kCursorHand},
      {"the opacity track", kHitAlphaTrack, false, kCursorHand},
  };
  for (const Case& k : cases) EXPECT_EQ(IslandCursor(k.kind, k.chosen), k.want) << k.name;
}

TEST(Cursors, MapViewAndPanelsFollowTheirHitTests) {
  struct Case {
    std::string name;
    ViewPointer p;
    int want;
  };
  const std::vector<Case> cases = {
      {"the star", {.hit = {kViewHitStar, -1}}, kCursorHand},
      {"back with an empty trail", {.hit = {kViewHitBack, -1}, .trailEmpty = true}, kCursorArrow},
      {"back with a trail", {.hit = {kViewHitBack, -1}, .trailEmpty = false}, kCursorHand},
      {"a portal without a target", {.hit = {kViewHitPortal, 2}, .portalHasTarget = false}, kCursorArrow},
      {"a portal with one", {.hit = {kViewHitPortal, 2}, .portalHasTarget = true}, kCursorHand},
      {"a crumb", {.crumb = true}, kCursorHand},
      {"an NPC without quests", {.questNpc = false}, kCursorArrow},
      {"an NPC with quests", {.questNpc = true}, kCursorHand},
  };
  for (const Case& k : cases) EXPECT_EQ(MapViewCursor(k.p), k.want) << k.name;

  EXPECT_EQ(FavCursor({kFavHitRow, 1}), kCursorHand);
  EXPECT_EQ(FavCursor({kFavHitEntry, -1}), kCursorHand);
  EXPECT_EQ(FavCursor({}), kCursorArrow);
  EXPECT_EQ(PreviewCursor(0), kCursorArrow);
  EXPECT_EQ(PreviewCursor(2), kCursorHand);
}

TEST(Cursors, TheArrowWindowHandsOnlyOnItsStopButton) {
  struct Case {
    std::string name;
    bool ending, text;
    int x, y, want;
  };
  const std::vector<Case> cases = {
      {"the stop with text", false, true, 180 - 26, 130, kCursorHand},
      {"beside it", false, true, 180 - 27, 130, kCursorArrow},
      {"above it", false, true, 180 - 20, 122, kCursorArrow},
      {"the stop without text", false, false, 180 - 22, 2, kCursorHand},
      {"its right end", false, false, 180 - 2, 10, kCursorArrow},
      {"an ending picture", true, true, 180 - 26, 130, kCursorArrow},
  };
  for (const Case& k : cases) EXPECT_EQ(NavCursor(k.ending, k.text, 180, k.x, k.y), k.want) << k.name;
}

TEST(Cursors, ShowCursorSetsTheShapeAndAnswersOne) {
  platform::sim::SimPlatform sim;
  struct Case {
    int kind;
    platform::Cursor want;
  };
  for (const Case& k : std::vector<Case>{{kCursorHand, platform::Cursor::kHand},
                                         {kCursorGrip, platform::Cursor::kSizeNWSE},
                                         {kCursorText, platform::Cursor::kIBeam},
                                         {kCursorSplit, platform::Cursor::kSizeWE},
                                         {7, platform::Cursor::kArrow}}) {
    EXPECT_EQ(ShowCursor(sim.Input(), k.kind), 1);
    EXPECT_EQ(sim.Input().CursorShape(), k.want) << k.kind;
  }
}

}  // namespace
}  // namespace bd::worldmap
