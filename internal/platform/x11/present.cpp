// Presentation of layered windows: the premultiplied bitmap, with the
// constant alpha applied, becomes the window's background pixmap, which the
// server (or the compositing manager) draws from then on.
#include <algorithm>

#include "platform/errors.h"
#include "platform/x11/window_system.h"

namespace bd::platform::x11 {

std::vector<uint8_t> OpaquePixels(const Bitmap& b) {
  std::vector<uint8_t> pixels(b.bgra.size());
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = b.bgra[i + 3];
    for (size_t c = 0; c < 3; ++c) {
      pixels[i + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (b.bgra[i + c] * 255u + a / 2) / a));
    }
    pixels[i + 3] = 255;
  }
  return pixels;
}

Result<void> WindowSystem::UploadLocked(OwnWindow& r) {
  ::Display* d = c_.display();
  const Bitmap& b = r.bitmap;
  std::vector<uint8_t> pixels;
  if (composited_) {
    // The constant alpha scales every premultiplied channel alike.
    pixels.resize(b.bgra.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<uint8_t>((b.bgra[i] * r.alpha + 127) / 255);
    }
  } else {
    // Nobody blends: the shown pixels at full opacity, the rest shaped away.
    pixels = OpaquePixels(b);
  }
  ErrorTrap trap(d);
  ::Pixmap pixmap = XCreatePixmap(d, r.xid, static_cast<unsigned>(b.width), static_cast<unsigned>(b.height), 32);
  GC gc = XCreateGC(d, pixmap, 0, nullptr);
  XImage* image = XCreateImage(d, c_.argbVisual(), 32, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()),
                               static_cast<unsigned>(b.width), static_cast<unsigned>(b.height), 32, b.width * 4);
  if (!image) {
    XFreeGC(d, gc);
    XFreePixmap(d, pixmap);
    return Failf("present window {}: no image for {}x{}", ToHandle(r.xid), b.width, b.height);
  }
  // B, G, R, A bytes are a 32-bit ARGB value stored least significant first.
  image->byte_order = LSBFirst;
  XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(b.width), static_cast<unsigned>(b.height));
  image->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(image);
  XFreeGC(d, gc);
  XSetWindowBackgroundPixmap(d, r.xid, pixmap);
  XClearWindow(d, r.xid);
  if (auto e = trap.Check()) {
    XFreePixmap(d, pixmap);
    return Failf("present window {}: {}", ToHandle(r.xid), Describe(d, *e));
  }
  if (r.pixmap) XFreePixmap(d, r.pixmap);
  r.pixmap = pixmap;
  ++ownGeneration_;
  return Ok();
}

Result<void> WindowSystem::UpdateLayered(Handle h, const Bitmap& full, uint8_t alpha, std::optional<Point> move,
                                         std::optional<Rect> source) {
  if (full.Empty() || full.bgra.size() != static_cast<size_t>(full.width) * static_cast<size_t>(full.height) * 4) {
    return Failf("present window {}: the bitmap's {} bytes do not make {}x{} pixels", h, full.bgra.size(),
                 full.width, full.height);
  }
  Bitmap part;
  if (source) {
    part = BitmapPart(full, *source);
    if (part.Empty()) {
      return Failf("present window {}: the part {},{} {}x{} lies outside the {}x{} bitmap", h, source->x0, source->y0,
                   source->Dx(), source->Dy(), full.width, full.height);
    }
  }
  const Bitmap& bitmap = source ? part : full;
  for (size_t i = 0; i < bitmap.bgra.size(); i += 4) {
    const uint8_t a = bitmap.bgra[i + 3];
    if (bitmap.bgra[i] > a || bitmap.bgra[i + 1] > a || bitmap.bgra[i + 2] > a) {
      return Failf("present window {}: pixel {} has colour above its alpha (not premultiplied)", h, i / 4);
    }
  }
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  if (!r->style.layered) return Failf("present window {}: not a layered window", h);
  Rect next = Rect::XYWH(move ? move->x : r->rect.x0, move ? move->y : r->rect.y0, bitmap.width, bitmap.height);
  if (next != r->rect) {
    XMoveResizeWindow(c_.display(), r->xid, next.x0, next.y0, static_cast<unsigned>(next.Dx()),
                      static_cast<unsigned>(next.Dy()));
    r->rect = next;
  }
  r->bitmap = bitmap;
  r->alpha = alpha;
  BD_TRY(UploadLocked(*r));
  // Without a compositing manager the shape follows the picture.
  if (!composited_) ApplyShapeLocked(*r);
  XFlush(c_.display());
  return Ok();
}

Result<void> WindowSystem::SetLayeredAlpha(Handle h, uint8_t alpha) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  if (!r->style.layered) return Failf("layered alpha of window {}: not a layered window", h);
  const bool reshape = !composited_ && r->alpha != alpha;
  r->alpha = alpha;
  if (reshape) ApplyShapeLocked(*r);
  if (r->bitmap.Empty()) {
    // Never presented: the plain colour, faded.
    const uint8_t grey = static_cast<uint8_t>(0xC0 * alpha / 255);
    const unsigned long pixel = (static_cast<unsigned long>(alpha) << 24) | (grey << 16) | (grey << 8) | grey;
    XSetWindowBackground(c_.display(), r->xid, pixel);
    XClearWindow(c_.display(), r->xid);
  } else {
    BD_TRY(UploadLocked(*r));
  }
  XFlush(c_.display());
  return Ok();
}

Result<Bitmap> WindowSystem::LastBitmap(Handle h) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  return r->bitmap;
}

}  // namespace bd::platform::x11
