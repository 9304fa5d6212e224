// WebP through libwebp, decoded straight into the picture's own buffer.
#include <webp/decode.h>

#include <cstring>
#include <string>

#include "img/formats.h"

namespace bd::img::detail {
namespace {

// Reads an unsigned little-endian number, starting from the highest byte: 0f 00 00 gives 15. The
// caller makes sure the bytes are there, and four is the most that fit the result.
uint32_t LE(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// 0 × 0 stands for no size found. The fields are 64 bits wide because an extended header can
// declare sides of up to 2^24, whose product overflows 32 bits.
struct Dims {
  int64_t w = 0;
  int64_t h = 0;
};

// Dimensions reads the size from every chunk that declares one (the extended
// header's canvas, a lossy or a lossless bitstream) and checks each of them.
Result<Dims> Dimensions(std::string_view data, const DecodeOptions& opts) {
  auto* d = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t size = data.size();
  if (size < 12) return Failf("img: WebP is cut short before its header");
  Dims found;
  for (std::size_t pos = 12; size - pos >= 8;) {  // after "RIFF", size, "WEBP"
    const unsigned char* chunk = d + pos;
    std::size_t len = LE(chunk + 4, 4);
    // A chunk may claim more bytes than remain; clamping lets a cut file still give its size while
    // reads stay inside the data.
    std::size_t avail = std::min(len, size - pos - 8);
    const unsigned char* p = chunk + 8;
    Dims dims;
    if (std::memcmp(chunk, "VP8X", 4) == 0 && avail >= 10) {
      // The canvas is stored as width and height less one, 24 bits each, after four bytes of flags
      // and reserved space.
      dims = {int64_t{LE(p + 4, 3)} + 1, int64_t{LE(p + 7, 3)} + 1};
    } else if (std::memcmp(chunk, "VP8L", 4) == 0 && avail >= 5 && p[0] == 0x2f) {
      // Two 14-bit fields share these four bytes, width lowest, each stored less one.
      uint32_t bits = LE(p + 1, 4);
      dims = {int64_t{bits & 0x3fff} + 1, int64_t{(bits >> 14) & 0x3fff} + 1};
    } else if (std::memcmp(chunk, "VP8 ", 4) == 0 && avail >= 10 &&
               std::memcmp(p + 3, "\x9d\x01\x2a", 3) == 0) {
      // A lossy frame stores its sides as they are; the mask drops the two scaling bits above
      // each.
      dims = {int64_t{LE(p + 6, 2) & 0x3fff}, int64_t{LE(p + 8, 2) & 0x3fff}};
    }
    if (dims.w != 0 || dims.h != 0) {
      // Later sizes are held to the limit as well, though the first one found is returned.
      BD_TRY(CheckPixels(dims.w, dims.h, opts.maxPixels));
      if (found.w == 0) found = dims;
    }
    if (len > size - pos - 8) break;
    // Chunks are padded to an even length, so one of 5 bytes advances 8 + 5 + 1 = 14. The check
    // below keeps size - pos from wrapping around in the loop condition.
    pos += 8 + len + (len & 1);
    if (pos > size) break;
  }
  if (found.w == 0 && found.h == 0) return Failf("img: WebP has no readable picture header");
  return found;
}

std::string StatusText(VP8StatusCode s) {
  switch (s) {
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "corrupt data";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
    case VP8_STATUS_SUSPENDED: return "suspended";
    case VP8_STATUS_USER_ABORT: return "aborted";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "picture data cut short";
    default: return fmt::format("status {}", static_cast<int>(s));
  }
}

}  // namespace

// Checks the declared sizes against the pixel limit before the picture is allocated, then has
// libwebp write into that picture.
Result<Image> DecodeWebP(std::string_view data, const DecodeOptions& opts) {
  Dims dims = BD_TRY(Dimensions(data, opts));

  auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return Failf("img: WebP: library version mismatch");
  VP8StatusCode st = WebPGetFeatures(bytes, data.size(), &config.input);
  if (st != VP8_STATUS_OK) return Failf("img: WebP: {}", StatusText(st));
  if (config.input.has_animation) return Failf("img: animated WebP is not supported");
  // The library's reading of the header must agree with the one we checked.
  if (config.input.width != dims.w || config.input.height != dims.h) {
    return Failf("img: WebP headers disagree on the picture size");
  }

  Image im(Rect::XYWH(0, 0, config.input.width, config.input.height));
  config.output.colorspace = MODE_RGBA;
  // With external memory libwebp fills the picture's rows directly, so im must outlive the decode;
  // size tells the library how much it may write.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = im.Row(0);
  config.output.u.RGBA.stride = static_cast<int>(im.Stride());
  config.output.u.RGBA.size = static_cast<std::size_t>(im.Stride()) * im.Height();
  st = WebPDecode(bytes, data.size(), &config);
  // Runs before the status is looked at, so failures release the library's state too; external
  // pixels are left alone.
  WebPFreeDecBuffer(&config.output);
  if (st != VP8_STATUS_OK) return Failf("img: WebP: {}", StatusText(st));
  return im;
}

}  // namespace bd::img::detail
