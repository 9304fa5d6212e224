// What lies over the game window: other programs' windows above it, whether
// an area of the game can be seen, and the program's own windows as a capture
// would see them, with the switch that keeps them out of captures.
// Rectangles are screen pixels, half-open.
#pragma once

#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"
#include "gamewin/window.h"

namespace bd::gamewin {

// SamplePoints are the five points that stand for an area: its centre, then
// the corners top-left, top-right, bottom-left, bottom-right, each one pixel
// inside on a side longer than 2 pixels. None for an empty area.
std::vector<Point> SamplePoints(Rect area);

// CoveredRects lists the windows of other programs shown above game, each cut
// to area, nearest above the game first. A layered window counts only where it
// can be hit at one of the sample points of its cut rectangle, so click-through
// overlays do not count.
std::vector<Rect> CoveredRects(Handle game, Rect area);

// MostlyCovered tells whether rects cover at least kMostlyCovered of the
// kGridColumns × kGridRows grid points spread over area.
bool MostlyCovered(Rect area, const std::vector<Rect>& rects);
inline constexpr int kGridColumns = 16;
inline constexpr int kGridRows = 9;
inline constexpr int kMostlyCovered = 130;

// Visible tells whether every sample point of area shows the game or one of
// the program's own windows (true for an empty area).
bool Visible(Handle game, Rect area);

// OwnRects lists the rectangles of the program's own windows that a capture
// would see: visible, not see-through (alpha 2 or less) and not kept out of
// capture.
std::vector<Rect> OwnRects();

// ExcludeOwnFromCapture keeps the program's own windows out of screen captures
// (on) or lets back in those that it kept out itself (off). True unless a
// visible window could not be switched.
bool ExcludeOwnFromCapture(bool on);

namespace detail {

// Exclusions remembers the own windows whose capture exclusion it switched
// on, so that switching off undoes only its own changes and leaves windows
// that another part of the program excluded alone. The package keeps one for
// the life of the process; tests make their own.
class Exclusions {
 public:
  bool Apply(platform::Platform& p, bool on);
  bool Holds(Handle h) const;

 private:
  mutable std::mutex mu_;  // guards set_; taken after the enumeration, never around it
  std::unordered_set<Handle> set_;
};

}  // namespace detail
}  // namespace bd::gamewin
