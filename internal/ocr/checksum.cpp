// zlib's Adler-32 takes a byte a step; the line PNGs run it over every pixel
// of every line twice (written, then read back), which made it a sixth of
// their cost. This one takes sixteen bytes a step with SSE2 and gives the
// same checksum.
#include "ocr/checksum.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bd::ocr::detail {
namespace {

constexpr uint32_t kBase = 65521;
// The most bytes whose sums cannot overflow 32 bits before they are taken
// modulo kBase (zlib's NMAX), and that rounded down to whole steps.
constexpr size_t kMostBytes = 5552;
constexpr size_t kRun = kMostBytes / 16 * 16;

#if defined(__SSE2__)
// HorizontalSum adds the four 32-bit lanes of v.
uint32_t HorizontalSum(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}
#endif

}  // namespace

uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t n) {
  uint32_t a = adler & 0xffff, b = adler >> 16;
#if defined(__SSE2__)
  // Over a run of k steps of 16 bytes, byte j of step c is counted into b
  // 16 (k - 1 - c) + (16 - j) times: the sums of the earlier steps, taken
  // once a step, give the first part, and the weights 16 .. 1 the second.
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (n >= 16) {
    const size_t run = std::min(n, kRun) / 16 * 16;
    __m128i sums = zero, earlier = zero, weighted = zero;
    for (size_t i = 0; i < run; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      earlier = _mm_add_epi32(earlier, sums);
      // Two 64-bit lanes of byte sums, each below 2^12: as 32-bit lanes.
      sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
    }
    const uint64_t bytes = HorizontalSum(sums);
    b = static_cast<uint32_t>((b + uint64_t{run} * a + 16 * uint64_t{HorizontalSum(earlier)} + HorizontalSum(weighted)) %
                              kBase);
    a = static_cast<uint32_t>((a + bytes) % kBase);
    data += run;
    n -= run;
  }
#endif
  while (n > 0) {
    const size_t run = std::min(n, kMostBytes);
    for (size_t i = 0; i < run; ++i) {
      a += data[i];
      b += a;
    }
    a %= kBase;
    b %= kBase;
    data += run;
    n -= run;
  }
  return b << 16 | a;
}

}  // namespace bd::ocr::detail
