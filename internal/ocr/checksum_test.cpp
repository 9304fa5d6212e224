// The program's Adler-32 against zlib's.
#include "ocr/checksum.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace bd::ocr {
namespace {

uint32_t Zlib(uint32_t adler, const std::vector<uint8_t>& bytes, size_t from, size_t n) {
  return static_cast<uint32_t>(adler32(adler, bytes.data() + from, static_cast<uInt>(n)));
}

// Every length up to a few steps, lengths around the run where the sums are
// reduced, long runs of 255 (the largest sums), and a checksum continued
// over pieces of odd sizes.
TEST(Adler32, GivesZlibsChecksum) {
  std::mt19937 random(32);
  std::vector<uint8_t> noise(200000), full(200000, 255);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  for (const std::vector<uint8_t>* bytes : {&noise, &full}) {
    for (size_t n = 0; n <= 80; ++n) ASSERT_EQ(detail::Adler32(1, bytes->data(), n), Zlib(1, *bytes, 0, n)) << n;
    for (size_t n : {5535u, 5536u, 5551u, 5552u, 5553u, 5568u, 11104u, 11105u, 65536u, 200000u}) {
      ASSERT_EQ(detail::Adler32(1, bytes->data(), n), Zlib(1, *bytes, 0, n)) << n;
    }
    uint32_t ours = 1, theirs = 1;
    for (size_t at = 0, piece = 1; at < bytes->size(); at += piece, piece = piece * 7 % 9001 + 1) {
      const size_t n = std::min(piece, bytes->size() - at);
      ours = detail::Adler32(ours, bytes->data() + at, n);
      theirs = Zlib(theirs, *bytes, at, n);
      ASSERT_EQ(ours, theirs) << at;
    }
  }
}

}  // namespace
}  // namespace bd::ocr
