// GIF through giflib's record-level interface, so each frame is placed,
// made transparent and disposed of the way browsers show animations.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "img/codec.h"
#include "img/formats.h"

namespace bd::img::detail {
namespace {

constexpr unsigned char kExtension = 0x21;
constexpr unsigned char kImage = 0x2C;
constexpr unsigned char kTrailer = 0x3B;

// What the header walk learns before any pixel is decoded.
struct Layout {
  int width = 0;
  int height = 0;
  std::size_t frames = 0;
};

// Walker steps over the block structure without decoding anything.
class Walker {
 public:
  explicit Walker(std::string_view d) : d_(d) {}
  bool AtEnd() const { return pos_ == d_.size(); }
  bool Has(std::size_t n) const { return d_.size() - pos_ >= n; }
  unsigned char U8() { return static_cast<unsigned char>(d_[pos_++]); }
  int LE16() {
    int v = U8();
    return v | U8() << 8;
  }
  bool Skip(std::size_t n) {
    if (!Has(n)) return false;
    pos_ += n;
    return true;
  }
  // Skips a colour table when the packed field announces one.
  bool SkipColourTable(unsigned char packed) {
    return (packed & 0x80) == 0 || Skip(std::size_t{3} << ((packed & 0x07) + 1));
  }
  // Skips data sub-blocks up to and including the empty terminator.
  bool SkipSubBlocks() {
    while (Has(1)) {
      unsigned char n = U8();
      if (n == 0) return true;
      if (!Skip(n)) return false;
    }
    return false;
  }

