/*
 * Maps what lies under the pointer to the pointer's shape, by plain rules that keep no state. The
 * caller does its own hit test first and passes the result with the few facts the kind alone does
 * not tell, such as whether a map is chosen or a portal leads somewhere. A kind without a rule
 * gets the arrow, so a new clickable hit needs its own case here.
 */
#include "worldmap/cursors.h"

namespace bd::worldmap {

using mapkit::kCursorArrow;
using mapkit::kCursorGrip;
using mapkit::kCursorHand;
using mapview::kViewDragPan;
using mapview::kViewHitBack;
using mapview::kViewHitIsland;
using mapview::kViewHitMarks;
using mapview::kViewHitNav;
using mapview::kViewHitNPCs;
using mapview::kViewHitPortal;
using mapview::kViewHitPortals;
using mapview::kViewHitShare;
using mapview::kViewHitSpawns;
using mapview::kViewHitStar;
using mapview::kViewHitStats;

int IslandCursor(int hitKind, bool chosen) {
  switch (hitKind) {
    case kHitClose:
    case kHitTab:
    case kHitSpot:
    case kHitCardLine:
    case kHitSearch:
    case kHitZoomStep:
    case kHitZoomTrack:
    case kHitSizeReset:
    case kHitBottom:
    case kHitAlphaTrack:
    case kHitHere:
    case kHitFavs:
    case kHitAllStats:
      return kCursorHand;
    // Matches the Lists button in draw.cpp, which is drawn dim until a map is chosen.
    case kHitLists:
      return chosen ? kCursorHand : kCursorArrow;
    case kHitGrip:
      return kCursorGrip;
    default:
      // Nothing, the title strip, the picture between the markers.
      return kCursorArrow;
  }
}

int MapViewCursor(const ViewPointer& p) {
  switch (p.hit.kind) {
    case kViewHitIsland:
    case kViewHitPortals:
    case kViewHitSpawns:
    case kViewHitNPCs:
    case kViewDragPan:
    case kViewHitMarks:
    case kViewHitNav:
    case kViewHitStar:
    case kViewHitShare:
    case kViewHitStats:
      return kCursorHand;
    case kViewHitBack:
      return p.trailEmpty ? kCursorArrow : kCursorHand;
    case kViewHitPortal:
      return p.portalHasTarget ? kCursorHand : kCursorArrow;
    default:
      break;
  }
  // Reached just for hits without a case above. Back with an empty trail has already returned the
  // arrow, whatever the crumb flag says.
  if (p.crumb) return kCursorHand;
  return p.questNpc ? kCursorHand : kCursorArrow;
}

int FavCursor(const FavHit& hit) { return hit.kind != kFavHitNone ? kCursorHand : kCursorArrow; }

int PreviewCursor(int previewKind) { return previewKind != 0 ? kCursorHand : kCursorArrow; }

}  // namespace bd::worldmap
