// The game's interface on the screen. The game draws its interface for a
// 1366 × 768 screen and scales it to the window, so every place on it is
// described once in units of that virtual screen (a Region) and turned into
// screen pixels through a Layout: the interface's scale and where the virtual
// screen's top-left corner lies. DefaultLayout follows from the client
// rectangle alone; Locate measures the layout from two status-bar buttons.
//
// All functions are pure; any thread may call them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/wire.h"
#include "img/image.h"

namespace bd::roi {

// The virtual screen the game draws its interface for.
inline constexpr int kVirtualWidth = 1366;
inline constexpr int kVirtualHeight = 768;

// The client heights the game is commonly run at; a measured scale that lies
// close to client height / one of these is taken as exactly that.
inline constexpr std::array<int, 2> kKnownHeights{kVirtualHeight, 600};

// Layout places the virtual screen on the screen.
struct Layout {
  double scale = 0;       // screen pixels per virtual unit
  double x = 0;           // screen x of the virtual screen's left edge
  double y = 0;           // screen y of the virtual screen's top edge
  img::Rect client;       // the game's client area (measured: without black bars)
  bool measured = false;  // measured from the status bar, not assumed

  // Same tells whether two layouts agree: scales within 1 % and positions
  // within 3 pixels, so a re-measured layout that moved by anti-aliasing
  // counts as unchanged.
  bool Same(const Layout& o) const;

  friend bool operator==(const Layout&, const Layout&) = default;
};

// Region is one place on the game's interface in virtual units, offset from
// an anchor:
//   "tl" or ""  the client area's top-left corner
//   "tr"        the client area's top-right corner
//   "bl"        the virtual screen's bottom-left corner, virtual (0, 768)
//   "bc"        its bottom centre, virtual (683, 768)
//   "br"        its bottom-right corner, virtual (1366, 768)
//   other text  the virtual screen's top-left corner, virtual (0, 0)
// Anchors are compared exactly: "BL" is "other text". The client corners do
// not move with the virtual screen: the minimap stays in the window's corner
// at any scale, while the status bar is centred with the virtual screen.
struct Region {
  std::string anchor;
  int x = 0;
  int y = 0;  // negative: above a bottom corner
  int w = 0;
  int h = 0;
  int maskLeft = 0;  // units at the left edge a reader clears before reading (Mask)

  // At returns the region's screen rectangle under layout l; each corner is
  // rounded to the nearest pixel, halves away from zero.
  img::Rect At(const Layout& l) const;

  friend bool operator==(const Region&, const Region&) = default;
};
// A region's keys in the configuration file: anchor, x, y, w, h and maskLeft
// (left out when 0).
BD_WIRE_RECORD(Region);

// The six status-bar regions as the game draws them, in the order the
// scanner reads them.
namespace regions {
// The map title in the expanded minimap's title bar.
inline const Region kMapExpanded{"tl", 46, 26, 210, 32, 0};
// The map title in the minimized minimap's bar; its left end holds a mark.
inline const Region kMapMinimized{"tl", 0, 1, 360, 18, 40};
inline const Region kLevel{"bl", 322, -28, 40, 22, 0};
inline const Region kExp{"bl", 748, -34, 100, 16, 0};
inline const Region kJob{"bl", 366, -34, 96, 15, 0};
inline const Region kName{"bl", 366, -19, 96, 16, 0};
}  // namespace regions

// The parts of the game's interface that the program's own windows keep
// clear of when it places them: the minimap in the client's top-left corner
// (its expanded window, at most 320 × 150 units, and its minimized bar, as
// long as the title read in it) and the status bar along the virtual
// screen's bottom, 40 units high.
namespace hud {
inline const Region kMinimap{"tl", 0, 0, 320, 150, 0};
inline const Region kMinimapBar{"tl", 0, 0, 360, 20, 0};
inline const Region kStatusBar{"bl", 0, -40, kVirtualWidth, 40, 0};
}  // namespace hud

// HudRects are those parts' screen rectangles under l, inside its client.
std::vector<img::Rect> HudRects(const Layout& l);

// DefaultLayout assumes the game's own placement in a client rectangle: scale
// client height / 768 but never below 1, the virtual screen centred across and
// standing on the client's bottom edge.
Layout DefaultLayout(img::Rect client);

// Locate measures the layout from a picture of the client area by the status
// bar's Cash Shop and Menu buttons, in the picture's own coordinates (its
// bounds need not start at (0, 0)); its client is the picture without black
// bars at its sides. Nothing when the buttons are not found in the bottom
// quarter.
std::optional<Layout> Locate(const img::Image& pic);

}  // namespace bd::roi
