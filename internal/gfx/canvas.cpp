/*
 * Owns a cairo image surface and the context that draws into it, both made in the constructor and
 * released in the destructor. Reading back goes through Flush first, so that pending drawing
 * reaches the memory. A single watch, shared by all canvases, hears of the PNG files written.
 */
#include "gfx/canvas.h"

#include <algorithm>

#include <cairo.h>

#include "base/files.h"

namespace bd::gfx {

Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

const uint8_t* Canvas::Data() const { return cairo_image_surface_get_data(surface_); }
int Canvas::Stride() const { return cairo_image_surface_get_stride(surface_); }
void Canvas::Flush() const { cairo_surface_flush(surface_); }

Pixel Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  Flush();
  if (Data() == nullptr) return {};  // cairo made no pixels (a size past its limit, no memory)
  const uint8_t* p = Data() + static_cast<size_t>(y) * Stride() + static_cast<size_t>(x) * 4;
  const uint8_t a = p[3];
  // A clear pixel holds no colour to recover, and the division below would be by zero.
  if (a == 0) return {};
  // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
  auto un = [a](uint8_t c) { return static_cast<uint8_t>((c * 255 + a / 2) / a); };
  return {un(p[2]), un(p[1]), un(p[0]), a};
}

namespace {
std::function<void(const std::filesystem::path&)>& PngWatch() {
  static std::function<void(const std::filesystem::path&)> watch;
  return watch;
}
}  // namespace

void Canvas::SetPngWatch(std::function<void(const std::filesystem::path&)> watch) { PngWatch() = std::move(watch); }

Result<void> Canvas::WritePng(const std::filesystem::path& path) const {
  Flush();
  const cairo_status_t st = cairo_surface_write_to_png(surface_, PathUtf8(path).c_str());
  if (st != CAIRO_STATUS_SUCCESS) return Failf("write {}: {}", PathUtf8(path.filename()), cairo_status_to_string(st));
  // The watch runs only after a successful write, so the file is there when it is called.
  if (PngWatch()) PngWatch()(path);
  return Ok();
}

}  // namespace bd::gfx
