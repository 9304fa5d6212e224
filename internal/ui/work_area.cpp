/*
 * Chooses the monitor a window belongs to and computes where the window opens on it. WorkAround
 * reads the desktop and leaves the choice to WorkOf; WorldPlace is plain arithmetic on what its
 * caller collected.
 */
#include "ui/work_area.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "applog/log.h"

namespace bd::ui {

std::optional<img::Rect> WorkOf(const std::vector<platform::Monitor>& monitors, img::Rect r) {
  const platform::Monitor* best = nullptr;
  int64_t bestArea = 0;
  for (const platform::Monitor& m : monitors) {
    const img::Rect common = m.bounds.Intersect(r);
    const int64_t area = int64_t{common.Dx()} * common.Dy();
    // Strictly greater: on a tie the earlier monitor stays, and one that shares nothing is never
    // chosen here.
    if (area > bestArea) best = &m, bestArea = area;
  }
  if (!best) {
    // Off every screen (or an empty rectangle): the monitor nearest its centre.
    const int64_t cx = (int64_t{r.x0} + r.x1) / 2, cy = (int64_t{r.y0} + r.y1) / 2;
    int64_t bestDist = INT64_MAX;
    for (const platform::Monitor& m : monitors) {
      // x1 lies just outside the monitor, hence the + 1: for bounds 0 to 1920, a centre at 1920 is
      // 1 away, not 0.
      const int64_t dx = cx < m.bounds.x0 ? m.bounds.x0 - cx : cx >= m.bounds.x1 ? cx - m.bounds.x1 + 1 : 0;
      const int64_t dy = cy < m.bounds.y0 ? m.bounds.y0 - cy : cy >= m.bounds.y1 ? cy - m.bounds.y1 + 1 : 0;
      if (dx * dx + dy * dy < bestDist) best = &m, bestDist = dx * dx + dy * dy;
    }
  }
  if (!best) return std::nullopt;
  img::Rect w = best->work;
  if (w.x1 < w.x0) std::swap(w.x0, w.x1);
  if (w.y1 < w.y0) std::swap(w.y0, w.y1);
  return w;
}

img::Rect WorkAround(platform::Platform& p, img::Rect r, platform::Handle widget) {
  if (r.Empty()) {
    if (auto info = p.Desktop().Window(widget); info) r = info->window;
  }
  if (auto w = WorkOf(p.Desktop().Monitors(), r)) return *w;
  static std::atomic<bool> said{false};
  // The exchange lets one caller alone see false, even when threads arrive together.
  if (!said.exchange(true)) applog::Warnf("the monitors cannot be read: windows are placed on a 1920 x 1080 screen");
  return kFallbackWork;
}

img::Point WorldPlace(const WorldPlaceAsk& a) {
  const img::Rect around = a.game.Empty() ? a.work : a.game;
  int x = around.x0 + (around.Dx() - a.w) / 2;
  int y = around.y0 + (around.Dy() - a.h) / 2;
  if (a.placed) x = a.savedX, y = a.savedY;
  if (a.barTop > 0 && a.barTop < y + a.h) y = a.barTop - a.h;
  // The maximum comes last, so the left edge wins over the right.
  x = std::max(std::min(x, a.work.x1 - a.w), a.work.x0);
  y = std::max(std::min(y, a.work.y1 - a.h), a.work.y0);
  return {x, y};
}

}  // namespace bd::ui
