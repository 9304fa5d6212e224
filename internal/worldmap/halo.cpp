/*
 * Turns what the pointer is over into the rectangle that glows and the way it glows. The two hit
 * lookups pick a rectangle from a finished layout and pass it through Lit, which marks it hot only
 * when it has area. The search name lookup works out its own rectangle from the list and the
 * measured widths. Nothing here draws or keeps state.
 */
#include "worldmap/halo.h"

#include <algorithm>
#include <cmath>

namespace bd::worldmap {

using mapview::kViewHitBack;
using mapview::kViewHitIsland;
using mapview::kViewHitNPCs;
using mapview::kViewHitPortals;
using mapview::kViewHitShare;
using mapview::kViewHitSpawns;
using mapview::kViewHitStar;
using mapview::kViewHitStats;
using mapview::MapViewLayout;

namespace {

bool HaloHasArea(Rect r) { return r.w > 0 && r.h > 0; }

// A control without area keeps its rectangle and gold flag in the result, so only hot tells
// whether it glows.
Hot Lit(Rect r, bool gold = false) { return {{.r = r, .gold = gold}, HaloHasArea(r)}; }

}  // namespace

Hot WorldHotSpot(WorldHit hit, bool chosen, const WorldLayout& l) {
  switch (hit.kind) {
    case kHitClose:
      return Lit(l.close);
    case kHitTab:
      // Both ends are checked before the cast, as -1 would become a huge index.
      if (hit.index < 0 || hit.index >= static_cast<int>(l.tabs.size())) return {};
      return Lit(l.tabs[static_cast<size_t>(hit.index)]);
    case kHitLists:
      return chosen ? Lit(l.lists) : Hot{};
    case kHitSearch:
      return Lit(l.search);
    case kHitZoomStep:
      return Lit(hit.index < 0 ? l.zoomMinus : hit.index > 0 ? l.zoomPlus : l.zoomReset);
    case kHitSizeReset:
      return Lit(l.sizeReset);
    case kHitBottom:
      return Lit(l.bottom);
    case kHitHere:
      return Lit(l.here);
    case kHitFavs:
      return Lit(l.favs);
    case kHitAllStats:
      return Lit(l.allStats, true);
    default:
      return {};
  }
}

Hot ViewHotSpot(int kind, const MapViewLayout& l) {
  switch (kind) {
    case kViewHitIsland:
      return Lit(l.island);
    case kViewHitPortals:
      return Lit(l.portals);
    case kViewHitSpawns:
      return Lit(l.spawns);
    case kViewHitNPCs:
      return Lit(l.npcs);
    case kViewHitBack:
      return Lit(l.back);
    case kViewHitStar:
      return Lit(l.star, true);
    case kViewHitShare:
      return Lit(l.share);
    case kViewHitStats: {
      Hot h = Lit(l.stats, true);
      // The button stays hot, but HaloOverlays queues nothing for a shape.
      h.spot.shape = true;
      return h;
    }
    default:
      return {};
  }
}

Hot SearchNameSpot(const SearchName& n) {
  if (n.line < n.scroll || n.line >= n.scroll + n.visible) return {};
  int start = 32;
  int room = n.list.w - n.sideW - 44;
  if (n.title) {
    start = n.picture ? 34 : 8;
    room = n.list.w - (n.picture ? 48 : 22);
  }
  const int glow = std::min(room, n.nameW);
  if (glow <= 0) return {};
  // The glow reaches 3 pixels past the name on both sides: a name 80 wide glows 86 wide.
  const Rect r{n.list.x + start - 3, n.list.y + (n.line - n.scroll) * kSearchLine + 3, glow + 6, 20};
  return {{.r = r}, true};
}

}  // namespace bd::worldmap
