/*
 * Sends a picture through a lossy codec in memory and returns the decoded result, so that it
 * carries real compression damage. Each codec path packs the pixels into a tight buffer, encodes,
 * decodes, checks that the size came back unchanged and unpacks into a new image with the source's
 * bounds.
 */
#include "testkit/frame_lossy.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <webp/decode.h>
#include <webp/encode.h>

namespace bd::testkit {
namespace {

// The picture's pixels as one packed RGBA buffer.
std::vector<uint8_t> Packed(const img::Image& im) {
  std::vector<uint8_t> out(size_t(im.Width()) * size_t(im.Height()) * 4);
  const img::Rect b = im.Bounds();
  for (int y = b.y0; y < b.y1; ++y) {
    // Rows of the buffer count from zero while the picture's bounds may start elsewhere, hence y -
    // b.y0.
    std::memcpy(&out[size_t(y - b.y0) * size_t(im.Width()) * 4], im.Row(y), size_t(im.Width()) * 4);
  }
  return out;
}

// Expects tightly packed rows of dst's width and at least three channels. Alpha is set to 255, so
// transparency does not survive the round trip.
void Unpack(const uint8_t* src, int channels, const img::Image& dst) {
  const img::Rect b = dst.Bounds();
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const uint8_t* p = src + (size_t(y - b.y0) * size_t(b.Dx()) + size_t(x - b.x0)) * size_t(channels);
      dst.Set(x, y, img::RGBA{p[0], p[1], p[2], 255});
    }
  }
}

Result<img::Image> Webp(const img::Image& im, int quality) {
  std::vector<uint8_t> rgba = Packed(im);
  uint8_t* encoded = nullptr;
  const size_t size = WebPEncodeRGBA(rgba.data(), im.Width(), im.Height(), im.Width() * 4, float(quality), &encoded);
  // Takes ownership before the size is checked, so the buffer is released on the failing path too.
  std::unique_ptr<uint8_t, void (*)(void*)> keep(encoded, WebPFree);
  if (size == 0) return Failf("testkit: WebP encoding failed");
  int w = 0, h = 0;
  std::unique_ptr<uint8_t, void (*)(void*)> decoded(WebPDecodeRGBA(encoded, size, &w, &h), WebPFree);
  // Unpack indexes by the source's size, so a picture of another size must stop here.
  if (decoded == nullptr || w != im.Width() || h != im.Height()) return Failf("testkit: WebP decoding failed");
  img::Image out(im.Bounds());
  Unpack(decoded.get(), 4, out);
  return out;
}

Result<img::Image> Jpeg(const img::Image& im, int quality) {
  std::vector<uint8_t> rgb(size_t(im.Width()) * size_t(im.Height()) * 3);
  const img::Rect b = im.Bounds();
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const img::RGBA p = im.At(x, y);
      uint8_t* q = &rgb[(size_t(y - b.y0) * size_t(b.Dx()) + size_t(x - b.x0)) * 3];
      q[0] = p.r, q[1] = p.g, q[2] = p.b;
    }
  }
  // libjpeg's default error handler ends the process; the frames here are
  // well-formed, so that cannot happen short of running out of memory.
  jpeg_compress_struct enc{};
  jpeg_error_mgr encErr{};
  enc.err = jpeg_std_error(&encErr);
  jpeg_create_compress(&enc);
  // A null pointer and zero size make libjpeg allocate the output itself with malloc, which is why
  // std::free releases it.
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&enc, &data, &size);
  enc.image_width = JDIMENSION(im.Width());
  enc.image_height = JDIMENSION(im.Height());
  enc.input_components = 3;
  enc.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that must be set first, and the quality must
  // follow because this call resets it.
  jpeg_set_defaults(&enc);
  jpeg_set_quality(&enc, quality, TRUE);
  jpeg_start_compress(&enc, TRUE);
  while (enc.next_scanline < enc.image_height) {
    JSAMPROW row = &rgb[size_t(enc.next_scanline) * size_t(im.Width()) * 3];
    jpeg_write_scanlines(&enc, &row, 1);
  }
  jpeg_finish_compress(&enc);
  jpeg_destroy_compress(&enc);
  // data and size are final only after jpeg_finish_compress. The decoder reads this buffer in
  // place, so it has to outlive the decompression below.
  std::unique_ptr<unsigned char, void (*)(void*)> keep(data, std::free);

  jpeg_decompress_struct dec{};
  jpeg_error_mgr decErr{};
  dec.err = jpeg_std_error(&decErr);
  jpeg_create_decompress(&dec);
  jpeg_mem_src(&dec, data, size);
  jpeg_read_header(&dec, TRUE);
  // Reading the header picks a default output format, so the override belongs between that call
  // and the start of decompression.
  dec.out_color_space = JCS_RGB;
  jpeg_start_decompress(&dec);
  // The decoded rows overwrite rgb, which has room for exactly the source's width and height at
  // three bytes a pixel.
  if (int(dec.output_width) != im.Width() || int(dec.output_height) != im.Height() || dec.output_components != 3) {
    jpeg_destroy_decompress(&dec);
    return Failf("testkit: JPEG decoding gave another size");
  }
  while (dec.output_scanline < dec.output_height) {
    JSAMPROW row = &rgb[size_t(dec.output_scanline) * size_t(im.Width()) * 3];
    jpeg_read_scanlines(&dec, &row, 1);
  }
  jpeg_finish_decompress(&dec);
  jpeg_destroy_decompress(&dec);
  img::Image out(im.Bounds());
  Unpack(rgb.data(), 3, out);
  return out;
}

}  // namespace

// Both checks come before either codec, so the helpers can index the first pixel of their buffers.
Result<img::Image> Compressed(const img::Image& im, Lossy codec, int quality) {
  if (im.Empty()) return Failf("testkit: nothing to compress");
  if (quality < 1 || quality > 100) return Failf("testkit: quality {} is not 1 to 100", quality);
  return codec == Lossy::kJpeg ? Jpeg(im, quality) : Webp(im, quality);
}

}  // namespace bd::testkit
