// Where the game puts its interface inside a client area: the game draws for
// a virtual 1366 x 768 screen and scales it to the window. Synthetic frames
// place every element through this one placement so that the pixels land
// where the recognition's layout math expects them.
#pragma once

#include "base/error.h"
#include "img/image.h"

namespace bd::testkit {

// The game's virtual screen, in interface units.
inline constexpr int kVirtualWidth = 1366;
inline constexpr int kVirtualHeight = 768;

// RoundHalfAway rounds to the nearest integer, halves away from zero, as the
// layout rounds every corner it places.
int RoundHalfAway(double v);

// UnitMap turns interface units into screen pixels: the unit point (u, v)
// lands at (x0 + u * scale, y0 + v * scale), each edge rounded half away from
// zero, so rectangles that share an edge in units share it in pixels.
struct UnitMap {
  double x0 = 0;
  double y0 = 0;
  double scale = 1;

  int X(double u) const { return RoundHalfAway(x0 + u * scale); }
  int Y(double v) const { return RoundHalfAway(y0 + v * scale); }
  // The pixels of the unit rectangle at (u, v) of size w x h.
  img::Rect Place(double u, double v, double w, double h) const;
};

// VirtualScreen is the placement of the game's interface in one client area.
struct VirtualScreen {
  double scale = 1;    // screen pixels per interface unit
  double x = 0;        // screen x of the virtual screen's left edge
  double y = 0;        // screen y of the virtual screen's top edge
  img::Rect client;    // the whole client area
  img::Rect game;      // the client area without letterbox bars

  // Units measured from the virtual screen's bottom-left corner (negative y
  // above it): the status bar is drawn in these.
  UnitMap BottomLeft() const { return {x, y + kVirtualHeight * scale, scale}; }
  // Units measured from the game picture's top-left corner: the minimap stays
  // in that corner at any scale.
  UnitMap GameTopLeft() const { return {double(game.x0), double(game.y0), scale}; }
};

// PlaceVirtualScreen places the virtual screen in the client area as the
// game does: scaled by scale (0 picks the default, the larger of 1 and the
// client height / 768), centred across and standing on the client's bottom
// edge. With letterbox set, the client columns beside the scaled virtual
// screen are black bars and not part of the game picture. Fails for an empty
// client or a scale that is negative or not finite.
Result<VirtualScreen> PlaceVirtualScreen(img::Rect client, double scale, bool letterbox);

}  // namespace bd::testkit
