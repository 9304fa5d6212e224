#include "img/codec.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "img/formats.h"

namespace bd::img {
namespace detail {

Result<void> CheckPixels(int64_t w, int64_t h, int64_t maxPixels) {
  // PNG's 32-bit fields can make w * h overflow, hence the division. Each
  // side must also fit the int coordinates of Image.
  constexpr int64_t kMaxSide = INT32_MAX / 4;
  if ((w != 0 && h > maxPixels / w) || w > kMaxSide || h > kMaxSide) {
    return Failf("img: picture of {}x{} is over the {}-pixel limit", w, h, maxPixels);
  }
  return Ok();
}

}  // namespace detail

namespace {

enum class Format { kUnknown, kPNG, kGIF, kWebP };

Format Sniff(std::string_view d) {
  if (d.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) return Format::kPNG;
  if (d.starts_with("GIF87a") || d.starts_with("GIF89a")) return Format::kGIF;
  if (d.size() >= 12 && d.starts_with("RIFF") && d.substr(8, 4) == "WEBP") return Format::kWebP;
  return Format::kUnknown;
}

// WriteWhole writes data to a temporary sibling of path, flushes it and
// renames it over path, so a reader never sees half a file and a failed write
// leaves the old file as it was.
Result<void> WriteWhole(const std::filesystem::path& path, std::string_view data) {
  std::filesystem::path tmp = path;
  tmp += fmt::format(".tmp{:08x}", std::random_device{}());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Failf("img: write {}: {}", path.string(), std::strerror(errno));
  auto fail = [&](const char* step) {
    int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return Failf("img: write {}: {}: {}", path.string(), step, std::strerror(e));
  };
  for (std::size_t done = 0; done < data.size();) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("write");
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("flush");
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return Failf("img: write {}: close: {}", path.string(), std::strerror(e));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return Failf("img: write {}: rename: {}", path.string(), std::strerror(e));
  }
  return Ok();
}

}  // namespace

Result<Image> Decode(std::string_view data, DecodeOptions opts) {
  switch (Sniff(data)) {
    case Format::kPNG: return detail::DecodePNG(data, opts);
    case Format::kWebP: return detail::DecodeWebP(data, opts);
    case Format::kGIF: {
      std::vector<Image> frames = BD_TRY(detail::DecodeGIF(data, opts, 1));
      return frames.front();
    }
    case Format::kUnknown: break;
  }
  return Failf("img: unknown picture format");
}

Result<Image> DecodeFile(const std::filesystem::path& path, DecodeOptions opts) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failf("img: read {}: {}", path.string(), std::strerror(errno));
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return Failf("img: read {}: read error", path.string());
  Result<Image> im = Decode(buf.view(), opts);
  if (!im) return Failf("{}: {}", path.string(), im.error());
  return im;
}

Result<std::vector<Image>> DecodeGIFFrames(std::string_view data, DecodeOptions opts) {
  if (Sniff(data) != Format::kGIF) return Failf("img: not a GIF picture");
  return detail::DecodeGIF(data, opts, SIZE_MAX);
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
  return WriteWhole(path, png);
}

Result<void> WritePNG(const std::filesystem::path& path, const Gray& im) {
  std::string png = BD_TRY(EncodePNG(im));
  return WriteWhole(path, png);
}

}  // namespace bd::img
