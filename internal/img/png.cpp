// PNG through libpng. Reading uses the classic interface with explicit
// transforms so the pixel values come out exactly as stored: the simplified
// interface would apply gamma (and treats 16-bit files as linear light).
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "img/formats.h"

namespace bd::img::detail {
namespace {

uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

struct IHDR {
  uint32_t width = 0;
  uint32_t height = 0;
};

// ReadIHDR reads the dimensions from the first chunk, which must be IHDR.
Result<IHDR> ReadIHDR(std::string_view data) {
  // signature, chunk length, "IHDR", width, height
  if (data.size() < 8 + 8 + 8) return Failf("img: PNG is cut short before its header");
  auto* p = reinterpret_cast<const unsigned char*>(data.data()) + 8;
  if (BigEndian32(p) != 13 || std::memcmp(p + 4, "IHDR", 4) != 0) {
    return Failf("img: PNG does not start with a valid IHDR chunk");
  }
  return IHDR{BigEndian32(p + 8), BigEndian32(p + 12)};
}

// libpng reports errors through callbacks; the reader state carries the
// input and the message to the code after setjmp.
struct Reader {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  char message[200] = {};
};

void OnError(png_structp png, png_const_charp msg) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  std::snprintf(r->message, sizeof r->message, "%s", msg);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, std::size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (n > r->size - r->pos) png_error(png, "picture data cut short");
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

// ReadPixels decodes into rows (one pointer per row of 4 * width bytes).
// libpng leaves by longjmp on error, so no object with a destructor may live
// in this frame; the message lands in r.
bool ReadPixels(png_structp png, png_infop info, Reader* r, const IHDR& want, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, r, OnRead);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != want.width ||
      png_get_image_height(png, info) != want.height) {
    png_error(png, "IHDR changed between reads");
  }
  png_set_expand(png);  // palette to RGB, low bit depths to 8, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != 4 * static_cast<std::size_t>(want.width)) {
    png_error(png, "unexpected row layout after transforms");
  }
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

Result<Image> DecodePNG(std::string_view data, const DecodeOptions& opts) {
  IHDR hdr = BD_TRY(ReadIHDR(data));
  BD_TRY(CheckPixels(hdr.width, hdr.height, opts.maxPixels));

  Reader reader;
  reader.data = reinterpret_cast<const unsigned char*>(data.data());
  reader.size = data.size();
  ReadStructs s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
  if (s.png == nullptr) return Failf("img: PNG: cannot create a reader");
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) return Failf("img: PNG: cannot create a reader");

  Image im(Rect::XYWH(0, 0, static_cast<int>(hdr.width), static_cast<int>(hdr.height)));
  std::vector<png_bytep> rows(hdr.height);
  for (uint32_t y = 0; y < hdr.height; ++y) rows[y] = im.Row(static_cast<int>(y));
  if (!ReadPixels(s.png, s.info, &reader, hdr, rows.data())) {
    return Failf("img: PNG: {}", reader.message);
  }
  return im;
}

Result<std::string> EncodePNGRows(const uint8_t* first, std::ptrdiff_t stride, int w, int h,
                                  int channels) {
  if (w <= 0 || h <= 0) return Failf("img: cannot write an empty picture as PNG");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
  // For 8-bit formats the stride is counted in bytes.
  auto rowStride = static_cast<png_int_32>(stride);

  std::string out(PNG_IMAGE_PNG_SIZE_MAX(image), '\0');
  png_alloc_size_t size = out.size();
  int ok = png_image_write_to_memory(&image, out.data(), &size, 0, first, rowStride, nullptr);
  if (!ok) {
    std::string msg = image.message;
    png_image_free(&image);
    return Failf("img: PNG: {}", msg);
  }
  out.resize(size);
  return out;
}

}  // namespace bd::img::detail
