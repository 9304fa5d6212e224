// Every layer of Tesseract's network hands its results on one time step at a
// time. Two of the library's NetworkIO methods carry most of that: the input
// layer copies each neighbour pixel into its window with CopyTimeStepGeneral
// (a call, a check of the array's virtual table and a memcpy for one byte,
// twelve million times in a second of reading), and every fully connected
// and LSTM layer stores its outputs with WriteTimeStepPart, which in the
// integer mode of Debian's models rounds and clips each value on its own.
// The program defines both methods itself, so the library's calls bind to
// them: the one-byte copy is a byte move, and the rounding takes eight values
// a step with SSE2, with the library's float arithmetic (x · 127, then
// x + 0.5 truncated, the sign put back, clipped to ±127).
//
// The methods read NetworkIO and its arrays as the library lays them out,
// which is not part of Tesseract's interface. They take the calls only for a
// Tesseract version whose layout was checked (tesseract_layout.cpp), and
// only after matching the library's own methods, on objects made with the
// library's virtual tables, in both modes, on values at every rounding edge.
// Otherwise every call goes to the library.
#include "ocr/network_io.h"

#include <dlfcn.h>
#include <emmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "ocr/tesseract_layout.h"

namespace bd::ocr::detail {
namespace {

constexpr const char* kWrite = "_ZN9tesseract9NetworkIO17WriteTimeStepPartEiiiPKf";
constexpr const char* kCopy = "_ZN9tesseract9NetworkIO19CopyTimeStepGeneralEiiiRKS0_ii";

// The address of time step t's row of an array: the library multiplies in
// int and offsets in pointer-sized arithmetic.
template <typename T>
T* Row(const Array2D<T>& a, int t, int offset) {
  return a.data + static_cast<ptrdiff_t>(t * a.dim2) + offset;
}

// Rounded is the library's rounding of one value to a byte: v = x · 127 in
// float; v + 0.5 truncated when v ≥ 0, else −(0.5 − v truncated) (a NaN
// takes the second way); then clipped to −127..127. Truncation of a value
// out of int's range gives INT_MIN, as the processor's conversion does.
int8_t Rounded(float x) {
  const float v = x * 127.0f;
  // The negation wraps, as the library's does for INT_MIN.
  const int r = v >= 0.0f ? _mm_cvtt_ss2si(_mm_set_ss(v + 0.5f))
                          : static_cast<int>(0u - static_cast<unsigned>(_mm_cvtt_ss2si(_mm_set_ss(0.5f - v))));
  return static_cast<int8_t>(r > 127 ? 127 : r < -127 ? -127 : r);
}

// Rounded4 is Rounded of four values, as 32-bit integers before clipping.
__m128i Rounded4(const float* x) {
  const __m128 v = _mm_mul_ps(_mm_loadu_ps(x), _mm_set1_ps(127.0f));
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 up = _mm_cmpge_ps(v, _mm_setzero_ps());  // false for NaN
  const __m128 a = _mm_or_ps(_mm_and_ps(up, _mm_add_ps(v, half)), _mm_andnot_ps(up, _mm_sub_ps(half, v)));
  const __m128i r = _mm_cvttps_epi32(a);
  const __m128i keep = _mm_castps_si128(up);
  return _mm_or_si128(_mm_and_si128(keep, r), _mm_andnot_si128(keep, _mm_sub_epi32(_mm_setzero_si128(), r)));
}

WriteTimeStepPartFn LibraryWrite() {
  static const auto library = reinterpret_cast<WriteTimeStepPartFn>(dlsym(RTLD_NEXT, kWrite));
  return library;
}

CopyTimeStepGeneralFn LibraryCopy() {
  static const auto library = reinterpret_cast<CopyTimeStepGeneralFn>(dlsym(RTLD_NEXT, kCopy));
  return library;
}

// Sample is a NetworkIO made up for the check: rows of random values in the
// library's arrays, with room after the object.
struct Sample {
  NetworkIO io{};
  char room[256]{};
  std::vector<float> floats;
  std::vector<int8_t> bytes;

