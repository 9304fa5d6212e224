// The player's place on the game's minimap: the small yellow dot inside the
// minimap's bright frame in the game window's top-left corner, as fractions of
// the frame. The store tracking records where the player's store stands with
// it, and the world map uses it to place the player. It keeps no state, so any
// thread may call it.
#pragma once

#include <optional>

#include "img/image.h"

namespace bd::roi {

// MinimapPlace is the found frame and the dot's place in it (0..1 across and
// down).
struct MinimapPlace {
  img::Rect frame;
  double fx = 0;
  double fy = 0;
};

// MinimapPlaceIn finds the dot and its frame; nullopt when no round yellow dot
// lies inside a frame of at least 40 units each way.
std::optional<MinimapPlace> MinimapPlaceIn(const img::Image& frame, double scale);

// MinimapPlaceShaped is MinimapPlaceIn preferring, among the borders around
// the dot, the frame whose aspect is nearest to wantWidth x wantHeight (both
// above 0; otherwise no preference).
std::optional<MinimapPlace> MinimapPlaceShaped(const img::Image& frame, int wantWidth, int wantHeight, double scale);

}  // namespace bd::roi
