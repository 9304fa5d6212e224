// Tesseract hands every line it reads to its LSTM as PNG: it encodes the
// line's grey picture with Leptonica's pixWriteMem and decodes it again with
// pixReadMem a moment later, in the same read. Leptonica encodes with
// libpng's adaptive row filters and zlib's default level, which took about a
// twentieth of a read's CPU time for a picture that lives a few
// microseconds. The program defines pixWriteMem itself, so Tesseract's calls
// bind to it: a grey PNG is written unfiltered and stored (no compression),
// which decodes to the very same pixels; everything else goes to Leptonica's
// own pixWriteMem. No other part of the program uses Leptonica.
#include "ocr/line_png.h"

#include <dlfcn.h>
#include <leptonica/allheaders.h>
#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<uint64_t> written{0};

// A growing malloc'd buffer: Tesseract frees what pixWriteMem gives with
// free().
struct Sink {
  unsigned char* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  bool failed = false;
};

void Append(png_structp png, png_bytep bytes, png_size_t n) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->failed) return;
  if (sink->size + n > sink->capacity) {
    size_t want = sink->capacity == 0 ? 4096 : sink->capacity;
    while (want < sink->size + n) want *= 2;
    auto* grown = static_cast<unsigned char*>(std::realloc(sink->data, want));
    if (grown == nullptr) {
      sink->failed = true;
      return;
    }
    sink->data = grown;
    sink->capacity = want;
  }
  std::memcpy(sink->data + sink->size, bytes, n);
  sink->size += n;
}

void Flush(png_structp) {}

// Stored writes an 8-bit grey picture without a colour map or text as an
// unfiltered, uncompressed PNG with the resolution as Leptonica writes it;
// false when it could not.
bool Stored(l_uint8** out, size_t* outSize, PIX* pix) {
  const int w = pixGetWidth(pix), h = pixGetHeight(pix);
  if (w <= 0 || h <= 0) return false;
  auto* row = static_cast<png_bytep>(std::malloc(static_cast<size_t>(w)));
  if (row == nullptr) return false;
  Sink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    std::free(row);
    std::free(sink.data);
    return false;
  }
  png_set_write_fn(png, &sink, Append, Flush);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 0);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  const l_int32 xres = pixGetXRes(pix), yres = pixGetYRes(pix);
  if (xres > 0 && yres > 0) {
    png_set_pHYs(png, info, static_cast<png_uint_32>(39.37 * xres + 0.5), static_cast<png_uint_32>(39.37 * yres + 0.5),
                 PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  const l_uint32* data = pixGetData(pix);
  const int wpl = pixGetWpl(pix);
  for (int y = 0; y < h; ++y) {
    const l_uint32* line = data + static_cast<ptrdiff_t>(y) * wpl;
    for (int x = 0; x < w; ++x) row[x] = static_cast<png_byte>(GET_DATA_BYTE(line, x));
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::free(row);
  if (sink.failed) {
    std::free(sink.data);
    return false;
  }
  *out = sink.data;
  *outSize = sink.size;
  return true;
}

}  // namespace

extern "C" l_ok pixWriteMem(l_uint8** pdata, size_t* psize, PIX* pix, l_int32 format) {
  if (format == IFF_PNG && pdata != nullptr && psize != nullptr && pix != nullptr && pixGetDepth(pix) == 8 &&
      pixGetColormap(pix) == nullptr && pixGetText(pix) == nullptr) {
    *pdata = nullptr;
    *psize = 0;
    if (Stored(pdata, psize, pix)) {
      written.fetch_add(1, std::memory_order_relaxed);
      return 0;
    }
  }
  using Write = l_ok (*)(l_uint8**, size_t*, PIX*, l_int32);
  static const Write leptonica = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "pixWriteMem"));
  if (leptonica == nullptr) return 1;
  return leptonica(pdata, psize, pix, format);
}

namespace bd::ocr::detail {

uint64_t StoredLines() { return written.load(std::memory_order_relaxed); }

}  // namespace bd::ocr::detail
