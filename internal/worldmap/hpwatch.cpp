#include "worldmap/hpwatch.h"

namespace bd::worldmap {

int BarTop(const roi::Layout& layout) {
  static const roi::Region kBarTop{"bl", 0, -40, 1, 1, 0};
  return kBarTop.At(layout).y0;
}

void Watcher::Check(const Reading& r) {
  if (!windowed_) return;
  if (sink_.setTravelHome) sink_.setTravelHome(r.client, BarTop(r.layout));

  Here here;
  const bool changed = world_.SetHere(r.mapId, r.group, &here);
  if (changed) {
    if (sink_.setWorldHere) sink_.setWorldHere(here.here, here.hereGroup, here.lastHere, here.lastGroup);
    if (!r.mapId.empty() && arrived_) arrived_(r.mapId);
  }

  const bool worldOpen = world_.Open();
  const bool marketOpen = sink_.marketOpen && sink_.marketOpen();
  if (!worldOpen && !marketOpen) {
    hp_.Reset();
    return;
  }
  if (changed && worldOpen) world_.Show();

  std::optional<Sight> sight = r.frame ? r.frame() : std::nullopt;
  if (!sight || sight->frame.Empty()) return;  // the watch waits for a frame
  if (hpbar::Covered(sight->frame, r.client, sight->covers, r.layout)) {
    hp_.Reset();
    return;
  }
  // The capture hands out the same picture while nothing on the screen
  // changed; its pixels stay as they are while anyone holds it.
  const img::Image& f = sight->frame;
  const bool same = read_ && read_->frame.Bounds() == f.Bounds() && read_->frame.Row(f.Bounds().y0) == f.Row(f.Bounds().y0) &&
                    read_->client == r.client && read_->layout == r.layout && read_->ocrScale == r.ocrScale;
  if (!same) read_ = Read{f, r.client, r.layout, r.ocrScale, hpbar::Read(f, r.client, r.ocrScale, r.layout)};
  const hpbar::Watch reading = read_->reading;
  // The first reading after a reset is only taken: there is nothing to
  // compare it with.
  if (!hp_.Step(reading)) return;
  if (worldOpen && sink_.closeWorldMap) sink_.closeWorldMap();
  if (marketOpen && sink_.closeMarket) sink_.closeMarket();
  hp_.Reset();
}

}  // namespace bd::worldmap
