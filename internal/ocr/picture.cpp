#include "ocr/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bd::ocr::detail {
namespace {

// What Sort needs of one row: whether a byte differs from the first,
// whether a byte is neither 0 nor 255, and the count of zeros.
struct RowStats {
  bool differs = false, otherValue = false;
  uint32_t zeros = 0;
};

RowStats StatsOf(const uint8_t* row, std::size_t w, uint8_t first) {
  RowStats r;
  std::size_t x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1), one = _mm_set1_epi8(1);
  const __m128i f = _mm_set1_epi8(static_cast<char>(first));
  __m128i differs = zero, other = zero, zeros = zero;
  for (; x + 16 <= w; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    differs = _mm_or_si128(differs, _mm_xor_si128(v, f));
    const __m128i isZero = _mm_cmpeq_epi8(v, zero);
    other = _mm_or_si128(other, _mm_andnot_si128(_mm_or_si128(isZero, _mm_cmpeq_epi8(v, ones)), ones));
    // The byte sums of the zero marks, kept in two 64-bit lanes.
    zeros = _mm_add_epi64(zeros, _mm_sad_epu8(_mm_and_si128(isZero, one), zero));
  }
  r.differs = _mm_movemask_epi8(_mm_cmpeq_epi8(differs, zero)) != 0xffff;
  r.otherValue = _mm_movemask_epi8(_mm_cmpeq_epi8(other, zero)) != 0xffff;
  r.zeros = static_cast<uint32_t>(_mm_cvtsi128_si32(zeros)) +
            static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(zeros, zeros)));
#endif
  for (; x < w; ++x) {
    const uint8_t v = row[x];
    r.differs = r.differs || v != first;
    r.otherValue = r.otherValue || (v != 0 && v != 255);
    r.zeros += v == 0;
  }
  return r;
}

// Reversed turns a word's bits end for end.
uint32_t Reversed(uint32_t v) {
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0f0f0f0fu) | ((v & 0x0f0f0f0fu) << 4);
  return __builtin_bswap32(v);
}

// ZerosOf32 is a word with bit i set where p[i] is 0, for 32 bytes.
uint32_t ZerosOf32(const uint8_t* p) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto lo = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero)));
  const auto hi = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), zero)));
  return lo | hi << 16;
#else
  uint32_t word = 0;
  for (int i = 0; i < 32; ++i) word |= uint32_t(p[i] == 0) << i;
  return word;
#endif
}

// AfterLastZero is one past the last 0 of a row that holds one.
std::size_t AfterLastZero(const uint8_t* row, std::size_t w) {
  std::size_t end = w;
#if defined(__SSE2__)
  for (; end >= 16; end -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + end - 16));
    const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()));
    if (zeros != 0) return end - 16 + static_cast<std::size_t>(32 - __builtin_clz(static_cast<unsigned>(zeros)));
  }
#endif
  while (row[end - 1] != 0) --end;
  return end;
}

}  // namespace

Sorted Sort(const img::Gray& pic) {
  const uint8_t first = pic.At(pic.Bounds().x0, pic.Bounds().y0);
  const auto w = static_cast<std::size_t>(pic.Width());
  // Each row is summed in one pass over its bytes; only a row with ink is
  // searched again for its first and last zero.
  bool differs = false, otherValue = false;
  int64_t zeros = 0;
  Sorted s;
  s.inkX0 = pic.Width();
  for (int y = pic.Bounds().y0; y < pic.Bounds().y1; ++y) {
    const uint8_t* row = pic.Row(y);
    const RowStats r = StatsOf(row, w, first);
    differs = differs || r.differs;
    otherValue = otherValue || r.otherValue;
    if (r.zeros == 0) continue;
    if (zeros == 0) s.inkY0 = y - pic.Bounds().y0;
    s.inkY1 = y - pic.Bounds().y0 + 1;
    zeros += r.zeros;
    const auto* at = static_cast<const uint8_t*>(std::memchr(row, 0, w));
    s.inkX0 = std::min(s.inkX0, static_cast<int>(at - row));
    s.inkX1 = std::max(s.inkX1, static_cast<int>(AfterLastZero(row, w)));
  }
  if (!differs) {
    s.shape = Shape::kUniform;
    return s;
  }
  // Tesseract's rule is "ink below a quarter of the pixels", as a double.
  const double quarter = double(int64_t(pic.Width()) * pic.Height()) * 0.25;
  s.shape = !otherValue && double(zeros) < quarter ? Shape::kBinary : Shape::kGray;
  return s;
}

void PackZeros(const img::Gray& pic, uint32_t* words, int wpl) {
  const int w = pic.Width();
  const int whole = w & ~31;
  for (int y = 0; y < pic.Height(); ++y) {
    const uint8_t* row = pic.Row(pic.Bounds().y0 + y);
    uint32_t* line = words + static_cast<std::ptrdiff_t>(y) * wpl;
    for (int x = 0; x < whole; x += 32) line[x >> 5] = Reversed(ZerosOf32(row + x));
    for (int x = whole; x < w; ++x) {
      if (row[x] == 0) line[x >> 5] |= 0x80000000u >> (x & 31);
    }
  }
}

}  // namespace bd::ocr::detail
