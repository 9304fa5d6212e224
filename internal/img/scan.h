// Row scans shared by the finders that look for coloured marks in whole
// frames: most of a frame is not the mark, so its pixels are passed over
// several at a time.
#pragma once

#include <cstdint>

namespace bd::img {

// SkipRedBelow returns the first pixel index from x on, of a row of n RGBA
// pixels, whose red is at least floor; n when there is none.
int SkipRedBelow(const uint8_t* row, int x, int n, uint8_t floor);

}  // namespace bd::img
