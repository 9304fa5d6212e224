// The minimap's band of a map, and the way to a place. The game's minimap
// shows only a band of a map that is wider (or taller) than its frame; the
// navigation knows the whole map's picture and needs to know which band is
// shown, to turn a point on the minimap into a place on the map.
#pragma once

#include "img/image.h"

namespace bd::navigate {

// Band is where the minimap's view lies on the whole picture, as fractions of
// the picture scaled to cover the minimap. The whole picture is {0, 0, 1, 1}.
struct Band {
  double x = 0, y = 0, w = 1, h = 1;
  friend bool operator==(const Band&, const Band&) = default;
};

// BandFit is how far the fit can be trusted.
struct BandFit {
  bool ok = false;
  double correlation = 0;  // the best correlation, -1 to 1
  double margin = 0;       // how far it leads the best one found away from it
  friend bool operator==(const BandFit&, const BandFit&) = default;
};

struct FitResult {
  Band band;
  BandFit fit;
};

// FitBandScored slides the map picture (scaled to cover the minimap area,
// given in frame coordinates) along its one free axis and correlates
// brightness with the frame; an untrusted fit gives the whole-picture band.
// picture may be null. Safe from any thread: the scaled pictures are cached
// (at most 4) under one lock.
FitResult FitBandScored(const img::Image& frame, img::Rect area, const img::Image* picture);

// Way is one of eight compass directions (0 up, 1 up-right, 2 right, ...,
// 7 up-left), or -1 with arrived set.
struct Way {
  int dir = -1;
  bool arrived = true;
  friend bool operator==(Way, Way) = default;
};

// Direction points from (fx, fy) to (tx, ty), fractions of a w × h area;
// arrived within 3.5 % of the width.
Way Direction(double w, double h, double fx, double fy, double tx, double ty);

}  // namespace bd::navigate
