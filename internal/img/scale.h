// Scaling pictures. The recognition's own enlargements (integer factors with
// their own rules) live with the recognition code, not here.
#pragma once

#include "img/image.h"

namespace bd::img {

// ScaleNearest returns a w × h copy of src by nearest-neighbour sampling;
// bounds start at (0,0).
Image ScaleNearest(const Image& src, int w, int h);
Gray ScaleNearest(const Gray& src, int w, int h);

// ScaleBilinear returns a w × h copy of src by bilinear interpolation
// (pixel centres aligned, edges clamped).
Image ScaleBilinear(const Image& src, int w, int h);
Gray ScaleBilinear(const Gray& src, int w, int h);

}  // namespace bd::img
