#include "img/codec.h"

#include <cstdint>

#include "base/files.h"
#include "img/formats.h"

namespace bd::img {
namespace detail {

Result<void> CheckPixels(int64_t w, int64_t h, int64_t maxPixels) {
  // PNG's 32-bit fields can make w * h overflow, hence the division.
  if (w > 0 && h > maxPixels / w) {
    return Failf("img: picture of {}x{} is over the {}-pixel limit", w, h, maxPixels);
  }
  // A side of 0 would skip the product check above, and the decoders size
  // their row tables by the other side alone.
  if (w <= 0 || h <= 0) return Failf("img: picture of {}x{} has no pixels", w, h);
  if (w > kMaxSide || h > kMaxSide) {
    return Failf("img: picture of {}x{} has a side over {} pixels", w, h, kMaxSide);
  }
  return Ok();
}

}  // namespace detail

namespace {

// A picture file larger than this is refused before it is read; an 8-bit RGBA
// PNG at the default pixel limit stays below it even stored uncompressed.
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

// Saved pictures hold nothing secret, so they get the usual 0644.
constexpr auto kFileMode = static_cast<std::filesystem::perms>(0644);

enum class Format { kUnknown, kPNG, kGIF, kWebP, kJPEG };

Format Sniff(std::string_view d) {
  if (d.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) return Format::kPNG;
  if (d.starts_with("GIF87a") || d.starts_with("GIF89a")) return Format::kGIF;
  if (d.size() >= 12 && d.starts_with("RIFF") && d.substr(8, 4) == "WEBP") return Format::kWebP;
  if (d.starts_with(std::string_view("\xFF\xD8\xFF", 3))) return Format::kJPEG;  // SOI, then a marker
  return Format::kUnknown;
}

}  // namespace

Result<Image> Decode(std::string_view data, DecodeOptions opts) {
  switch (Sniff(data)) {
    case Format::kPNG: return detail::DecodePNG(data, opts);
    case Format::kWebP: return detail::DecodeWebP(data, opts);
    case Format::kJPEG: return detail::DecodeJPEG(data, opts);
    case Format::kGIF: {
      std::vector<Image> frames = BD_TRY(detail::DecodeGIF(data, opts, 1));
      return frames.front();
    }
    case Format::kUnknown: break;
  }
  return Failf("img: unknown picture format");
}

Result<Image> DecodeFile(const std::filesystem::path& path, DecodeOptions opts) {
  std::string data = BD_TRYF(ReadFile(path, kMaxFileBytes), "img: {}");
  Result<Image> im = Decode(data, opts);
  if (!im) return Failf("{}: {}", path.string(), im.error());
  return im;
}

Result<std::vector<Image>> DecodeGIFFrames(std::string_view data, DecodeOptions opts) {
  if (Sniff(data) != Format::kGIF) return Failf("img: not a GIF picture");
  return detail::DecodeGIF(data, opts, SIZE_MAX);
}

Result<Animation> DecodeGIFAnimation(std::string_view data, DecodeOptions opts, std::size_t keep) {
  if (Sniff(data) != Format::kGIF) return Failf("img: not a GIF picture");
  Animation a;
  a.frames = BD_TRY(detail::DecodeGIF(data, opts, SIZE_MAX, &a.delays, keep));
  return a;
}

Result<std::string> EncodePNG(const Image& im) {
  if (im.Empty()) return Failf("img: cannot write an empty picture as PNG");
  return detail::EncodePNGRows(im.Row(im.Bounds().y0), im.Stride(), im.Width(), im.Height(), 4);
}

Result<std::string> EncodePNG(const Gray& im) {
  if (im.Empty()) return Failf("img: cannot write an empty picture as PNG");
  return detail::EncodePNGRows(im.Row(im.Bounds().y0), im.Stride(), im.Width(), im.Height(), 1);
}

Result<void> WritePNG(const std::filesystem::path& path, const Image& im) {
  std::string png = BD_TRY(EncodePNG(im));
  BD_TRYF(WriteFileAtomic(path, png, kFileMode), "img: {}");
  return Ok();
}

Result<void> WritePNG(const std::filesystem::path& path, const Gray& im) {
  std::string png = BD_TRY(EncodePNG(im));
  BD_TRYF(WriteFileAtomic(path, png, kFileMode), "img: {}");
  return Ok();
}

}  // namespace bd::img
