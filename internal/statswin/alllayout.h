// The "EXP Stats · All maps" window's geometry, pure: its size from the kept
// size, the world map and the work area; the rectangles of its controls at
// a size; the hit test of a point; its frame's hover tips; and its place
// over the world map within the work area. Logical pixels unless said
// otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/dc.h"
#include "img/image.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"

namespace bd::statswin {

// The tabs: Maps, Over time, Best maps, Best hours, Levels, Goal.
inline constexpr int kAllTabs = 6;
inline constexpr int kAllTabLevels = 4;
inline constexpr int kAllTabGoal = 5;
inline constexpr std::array<std::string_view, kAllTabs> kAllTabLabels = {"Maps",       "Over time", "Best maps",
                                                                        "Best hours", "Levels",    "Goal"};
inline constexpr std::array<int, kAllTabs> kAllTabWidths = {76, 96, 100, 100, 74, 62};
// The window's least size, and its automatic size's bounds.
inline constexpr int kAllMinW = 584, kAllMinH = 360;

// AllStatsLayout is the rectangles of one size, relative to the window's
// top-left; a rectangle 0 wide is absent.
struct AllStatsLayout {
  int w = 0, h = 0;
  bool bare = false;
  gfx::Rect head, title, close, drag;
  std::array<gfx::Rect, kAllTabs> tabs{};
  gfx::Rect who, alphaIcon, alphaTrack, alphaLabel;
  std::array<gfx::Rect, 3> ranges{};  // 30, 90, 365 days
  gfx::Rect subject, content, grip;
  friend bool operator==(const AllStatsLayout&, const AllStatsLayout&) = default;
};

// What a point of the window hits, by the kinds' numbers.
enum class AllHit : int {
  kNone = 0,
  kClose = 1,
  kTab = 2,
  kRange = 4,
  kDrag = 5,
  kContent = 6,
  kOpacity = 7,
  kGrip = 8,
};

// AllStatsSize is the window's size: the wanted one (kept, or w × h ≤ 0 for
// the automatic size from the world map of mapW × mapH pixels), within the
// work area of workW × workH pixels at scale, never below 584 × 360.
std::pair<int, int> AllStatsSize(int64_t keptW, int64_t keptH, int mapW, int mapH, int workW, int workH, double scale);
// LayoutAllStats lays the window out at w × h for the tab shown. labelW
// are the tabs' labels measured in the language shown (logical pixels;
// empty: unmeasured): a tab too narrow for its label grows to it, in order,
// as far as the row has room before the window's edge (the close button's
// when bare).
AllStatsLayout LayoutAllStats(int w, int h, bool bare, int tab, std::span<const int> labelW = {});
// AllStatsHitAt is what (x, y) hits, with the tab's or range's index.
std::pair<AllHit, int> AllStatsHitAt(int x, int y, const AllStatsLayout& l);
// AllStatsHotSpot is the hover rectangle of a frame hit; empty for those
// without.
gfx::Rect AllStatsHotSpot(AllHit kind, int index, const AllStatsLayout& l);
// AllStatsTips is the frame's hover tips (English; the range buttons' labels
// translated into them).
std::vector<ui::Hint> AllStatsTips(const AllStatsLayout& l);
// AllStatsPlace is the window's top-left in screen pixels: 16 right of and
// 82 below the world map's top-left, or the player's offset; held within
// the world map's height and the work area.
std::pair<int, int> AllStatsPlace(img::Rect map, img::Rect work, int w, int h, double scale,
                                  const settingsfile::Settings& s);

}  // namespace bd::statswin
