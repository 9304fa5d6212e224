// What the block and the smooth preparations share.
#pragma once

#include <array>
#include <cstdint>

namespace bd::roi::detail {

// The white margin around a prepared crop, in crop pixels: the OCR engine
// finds no text that touches the picture's edge.
inline constexpr int kMargin = 4;

using Histogram = std::array<uint64_t, 256>;

// Otsu returns the value that best splits the histogram into ground (values at
// or below it) and ink (above it): the largest between-class variance, the
// smaller value on a tie. An empty histogram gives 128; one value everywhere
// gives 0 (everything above 0 is then ink).
int Otsu(const Histogram& hist, uint64_t total);

}  // namespace bd::roi::detail
