// The per-format codecs behind codec.h. Each reads the picture's dimensions
// from its own header walk and checks them with CheckPixels before any pixel
// buffer exists: the libraries are not trusted to enforce our limit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "img/codec.h"
#include "img/image.h"

namespace bd::img::detail {

// The longest side of a picture any decoder accepts: far above every picture
// this program reads, and small enough that a table sized by one side alone
// stays small.
inline constexpr int64_t kMaxSide = 32768;

// CheckPixels fails when a w × h picture is over the limit, has no pixels or
// has a side over kMaxSide.
Result<void> CheckPixels(int64_t w, int64_t h, int64_t maxPixels);

Result<Image> DecodePNG(std::string_view data, const DecodeOptions& opts);
Result<Image> DecodeWebP(std::string_view data, const DecodeOptions& opts);
Result<Image> DecodeJPEG(std::string_view data, const DecodeOptions& opts);

// DecodeGIF composes frames onto the logical screen; it stops after
// maxFrames frames (Decode wants only the first) and refuses a GIF of more
// than kMaxGIFFrames when it reads them all. Of n frames it keeps at most
// keep: frame i when i is a multiple of ceil(n / keep). When delays is given
// it receives each kept frame's delay in hundredths of a second, with the
// delays of the frames skipped after it added.
Result<std::vector<Image>> DecodeGIF(std::string_view data, const DecodeOptions& opts, std::size_t maxFrames,
                                     std::vector<int>* delays = nullptr, std::size_t keep = SIZE_MAX);

// EncodePNGRows writes rows of 1 (gray) or 4 (RGBA) bytes per pixel.
Result<std::string> EncodePNGRows(const uint8_t* first, std::ptrdiff_t stride, int w, int h,
                                  int channels);

}  // namespace bd::img::detail