  Sample(bool intMode, int steps, int width, unsigned seed) : floats(static_cast<size_t>(steps * width)),
                                                               bytes(static_cast<size_t>(steps * width)) {
    for (size_t k = 0; k < floats.size(); ++k) {
      seed = seed * 1103515245u + 12345u;
      floats[k] = static_cast<float>(seed >> 8) / 16777216.0f;
      bytes[k] = static_cast<int8_t>(seed >> 20);
    }
    io.f = {LibraryFloatArrayTable(), floats.data(), 0.0f, steps, width, steps * width};
    io.i = {LibraryByteArrayTable(), bytes.data(), 0, steps, width, steps * width};
    io.intMode = intMode;
  }
};

// Inputs is a row of values at the edges of the rounding: halves of 1/127,
// both zeros, ±1, just past them, a NaN and infinities, then random ones.
std::vector<float> Inputs() {
  std::vector<float> x;
  for (int k = -260; k <= 260; ++k) {
    const float v = static_cast<float>(k) / 254.0f;
    x.push_back(v);
    x.push_back(std::nextafter(v, 2.0f));
    x.push_back(std::nextafter(v, -2.0f));
  }
  for (float v : {0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -1.5f, 3e9f, -3e9f, std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    x.push_back(v);
  }
  unsigned seed = 7;
  while (x.size() < 2048) {
    seed = seed * 1103515245u + 12345u;
    x.push_back(static_cast<float>(static_cast<int>(seed >> 4) - (1 << 27)) / static_cast<float>(1 << 27) * 1.2f);
  }
  return x;
}

bool SameArrays(const Sample& a, const Sample& b) {
  return a.bytes == b.bytes && std::memcmp(a.floats.data(), b.floats.data(), a.floats.size() * sizeof(float)) == 0;
}

// SameAsLibrary runs both methods on twin samples, in both modes, with
// lengths around the eight-value step and offsets into the rows, and tells
// whether every array came out the same.
bool SameAsLibrary(WriteTimeStepPartFn write, CopyTimeStepGeneralFn copy) {
  if (LibraryFloatArrayTable() == nullptr || LibraryByteArrayTable() == nullptr) return false;
  const std::vector<float> inputs = Inputs();
  constexpr int kSteps = 6, kWidth = 80;
  for (bool intMode : {true, false}) {
    for (size_t at = 0; at + kWidth <= inputs.size(); at += kWidth - 1) {
      for (int count : {0, 1, 7, 8, 9, 31, 79}) {
        for (int offset : {0, 1}) {
          Sample ours(intMode, kSteps, kWidth, static_cast<unsigned>(at)), theirs = ours;
          theirs.io.f.data = theirs.floats.data();
          theirs.io.i.data = theirs.bytes.data();
          const int t = static_cast<int>(at) % kSteps;
          OwnWriteTimeStepPart(&ours.io, t, offset, count, inputs.data() + at);
          write(&theirs.io, t, offset, count, inputs.data() + at);
          if (!SameArrays(ours, theirs)) return false;
        }
      }
    }
    for (int count : {1, 2, 16, 48}) {
      for (int step = 0; step < 40; ++step) {
        Sample src(intMode, kSteps, kWidth, 1000u + static_cast<unsigned>(step));
        Sample ours(intMode, kSteps, kWidth, 77u * static_cast<unsigned>(step)), theirs = ours;
        theirs.io.f.data = theirs.floats.data();
        theirs.io.i.data = theirs.bytes.data();
        const int destT = step % kSteps, srcT = (step * 5) % kSteps;
        const int destOffset = step % (kWidth - count + 1), srcOffset = (step * 3) % (kWidth - count + 1);
        OwnCopyTimeStepGeneral(&ours.io, destT, destOffset, count, &src.io, srcT, srcOffset);
        copy(&theirs.io, destT, destOffset, count, &src.io, srcT, srcOffset);
        if (!SameArrays(ours, theirs)) return false;
      }
    }
  }
  return true;
}

// Check tells whether the program's methods may take the calls.
bool Check() {
  const WriteTimeStepPartFn write = LibraryWrite();
  const CopyTimeStepGeneralFn copy = LibraryCopy();
  return write != nullptr && copy != nullptr && CheckedTesseractLayout() && SameAsLibrary(write, copy);
}

Takeover takeover;

bool Own() { return takeover.Decide(Check); }

}  // namespace

void OwnWriteTimeStepPart(NetworkIO* io, int t, int offset, int count, const float* input) {
  if (!io->intMode) {
    if (count > 0) std::memcpy(Row(io->f, t, offset), input, static_cast<size_t>(count) * sizeof(float));
    return;
  }
  int8_t* out = Row(io->i, t, offset);
  int k = 0;
  const __m128i lo = _mm_set1_epi16(-127), hi = _mm_set1_epi16(127);
  for (; k + 8 <= count; k += 8) {
    // Saturating to 16 bits keeps INT_MIN below −127, so the clip is the same.
    __m128i r = _mm_packs_epi32(Rounded4(input + k), Rounded4(input + k + 4));
    r = _mm_min_epi16(_mm_max_epi16(r, lo), hi);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi16(r, r));
  }
  for (; k < count; ++k) out[k] = Rounded(input[k]);
}

void OwnCopyTimeStepGeneral(NetworkIO* dest, int destT, int destOffset, int count, const NetworkIO* src, int srcT,
                            int srcOffset) {
  if (dest->intMode) {
    int8_t* to = Row(dest->i, destT, destOffset);
    const int8_t* from = Row(src->i, srcT, srcOffset);
    if (count == 1) {
      *to = *from;
    } else {
      std::memcpy(to, from, static_cast<size_t>(count));
    }
    return;
  }
  std::memcpy(Row(dest->f, destT, destOffset), Row(src->f, srcT, srcOffset),
              static_cast<size_t>(count) * sizeof(float));
}

WriteTimeStepPartFn LibraryWriteTimeStepPart() { return LibraryWrite(); }
CopyTimeStepGeneralFn LibraryCopyTimeStepGeneral() { return LibraryCopy(); }

const void* LibraryFloatArrayTable() {
  static const void* table = VirtualTableOf("_ZTVN9tesseract16GENERIC_2D_ARRAYIfEE");
  return table;
}

const void* LibraryByteArrayTable() {
  static const void* table = VirtualTableOf("_ZTVN9tesseract16GENERIC_2D_ARRAYIaEE");
  return table;
}

bool OwnNetworkSteps() { return Own(); }

}  // namespace bd::ocr::detail

