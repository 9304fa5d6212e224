// The program's StrideMap::Index::AddOffset, which Tesseract's network steps
// bind to, checked against the library's own.
#include "ocr/stride_index.h"

#include <gtest/gtest.h>
#include <tesseract/baseapi.h>

#include <cstring>
#include <random>
#include <vector>

namespace bd::ocr::detail {
namespace {

TEST(StrideIndex, TheLibrarysStepsAreTakenByTheProgram) {
  // A Tesseract whose layout was not checked makes every step the
  // library's: reading still works, only slower. This fails so that a new
  // library version gets its layout checked.
  EXPECT_TRUE(OwnStrideSteps()) << "Tesseract " << tesseract::TessBaseAPI::Version()
                                << ": check StrideMap's layout and list the version in tesseract_layout.cpp";
}

// Random maps, as the network sees them after its convolutions and pooling:
// batch items of their own sizes, lists shorter than the batch or empty, and
// items larger than the map.
TEST(StrideIndex, SameAnswersAsTheLibraryOnRandomMaps) {
  const AddOffsetFn library = LibraryAddOffset();
  ASSERT_NE(library, nullptr);
  std::mt19937 rng(20261217);
  for (int round = 0; round < 300; ++round) {
    const int batch = 1 + static_cast<int>(rng() % 4);
    const int height = 1 + static_cast<int>(rng() % 40);
    const int width = 1 + static_cast<int>(rng() % 300);
    std::vector<int32_t> heights(rng() % (batch + 2)), widths(rng() % (batch + 2));
    for (int32_t& h : heights) h = static_cast<int32_t>(rng() % (height + 3));
    for (int32_t& w : widths) w = static_cast<int32_t>(rng() % (width + 3));
    const StrideMap map = StrideMapOver(batch, height, width, heights, widths);
    for (int step = 0; step < 200; ++step) {
      StrideIndex ours{&map, 0,
                       {static_cast<int32_t>(rng() % (batch + 2)) - 1, static_cast<int32_t>(rng() % (height + 4)) - 2,
                        static_cast<int32_t>(rng() % (width + 4)) - 2}};
      StrideIndex theirs = ours;
      const int dim = static_cast<int>(rng() % 3);
      const int offset = static_cast<int>(rng() % 7) - 3;
      const bool a = OwnAddOffset(&ours, offset, dim);
      const bool b = library(&theirs, offset, dim);
      ASSERT_EQ(a, b) << "round " << round << " step " << step;
      ASSERT_EQ(0, std::memcmp(&ours, &theirs, sizeof ours)) << "round " << round << " step " << step;
    }
  }
}

}  // namespace
}  // namespace bd::ocr::detail
