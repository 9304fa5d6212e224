#include "img/scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bd::img {

int SkipRedBelow(const uint8_t* row, int x, int n, uint8_t floor) {
#if defined(__SSE2__)
  const __m128i least = _mm_set1_epi8(static_cast<char>(floor));
  for (; x + 4 <= n; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
    // Unsigned: v >= floor exactly where max(v, floor) == v. Red is byte 0
    // of each pixel.
    const int red = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, least), v)) & 0x1111;
    if (red != 0) return x + __builtin_ctz(static_cast<unsigned>(red)) / 4;
  }
#endif
  while (x < n && row[4 * x] < floor) ++x;
  return x;
}

}  // namespace bd::img