// The library's NetworkIO::WriteTimeStepPart(int, int, int, const float*) and
// CopyTimeStepGeneral(int, int, int, const NetworkIO&, int, int): the object
// is the member call's first argument.
extern "C" void BdNetworkIOWriteTimeStepPart(void* io, int t, int offset, int count, const float* input) __asm__(
    "_ZN9tesseract9NetworkIO17WriteTimeStepPartEiiiPKf");
extern "C" void BdNetworkIOCopyTimeStepGeneral(void* dest, int destT, int destOffset, int count, const void* src,
                                               int srcT, int srcOffset) __asm__(
    "_ZN9tesseract9NetworkIO19CopyTimeStepGeneralEiiiRKS0_ii");

namespace {

using bd::ocr::detail::NetworkIO;

// The calls before the check, those the library takes, and copies between
// arrays of different modes (the library's assertion stops those).
[[gnu::noinline]] void SlowWrite(NetworkIO* io, int t, int offset, int count, const float* input) {
  using namespace bd::ocr::detail;
  if (Own() || LibraryWrite() == nullptr) return OwnWriteTimeStepPart(io, t, offset, count, input);
  LibraryWrite()(io, t, offset, count, input);
}

[[gnu::noinline]] void SlowCopy(NetworkIO* dest, int destT, int destOffset, int count, const NetworkIO* src, int srcT,
                                int srcOffset) {
  using namespace bd::ocr::detail;
  if ((Own() || LibraryCopy() == nullptr) && dest->intMode == src->intMode) {
    return OwnCopyTimeStepGeneral(dest, destT, destOffset, count, src, srcT, srcOffset);
  }
  LibraryCopy()(dest, destT, destOffset, count, src, srcT, srcOffset);
}

}  // namespace

extern "C" void BdNetworkIOWriteTimeStepPart(void* io, int t, int offset, int count, const float* input) {
  using namespace bd::ocr::detail;
  auto* n = static_cast<NetworkIO*>(io);
  if (takeover.Taken()) [[likely]] return OwnWriteTimeStepPart(n, t, offset, count, input);
  SlowWrite(n, t, offset, count, input);
}

extern "C" void BdNetworkIOCopyTimeStepGeneral(void* dest, int destT, int destOffset, int count, const void* src,
                                               int srcT, int srcOffset) {
  using namespace bd::ocr::detail;
  auto* d = static_cast<NetworkIO*>(dest);
  const auto* s = static_cast<const NetworkIO*>(src);
  if (takeover.Taken() && d->intMode == s->intMode) [[likely]] {
    return OwnCopyTimeStepGeneral(d, destT, destOffset, count, s, srcT, srcOffset);
  }
  SlowCopy(d, destT, destOffset, count, s, srcT, srcOffset);
}
