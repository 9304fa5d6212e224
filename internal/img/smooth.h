// The smooth scaler: pictures enlarged or reduced with the Catmull-Rom
// kernel, for the icons the windows show of pictures (the single map's view,
// monster and item pictures made larger). Our own code rather than a
// library's, so that the same picture gives the same pixels on every run and
// every machine the program is built for.
#pragma once

#include <cstdint>
#include <vector>

#include "img/image.h"

namespace bd::img {

// SmoothBGRA is picture scaled to w × h with the Catmull-Rom kernel (a =
// −0.5; centres aligned, edges repeated, the kernel widened when reducing so
// that every source pixel counts), as w · h · 4 bytes in the order blue,
// green, red, alpha with straight alpha. The scaling runs on premultiplied
// colour, so clear pixels lend no colour to their neighbours; each pixel is
// then held as 8-bit premultiplied values and its colour taken out as
// min(255, c · 255 / a) in integer division, a clear pixel staying all zero.
// Empty when w or h is not positive or when the target or the picture has
// more than kSmoothPixelLimit pixels; all clear for an empty picture.
std::vector<uint8_t> SmoothBGRA(const Image& picture, int w, int h);

// The most pixels SmoothBGRA takes or makes: the limit pictures are decoded
// under.
inline constexpr int64_t kSmoothPixelLimit = 40'000'000;

}  // namespace bd::img
