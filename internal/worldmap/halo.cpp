#include "worldmap/halo.h"

#include <algorithm>
#include <cmath>

namespace bd::worldmap {
namespace {

int HaloRound(double v) { return static_cast<int>(std::lround(v)); }

bool HaloHasArea(Rect r) { return r.w > 0 && r.h > 0; }

Hot Lit(Rect r, bool gold = false) { return {{.r = r, .gold = gold}, HaloHasArea(r)}; }

}  // namespace

HaloPlace PlaceHalo(Rect r, double s) {
  HaloPlace p;
  p.pad = HaloRound(kMintHalo.reach * s);
  p.w = HaloRound(r.w * s) + 2 * p.pad;
  p.h = HaloRound(r.h * s) + 2 * p.pad;
  p.x = HaloRound(r.x * s) - p.pad;
  p.y = HaloRound(r.y * s) - p.pad;
  return p;
}

const gfx::Pixels& HaloCache::Picture(int w, int h, bool gold, int pad, int radius) {
  const auto key = std::make_tuple(w, h, gold);
  if (auto it = pics_.find(key); it != pics_.end()) return it->second;
  const HaloStyle& st = gold ? kGoldHalo : kMintHalo;
  gfx::Pixels pix = gfx::HaloPixels(w, h, pad, radius, st.colour.r, st.colour.g, st.colour.b, pad, st.glow, st.fill);
  if (pics_.size() > kHaloKept) pics_.clear();
  return pics_.emplace(key, std::move(pix)).first->second;
}

std::vector<ui::Overlay> HaloOverlays(const HotSpot& spot, double s, HaloCache& cache) {
  std::vector<ui::Overlay> out;
  if (spot.shape) return out;
  auto one = [&](Rect r) {
    if (r.w < 1 || r.h < 1) return;
    const HaloPlace p = PlaceHalo(r, s);
    out.push_back({p.x, p.y, p.w, p.h, cache.Picture(p.w, p.h, spot.gold, p.pad, HaloRound(6 * s))});
  };
  if (spot.r2.w > 0) one(spot.r2);
  one(spot.r);
  return out;
}

void DrawHalo(ui::Presenter& presenter, const HotSpot& spot, double s, HaloCache& cache) {
  for (ui::Overlay& o : HaloOverlays(spot, s, cache)) presenter.Queue(std::move(o));
}

Hot WorldHotSpot(WorldHit hit, bool chosen, const WorldLayout& l) {
  switch (hit.kind) {
    case kHitClose:
      return Lit(l.close);
    case kHitTab:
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
  const Rect r{n.list.x + start - 3, n.list.y + (n.line - n.scroll) * kSearchLine + 3, glow + 6, 20};
  return {{.r = r}, true};
}

}  // namespace bd::worldmap
