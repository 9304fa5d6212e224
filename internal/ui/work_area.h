// Where a window of ours opens over the game: the work area of the screen
// around a rectangle, and the top-left of a window centred on the game and
// kept above its status bar. The world map, the Market and the other large
// windows place themselves this way.
#pragma once

#include <optional>
#include <vector>

#include "img/image.h"
#include "platform/platform.h"

namespace bd::ui {

// The work area used when the monitors cannot be read.
inline constexpr img::Rect kFallbackWork{0, 0, 1920, 1080};

// WorkAround is the work area of the monitor that shares the most with r,
// else of the one nearest to r's centre; an empty r stands for the window
// `widget` (the control widget). When no monitor can be read it is
// kFallbackWork, said once per run in the log.
img::Rect WorkAround(platform::Platform& p, img::Rect r, platform::Handle widget);

// WorkOf is WorkAround's choice among the given monitors; std::nullopt when
// there is none.
std::optional<img::Rect> WorkOf(const std::vector<platform::Monitor>& monitors, img::Rect r);

// WorldPlaceAsk is a large window to place: its size in screen pixels, the place the user
// left it at (used when placed), the game's client rectangle (empty when no
// game is known), the work area and the top of the game's status bar (0 or
// below when unknown).
struct WorldPlaceAsk {
  int w = 0, h = 0;
  int savedX = 0, savedY = 0;
  bool placed = false;
  img::Rect game{};
  img::Rect work{};
  int barTop = 0;
};

// WorldPlace is the window's top-left: centred on the game (on the work area
// without a game; halves truncated toward zero), or the saved place when the
// user placed it; moved up to end at the status bar's top when it would
// pass it; then kept inside the work area, its left and top edges winning
// when the window is larger.
img::Point WorldPlace(const WorldPlaceAsk& a);

}  // namespace bd::ui
