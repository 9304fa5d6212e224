// JPEG through libjpeg-turbo (Debian's libjpeg), for the screenshots players
// share: the size is read from the frame header by our own marker walk and
// checked before libjpeg is handed the data, and every warning of damaged
// data is an error, since a half-grey picture would be read as if whole.
#include <cstdio>  // jpeglib.h wants FILE and size_t declared first

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "img/formats.h"

namespace bd::img::detail {
namespace {

// Scans of a progressive picture read at most. Each scan walks the whole
// picture again, so a small file of thousands of tiny scans would take
// minutes; encoders write about ten.
constexpr int kJpegMaxScans = 200;

struct JpegSize {
  int64_t w = 0;
  int64_t h = 0;
};

// JpegFrameMarker tells whether marker m starts a frame header (SOF0..SOF15
// but DHT, JPG and DAC, which share the range).
bool JpegFrameMarker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// JpegFrameSize walks the markers from SOI to the first frame header and
// reads the picture's size there.
Result<JpegSize> JpegFrameSize(std::string_view data) {
  auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t n = data.size();
  std::size_t pos = 2;  // after SOI
  while (pos < n) {
    if (p[pos] != 0xFF) return Failf("img: JPEG header is corrupt");
    while (pos < n && p[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) break;
    const uint8_t m = p[pos++];
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // markers without a segment
    if (m == 0xD9 || m == 0xDA) return Failf("img: JPEG has no frame header before its data");
    if (n - pos < 2) break;
    const std::size_t len = std::size_t{p[pos]} << 8 | p[pos + 1];
    if (len < 2) return Failf("img: JPEG header is corrupt");
    if (JpegFrameMarker(m)) {
      if (len < 7 || n - pos < 7) break;
      // length, precision, height, width
      return JpegSize{int64_t{p[pos + 5]} << 8 | p[pos + 6], int64_t{p[pos + 3]} << 8 | p[pos + 4]};
    }
    pos += len;
  }
  return Failf("img: JPEG is cut short before its frame header");
}

// libjpeg reports errors through its error manager; ours carries the jump
// back to the decoding frame and the message.
struct JpegFailure {
  jpeg_error_mgr mgr;  // first: libjpeg hands back a pointer to it
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX + 40];
};

[[noreturn]] void JpegOnError(j_common_ptr cinfo) {
  auto* f = reinterpret_cast<JpegFailure*>(cinfo->err);
  char text[JMSG_LENGTH_MAX] = {};
  f->mgr.format_message(cinfo, text);
  std::snprintf(f->message, sizeof f->message, "%s", text);
  std::longjmp(f->jump, 1);
}

// A warning (level -1) is damaged data: libjpeg would go on and fill the rest
// grey. Trace messages (levels 0 and up) are dropped.
void JpegOnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) JpegOnError(cinfo);
}

void JpegOnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kJpegMaxScans) {
    auto* f = reinterpret_cast<JpegFailure*>(cinfo->err);
    std::snprintf(f->message, sizeof f->message, "more than %d scans", kJpegMaxScans);
    std::longjmp(f->jump, 1);
  }
}

// JpegDecompress decodes into rows of 4 * width bytes from first on. libjpeg
// leaves by longjmp on error, so no object with a destructor may live in
// this frame; the message lands in f.
bool JpegDecompress(jpeg_decompress_struct* cinfo, JpegFailure* f, std::string_view data, JpegSize want,
                    uint8_t* first, std::ptrdiff_t stride) {
  if (setjmp(f->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(cinfo, TRUE);
  if (cinfo->image_width != want.w || cinfo->image_height != want.h) {
    std::snprintf(f->message, sizeof f->message, "headers disagree on the picture size");
    return false;
  }
  // libjpeg-turbo writes RGBA with opaque alpha itself, from grey and colour
  // pictures alike; CMYK pictures are refused by its colour conversion.
  cinfo->out_color_space = JCS_EXT_RGBA;
  cinfo->progress = &f->progress;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != want.w || cinfo->output_height != want.h || cinfo->output_components != 4) {
    std::snprintf(f->message, sizeof f->message, "unexpected output layout");
    return false;
  }
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = first + stride * cinfo->output_scanline;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
      std::snprintf(f->message, sizeof f->message, "picture data cut short");
      return false;
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

Result<Image> DecodeJPEG(std::string_view data, const DecodeOptions& opts) {
  const JpegSize size = BD_TRY(JpegFrameSize(data));
  BD_TRY(CheckPixels(size.w, size.h, opts.maxPixels));

  Image im(Rect::XYWH(0, 0, static_cast<int>(size.w), static_cast<int>(size.h)));
  jpeg_decompress_struct cinfo{};
  JpegFailure f{};
  cinfo.err = jpeg_std_error(&f.mgr);
  f.mgr.error_exit = JpegOnError;
  f.mgr.emit_message = JpegOnMessage;
  f.progress.progress_monitor = JpegOnProgress;
  const bool ok = JpegDecompress(&cinfo, &f, data, size, im.Row(0), im.Stride());
  jpeg_destroy_decompress(&cinfo);  // also after a failed or partial create
  if (!ok) return Failf("img: JPEG: {}", std::string(f.message));
  return im;
}

}  // namespace bd::img::detail
