// The icon bar's work on finished pixels: the logo laid over the bar with
// its square kept clickable, the paused look, and pictures that are not
// square fitted into a box (the EXP meter's), cached by size.
//
// Surfaces are premultiplied BGRA (what layered windows take); pictures laid
// onto them are straight BGRA.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "gfx/pictures.h"
#include "iconbar/geometry.h"

namespace bd::iconbar {

// Surface is a premultiplied picture being finished.
struct Surface {
  gfx::Pixels& bgra;
  int width = 0;
  int height = 0;
};

// LogoSquare is the logo square in device pixels: its corner and side.
struct DeviceSquare {
  int x = 0, y = 0, side = 0;
};
DeviceSquare LogoSquareOn(const Geometry& g, int width, int height, double deviceScale);

// LogoPost makes the logo square hit-testable where the pill does not cover
// it (all of it while out is 0) with invisible pixels of alpha 1, then lays
// the logo (logoSide² straight pixels) round(4 × scale) inside the square,
// as stored whichever way the strip opens.
void LogoPost(Surface s, int out, const gfx::Pixels& logo, double deviceScale, int logoSide, const Geometry& g);

// The paused look: the logo square dimmed to 115/255 (alpha never 0, so it
// stays clickable) with two amber bars at its lower right.
inline constexpr uint8_t kPauseAmber[3] = {0xF0, 0xB4, 0x3C};  // red, green, blue
void PausedPost(Surface s, double deviceScale, const Geometry& g);

// LayOver lays straight pixels (w × h) over the surface at (x, y), clipped.
void LayOver(Surface s, const gfx::Pixels& straight, int w, int h, int x, int y);

// FittedPixels fits the picture, aspect kept, centred into a transparent
// w × h buffer; grey turns it into a dim grey. Straight BGRA.
gfx::Pixels FittedPixels(const img::Image* picture, int w, int h, bool grey);

// WideCache keeps fitted pictures by (picture, size, grey); it holds at most
// 25 and empties itself wholesale when a new one would make it 26.
class WideCache {
 public:
  static constexpr size_t kMost = 25;
  // Get is the fitted picture, made on a miss.
  const gfx::Pixels& Get(const std::string& name, const img::Image* picture, int w, int h, bool grey);
  size_t Size() const { return cache_.size(); }
  int Made() const { return made_; }

 private:
  std::map<std::tuple<std::string, int, int, bool>, gfx::Pixels> cache_;
  int made_ = 0;
};

// DrawWide lays a fitted picture into the box (x, y, w, h) of logical pixels
// at deviceScale; nothing when the box is under one pixel.
void DrawWide(Surface s, WideCache& cache, const std::string& name, gfx::Rect box, bool grey, double deviceScale);

}  // namespace bd::iconbar
