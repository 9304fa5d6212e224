/*
 * Places the parts of the What's New window for a given size and tab, and answers from those same
 * rects what lies under the pointer, which area belongs to a hit and which tips apply.
 * LayoutNewsWin comes first, and its result feeds the other functions, so it must be made anew
 * when the size or the tab changes. Parts a tab does not use are left unset, and the tips skip
 * rects without a size.
 */
#include "news/layout.h"

#include <algorithm>

namespace bd::news {

// The two width limits are separate: from 442 "Mark all as read" fits beside the tabs, from 454
// the boxes fit beside the version. At 440 on tab 0 both get rows of their own, and the content
// starts at 158 + 36 = 194.
NewsWinLayout LayoutNewsWin(int w, int h, int tab) {
  NewsWinLayout l;
  l.w = w;
  l.h = h;
  l.head = {0, 0, w, 44};
  l.title = {10, 0, w / 2, 44};
  l.close = {w - 36, 10, 28, 24};
  l.drag = {0, 0, w - 40, 44};
  l.tabs = {Rect{8, 50, 130, 30}, Rect{142, 50, 130, 30}};
  // The room right of the tabs: "Mark all as read" stands there when it
  // fits, else on a row of its own above the content.
  const int room = w - 292;
  if (room >= 150) {
    const int m = std::min(room, 230);
    l.markAll = {w - m - 8, 50, m, 30};
  }
  int t = 86;
  if (tab == 0) {
    if (w >= 454) {
      l.older = {8, 86, 30, 30};
      l.version = {42, 86, w - 284, 30};
      l.newer = {w - 238, 86, 30, 30};
      l.boxes = {Rect{w - 200, 86, 96, 30}, Rect{w - 104, 86, 96, 30}};
      t = 122;
    } else {
      l.older = {8, 86, 30, 30};
      l.version = {42, 86, std::max(w - 84, 0), 30};
      l.newer = {w - 38, 86, 30, 30};
      l.boxes = {Rect{w - 200, 122, 96, 30}, Rect{w - 104, 122, 96, 30}};
      t = 158;
    }
  }
  if (room < 150) {
    l.markAll = {w - 158, t, 150, 30};
    t += 36;
  }
  l.content = {8, t, w - 16, std::max(h - t - 32, 0)};
  l.foot = {0, h - 30, w, 30};
  l.alphaIcon = {8, h - 30, 22, 30};
  l.alphaTrack = {34, h - 27, 98, 24};
  l.alphaLabel = {134, h - 30, 42, 30};
  l.grip = {w - 20, h - 20, 18, 18};
  return l;
}

// The least size wins over the screen: work 600 at scale 2 leaves 300, yet a least of 400 gives
// 400. Clamping happens in 64 bits, so a huge saved number is cut before the cast.
int NewsWinSide(int64_t saved, int def, int least, int work, double scale) {
  const int64_t room = scale > 0 ? static_cast<int64_t>(work / scale) : work;
  int64_t v = saved <= 0 ? def : saved;
  v = std::min(v, std::max<int64_t>(room, least));
  return static_cast<int>(std::max<int64_t>(v, least));
}

Rect NewsAlphaBand(const NewsWinLayout& l) {
  return {l.alphaIcon.x, l.alphaIcon.y, l.alphaLabel.x + l.alphaLabel.w - l.alphaIcon.x, l.alphaIcon.h};
}

// The first match wins where parts overlap in a small window: at width 180 the grip starts at 160,
// inside the opacity band that runs to 176, and still takes the click.
NewsHit NewsHitAt(int x, int y, const NewsWinLayout& l) {
  if (Contains(l.close, x, y)) return {NewsRegion::kClose};
  if (Contains(l.grip, x, y)) return {NewsRegion::kGrip};
  if (Contains(l.older, x, y)) return {NewsRegion::kOlder};
  if (Contains(l.newer, x, y)) return {NewsRegion::kNewer};
  for (int i = 0; i < 2; ++i) {
    if (Contains(l.tabs[static_cast<size_t>(i)], x, y)) return {NewsRegion::kTab, i};
  }
  for (int i = 0; i < 2; ++i) {
    if (Contains(l.boxes[static_cast<size_t>(i)], x, y)) return {NewsRegion::kBox, i};
  }
  if (l.alphaIcon.w > 0 && Contains(NewsAlphaBand(l), x, y)) return {NewsRegion::kAlpha};
  if (Contains(l.drag, x, y)) return {NewsRegion::kDrag};
  if (Contains(l.markAll, x, y)) return {NewsRegion::kMarkAll};
  if (Contains(l.content, x, y)) return {NewsRegion::kContent};
  return {};
}

Rect NewsHotSpot(NewsHit hit, const NewsWinLayout& l) {
  switch (hit.region) {
    case NewsRegion::kClose: return l.close;
    case NewsRegion::kOlder: return l.older;
    case NewsRegion::kNewer: return l.newer;
    // The index is clamped, so a stray one can't read past the two rects.
    case NewsRegion::kTab: return l.tabs[static_cast<size_t>(std::clamp(hit.index, 0, 1))];
    case NewsRegion::kBox: return l.boxes[static_cast<size_t>(std::clamp(hit.index, 0, 1))];
    case NewsRegion::kMarkAll: return l.markAll;
    case NewsRegion::kAlpha: return NewsAlphaBand(l);
    default: return {};
  }
}

std::vector<ui::Hint> NewsTips(const NewsWinLayout& l) {
  const std::pair<Rect, const char*> all[] = {
      {l.close, "Close What's New."},
      {l.tabs[0], "Brannockdale: what changed in each update of the web UI and the client."},
      {l.tabs[1], "Nexon: MapleStory Classic World's news and patch notes; click one to read its summary."},
      {l.older, "The update before this one."},
      {l.newer, "The update after this one."},
      {l.boxes[0], "The client's notes."},
      {l.boxes[1], "The web UI's notes."},
      {l.markAll, "Mark all as read: every topic in this tab counts as read; its red dot and bold titles go."},
      {l.drag, "Drag to move What's New; it stays where you leave it."},
      {l.alphaTrack, "What's New's opacity: drag to see the game through it."},
      {l.grip, "Drag to resize What's New."},
  };
  std::vector<ui::Hint> out;
  for (const auto& [r, text] : all) {
    if (r.w > 0 && r.h > 0) out.push_back({r, text});
  }
  return out;
}

}  // namespace bd::news
