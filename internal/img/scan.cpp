#include "img/scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bd::img {

int SkipOutside(const uint8_t* row, int x, int n, RGBA lo, RGBA hi) {
#if defined(__SSE2__)
  // The bounds repeat per pixel; alpha's bounds take every value.
  const __m128i low = _mm_set1_epi32(static_cast<int>(uint32_t(lo.r) | uint32_t(lo.g) << 8 | uint32_t(lo.b) << 16));
  const __m128i high =
      _mm_set1_epi32(static_cast<int>(uint32_t(hi.r) | uint32_t(hi.g) << 8 | uint32_t(hi.b) << 16 | 0xffu << 24));
  for (; x + 4 <= n; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
    // Unsigned: v >= low where max(v, low) == v, v <= high where min(v, high) == v.
    const __m128i in = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, low), v), _mm_cmpeq_epi8(_mm_min_epu8(v, high), v));
    // A pixel is inside when all four of its bytes are: its 32-bit lane is all ones.
    const int inside = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(in, _mm_set1_epi32(-1))));
    if (inside != 0) return x + __builtin_ctz(static_cast<unsigned>(inside));
  }
#endif
  for (; x < n; ++x) {
    const uint8_t* p = row + 4 * x;
    if (p[0] >= lo.r && p[0] <= hi.r && p[1] >= lo.g && p[1] <= hi.g && p[2] >= lo.b && p[2] <= hi.b) return x;
  }
  return x;
}

}  // namespace bd::img
