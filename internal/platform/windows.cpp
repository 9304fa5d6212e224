/*
 * Works on window pictures in plain memory, making no system calls: it tests points against a
 * rounded region, cuts out the part to be shown, finds the rectangle that differs between two
 * pictures and looks for colours above their alpha. Pixels are four bytes with alpha last, in rows
 * without padding, so an offset is (y * width + x) * 4. Rectangles are half-open and are clipped
 * to the picture before pixels are read. The functions share no state; LayeredPicture hands its
 * cutting to BitmapPart.
 */
#include "platform/windows.h"

#include <algorithm>
#include <cstring>

namespace bd::platform {

bool Region::Contains(Point p) const {
  if (!rect.Contains(p)) return false;
  const double rx = cornerWidth / 2.0, ry = cornerHeight / 2.0;
  // A corner without width or height is square; leaving here also avoids dividing by zero below.
  if (rx <= 0 || ry <= 0) return true;
  // The pixel's centre against the corner's ellipse, in the corner zones only.
  const double px = p.x + 0.5, py = p.y + 0.5;
  // The centre is clamped to the rectangle shrunk by the radii, so outside the corners at least
  // one distance is 0 and the point is inside. With 10x10 corners at 0,0, pixel 0,0 gives 0.9² +
  // 0.9² = 1.62, outside; pixel 2,1 gives 0.5² + 0.7² = 0.74, inside.
  double cx = px, cy = py;
  if (px < rect.x0 + rx) cx = rect.x0 + rx;
  if (px > rect.x1 - rx) cx = rect.x1 - rx;
  if (py < rect.y0 + ry) cy = rect.y0 + ry;
  if (py > rect.y1 - ry) cy = rect.y1 - ry;
  const double dx = (px - cx) / rx, dy = (py - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

Result<void> Windows::WatchReorders(Handle h) { return Failf("watch reorders for {}: not told on this desktop", h); }

Bitmap BitmapPart(const Bitmap& b, Rect source) {
  if (b.Empty() || b.bgra.size() != static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4) return {};
  // A source hanging over the edge is clipped, not refused: 10x10 at 15,15 of a 20x20 picture
  // yields 5x5.
  const Rect r = source.Intersect(Rect::XYWH(0, 0, b.width, b.height));
  if (r.Empty()) return {};
  Bitmap out{r.Dx(), r.Dy(), {}};
  out.bgra.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  const size_t row = static_cast<size_t>(out.width) * 4;
  for (int y = 0; y < out.height; ++y) {
    const size_t from = (static_cast<size_t>(r.y0 + y) * static_cast<size_t>(b.width) + static_cast<size_t>(r.x0)) * 4;
    std::copy_n(&b.bgra[from], row, &out.bgra[static_cast<size_t>(y) * row]);
  }
  return out;
}

// The result points at full or at part, so both must outlive its use. Without a source nothing is
// copied and part is left alone.
Result<const Bitmap*> LayeredPicture(Handle h, const Bitmap& full, std::optional<Rect> source, Bitmap& part) {
  // Signs are checked first because negative sizes wrap when cast: -1 x -1 would match 4 bytes.
  if (full.width < 0 || full.height < 0 ||
      full.bgra.size() != static_cast<size_t>(full.width) * static_cast<size_t>(full.height) * 4) {
    return Failf("update layered window {}: {} bytes for a {}x{} bitmap", h, full.bgra.size(), full.width,
                 full.height);
  }
  if (!source) return &full;
  part = BitmapPart(full, *source);
  if (part.Empty()) {
    return Failf("update layered window {}: the part {},{} {}x{} lies outside the {}x{} bitmap", h, source->x0,
                 source->y0, source->Dx(), source->Dy(), full.width, full.height);
  }
  return &part;
}

Rect ChangedPart(const Bitmap& before, const Bitmap& after) {
  return ChangedPart(before, after, Rect::XYWH(0, 0, after.width, after.height));
}

// Differences outside within go unreported, except that a change of size returns the whole new
// picture.
Rect ChangedPart(const Bitmap& before, const Bitmap& after, Rect within) {
  const Rect all = Rect::XYWH(0, 0, after.width, after.height);
  if (before.width != after.width || before.height != after.height || before.bgra.size() != after.bgra.size()) {
    return all;
  }
  const Rect in = within.Intersect(all);
  if (in.Empty()) return {};
  const size_t row = static_cast<size_t>(after.width) * 4;
  const size_t span = static_cast<size_t>(in.Dx()) * 4;
  auto at = [&](const Bitmap& b, int x, int y) { return &b.bgra[static_cast<size_t>(y) * row + static_cast<size_t>(x) * 4]; };
  auto same = [&](int y) { return std::memcmp(at(before, in.x0, y), at(after, in.x0, y), span) == 0; };
  int y0 = in.y0, y1 = in.y1;
  while (y0 < y1 && same(y0)) ++y0;
  if (y0 == y1) return {};
  while (y1 > y0 + 1 && same(y1 - 1)) --y1;
  // The bounds start crossed and only widen, each row being scanned no further than the bounds
  // already found. A change at column 7, then one at 3 to 5 in the next row, gives 3 to 8.
  int x0 = in.x1, x1 = in.x0;
  for (int y = y0; y < y1; ++y) {
    int l = in.x0;
    while (l < x0 && std::memcmp(at(before, l, y), at(after, l, y), 4) == 0) ++l;
    x0 = std::min(x0, l);
    int r = in.x1;
    while (r > x1 && std::memcmp(at(before, r - 1, y), at(after, r - 1, y), 4) == 0) --r;
    x1 = std::max(x1, r);
  }
  if (x1 <= x0) return {};
  return Rect{x0, y0, x1, y1};
}

// The index returned counts pixels from the start of the whole bitmap, not of part. No value also
// comes back for an empty part or mismatched byte count.
std::optional<size_t> NotPremultiplied(const Bitmap& b, Rect part) {
  part = part.Intersect(Rect::XYWH(0, 0, b.width, b.height));
  if (part.Empty() || b.bgra.size() != static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4) return {};
  const size_t row = static_cast<size_t>(b.width);
  for (int y = part.y0; y < part.y1; ++y) {
    const uint8_t* p = &b.bgra[(static_cast<size_t>(y) * row + static_cast<size_t>(part.x0)) * 4];
    const size_t n = static_cast<size_t>(part.Dx());
    // A row is first looked at without a branch per pixel (the compiler
    // makes it a vector loop); only a row with a fault is walked for it.
    unsigned bad = 0;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t a = p[i * 4 + 3];
      bad |= static_cast<unsigned>(p[i * 4] > a) | static_cast<unsigned>(p[i * 4 + 1] > a) |
             static_cast<unsigned>(p[i * 4 + 2] > a);
    }
    if (bad == 0) continue;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* q = p + i * 4;
      if (q[0] > q[3] || q[1] > q[3] || q[2] > q[3]) return static_cast<size_t>(y) * row + part.x0 + i;
    }
  }
  return {};
}

}  // namespace bd::platform
