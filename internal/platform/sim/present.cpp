// Layered presentation in the sim backend: bitmaps become the pictures the
// desktop composes, and the last one stays readable.
#include <algorithm>

#include "platform/counts.h"
#include "platform/errors.h"
#include "platform/sim/window_system.h"

namespace bd::platform::sim {
namespace {

// StraightInto turns part of a premultiplied BGRA bitmap into the desktop's
// straight RGBA, into the same place of out (as large as the bitmap).
void StraightInto(const Bitmap& b, Rect part, const img::Image& out) {
  for (int y = part.y0; y < part.y1; ++y) {
    const uint8_t* p = &b.bgra[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(part.x0)) * 4];
    uint8_t* q = out.PixelAt(out.Bounds().x0 + part.x0, out.Bounds().y0 + y);
    for (int x = part.x0; x < part.x1; ++x, p += 4, q += 4) {
      const int a = p[3];
      // Most pixels are solid or clear: no division for them.
      if (a == 255) {
        q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 255;
        continue;
      }
      if (a == 0) {
        q[0] = q[1] = q[2] = q[3] = 0;
        continue;
      }
      auto un = [a](int c) { return static_cast<uint8_t>((c * 255 + a / 2) / a); };
      q[0] = un(p[2]), q[1] = un(p[1]), q[2] = un(p[0]), q[3] = static_cast<uint8_t>(a);
    }
  }
}

}  // namespace

Result<void> WindowSystem::UpdateLayered(Handle h, const Bitmap& full, uint8_t alpha, std::optional<Point> move,
                                         std::optional<Rect> source, std::optional<Rect> changed) {
  Bitmap part;
  auto picture = LayeredPicture(h, full, source, part);
  if (!picture) return Fail(picture.error());
  const Bitmap& bitmap = **picture;
  std::lock_guard lock(desktop_.mu_);
  Record* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  if (!r->style.layered) return Failf("update layered window {}: the window is not layered", h);
  // Only what differs from the picture shown is checked and taken over.
  const bool sameSize = r->bitmap.width == bitmap.width && r->bitmap.height == bitmap.height &&
                        r->picture.Width() == bitmap.width && r->picture.Height() == bitmap.height;
  const Rect all = Rect::XYWH(0, 0, bitmap.width, bitmap.height);
  const Rect diff = !sameSize ? all : ChangedPart(r->bitmap, bitmap, source ? all : changed.value_or(all));
  if (const auto bad = NotPremultiplied(bitmap, diff)) {
    return Failf("update layered window {}: pixel {} is not premultiplied", h, *bad);
  }
  const Point at = move.value_or(Point{r->window.x0, r->window.y0});
  const Rect next = Rect::XYWH(at.x, at.y, bitmap.width, bitmap.height);
  if (diff.Empty() && next == r->window && r->client == next && alpha == r->alpha) {
    CountPresentation(h, r->title, false, 0);
    return Ok();
  }
  r->window = r->client = next;
  r->alpha = alpha;
  if (!sameSize) {
    r->bitmap = bitmap;
    r->picture = img::Image(Rect::XYWH(0, 0, bitmap.width, bitmap.height));
  } else {
    const size_t row = static_cast<size_t>(bitmap.width) * 4;
    for (int y = diff.y0; y < diff.y1; ++y) {
      const size_t from = static_cast<size_t>(y) * row + static_cast<size_t>(diff.x0) * 4;
      std::copy_n(&bitmap.bgra[from], static_cast<size_t>(diff.Dx()) * 4, &r->bitmap.bgra[from]);
    }
  }
  StraightInto(r->bitmap, diff, r->picture);
  // Own windows are no part of what a capture shows: the screen the
  // captures see did not change.
  CountPresentation(h, r->title, true, static_cast<int64_t>(diff.Dx()) * diff.Dy());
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
