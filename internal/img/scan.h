// Row scans shared by the finders that look for coloured marks in whole
// frames: most of a frame is not the mark, so its pixels are passed over
// four at a time where the processor can.
#pragma once

#include <cstdint>

#include "img/image.h"

namespace bd::img {

// SkipOutside returns the first pixel index from x on, of a row of n RGBA
// pixels, whose red, green and blue each lie within lo..hi (inclusive; alpha
// is not looked at); n when there is none.
int SkipOutside(const uint8_t* row, int x, int n, RGBA lo, RGBA hi);

}  // namespace bd::img
