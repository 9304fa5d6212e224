/*
 * Three queries on the desktop's stacking: one climbs from the game through windows of its
 * process, one scans down the topmost band, and one tests a window against a rectangle.
 */
#include "shades/zorder.h"

namespace bd::shades {
using platform::Handle;

Handle GameGroupTop(platform::Desktop& d, Handle game, Handle veil) {
  auto info = d.Window(game);
  // Without the game's pid there is nothing to compare, so the climb never starts.
  if (!info) return game;
  Handle current = game;
  for (int i = 0; i < 32; ++i) {
    Handle above = d.Above(current);
    if (above == Handle::kNone || above == veil) break;
    auto other = d.Window(above);
    if (!other || other->pid != info->pid) break;
    current = above;
  }
  return current;
}

Handle LowestTopmost(platform::Desktop& d, Handle veil) {
  Handle last = Handle::kNone;
  int seen = 0;
  for (Handle h : d.Windows()) {
    if (++seen > 2048) break;
    auto info = d.Window(h);
    // Windows come top first with the topmost band leading, so the first normal one ends the
    // search.
    if (!info || !info->style.topmost) break;
    if (h != veil) last = h;
  }
  return last;
}

bool OverlapsWindow(platform::Desktop& d, Handle h, platform::Rect r) {
  if (h == Handle::kNone) return false;
  auto info = d.Window(h);
  if (!info || !info->visible || info->minimized) return false;
  const auto& w = info->window;
  return w.x0 < r.x1 && r.x0 < w.x1 && w.y0 < r.y1 && r.y0 < w.y1;
}

}  // namespace bd::shades
