// The Adler-32 of the line PNGs' zlib streams (line_png.h says why the
// program writes and reads those PNGs itself).
#pragma once

#include <cstddef>
#include <cstdint>

namespace bd::ocr::detail {

// Adler32 continues the Adler-32 checksum adler (1 to begin) over n bytes,
// as zlib's adler32 does, sixteen bytes a step.
uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t n);

}  // namespace bd::ocr::detail
