// Tesseract's network walks its inputs with StrideMap::Index: its layers
// step an index one place along a dimension (AddOffset) and ask whether it
// is still inside the picture, the pooling layer for every place of every
// window (and the input layer too, where the library keeps it: see
// convolve.cpp). In the library that step is three calls through the PLT,
// and the inside test a call per dimension on top: about 130 instructions a
// step, several hundred thousand steps a line. The program defines
// AddOffset itself, so the library's calls bind to it, and takes the step in
// a few instructions with the same arithmetic.
//
// The override reads the index and its map as the library lays them out.
// That layout is not part of Tesseract's interface, so the override takes
// the steps only for a library version it was checked against, and only
// after its answers matched the library's own AddOffset on maps that reach
// every branch (batch items shorter, longer and missing, places before,
// inside and past every edge). Otherwise every step goes to the library.
#include "ocr/stride_index.h"

#include "ocr/tesseract_layout.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

namespace bd::ocr::detail {
namespace {

constexpr const char* kAddOffset = "_ZN9tesseract9StrideMap5Index9AddOffsetEiNS_14FlexDimensionsE";

// Sample is a map made up for the check, kept in its own memory with room
// after it.
struct Sample {
  StrideMap map{};
  std::vector<int32_t> heights, widths;
  char room[256]{};

  Sample(int batch, int height, int width, std::vector<int32_t> h, std::vector<int32_t> w)
      : heights(std::move(h)), widths(std::move(w)) {
    map = StrideMapOver(batch, height, width, heights, widths);
  }
};

// SameAsLibrary steps indices over sample maps from places on and around
// every edge, with the program's AddOffset and the library's, and tells
// whether every answer, time index and place came out the same.
bool SameAsLibrary(AddOffsetFn library) {
  std::vector<Sample> samples;
  samples.emplace_back(3, 6, 9, std::vector<int32_t>{6, 4}, std::vector<int32_t>{9, 5});
  samples.emplace_back(2, 5, 7, std::vector<int32_t>{8, 2}, std::vector<int32_t>{3, 11});
  samples.emplace_back(1, 4, 12, std::vector<int32_t>{}, std::vector<int32_t>{});
  samples.emplace_back(4, 3, 3, std::vector<int32_t>{3, 1, 0, 3}, std::vector<int32_t>{1});
  for (const Sample& s : samples) {
    for (int b = -1; b <= s.map.shape[0]; ++b) {
      for (int y = -1; y <= s.map.shape[1]; ++y) {
        for (int x = -1; x <= s.map.shape[2]; ++x) {
          for (int dim = 0; dim < 3; ++dim) {
            for (int offset = -2; offset <= 2; ++offset) {
              StrideIndex ours{&s.map, -7, {b, y, x}};
              StrideIndex theirs = ours;
              const bool a = OwnAddOffset(&ours, offset, dim);
              const bool c = library(&theirs, offset, dim);
              if (a != c || std::memcmp(&ours, &theirs, sizeof ours) != 0) return false;
            }
          }
        }
      }
    }
  }
  return true;
}

// Check tells whether the program's AddOffset may take the steps.
bool Check() {
  const AddOffsetFn library = LibraryAddOffset();
  return library != nullptr && CheckedTesseractLayout() && SameAsLibrary(library);
}

Takeover takeover;

bool Own() { return takeover.Decide(Check); }

}  // namespace

StrideMap StrideMapOver(int batch, int height, int width, const std::vector<int32_t>& heights,
                        const std::vector<int32_t>& widths) {
  StrideMap map{};
  map.shape[0] = batch;
  map.shape[1] = height;
  map.shape[2] = width;
  map.step[2] = 1;
  map.step[1] = width;
  map.step[0] = height * width;
  map.heights = heights.data();
  map.heightsEnd = map.heightsCap = heights.data() + heights.size();
  map.widths = widths.data();
  map.widthsEnd = map.widthsCap = widths.data() + widths.size();
  return map;
}

AddOffsetFn LibraryAddOffset() {
  static const auto library = reinterpret_cast<AddOffsetFn>(dlsym(RTLD_NEXT, kAddOffset));
  return library;
}

bool OwnStrideSteps() { return Own(); }

}  // namespace bd::ocr::detail

// The library's StrideMap::Index::AddOffset(int, FlexDimensions): the index
// is the member call's object, the dimension an enum of int size.
extern "C" bool BdStrideIndexAddOffset(void* index, int offset, int dim) __asm__(
    "_ZN9tesseract9StrideMap5Index9AddOffsetEiNS_14FlexDimensionsE");

namespace {

// The steps before the check and those the library takes, out of the way of
// the program's own.
[[gnu::noinline]] bool SlowAddOffset(bd::ocr::detail::StrideIndex* index, int offset, int dim) {
  using namespace bd::ocr::detail;
  if (Own() || LibraryAddOffset() == nullptr) return OwnAddOffset(index, offset, dim);
  return LibraryAddOffset()(index, offset, dim);
}

}  // namespace

extern "C" bool BdStrideIndexAddOffset(void* index, int offset, int dim) {
  using namespace bd::ocr::detail;
  auto* ix = static_cast<StrideIndex*>(index);
  if (takeover.Taken()) [[likely]] return OwnAddOffset(ix, offset, dim);
  return SlowAddOffset(ix, offset, dim);
}
