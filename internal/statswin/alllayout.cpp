/*
 * Works out where the all-maps window and its parts go, without drawing and without keeping any
 * state. The window's size and corner come from the kept values, or else from the map beside it.
 * LayoutAllStats then turns the size, the bare mode and the tab into rectangles. Hit testing, hot
 * spots and tips all read that one layout, so they agree with each other as long as they are given
 * the same one. A part that is not shown keeps an empty rectangle, which these readers pass over.
 */
#include "statswin/alllayout.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "statswin/keys.h"

namespace bd::statswin {
namespace {

// The left and top edges count, the right and bottom ones do not, so parts that touch never share
// a point. An empty part holds none.
bool AllIn(gfx::Rect r, int x, int y) { return r.w > 0 && r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h; }

constexpr std::array<std::string_view, kAllTabs> kAllTabTips = {
    "Maps: every map you measured EXP on, the most EXP first.",
    "Over time: your EXP per day (or week), the maps it came from, and the hours you played.",
    "Best maps: your maps by EXP per hour at your level \u00B13.",
    "Best hours: your EXP per hour by weekday and hour of the day.",
    "Levels: how long each level took, and the next ones estimated at your recent pace.",
    "Goal: a target level by a date, and the EXP per hour it needs.",
};

}  // namespace

std::pair<int, int> AllStatsSize(int64_t keptW, int64_t keptH, int mapW, int mapH, int workW, int workH,
                                 double scale) {
  // Written this way round, a NaN scale also falls back to 1.
  if (!(scale > 0)) scale = 1;
  // A kept size wins over the map's. Otherwise a map 1000 wide at scale 2 gives 500, held within
  // 480 to 660.
  const int64_t wantW = keptW > 0 ? keptW : std::clamp<int64_t>(static_cast<int64_t>(mapW / scale), 480, 660);
  const int64_t wantH = keptH > 0 ? keptH : std::clamp<int64_t>(static_cast<int64_t>(mapH / scale) - 16, 360, 600);
  const int64_t roomW = std::max<int64_t>(kAllMinW, static_cast<int64_t>(workW / scale));
  const int64_t roomH = std::max<int64_t>(kAllMinH, static_cast<int64_t>(workH / scale));
  // The room is itself never below the minimum, so on a tiny work area the window keeps its
  // minimum and may reach past it.
  return {static_cast<int>(std::max<int64_t>(kAllMinW, std::min(wantW, roomW))),
          static_cast<int>(std::max<int64_t>(kAllMinH, std::min(wantH, roomH)))};
}

AllStatsLayout LayoutAllStats(int w, int h, bool bare, int tab, std::span<const int> labelW) {
  AllStatsLayout l;
  l.w = w;
  l.h = h;
  l.bare = bare;
  // d is the top of the tab row and the rest hangs from it: 6 when bare, 50 to clear the head,
  // which is 44 high.
  const int d = bare ? 6 : 50;
  std::array<int, kAllTabs> widths = kAllTabWidths;
  // The row ends 4 pixels before the close button when bare, else at the
  // window's margin.
  int spare = (bare ? w - 48 : w - 8) - 8 + 4;
  for (const int tw : widths) spare -= tw + 4;
  // A label keeps 4 pixels clear of its tab's sides, and 4 more of room.
  for (size_t i = 0; i < widths.size() && i < labelW.size() && spare > 0; ++i) {
    // A label 90 wide in a tab of 80 asks for 22 more and gets at most what is spare. Earlier tabs
    // are served first.
    const int grow = std::min(std::max(labelW[i] + 12 - widths[i], 0), spare);
    widths[i] += grow;
    spare -= grow;
  }
  int x = 8;
  for (size_t i = 0; i < l.tabs.size(); ++i) {
    l.tabs[i] = {x, d, widths[i], 30};
    x += widths[i] + 4;
  }
  const int e = x;
  if (bare) {
    l.close = {w - 36, d + 2, 28, 24};
    l.drag = {e, d, std::max(w - e - 40, 0), 30};
  } else {
    l.head = {0, 0, w, 44};
    l.title = {10, 0, w / 2, 44};
    l.close = {w - 36, 10, 28, 24};
    l.drag = {0, 0, w - 40, 44};
  }
  // Below a width of 304 the slider's rectangles stay empty and l.who takes their room.
  const bool slider = w - 16 >= 288;
  if (slider) {
    l.alphaIcon = {w - 176, d + 36, 22, 26};
    // The knob at 100 % stands out past the track by its radius: the track
    // ends that far before the percentage.
    l.alphaTrack = {w - 150, d + 39, 92, 20};
    l.alphaLabel = {w - 50, d + 36, 42, 26};
  }
  l.who = {8, d + 36, std::max(slider ? w - 192 : w - 16, 0), 26};
  const bool ranges = tab != kAllTabLevels && tab != kAllTabGoal;
  if (ranges) {
    // At width 500 the three start at 120, 244 and 368 and end at 492; the subject then stops at
    // 112.
    for (int j = 0; j < 3; ++j) l.ranges[static_cast<size_t>(j)] = {w - 8 - 124 * (3 - j), d + 68, 124, 26};
  }
  l.subject = {8, d + 68, std::max(ranges ? w - 396 : w - 16, 0), 26};
  l.content = {8, d + 100, w - 16, std::max(h - d - 108, 0)};
  l.grip = {w - 20, h - 20, 18, 18};
  return l;
}

// The first match wins: the grip lies over the content's corner, so it must be tested before it.
std::pair<AllHit, int> AllStatsHitAt(int x, int y, const AllStatsLayout& l) {
  if (AllIn(l.close, x, y)) return {AllHit::kClose, -1};
  // The whole strip from the icon to the percentage counts, not just the track.
  if (l.alphaTrack.w > 0 && x >= l.alphaIcon.x && x < l.alphaLabel.x + l.alphaLabel.w && y >= l.alphaIcon.y &&
      y < l.alphaIcon.y + l.alphaIcon.h)
    return {AllHit::kOpacity, -1};
  for (size_t i = 0; i < l.tabs.size(); ++i)
    if (AllIn(l.tabs[i], x, y)) return {AllHit::kTab, static_cast<int>(i)};
  for (size_t j = 0; j < l.ranges.size(); ++j)
    if (AllIn(l.ranges[j], x, y)) return {AllHit::kRange, static_cast<int>(j)};
  if (AllIn(l.grip, x, y)) return {AllHit::kGrip, -1};
  if (AllIn(l.drag, x, y)) return {AllHit::kDrag, -1};
  if (AllIn(l.content, x, y)) return {AllHit::kContent, -1};
  return {AllHit::kNone, -1};
}

gfx::Rect AllStatsHotSpot(AllHit kind, int index, const AllStatsLayout& l) {
  switch (kind) {
    case AllHit::kClose:
      return l.close;
    case AllHit::kTab:
      return index >= 0 && index < kAllTabs ? l.tabs[static_cast<size_t>(index)] : gfx::Rect{};
    case AllHit::kRange:
      return index >= 0 && index < 3 ? l.ranges[static_cast<size_t>(index)] : gfx::Rect{};
    case AllHit::kOpacity:
      if (l.alphaTrack.w <= 0) return {};
      return {l.alphaIcon.x, l.alphaIcon.y, l.alphaLabel.x + l.alphaLabel.w - l.alphaIcon.x, l.alphaIcon.h};
    default:
      return {};
  }
}

std::vector<ui::Hint> AllStatsTips(const AllStatsLayout& l) {
  std::vector<ui::Hint> out;
  auto add = [&out](gfx::Rect r, std::string text) {
    if (r.w > 0 && r.h > 0) out.push_back({r, std::move(text)});
  };
  add(l.close, "Close the EXP Stats of all maps.");
  for (size_t i = 0; i < l.tabs.size(); ++i) add(l.tabs[i], std::string(kAllTabTips[i]));
  static constexpr std::string_view kRangeLabels[3] = {"Last 30 days", "Last 90 days", "Last year"};
  for (size_t j = 0; j < l.ranges.size(); ++j)
    add(l.ranges[j], i18n::F("The range of the EXP Stats: {range}.", {"range", i18n::T(kRangeLabels[j])}));
  add(l.alphaTrack, "The EXP Stats' opacity: drag to see the game through it.");
  add(l.drag, "Drag to move the EXP Stats of all maps; it stays where you leave it beside the map.");
  add(l.grip,
      "Drag to resize the EXP Stats of all maps; it keeps the size you leave it at. Double-click: the map's size again.");
  return out;
}

std::pair<int, int> AllStatsPlace(img::Rect map, img::Rect work, int w, int h, double scale,
                                  const settingsfile::Settings& s) {
  if (!(scale > 0)) scale = 1;
  const int left = std::min(map.x0, map.x1), top = std::min(map.y0, map.y1), bottom = std::max(map.y0, map.y1);
  int x = left + static_cast<int>(16 * scale), y = top + static_cast<int>(82 * scale);
  if (s.Get(kAllStatsPlaced)) {
    // The kept place is an offset from the map's corner in logical pixels, so it follows the map
    // and the scale.
    x = left + static_cast<int>(static_cast<double>(s.Get(kAllStatsX)) * scale);
    y = top + static_cast<int>(static_cast<double>(s.Get(kAllStatsY)) * scale);
  }
  // y is first kept within the map's height, then both within the work area, which has the last
  // word. A window too large for that lines up with its left or top edge.
  y = std::max(top, std::min(y, bottom - h));
  x = std::max(work.x0, std::min(x, work.x1 - w));
  y = std::max(work.y0, std::min(y, work.y1 - h));
  return {x, y};
}

}  // namespace bd::statswin
