/*
 * Computes where the parts of the EXP Stats panel lie, and where the panel itself goes beside the
 * world map. LayoutStatsWin builds the rectangles in unscaled pixels, and StatsHitAt, StatsHotSpot
 * and StatsTips all read that one layout, so points passed in must be in the same units. A part
 * that is not shown keeps its default rectangle, and the readers treat one without width as
 * absent. StatsWinSize and StatsWinPlace do the conversion from and to screen pixels.
 */
#include "statswin/layout.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "statswin/keys.h"

namespace bd::statswin {
namespace {

// Right and bottom edges are excluded, so at x 178, where the two character buttons meet, only the
// second is hit, and an empty rectangle contains no point.
bool In(Rect r, int x, int y) { return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h; }
bool Shown(Rect r) { return r.w > 0 && r.h > 0; }
int Scaled(double v, double s) { return static_cast<int>(v * s); }

}  // namespace

std::pair<int, int> StatsWinSize(int mapW, int mapH, double scale) {
  // Written as a negation so that NaN falls back to 1 as well as zero and negative scales.
  if (!(scale > 0)) scale = 1;
  const int w = static_cast<int>(mapW / scale);
  // The 16 comes off after the division, so it is in logical pixels: a 900 pixel map at scale 1.5
  // gives 600 - 16 = 584 before the clamp.
  const int h = static_cast<int>(mapH / scale) - 16;
  return {std::clamp(w, kStatsMinW, kStatsMaxW), std::clamp(h, kStatsMinH, kStatsMaxH)};
}

StatsWinLayout LayoutStatsWin(int w, int h, bool bare, bool ranges) {
  StatsWinLayout l;
  l.w = w;
  l.h = h;
  l.bare = bare;
  // The top of the tab row, from which the rows below are measured; with a head it leaves 6 pixels
  // under the head's 44.
  const int c = bare ? 6 : 50;
  if (bare) {
    l.close = {w - 36, c + 2, 28, 24};
    // Without a head the free part of the tab row is the handle: the last tab ends at 386, and the
    // handle stops at w - 40, just short of the close button.
    l.drag = {390, c, std::max(w - 430, 0), 30};
  } else {
    l.head = {0, 0, w, 44};
    l.title = {10, 0, w / 2, 44};
    l.close = {w - 36, 10, 28, 24};
    l.drag = {0, 0, w - 40, 44};
  }
  const int tabW[3] = {120, 100, 150};
  for (int i = 0, x = 8; i < 3; x += tabW[i] + 4, ++i) l.tabs[static_cast<size_t>(i)] = {x, c, tabW[i], 30};
  l.who[0] = {8, c + 36, 170, 26};
  l.who[1] = {178, c + 36, 230, 26};
  if (w >= kStatsSliderFrom) {
    l.alphaIcon = {w - 176, c + 36, 22, 26};
    // The knob at 100 % stands out past the track by its radius: the track
    // ends that far before the percentage.
    l.alphaTrack = {w - 150, c + 39, 92, 20};
    l.alphaLabel = {w - 50, c + 36, 42, 26};
  }
  if (ranges) {
    // Three cells of 124 end at w - 8, the right margin; the subject stops at w - 388, 8 pixels
    // before the first.
    for (int k = 0; k < 3; ++k) l.ranges[static_cast<size_t>(k)] = {w - 380 + 124 * k, c + 68, 124, 26};
    l.subject = {8, c + 68, std::max(w - 396, 0), 26};
  } else {
    l.subject = {8, c + 68, std::max(w - 16, 0), 26};
  }
  // Starts 100 below the tab row's top and leaves 8 at the bottom, hence 108; a window too low
  // gives height 0, not a negative one.
  l.content = {8, c + 100, w - 16, std::max(h - c - 108, 0)};
  return l;
}

std::pair<StatsHit, int> StatsHitAt(int x, int y, const StatsWinLayout& l) {
  if (In(l.close, x, y)) return {StatsHit::kClose, -1};
  for (size_t i = 0; i < l.tabs.size(); ++i)
    if (In(l.tabs[i], x, y)) return {StatsHit::kTab, static_cast<int>(i)};
  // The whole strip from the icon to the end of the percentage counts, not just the track, so a
  // press beside the track still reaches the slider. StatsHotSpot returns the same strip; keep the
  // two alike.
  if (l.alphaTrack.w > 0 && x >= l.alphaIcon.x && x < l.alphaLabel.x + l.alphaLabel.w && y >= l.alphaIcon.y &&
      y < l.alphaIcon.y + l.alphaIcon.h)
    return {StatsHit::kOpacity, -1};
  for (size_t j = 0; j < l.who.size(); ++j)
    if (In(l.who[j], x, y)) return {StatsHit::kWho, static_cast<int>(j)};
  for (size_t k = 0; k < l.ranges.size(); ++k)
    if (l.ranges[k].w > 0 && In(l.ranges[k], x, y)) return {StatsHit::kRange, static_cast<int>(k)};
  if (In(l.drag, x, y)) return {StatsHit::kDrag, -1};
  if (In(l.content, x, y)) return {StatsHit::kContent, -1};
  return {StatsHit::kNone, -1};
}

Rect StatsHotSpot(StatsHit kind, int index, const StatsWinLayout& l) {
  auto at = [index](const auto& list) {
    // Hits without an index carry -1, which must be refused before the cast to an unsigned size.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : Rect{};
  };
  switch (kind) {
    case StatsHit::kClose:
      return l.close;
    case StatsHit::kTab:
      return at(l.tabs);
    case StatsHit::kWho:
      return at(l.who);
    case StatsHit::kRange:
      return at(l.ranges);
    case StatsHit::kOpacity:
      if (l.alphaTrack.w <= 0) return {};
      return {l.alphaIcon.x, l.alphaIcon.y, l.alphaLabel.x + l.alphaLabel.w - l.alphaIcon.x, l.alphaIcon.h};
    default:
      return {};
  }
}

bool StatsHand(StatsHit kind) {
  return kind == StatsHit::kClose || kind == StatsHit::kTab || kind == StatsHit::kWho || kind == StatsHit::kRange ||
         kind == StatsHit::kOpacity;
}

std::vector<ui::Hint> StatsTips(const StatsWinLayout& l) {
  std::vector<ui::Hint> out;
  auto add = [&out](Rect r, std::string text) {
    if (Shown(r)) out.push_back({r, std::move(text)});
  };
  add(l.close, "Close the EXP Stats.");
  add(l.tabs[0],
      "Records: the totals and every run kept on this map, sorted by a column you click; by level, each level's "
      "totals head its runs.");
  add(l.tabs[1],
      "Trend: your EXP per hour on this map by day (or week), with its rolling average and the best one starred.");
  add(l.tabs[2], "Party & level: your EXP per hour on this map by party size and by level.");
  add(l.who[0], "Current character: the character you play now.");
  add(l.who[1], "All Account's Characters: every character of your account with EXP on this map, together.");
  static constexpr std::string_view kRangeLabels[3] = {"Last 30 days", "Last 90 days", "Last year"};
  for (size_t k = 0; k < l.ranges.size(); ++k) {
    if (!Shown(l.ranges[k])) continue;
    // The label is translated by itself first, then put into the translated sentence.
    const std::string label = i18n::T(kRangeLabels[k]);
    add(l.ranges[k], i18n::F("The range of Trend and Party & level: {range}.", {"range", label}));
  }
  add(l.drag, "Drag to move the EXP Stats; it stays where you leave it beside the map.");
  add(l.alphaTrack, "The EXP Stats' opacity: drag to see the game through it.");
  return out;
}

std::pair<int, int> StatsWinPlace(img::Rect map, img::Rect work, int panelW, int panelH, double scale,
                                  const settingsfile::Settings& s) {
  const int left = std::min(map.x0, map.x1), right = std::max(map.x0, map.x1);
  const int top = std::min(map.y0, map.y1), bottom = std::max(map.y0, map.y1);
  // The unplaced position hangs from the map's right edge: at scale 1, a right edge of 1000 and a
  // panel 300 wide give x = 684.
  int x = right - panelW - Scaled(16, scale);
  int y = top + Scaled(82, scale);
  if (s.Get(kStatsPlaced)) {
    // The kept offset is logical and relative to the map, so the panel follows when the map moves
    // or the scale changes.
    x = left + Scaled(static_cast<double>(s.Get(kStatsX)), scale);
    y = top + Scaled(static_cast<double>(s.Get(kStatsY)), scale);
  }
  // The outer max lets the top edge win: a panel taller than the map starts at its top and runs
  // over the bottom.
  y = std::max(top, std::min(y, bottom - panelH));
  // Likewise the left edge wins when the panel is wider than the work area.
  x = std::max(work.x0, std::min(x, work.x1 - panelW));
  y = std::max(work.y0, y);
  return {x, y};
}

}  // namespace bd::statswin
