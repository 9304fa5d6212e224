#include "worldmap/cursors.h"

namespace bd::worldmap {

platform::Cursor CursorShapeOf(int kind) {
  switch (kind) {
    case kCursorHand:
      return platform::Cursor::kHand;
    case kCursorGrip:
      return platform::Cursor::kSizeNWSE;
    case kCursorText:
      return platform::Cursor::kIBeam;
    case kCursorSplit:
      return platform::Cursor::kSizeWE;
    default:
      return platform::Cursor::kArrow;
  }
}

int64_t ShowCursor(platform::Input& input, int kind) {
  input.SetCursor(CursorShapeOf(kind));
  return 1;
}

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
  if (p.crumb) return kCursorHand;
  return p.questNpc ? kCursorHand : kCursorArrow;
}

int FavCursor(const FavHit& hit) { return hit.kind != kFavHitNone ? kCursorHand : kCursorArrow; }

int PreviewCursor(int previewKind) { return previewKind != 0 ? kCursorHand : kCursorArrow; }

int NavCursor(bool ending, bool text, int lw, int x, int y) {
  if (ending) return kCursorArrow;
  const int left = text ? lw - 26 : lw - 22;
  const int top = text ? 123 : 2;
  const int bottom = text ? 141 : 22;
  return x >= left && x < left + 20 && y >= top && y < bottom ? kCursorHand : kCursorArrow;
}

}  // namespace bd::worldmap
