// Animated GIF pictures for tests of the picture decoders and caches.
#pragma once

#include <string>
#include <vector>

#include "img/image.h"

namespace bd::testkit {

// GifFrame is one frame of a test animation: a rectangle of the screen
// filled with one colour of the palette.
struct GifFrame {
  img::Rect area;
  int colour = 1;    // index into GifPalette
  int delay = 10;    // hundredths of a second
  int disposal = 0;  // 0 none, 1 keep, 2 clear to background, 3 restore previous
};

// GifPalette is the palette of every test GIF: black, red, green, blue.
inline constexpr img::RGBA kGifPalette[] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

// WriteGif encodes the frames on a w × h screen.
std::string WriteGif(int w, int h, const std::vector<GifFrame>& frames);

}  // namespace bd::testkit
