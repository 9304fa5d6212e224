// The program's own pixReadMem for the PNGs its writer makes (line_png.h
// says why): an 8-bit grey picture, unfiltered, in stored deflate blocks,
// with or without a resolution. Such a PNG is read by checking its chunks'
// CRCs and the zlib stream's Adler-32 and copying its rows into the picture.
// Any other PNG, any other format and anything malformed goes on to
// Leptonica's own pixReadMem, which decodes it or says why not.
#include <dlfcn.h>
#include <leptonica/allheaders.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "ocr/checksum.h"
#include "ocr/line_png.h"

namespace {

std::atomic<uint64_t> readBack{0};

uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// PngChunk is one chunk of a PNG held in memory.
struct PngChunk {
  char type[4];
  const unsigned char* data;
  size_t size;

  bool Is(const char (&name)[5]) const { return std::memcmp(type, name, 4) == 0; }
};

// NextChunk takes the chunk at *at if it lies whole before end and its CRC is
// right, and moves *at past it.
std::optional<PngChunk> NextChunk(const unsigned char** at, const unsigned char* end) {
  const unsigned char* p = *at;
  if (end - p < 12) return std::nullopt;
  const uint32_t n = BigEndian(p);
  if (n > 0x7fffffffu || static_cast<size_t>(end - p) - 12 < n) return std::nullopt;
  if (crc32(0, p + 4, static_cast<uInt>(n) + 4) != BigEndian(p + 8 + n)) return std::nullopt;
  PngChunk c{{}, p + 8, n};
  std::memcpy(c.type, p + 4, 4);
  *at = p + 12 + n;
  return c;
}

// StoredStream hands out the data of a zlib stream made only of stored
// deflate blocks, as one run of bytes across the blocks, and checks the
// stream's end: the last block marked final, then the Adler-32 of all of it.
class StoredStream {
 public:
  StoredStream(const unsigned char* data, size_t size) : at_(data), end_(data + size) {}

  // Take copies the next n bytes to out; false if the stream ends sooner or
  // a block is not a stored one.
  bool Take(unsigned char* out, size_t n) {
    while (n > 0) {
      if (left_ == 0 && !NextBlock()) return false;
      const size_t k = std::min(n, left_);
      std::memcpy(out, at_, k);
      at_ += k;
      left_ -= k;
      out += k;
      n -= k;
    }
    return true;
  }

  // Finished says whether the stream ends right after what was taken, with
  // its final block and a matching checksum.
  bool Finished() const {
    return left_ == 0 && final_ && end_ - at_ == 4 && BigEndian(at_) == adler_;
  }

 private:
  bool NextBlock() {
    // An empty stored block is allowed anywhere; the header byte holds
    // BFINAL in bit 0 and the block type (0 = stored) in bits 1-2, and the
    // length is followed by its one's complement.
    while (left_ == 0) {
      if (final_ || end_ - at_ < 5 || (at_[0] & ~1u) != 0) return false;
      const size_t n = at_[1] | (size_t{at_[2]} << 8);
      const size_t complement = at_[3] | (size_t{at_[4]} << 8);
      if ((n ^ complement) != 0xffff || static_cast<size_t>(end_ - at_) - 5 < n) return false;
      final_ = (at_[0] & 1) != 0;
      at_ += 5;
      left_ = n;
      adler_ = bd::ocr::detail::Adler32(adler_, at_, n);
    }
    return true;
  }

