// The program's NetworkIO::WriteTimeStepPart and CopyTimeStepGeneral, which
// Tesseract's network binds to, checked against the library's own.
#include "ocr/network_io.h"

#include <gtest/gtest.h>
#include <tesseract/baseapi.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace bd::ocr::detail {
namespace {

TEST(NetworkSteps, TheLibrarysStepsAreTakenByTheProgram) {
  // A Tesseract whose layout was not checked keeps its own methods: reading
  // still works, only slower. This fails so that a new library version gets
  // its layout checked.
  EXPECT_TRUE(OwnNetworkSteps()) << "Tesseract " << tesseract::TessBaseAPI::Version()
                                 << ": check NetworkIO's layout and list the version in tesseract_layout.cpp";
}

// Io is a NetworkIO over rows of its own, built with the library's tables.
struct Io {
  std::vector<float> floats;
  std::vector<int8_t> bytes;
  NetworkIO io{};

  Io(bool intMode, int steps, int width, std::mt19937& rng)
      : floats(static_cast<size_t>(steps * width)), bytes(static_cast<size_t>(steps * width)) {
    std::uniform_real_distribution<float> f(-1.0f, 1.0f);
    for (float& v : floats) v = f(rng);
    for (int8_t& b : bytes) b = static_cast<int8_t>(rng());
    Point();
    io.f.dim1 = io.i.dim1 = steps;
    io.f.dim2 = io.i.dim2 = width;
    io.f.allocated = io.i.allocated = steps * width;
    io.intMode = intMode;
  }
  Io(const Io& o) : floats(o.floats), bytes(o.bytes), io(o.io) { Point(); }
  Io& operator=(const Io&) = delete;

  void Point() {
    io.f.vtable = LibraryFloatArrayTable();
    io.f.data = floats.data();
    io.i.vtable = LibraryByteArrayTable();
    io.i.data = bytes.data();
  }
  bool operator==(const Io& o) const {
    return bytes == o.bytes && std::memcmp(floats.data(), o.floats.data(), floats.size() * sizeof(float)) == 0;
  }
};

// Outputs as the layers write them (tanh and logistic values, so mostly in
// -1..1), with the values that round to a half step and a few beyond.
TEST(NetworkSteps, WritesLikeTheLibrary) {
  const WriteTimeStepPartFn library = LibraryWriteTimeStepPart();
  ASSERT_NE(library, nullptr);
  ASSERT_NE(LibraryFloatArrayTable(), nullptr);
  ASSERT_NE(LibraryByteArrayTable(), nullptr);
  std::mt19937 rng(1217);
  std::uniform_real_distribution<float> wide(-1.05f, 1.05f);
  std::uniform_int_distribution<int> halves(-128, 127);
  for (int round = 0; round < 400; ++round) {
    const bool intMode = round % 4 != 0;
    const int width = 1 + static_cast<int>(rng() % 200);
    Io ours(intMode, 5, width, rng);
    Io theirs(ours);
    std::vector<float> input(static_cast<size_t>(width));
    for (float& v : input) v = rng() % 3 == 0 ? (static_cast<float>(halves(rng)) + 0.5f) / 127.0f : wide(rng);
    const int offset = static_cast<int>(rng() % static_cast<unsigned>(width));
    const int count = static_cast<int>(rng() % static_cast<unsigned>(width - offset + 1));
    const int t = static_cast<int>(rng() % 5);
    OwnWriteTimeStepPart(&ours.io, t, offset, count, input.data());
    library(&theirs.io, t, offset, count, input.data());
    ASSERT_TRUE(ours == theirs) << "round " << round << " width " << width << " offset " << offset << " count " << count;
  }
}

TEST(NetworkSteps, RoundsTheEdgesLikeTheLibrary) {
  const WriteTimeStepPartFn library = LibraryWriteTimeStepPart();
  ASSERT_NE(library, nullptr);
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> edges = {0.0f,  -0.0f, 0.5f / 127, -0.5f / 127, std::nextafter(0.5f / 127, 0.0f),
                                    1.0f,  -1.0f, 1.01f,      -1.01f,      3e9f,
                                    -3e9f, inf,   -inf,       std::numeric_limits<float>::quiet_NaN(),
                                    126.5f / 127, -126.5f / 127};
  std::mt19937 rng(3);
  // Every edge at every place of the eight-value step and in the tail.
  for (int shift = 0; shift < 11; ++shift) {
    std::vector<float> input(static_cast<size_t>(shift), 0.25f);
    input.insert(input.end(), edges.begin(), edges.end());
    const int n = static_cast<int>(input.size());
    Io ours(true, 1, n, rng);
    Io theirs(ours);
    OwnWriteTimeStepPart(&ours.io, 0, 0, n, input.data());
    library(&theirs.io, 0, 0, n, input.data());
    EXPECT_TRUE(ours == theirs) << "shift " << shift;
  }
}

TEST(NetworkSteps, CopiesLikeTheLibrary) {
  const CopyTimeStepGeneralFn library = LibraryCopyTimeStepGeneral();
  ASSERT_NE(library, nullptr);
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    const bool intMode = round % 3 != 0;
    const int width = 2 + static_cast<int>(rng() % 60);
    const Io src(intMode, 7, width, rng);
    Io ours(intMode, 4, width, rng);
    Io theirs(ours);
    const int count = 1 + static_cast<int>(rng() % static_cast<unsigned>(width));
    const int destOffset = static_cast<int>(rng() % static_cast<unsigned>(width - count + 1));
    const int srcOffset = static_cast<int>(rng() % static_cast<unsigned>(width - count + 1));
    const int destT = static_cast<int>(rng() % 4), srcT = static_cast<int>(rng() % 7);
    OwnCopyTimeStepGeneral(&ours.io, destT, destOffset, count, &src.io, srcT, srcOffset);
    library(&theirs.io, destT, destOffset, count, &src.io, srcT, srcOffset);
    ASSERT_TRUE(ours == theirs) << "round " << round;
  }
}

}  // namespace
}  // namespace bd::ocr::detail
