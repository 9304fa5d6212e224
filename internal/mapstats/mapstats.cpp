/*
 * Keeps the list of maps that have statistics and the bundle of one map, and draws the buttons for
 * them. The setters replace the data under the mutex and call the wake hook after releasing it;
 * Data hands readers a copy. ToggleStats and StatsChanged work on the caller's state and the hooks
 * alone, without the lock.
 */
#include "mapstats/mapstats.h"

#include <algorithm>
#include <utility>

#include "gfx/pictures.h"
#include "ui/glow.h"

namespace bd::mapstats {

// Called with mu_ released, so the hook may read Data at once.
void MapStats::wake() const {
  if (hooks_.wake) hooks_.wake();
}

void MapStats::SetStatsMaps(std::string live, std::vector<std::string> characters,
                            std::vector<protocol::StatsMapItem> maps) {
  {
    std::lock_guard lock(mu_);
    data_.maps = {.live = std::move(live), .characters = std::move(characters), .maps = std::move(maps)};
    data_.known = true;
  }
  wake();
}

void MapStats::SetMapStats(protocol::MapStatsBundle bundle, std::string note) {
  {
    std::lock_guard lock(mu_);
    data_.bundle = std::move(bundle);
    data_.has = true;
    data_.note = std::move(note);
  }
  wake();
}

void MapStats::SetMapStatsNote(std::string mapId, std::string note) {
  {
    std::lock_guard lock(mu_);
    // Keeps only the id, so the figures of an earlier map cannot show beside this note.
    data_.bundle = {.mapId = std::move(mapId)};
    data_.has = false;
    data_.note = std::move(note);
  }
  wake();
}

void MapStats::Clear() {
  {
    std::lock_guard lock(mu_);
    data_ = {};
  }
  wake();
}

StatsData MapStats::Data() const {
  std::lock_guard lock(mu_);
  return data_;
}

bool MapStats::StatsShownFor(std::string_view mapId) const {
  if (mapId.empty()) return false;
  std::lock_guard lock(mu_);
  // A listed map without characters does not count.
  return std::ranges::any_of(data_.maps.maps,
                             [&](const protocol::StatsMapItem& m) { return m.id == mapId && !m.chars.empty(); });
}

void MapStats::AskMapStats(const std::string& mapId) {
  if (mapId.empty()) return;
  {
    std::lock_guard lock(mu_);
    // Asking again for the same map keeps its figures until the answer comes; another map's are
    // dropped at once. The hook is called in both cases.
    if (data_.bundle.mapId != mapId) {
      data_.has = false;
      data_.note.clear();
      data_.bundle = {.mapId = mapId};
    }
  }
  if (hooks_.onMapStats) hooks_.onMapStats(mapId);
}

void MapStats::ToggleStats(StatsUI& ui, std::string_view chosen) const {
  // With no map chosen it can only switch off.
  const bool on = !ui.statsOn && !chosen.empty();
  ui.statsOn = on;
  if (on && hooks_.onUse) hooks_.onUse(std::string(kStatsUsage));
  ui.swinMap.clear();
  if (hooks_.redraw) hooks_.redraw();
}

void MapStats::StatsChanged(bool worldOpen, bool mapViewShown) const {
  if (!worldOpen) return;
  if (mapViewShown && hooks_.redraw) hooks_.redraw();
  if (hooks_.syncStatsWin) hooks_.syncStatsWin();
  if (hooks_.syncAllStats) hooks_.syncAllStats();
}

uint8_t StatsGlowOf(Rect hot, Rect button, bool on) {
  // The width check keeps an absent button from glowing gold when both rectangles are empty and
  // therefore equal.
  if (button.w > 0 && hot == button) return ui::kGlowGold;
  return on ? ui::kGlowAmber : ui::kGlowNone;
}

void DrawStatsButton(const gfx::Dc& dc, ui::IconCache& icons, ui::Presenter& presenter, Rect r, Rect hot,
                     bool statsOn) {
  ui::DrawGlowButton(dc, icons, presenter, gfx::HeaderPicture(kStatsPicture), r.x, r.y, r.w,
                     StatsGlowOf(hot, r, statsOn));
}

void DrawAllStatsButton(const gfx::Dc& dc, ui::IconCache& icons, ui::Presenter& presenter, Rect r, Rect hot,
                        bool allOn) {
  if (r.w < 1) return;
  const gfx::Theme& t = dc.theme();
  if (allOn) {
    dc.Fill(r, t[gfx::kBg], r.h / 2, t[gfx::kYellow]);
  } else {
    dc.Fill(r, t[gfx::kHover], r.h / 2, t[gfx::kHover]);
  }
  // A centred square, one pixel in from top and bottom: for r 60 by 22 its side is 20 and it
  // starts 20 from the left.
  ui::DrawGlowButton(dc, icons, presenter, gfx::HeaderPicture(kStatsPicture), r.x + (r.w - r.h + 2) / 2, r.y + 1,
                     r.h - 2, StatsGlowOf(hot, r, allOn));
}

}  // namespace bd::mapstats
