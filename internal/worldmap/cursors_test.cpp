/*
 * Checks the pointer shapes as tables of a hit and the shape wanted for it. The cases pair a hit
 * that acts with the same hit when it does nothing, since a hand there would promise a click that
 * has no effect. Nothing is drawn and no window is made, as the rules are plain functions.
 */
#include "worldmap/cursors.h"

#include <gtest/gtest.h>

namespace bd::worldmap {

using mapkit::kCursorArrow;
using mapkit::kCursorGrip;
using mapkit::kCursorHand;
using mapview::kViewHitBack;
using mapview::kViewHitPortal;
using mapview::kViewHitStar;

namespace {

TEST(Cursors, IslandViewHandsOnlyWhereAClickActs) {
  struct Case {
    std::string name;
    int kind;
    bool chosen;
    int want;
  };
  // Lists stands here twice because its shape depends on the chosen flag. The row for nothing has
  // the flag set, to show that a chosen map alone brings no hand.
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
  // EXPECT lets the loop go on after a failure, and the name tells which row failed.
  for (const Case& k : cases) EXPECT_EQ(IslandCursor(k.kind, k.chosen), k.want) << k.name;
}

TEST(Cursors, MapViewAndPanelsFollowTheirHitTests) {
  struct Case {
    std::string name;
    ViewPointer p;
    int want;
  };
  // The last three rows leave the hit at its default, so they pass through the switch and test the
  // crumb and quest flags after it.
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

  // An index of -1 still gives a hand, since the rule looks at the kind alone.
  EXPECT_EQ(FavCursor({kFavHitRow, 1}), kCursorHand);
  EXPECT_EQ(FavCursor({kFavHitEntry, -1}), kCursorHand);
  EXPECT_EQ(FavCursor({}), kCursorArrow);
  // Zero stands for no hit on the card, and 2 stands in for the kinds that are not zero.
  EXPECT_EQ(PreviewCursor(0), kCursorArrow);
  EXPECT_EQ(PreviewCursor(2), kCursorHand);
}

}  // namespace
}  // namespace bd::worldmap
