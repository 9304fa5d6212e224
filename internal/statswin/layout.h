// The per-map EXP Stats panel's geometry, pure: its size from the world map
// window's, the rectangles of its controls at a size, the hit test of a
// point, the hover rectangle and cursor of a hit, its hover tips, and its
// place beside the world map within the monitor's work area. Logical pixels
// unless said otherwise.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "gfx/dc.h"
#include "img/image.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"

namespace bd::statswin {

using gfx::Rect;

// StatsWinLayout is the rectangles of one size, relative to the panel's
// top-left; a rectangle 0 wide is absent.
struct StatsWinLayout {
  int w = 0, h = 0;
  bool bare = false;  // the world map shows without its frame
  Rect head, title, close;
  std::array<Rect, 3> tabs{};    // Records, Trend, Party & level
  Rect drag;
  std::array<Rect, 2> who{};     // the current character, all characters
  std::array<Rect, 3> ranges{};  // 30, 90, 365 days
  Rect subject, alphaIcon, alphaTrack, alphaLabel, content;
  friend bool operator==(const StatsWinLayout&, const StatsWinLayout&) = default;
};

// What a point of the panel hits.
enum class StatsHit : int { kNone = 0, kClose, kTab, kWho, kRange, kDrag, kContent, kOpacity };

// The panel's size bounds, and the narrowest panel with an opacity slider.
inline constexpr int kStatsMinW = 480, kStatsMaxW = 660;
inline constexpr int kStatsMinH = 360, kStatsMaxH = 600;
inline constexpr int kStatsSliderFrom = 584;

// StatsWinSize is the panel's size for a world map window of mapW × mapH
// pixels at scale: its width, and its height less 16, in logical pixels,
// within the bounds.
std::pair<int, int> StatsWinSize(int mapW, int mapH, double scale);
// LayoutStatsWin lays the panel out at w × h; ranges is true when the
// chosen tab has a range (any tab but Records).
StatsWinLayout LayoutStatsWin(int w, int h, bool bare, bool ranges);
// StatsHitAt is what (x, y) hits, with the button's index for tab, who and
// range (else -1).
std::pair<StatsHit, int> StatsHitAt(int x, int y, const StatsWinLayout& l);
// StatsHotSpot is the hover rectangle of a hit; empty for those without.
Rect StatsHotSpot(StatsHit kind, int index, const StatsWinLayout& l);
// StatsHand tells whether a hit shows the hand cursor.
bool StatsHand(StatsHit kind);
// StatsTips is the hover tips of the present controls (English, but the
// ranges' already filled with their translated labels).
std::vector<ui::Hint> StatsTips(const StatsWinLayout& l);
// StatsWinPlace is the panel's top-left in screen pixels: 16 in from the
// map's right and 82 below its top, or where the player put it; then held
// within the map's height and the work area's width.
std::pair<int, int> StatsWinPlace(img::Rect map, img::Rect work, int panelW, int panelH, double scale,
                                  const settingsfile::Settings& s);

}  // namespace bd::statswin
