/*
 * Places glowing halos around hot spots: logical rectangles are scaled to pixels and widened by a
 * margin, a picture of that size comes from the cache or is drawn, and the result is queued on the
 * presenter as an overlay.
 */
#include "ui/halo.h"

#include <algorithm>
#include <cmath>

namespace bd::ui {
namespace {

int HaloRound(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

HaloPlace PlaceHalo(Rect r, double s) {
  HaloPlace p;
  // The margin comes from the mint style for gold halos too.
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
  // A miss may empty the whole cache, so don't hold an earlier returned reference across another
  // call.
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
  // The second rectangle is optional and goes in first, ahead of the main one.
  if (spot.r2.w > 0) one(spot.r2);
  one(spot.r);
  return out;
}

void DrawHalo(ui::Presenter& presenter, const HotSpot& spot, double s, HaloCache& cache) {
  for (ui::Overlay& o : HaloOverlays(spot, s, cache)) presenter.Queue(std::move(o));
}

}  // namespace bd::ui
