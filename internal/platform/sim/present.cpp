// Layered presentation in the sim backend: bitmaps become the pictures the
// desktop composes, and the last one stays readable.
#include "platform/errors.h"
#include "platform/sim/window_system.h"

namespace bd::platform::sim {
namespace {

// Straight turns a premultiplied BGRA bitmap into the desktop's straight RGBA.
img::Image Straight(const Bitmap& b) {
  img::Image out(Rect::XYWH(0, 0, b.width, b.height));
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      const uint8_t* p = &b.bgra[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) * 4];
      const int a = p[3];
      auto un = [a](int c) { return static_cast<uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a); };
      out.Set(x, y, {un(p[2]), un(p[1]), un(p[0]), static_cast<uint8_t>(a)});
    }
  }
  return out;
}

}  // namespace

Result<void> WindowSystem::UpdateLayered(Handle h, const Bitmap& full, uint8_t alpha, std::optional<Point> move,
                                         std::optional<Rect> source) {
  if (full.width < 0 || full.height < 0 ||
      full.bgra.size() != static_cast<size_t>(full.width) * static_cast<size_t>(full.height) * 4) {
    return Failf("update layered window {}: {} bytes for a {}x{} bitmap", h, full.bgra.size(), full.width,
                 full.height);
  }
  Bitmap part;
  if (source) {
    part = BitmapPart(full, *source);
    if (part.Empty()) {
      return Failf("update layered window {}: the part {},{} {}x{} lies outside the {}x{} bitmap", h, source->x0,
                   source->y0, source->Dx(), source->Dy(), full.width, full.height);
    }
  }
  const Bitmap& bitmap = source ? part : full;
  for (size_t i = 0; i < bitmap.bgra.size(); i += 4) {
    const uint8_t a = bitmap.bgra[i + 3];
    if (bitmap.bgra[i] > a || bitmap.bgra[i + 1] > a || bitmap.bgra[i + 2] > a) {
      return Failf("update layered window {}: pixel {} is not premultiplied", h, i / 4);
    }
  }
  img::Image picture = Straight(bitmap);
  std::lock_guard lock(desktop_.mu_);
  Record* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  if (!r->style.layered) return Failf("update layered window {}: the window is not layered", h);
  const Point at = move.value_or(Point{r->window.x0, r->window.y0});
  r->window = r->client = Rect::XYWH(at.x, at.y, bitmap.width, bitmap.height);
  r->alpha = alpha;
  r->bitmap = bitmap;
  r->picture = std::move(picture);
  desktop_.Changed();
  return Ok();
}

Result<void> WindowSystem::SetLayeredAlpha(Handle h, uint8_t alpha) {
  std::lock_guard lock(desktop_.mu_);
  Record* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  if (!r->style.layered) return Failf("set layered alpha of window {}: the window is not layered", h);
  // Without a bitmap the window is in the constant-alpha-only mode: its plain
  // colour shows, faded.
  if (r->bitmap.Empty()) r->fill.a = 255;
  r->alpha = alpha;
  desktop_.Changed();
  return Ok();
}

Result<Bitmap> WindowSystem::LastBitmap(Handle h) {
  std::lock_guard lock(desktop_.mu_);
  Record* r = desktop_.Find(h);
  if (!r) return Fail(ErrNoWindow());
  return r->bitmap;
}

}  // namespace bd::platform::sim
