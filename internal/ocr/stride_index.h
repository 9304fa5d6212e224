// Tesseract's network steps its position indices with the program's own
// StrideMap::Index::AddOffset when it matches the library's (stride_index.cpp
// says why).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bd::ocr::detail {

// StrideMap is the memory of Tesseract's StrideMap as its library lays it
// out: the size of each dimension (batch, height, width), the step of each in
// the flat time index, and the height and width of each batch item (as
// std::vector's three pointers).
struct StrideMap {
  int32_t shape[3];
  int32_t step[3];
  const int32_t* heights;
  const int32_t* heightsEnd;
  const int32_t* heightsCap;
  const int32_t* widths;
  const int32_t* widthsEnd;
  const int32_t* widthsCap;
};

// StrideMapOver is the map of a batch of items of the given heights and
// widths (lists that must outlive the map), steps as the library sets them.
StrideMap StrideMapOver(int batch, int height, int width, const std::vector<int32_t>& heights,
                        const std::vector<int32_t>& widths);

// StrideIndex is the memory of a StrideMap::Index: its map, its flat time
// index and its place along each dimension.
struct StrideIndex {
  const StrideMap* map;
  int32_t t;
  int32_t at[3];
};

// OwnStrideSteps tells whether Tesseract's index steps are taken by the
// program's own AddOffset: true when it gave the library's own answers on
// every check, made at the first use. Calling it also keeps the override
// linked into every program that reads with the engine.
bool OwnStrideSteps();

// OwnAddOffset and LibraryAddOffset are the program's AddOffset and the
// library's; LibraryAddOffset is null when the library has none.
//
// The inside test is the library's: no place below zero, the batch item
// within the batch, and height and width within the map and within the
// item's own height and width where the map lists one for the item.
inline bool OwnAddOffset(StrideIndex* index, int offset, int dim) {
  index->at[dim] += offset;
  const StrideMap& m = *index->map;
  const int32_t b = index->at[0], y = index->at[1], x = index->at[2];
  index->t = b * m.step[0] + y * m.step[1] + x * m.step[2];
  if ((b | y | x) < 0) return false;
  if (b >= m.shape[0] || y >= m.shape[1] || x >= m.shape[2]) return false;
  const auto item = static_cast<size_t>(b);
  if (item < static_cast<size_t>(m.heightsEnd - m.heights) && y >= m.heights[item]) return false;
  if (item < static_cast<size_t>(m.widthsEnd - m.widths) && x >= m.widths[item]) return false;
  return true;
}

using AddOffsetFn = bool (*)(StrideIndex* index, int offset, int dim);
AddOffsetFn LibraryAddOffset();

}  // namespace bd::ocr::detail