  const unsigned char* at_;
  const unsigned char* end_;
  size_t left_ = 0;
  bool final_ = false;
  uint32_t adler_ = 1;
};

// Resolution turns pixels per metre into the pixels per inch Leptonica keeps,
// rounded as Leptonica rounds it.
l_int32 Resolution(uint32_t perMetre) {
  return static_cast<l_int32>(static_cast<double>(static_cast<l_float32>(perMetre)) / 39.37 + 0.5);
}

// Unpack fills pix's rows from the stream; false if a row is filtered or the
// stream is not exactly the rows. Leptonica keeps four pixels a 32-bit word,
// the leftmost in the word's highest byte: a row is copied as bytes, then
// each word is turned around.
bool Unpack(StoredStream& stream, PIX* pix) {
  const int w = pixGetWidth(pix), h = pixGetHeight(pix), wpl = pixGetWpl(pix);
  l_uint32* line = pixGetData(pix);
  for (int y = 0; y < h; ++y, line += wpl) {
    unsigned char filter = 1;
    if (!stream.Take(&filter, 1) || filter != 0) return false;
    auto* bytes = reinterpret_cast<unsigned char*>(line);
    if (!stream.Take(bytes, static_cast<size_t>(w))) return false;
    std::memset(bytes + w, 0, static_cast<size_t>(wpl) * 4 - static_cast<size_t>(w));
    for (int i = 0; i < wpl; ++i) line[i] = __builtin_bswap32(line[i]);
  }
  return stream.Finished();
}

// Stored reads a PNG in exactly the form line_png_write.cpp writes: the
// signature, IHDR (8-bit grey, not interlaced), pHYs in metres or none, one
// IDAT holding a zlib stream of stored blocks of unfiltered rows, IEND, and
// nothing after it. nullptr for anything else.
PIX* Stored(const l_uint8* data, size_t size) {
  using bd::ocr::detail::kPngSignature;
  if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) return nullptr;
  const unsigned char* at = data + sizeof kPngSignature;
  const unsigned char* end = data + size;

  const std::optional<PngChunk> header = NextChunk(&at, end);
  if (!header || !header->Is("IHDR") || header->size != 13) return nullptr;
  const uint32_t w = BigEndian(header->data), h = BigEndian(header->data + 4);
  static const unsigned char kGrey[5] = {8, 0, 0, 0, 0};  // depth, grey, deflate, filters, no interlace
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu || std::memcmp(header->data + 8, kGrey, 5) != 0) {
    return nullptr;
  }

  std::optional<PngChunk> next = NextChunk(&at, end);
  std::optional<PngChunk> physical;
  if (next && next->Is("pHYs")) {
    if (next->size != 9 || next->data[8] != 1) return nullptr;
    physical = next;
    next = NextChunk(&at, end);
  }
  if (!next || !next->Is("IDAT")) return nullptr;
  const PngChunk image = *next;
  const std::optional<PngChunk> last = NextChunk(&at, end);
  if (!last || !last->Is("IEND") || last->size != 0 || at != end) return nullptr;

  // zlib: deflate with a 32 KiB window or less and no preset dictionary; the
  // rows (each after its filter byte) must fit in what the IDAT holds before
  // a picture is made for them.
  if (image.size < 6 || (image.data[0] & 0x0f) != 8 || (image.data[0] >> 4) > 7 || (image.data[1] & 0x20) != 0 ||
      ((uint32_t{image.data[0]} << 8) | image.data[1]) % 31 != 0) {
    return nullptr;
  }
  if ((uint64_t{w} + 1) * h > image.size - 6) return nullptr;
  StoredStream stream(image.data + 2, image.size - 2);

  PIX* pix = pixCreateNoInit(static_cast<l_int32>(w), static_cast<l_int32>(h), 8);
  if (pix == nullptr) return nullptr;
  if (!Unpack(stream, pix)) {
    pixDestroy(&pix);
    return nullptr;
  }
  if (physical) {
    pixSetXRes(pix, Resolution(BigEndian(physical->data)));
    pixSetYRes(pix, Resolution(BigEndian(physical->data + 4)));
  }
  pixSetInputFormat(pix, IFF_PNG);
  return pix;
}

}  // namespace

extern "C" PIX* pixReadMem(const l_uint8* data, size_t size) {
  if (data != nullptr) {
    if (PIX* pix = Stored(data, size); pix != nullptr) {
      readBack.fetch_add(1, std::memory_order_relaxed);
      return pix;
    }
  }
  using Read = PIX* (*)(const l_uint8*, size_t);
  static const Read leptonica = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "pixReadMem"));
  if (leptonica == nullptr) return nullptr;
  return leptonica(data, size);
}

namespace bd::ocr::detail {

uint64_t ReadLines() { return readBack.load(std::memory_order_relaxed); }

}  // namespace bd::ocr::detail
