// The program's own pixWriteMem for grey pictures (line_png.h says why): an
// unfiltered PNG of stored deflate blocks, written byte by byte rather than
// through libpng, with the resolution as Leptonica writes it. Everything
// else goes to Leptonica's own pixWriteMem.
#include "ocr/line_png.h"

#include <dlfcn.h>
#include <leptonica/allheaders.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "ocr/checksum.h"

namespace {

std::atomic<uint64_t> written{0};

// Out writes big-endian words and whole chunks into a buffer sized up front.
struct Out {
  unsigned char* at;

  void Word(uint32_t v) {
    at[0] = static_cast<unsigned char>(v >> 24);
    at[1] = static_cast<unsigned char>(v >> 16);
    at[2] = static_cast<unsigned char>(v >> 8);
    at[3] = static_cast<unsigned char>(v);
    at += 4;
  }
  void Bytes(const void* p, size_t n) {
    std::memcpy(at, p, n);
    at += n;
  }
  // Chunk writes a chunk's length and type, lets fill write its n bytes of
  // data, and ends it with the CRC of its type and data.
  template <class Fill>
  void Chunk(const char (&type)[5], size_t n, Fill fill) {
    Word(static_cast<uint32_t>(n));
    unsigned char* typed = at;
    Bytes(type, 4);
    fill(*this);
    Word(static_cast<uint32_t>(crc32(0, typed, static_cast<uInt>(at - typed))));
  }
};

// The largest stored deflate block.
constexpr size_t kBlock = 65535;

// Stored writes an 8-bit grey picture without a colour map or text as an
// unfiltered, uncompressed PNG with the resolution as Leptonica writes it:
// the signature, IHDR, pHYs when the picture has a resolution, one IDAT of
// a zlib stream of stored blocks, IEND. Written directly, without libpng's
// and zlib's per-row and per-stream work; false when it could not.
bool Stored(l_uint8** out, size_t* outSize, PIX* pix) {
  const int w = pixGetWidth(pix), h = pixGetHeight(pix);
  if (w <= 0 || h <= 0) return false;
  const size_t row = static_cast<size_t>(w) + 1;  // the filter byte, then the pixels
  const size_t raw = row * static_cast<size_t>(h);
  const size_t blocks = (raw + kBlock - 1) / kBlock;
  if (raw > 0x7fffffffu / 2) return false;
  const size_t idat = 2 + raw + 5 * blocks + 4;
  const l_int32 xres = pixGetXRes(pix), yres = pixGetYRes(pix);
  const bool phys = xres > 0 && yres > 0;
  const size_t size = 8 + (12 + 13) + (phys ? 12 + 9 : 0) + (12 + idat) + 12;
  auto* data = static_cast<unsigned char*>(std::malloc(size));
  // The rows as PNG has them, each after its filter byte (none), before they
  // are cut into stored blocks. Leptonica keeps four pixels a 32-bit word,
  // the leftmost in the word's highest byte.
  auto* rows = static_cast<unsigned char*>(std::malloc(raw + 3));
  if (data == nullptr || rows == nullptr) {
    std::free(data);
    std::free(rows);
    return false;
  }
  const l_uint32* pixels = pixGetData(pix);
  const int wpl = pixGetWpl(pix);
  for (int y = 0; y < h; ++y) {
    unsigned char* r = rows + static_cast<size_t>(y) * row;
    r[0] = 0;
    const l_uint32* line = pixels + static_cast<ptrdiff_t>(y) * wpl;
    // Whole words; the last one may spill up to three bytes into the next
    // row's filter byte, which is written after it (or into the spare 3).
    for (int i = 0; i < (w + 3) / 4; ++i) {
      const uint32_t v = __builtin_bswap32(line[i]);
      std::memcpy(r + 1 + 4 * i, &v, 4);
    }
  }

  Out o{data};
  o.Bytes(bd::ocr::detail::kPngSignature, sizeof bd::ocr::detail::kPngSignature);
  o.Chunk("IHDR", 13, [&](Out& c) {
    c.Word(static_cast<uint32_t>(w));
    c.Word(static_cast<uint32_t>(h));
    // 8 bits, grey, deflate, the standard filters, not interlaced.
    const unsigned char rest[5] = {8, 0, 0, 0, 0};
    c.Bytes(rest, 5);
  });
  if (phys) {
    o.Chunk("pHYs", 9, [&](Out& c) {
      c.Word(static_cast<uint32_t>(39.37 * xres + 0.5));
      c.Word(static_cast<uint32_t>(39.37 * yres + 0.5));
      const unsigned char metre = 1;
      c.Bytes(&metre, 1);
    });
  }
  o.Chunk("IDAT", idat, [&](Out& c) {
    // zlib: deflate with a 32 KiB window, no dictionary; 0x7801 is a
    // multiple of 31 as the header's check requires.
    const unsigned char header[2] = {0x78, 0x01};
    c.Bytes(header, 2);
    uint32_t adler = 1;
    const unsigned char* next = rows;
    for (size_t left = raw; left > 0;) {
      const size_t n = std::min(left, kBlock);
      left -= n;
      const unsigned char head[5] = {static_cast<unsigned char>(left == 0 ? 1 : 0), static_cast<unsigned char>(n),
                                     static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(~n),
                                     static_cast<unsigned char>(~n >> 8)};
      c.Bytes(head, 5);
      c.Bytes(next, n);
      adler = bd::ocr::detail::Adler32(adler, next, n);
      next += n;
    }
    c.Word(adler);
  });
  o.Chunk("IEND", 0, [](Out&) {});
  std::free(rows);
  *out = data;
  *outSize = size;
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
