// Reading and writing picture files: PNG, GIF, WebP and JPEG in, PNG out.
// Every decoder checks the pixel count before it allocates the picture:
// pictures come from the server and from files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "img/image.h"

namespace bd::img {

// The default limit on width × height of a decoded picture.
inline constexpr int64_t kDefaultMaxPixels = 40'000'000;

struct DecodeOptions {
  int64_t maxPixels = kDefaultMaxPixels;
};

// Decode reads a PNG, GIF (first frame), WebP or JPEG picture from memory;
// the format is told by its signature. The result's bounds start at (0,0).
Result<Image> Decode(std::string_view data, DecodeOptions opts = {});

// DecodeFile reads a picture file with Decode.
Result<Image> DecodeFile(const std::filesystem::path& path, DecodeOptions opts = {});

// The most frames a GIF may have when all are read: far more than a game
// picture plays, few enough that even one-pixel frames are read at once.
inline constexpr std::size_t kMaxGIFFrames = 1000;

// DecodeGIFFrames reads every frame of a GIF, each composed onto the full
// logical screen.
Result<std::vector<Image>> DecodeGIFFrames(std::string_view data, DecodeOptions opts = {});

// Animation is every frame of a GIF composed onto its logical screen, with
// each frame's delay as the file gives it, in hundredths of a second.
struct Animation {
  std::vector<Image> frames;
  std::vector<int> delays;
};

// DecodeGIFAnimation reads every frame of a GIF with its delay. The pixel
// limit counts every frame's full copy of the screen. Of n frames at most
// keep stay whole: frame i when i is a multiple of ceil(n / keep), its delay
// with those of the frames skipped after it added, so the frames not kept
// are never copied.
Result<Animation> DecodeGIFAnimation(std::string_view data, DecodeOptions opts = {}, std::size_t keep = SIZE_MAX);

// EncodePNG writes a picture as PNG (RGBA, 8 bits per channel).
Result<std::string> EncodePNG(const Image& im);
// EncodePNG writes a gray picture as an 8-bit gray PNG.
Result<std::string> EncodePNG(const Gray& im);

// WritePNG encodes and writes the picture to path (whole file, then rename).
Result<void> WritePNG(const std::filesystem::path& path, const Image& im);
Result<void> WritePNG(const std::filesystem::path& path, const Gray& im);

}  // namespace bd::img
