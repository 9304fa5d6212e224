// Presentation of layered windows: the premultiplied bitmap, with the
// constant alpha applied, becomes the window's background pixmap, which the
// server (or the compositing manager) draws from then on.
#include <algorithm>

#include "platform/counts.h"
#include "platform/errors.h"
#include "platform/x11/window_system.h"

namespace bd::platform::x11 {

namespace {

// ShownPixels writes part of a presented bitmap into pixels as the window's
// background holds it: with a compositing manager premultiplied with the constant alpha
// applied, without one each colour at full opacity.
void ShownPixels(const Bitmap& b, Rect part, uint8_t alpha, bool composited, std::vector<uint8_t>& pixels) {
  pixels.resize(static_cast<size_t>(part.Dx()) * static_cast<size_t>(part.Dy()) * 4);
  uint8_t* q = pixels.data();
  for (int y = part.y0; y < part.y1; ++y) {
    const uint8_t* p = &b.bgra[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(part.x0)) * 4];
    const uint8_t* end = p + static_cast<size_t>(part.Dx()) * 4;
    if (composited && alpha == 255) {
      q = std::copy(p, end, q);
      continue;
    }
    for (; p < end; p += 4, q += 4) {
      if (composited) {
        // The constant alpha scales every premultiplied channel alike.
        for (int k = 0; k < 4; ++k) q[k] = static_cast<uint8_t>((p[k] * alpha + 127) / 255);
        continue;
      }
      // Nobody blends: the shown pixels at full opacity, the rest shaped away.
      const unsigned a = p[3];
      for (int k = 0; k < 3; ++k) q[k] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (p[k] * 255u + a / 2) / a));
      q[3] = 255;
    }
  }
}

}  // namespace

std::vector<uint8_t> OpaquePixels(const Bitmap& b) {
  std::vector<uint8_t> out;
  ShownPixels(b, Rect::XYWH(0, 0, b.width, b.height), 255, false, out);
  return out;
}

Result<void> WindowSystem::UploadLocked(OwnWindow& r, std::optional<Rect> only) {
  ::Display* d = c_.display();
  const Bitmap& b = r.bitmap;
  const Rect whole = Rect::XYWH(0, 0, b.width, b.height);
  // A part goes into the pixmap the window shows already; anything else
  // makes a new one.
  const bool inPlace = only && r.pixmap != 0;
  const Rect part = inPlace ? only->Intersect(whole) : whole;
  if (part.Empty()) return Ok();
  // Composited at full opacity the background holds the bitmap's own
  // pixels: the part is sent from the bitmap as it is, with no copy made.
  // Otherwise the shown pixels go through the window system's upload
  // buffer, kept from one presentation to the next.
  const bool asIs = composited_ && r.alpha == 255;
  const uint8_t* from = b.bgra.data();
  int fromWidth = b.width, fromX = part.x0, fromY = part.y0;
  if (!asIs) {
    ShownPixels(b, part, r.alpha, composited_, upload_);
    from = upload_.data();
    fromWidth = part.Dx(), fromX = 0, fromY = 0;
  }
  const int fromHeight = asIs ? b.height : part.Dy();
  ErrorTrap trap(d);
  ::Pixmap pixmap = inPlace ? r.pixmap
                            : XCreatePixmap(d, r.xid, static_cast<unsigned>(b.width), static_cast<unsigned>(b.height), 32);
  // One graphics context serves every upload: all our pictures are 32-bit
  // pixmaps of the one screen.
  if (gc32_ == nullptr) gc32_ = XCreateGC(d, pixmap, 0, nullptr);
  // Xlib only reads an image it puts; it never writes through the pointer.
  XImage* image = XCreateImage(d, c_.argbVisual(), 32, ZPixmap, 0, const_cast<char*>(reinterpret_cast<const char*>(from)),
                               static_cast<unsigned>(fromWidth), static_cast<unsigned>(fromHeight), 32, fromWidth * 4);
  if (!image) {
    if (!inPlace) XFreePixmap(d, pixmap);
    return Failf("present window {}: no image for {}x{}", ToHandle(r.xid), part.Dx(), part.Dy());
  }
  // B, G, R, A bytes are a 32-bit ARGB value stored least significant first.
  image->byte_order = LSBFirst;
  XPutImage(d, pixmap, gc32_, image, fromX, fromY, part.x0, part.y0, static_cast<unsigned>(part.Dx()),
            static_cast<unsigned>(part.Dy()));
  image->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(image);
  if (inPlace) {
    XClearArea(d, r.xid, part.x0, part.y0, static_cast<unsigned>(part.Dx()), static_cast<unsigned>(part.Dy()), False);
  } else {
    XSetWindowBackgroundPixmap(d, r.xid, pixmap);
    XClearWindow(d, r.xid);
  }
  // The buffer of a large picture is not kept: only parts come often.
  if (upload_.capacity() > kUploadKept) upload_ = {};
  // A part drawn into the pixmap shown already waits for no answer (an
  // animation sends many): an error there can only be a window going away.
  // A new pixmap is checked before the window takes it.
  if (auto e = inPlace ? trap.Take() : trap.Check()) {
    if (!inPlace) XFreePixmap(d, pixmap);
    return Failf("present window {}: {}", ToHandle(r.xid), Describe(d, *e));
  }
  if (!inPlace) {
    if (r.pixmap) XFreePixmap(d, r.pixmap);
    r.pixmap = pixmap;
  }
  ++ownGeneration_;
  return Ok();
}