 private:
  std::string_view d_;
  std::size_t pos_ = 0;
};

Result<Layout> Walk(std::string_view data, const DecodeOptions& opts, std::size_t maxFrames) {
  Walker w(data);
  Layout layout;
  // "GIF89a", then the logical screen descriptor.
  if (!w.Skip(6) || !w.Has(7)) return Failf("img: GIF is cut short before its screen descriptor");
  layout.width = w.LE16();
  layout.height = w.LE16();
  unsigned char packed = w.U8();
  w.Skip(2);
  BD_TRY(CheckPixels(layout.width, layout.height, opts.maxPixels));
  if (!w.SkipColourTable(packed)) return Failf("img: GIF is cut short in its colour table");

  // A file that ends cleanly between blocks without a trailer is accepted, as
  // browsers do; one that ends inside a block is not.
  while (layout.frames < maxFrames && !w.AtEnd()) {
    unsigned char kind = w.U8();
    if (kind == kImage && layout.frames == kMaxGIFFrames) {
      return Failf("img: GIF has more than {} frames", kMaxGIFFrames);
    }
    if (kind == kTrailer) break;
    if (kind == kExtension) {
      if (!w.Skip(1) || !w.SkipSubBlocks()) return Failf("img: GIF is cut short in an extension");
      continue;
    }
    if (kind != kImage) return Failf("img: GIF has an unknown block 0x{:02x}", kind);
    if (!w.Has(9)) return Failf("img: GIF is cut short in frame {}", layout.frames + 1);
    w.Skip(4);  // frame position
    int fw = w.LE16();
    int fh = w.LE16();
    // A frame without pixels is allowed (it only delays or disposes); it is
    // drawn clipped to the screen checked above.
    if (fw != 0 && fh != 0) BD_TRY(CheckPixels(fw, fh, opts.maxPixels));
    if (!w.SkipColourTable(w.U8()) || !w.Skip(1) || !w.SkipSubBlocks()) {
      return Failf("img: GIF is cut short in frame {}", layout.frames + 1);
    }
    ++layout.frames;
  }
  if (layout.frames == 0) return Failf("img: GIF has no frames");
  // Every frame comes back as a full copy of the screen.
  int64_t screen = int64_t{layout.width} * layout.height;
  if (layout.frames > 1 && static_cast<int64_t>(layout.frames) > opts.maxPixels / screen) {
    return Failf("img: GIF of {} frames of {}x{} is over the {}-pixel limit", layout.frames, layout.width,
                 layout.height, opts.maxPixels);
  }
  return layout;
}

struct Input {
  std::string_view data;
  std::size_t pos = 0;
};

int ReadInput(GifFileType* gif, GifByteType* out, int n) {
  auto* in = static_cast<Input*>(gif->UserData);
  std::size_t k = std::min(static_cast<std::size_t>(n), in->data.size() - in->pos);
  std::memcpy(out, in->data.data() + in->pos, k);
  in->pos += k;
  return static_cast<int>(k);
}

struct CloseGIF {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GIFHandle = std::unique_ptr<GifFileType, CloseGIF>;

std::unexpected<Error> GIFError(int code) {
  const char* s = GifErrorString(code);
  return Failf("img: GIF: {}", s != nullptr ? s : "unknown error");
}

// The rows of a frame in the order they are stored.
std::vector<int> RowOrder(int h, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(h);
  if (!interlaced) {
    for (int y = 0; y < h; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < h; y += kStep[pass]) rows.push_back(y);
  return rows;
}

// Composer keeps the logical screen between frames.
class Composer {
 public:
  Composer(int w, int h) : canvas_(Rect::XYWH(0, 0, w, h)) {}
  const Image& Canvas() const { return canvas_; }

  // Reads the current frame from gif and draws it with the given control block.
  Result<void> Draw(GifFileType* gif, const GraphicsControlBlock& gcb) {
    DisposePrevious();
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* cmap = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    if (cmap == nullptr) return Failf("img: GIF frame has no colour table");
    Rect area = Rect::XYWH(d.Left, d.Top, d.Width, d.Height);
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved_ = canvas_.View(area).Clone();
    disposal_ = gcb.DisposalMode;
    disposeArea_ = area.Intersect(canvas_.Bounds());

    if (d.Width <= 0 || d.Height <= 0) return SkipPixels(gif);
    std::vector<GifPixelType> line(d.Width);
    for (int row : RowOrder(d.Height, d.Interlace)) {
      if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return GIFError(gif->Error);
      int y = d.Top + row;
      if (y < 0 || y >= canvas_.Height()) continue;
      for (int i = 0; i < d.Width; ++i) {
        int x = d.Left + i;
        int idx = line[i];
        // Indexes past the table are drawn as transparent, as browsers do.
        if (x < 0 || x >= canvas_.Width() || idx == gcb.TransparentColor ||
            idx >= cmap->ColorCount) {
          continue;
        }
        const GifColorType& c = cmap->Colors[idx];
        canvas_.Set(x, y, {c.Red, c.Green, c.Blue, 255});
      }
    }
    return Ok();
  }

 private:
  // A frame without pixels still carries (empty) compressed data.
  static Result<void> SkipPixels(GifFileType* gif) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return GIFError(gif->Error);
    while (block != nullptr) {
      if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return GIFError(gif->Error);
    }
    return Ok();
  }

  // "Restore to background" clears to transparent (what browsers show rather
  // than the background colour); "restore to previous" puts back the saved area.
  void DisposePrevious() {
    if (disposal_ == DISPOSE_BACKGROUND) canvas_.Fill(disposeArea_, RGBA{});
    if (disposal_ == DISPOSE_PREVIOUS && !saved_.Empty()) {
      for (int y = saved_.Bounds().y0; y < saved_.Bounds().y1; ++y) {
        std::memcpy(canvas_.Row(y) + 4 * saved_.Bounds().x0, saved_.Row(y), 4 * saved_.Width());
      }
    }
    disposal_ = DISPOSAL_UNSPECIFIED;
    saved_ = Image();
  }

  Image canvas_;
  int disposal_ = DISPOSAL_UNSPECIFIED;
  Rect disposeArea_;
  Image saved_;
};

}  // namespace

Result<std::vector<Image>> DecodeGIF(std::string_view data, const DecodeOptions& opts, std::size_t maxFrames,
                                     std::vector<int>* delays, std::size_t keep) {
  Layout layout = BD_TRY(Walk(data, opts, maxFrames));
  keep = std::max<std::size_t>(keep, 1);
  const std::size_t step = keep >= layout.frames ? 1 : (layout.frames + keep - 1) / keep;

  Input in{data};
  int err = 0;
  GIFHandle gif(DGifOpen(&in, ReadInput, &err));
  if (!gif) return GIFError(err);
  // giflib reads the screen size itself; it must agree with the walk's.
  if (gif->SWidth != layout.width || gif->SHeight != layout.height) {
    return Failf("img: GIF screen descriptor is inconsistent");
  }

  Composer composer(layout.width, layout.height);
  std::vector<Image> frames;
  GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  for (std::size_t read = 0; read < layout.frames;) {
    GifRecordType kind;
    if (DGifGetRecordType(gif.get(), &kind) == GIF_ERROR) return GIFError(gif->Error);
    if (kind == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) return GIFError(gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr) {
        // A malformed control block is ignored, as browsers do.
        DGifExtensionToGCB(ext[0], ext + 1, &gcb);
      }
      while (ext != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return GIFError(gif->Error);
      }
    } else if (kind == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return GIFError(gif->Error);
      BD_TRY(composer.Draw(gif.get(), gcb));
      if (read % step == 0) {
        if (delays != nullptr) delays->push_back(gcb.DelayTime);
        // Only the very last frame may share the canvas: drawing goes on after every other.
        frames.push_back(read + 1 == layout.frames ? composer.Canvas() : composer.Canvas().Clone());
      } else if (delays != nullptr) {
        delays->back() += gcb.DelayTime;
      }
      ++read;
      gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    } else {
      return Failf("img: GIF ends before frame {}", read + 1);
    }
  }
  return frames;
}

}  // namespace bd::img::detail
