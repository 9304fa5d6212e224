// The What's New window's geometry: the rectangles of its frame, tabs,
// release controls, "Mark all as read", content and foot at a size; the
// size it takes in a work area; and which region a point falls in, with
// the region's hover spot, cursor and tooltip. Logical pixels; pure.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "gfx/dc.h"
#include "ui/hints.h"

namespace bd::news {

using gfx::Rect;

// The window's default and least sizes.
inline constexpr int kNewsDefaultW = 700, kNewsDefaultH = 680;
inline constexpr int kNewsLeastW = 420, kNewsLeastH = 320;
// One notch of the wheel scrolls this far.
inline constexpr int kNewsWheelStep = 66;

struct NewsWinLayout {
  int w = 0, h = 0;
  Rect head, title, close, drag;
  std::array<Rect, 2> tabs{};
  Rect older, newer, version;
  std::array<Rect, 2> boxes{};  // client, web
  Rect markAll, content, foot, alphaIcon, alphaTrack, alphaLabel, grip;
  friend bool operator==(const NewsWinLayout&, const NewsWinLayout&) = default;
};

// LayoutNewsWin lays the window out at w × h for tab (0 the release notes,
// 1 the game news).
NewsWinLayout LayoutNewsWin(int w, int h, int tab);

// NewsWinSide is one side of the window: saved (0 or less: def), cut to the
// work area's side (work device pixels at scale) but never below least.
int NewsWinSide(int64_t saved, int def, int least, int work, double scale);

// The regions of the window a point can fall in.
enum class NewsRegion { kNone, kClose, kGrip, kOlder, kNewer, kTab, kBox, kAlpha, kDrag, kMarkAll, kContent };

struct NewsHit {
  NewsRegion region = NewsRegion::kNone;
  int index = 0;  // the tab's or the box's
  friend bool operator==(const NewsHit&, const NewsHit&) = default;
};

// NewsHitAt is the region under (x, y): the first of close, grip, older,
// newer, the tabs, the boxes, the opacity band, drag, "Mark all as read"
// and the content that holds it; absent rectangles are skipped.
NewsHit NewsHitAt(int x, int y, const NewsWinLayout& l);

// NewsAlphaBand is the opacity slider's band: from its icon's left edge to
// its label's right edge, the icon's height.
Rect NewsAlphaBand(const NewsWinLayout& l);

// NewsHotSpot is the rectangle a region glows with (width 0: none).
Rect NewsHotSpot(NewsHit hit, const NewsWinLayout& l);

// NewsTips are the window's tooltips, one per rectangle that is there.
std::vector<ui::Hint> NewsTips(const NewsWinLayout& l);

// Contains tells whether r holds (x, y).
inline bool Contains(const Rect& r, int x, int y) {
  return r.w > 0 && r.h > 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

}  // namespace bd::news