Result<void> WindowSystem::UpdateLayered(Handle h, const Bitmap& full, uint8_t alpha, std::optional<Point> move,
                                         std::optional<Rect> source, std::optional<Rect> changed) {
  if (full.Empty() || full.bgra.size() != static_cast<size_t>(full.width) * static_cast<size_t>(full.height) * 4) {
    return Failf("present window {}: the bitmap's {} bytes do not make {}x{} pixels", h, full.bgra.size(),
                 full.width, full.height);
  }
  Bitmap part;
  auto picture = LayeredPicture(h, full, source, part);
  if (!picture) return Fail(picture.error());
  const Bitmap& bitmap = **picture;
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  if (!r->style.layered) return Failf("present window {}: not a layered window", h);
  // Only what differs from the picture shown is checked and sent.
  const bool sameSize = r->pixmap != 0 && r->bitmap.width == bitmap.width && r->bitmap.height == bitmap.height &&
                        r->alpha == alpha;
  const Rect all = Rect::XYWH(0, 0, bitmap.width, bitmap.height);
  const Rect diff = !sameSize ? all : ChangedPart(r->bitmap, bitmap, source ? all : changed.value_or(all));
  if (const auto bad = NotPremultiplied(bitmap, diff)) {
    return Failf("present window {}: pixel {} has colour above its alpha (not premultiplied)", h, *bad);
  }
  Rect next = Rect::XYWH(move ? move->x : r->rect.x0, move ? move->y : r->rect.y0, bitmap.width, bitmap.height);
  const bool moved = next != r->rect;
  if (moved) {
    XMoveResizeWindow(c_.display(), r->xid, next.x0, next.y0, static_cast<unsigned>(next.Dx()),
                      static_cast<unsigned>(next.Dy()));
    r->rect = next;
  }
  if (diff.Empty()) {
    CountPresentation(h, r->title, moved, 0);
    if (moved) XFlush(c_.display());
    return Ok();
  }
  if (sameSize) {
    const size_t row = static_cast<size_t>(bitmap.width) * 4;
    for (int y = diff.y0; y < diff.y1; ++y) {
      const size_t from = static_cast<size_t>(y) * row + static_cast<size_t>(diff.x0) * 4;
      std::copy_n(&bitmap.bgra[from], static_cast<size_t>(diff.Dx()) * 4, &r->bitmap.bgra[from]);
    }
  } else {
    r->bitmap = bitmap;
  }
  r->alpha = alpha;
  BD_TRY(UploadLocked(*r, sameSize ? std::optional<Rect>(diff) : std::nullopt));
  // Without a compositing manager the shape follows the picture.
  if (!composited_) ApplyShapeLocked(*r);
  XFlush(c_.display());
  CountPresentation(h, r->title, true, static_cast<int64_t>(diff.Dx()) * diff.Dy());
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
    // Never presented: black, faded (premultiplied, so only the alpha), as
    // a layered window without a picture shows in the constant-alpha-only
    // mode.
    const unsigned long pixel = static_cast<unsigned long>(alpha) << 24;
    XSetWindowBackground(c_.display(), r->xid, pixel);
    XClearWindow(c_.display(), r->xid);
  } else {
    BD_TRY(UploadLocked(*r));
  }
  XFlush(c_.display());
  return Ok();
}

bool WindowSystem::Blends() {
  Locked lock(c_);
  return composited_;
}

Result<Bitmap> WindowSystem::LastBitmap(Handle h) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  return r->bitmap;
}

}  // namespace bd::platform::x11
