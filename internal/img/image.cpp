#include "img/image.h"

#include <cstring>

namespace bd::img {
namespace {

// Alloc returns n bytes, each set to value: zeroed by the allocation itself,
// or filled once (not zeroed first) for any other value.
std::shared_ptr<uint8_t[]> Alloc(std::size_t n, uint8_t value = 0) {
  if (value == 0) return std::shared_ptr<uint8_t[]>(new uint8_t[n == 0 ? 1 : n]());
  std::shared_ptr<uint8_t[]> buf(new uint8_t[n == 0 ? 1 : n]);
  std::memset(buf.get(), value, n);
  return buf;
}

// Unset returns n bytes as the memory held them, for a caller that writes
// every one at once (a copy): clearing them first would be wasted.
std::shared_ptr<uint8_t[]> Unset(std::size_t n) { return std::shared_ptr<uint8_t[]>(new uint8_t[n == 0 ? 1 : n]); }

}  // namespace

Image::Image(Rect bounds) : bounds_(bounds.Empty() ? Rect{} : bounds) {
  stride_ = 4 * static_cast<std::ptrdiff_t>(bounds_.Dx());
  buf_ = Alloc(static_cast<std::size_t>(stride_) * bounds_.Dy());
  origin_ = buf_.get();
}

Image::Image(Rect bounds, std::vector<uint8_t> pixels) : Image(bounds) {
  std::size_t n = static_cast<std::size_t>(stride_) * bounds_.Dy();
  std::memcpy(origin_, pixels.data(), std::min(n, pixels.size()));
}

Image Image::View(Rect r) const {
  Image v;
  r = r.Intersect(bounds_);
  if (r.Empty()) return v;
  v.buf_ = buf_;
  v.stride_ = stride_;
  v.bounds_ = r;
  v.origin_ = PixelAt(r.x0, r.y0);
  return v;
}

Image Image::Clone() const {
  // Every pixel is copied: the new picture is not cleared first.
  Image c;
  c.bounds_ = bounds_.Empty() ? Rect{} : bounds_;
  c.stride_ = 4 * static_cast<std::ptrdiff_t>(bounds_.Dx());
  c.buf_ = Unset(static_cast<std::size_t>(c.stride_) * c.bounds_.Dy());
  c.origin_ = c.buf_.get();
  for (int y = bounds_.y0; y < bounds_.y1; ++y) std::memcpy(c.Row(y), Row(y), 4 * bounds_.Dx());
  return c;
}

Image Image::WithOrigin(Point p) const {
  Image c = *this;
  c.bounds_ = bounds_.Translate(p.x - bounds_.x0, p.y - bounds_.y0);
  return c;
}

void Image::Fill(Rect r, RGBA c) const {
  r = r.Intersect(bounds_);
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) Set(x, y, c);
}

bool Image::SamePixels(const Image& o) const {
  if (Width() != o.Width() || Height() != o.Height()) return false;
  for (int y = 0; y < Height(); ++y) {
    if (std::memcmp(Row(bounds_.y0 + y), o.Row(o.bounds_.y0 + y), 4 * Width()) != 0) return false;
  }
  return true;
}

Gray::Gray(Rect bounds, uint8_t value) : bounds_(bounds.Empty() ? Rect{} : bounds) {
  stride_ = bounds_.Dx();
  std::size_t n = static_cast<std::size_t>(stride_) * bounds_.Dy();
  buf_ = Alloc(n, value);
  origin_ = buf_.get();
}

Gray Gray::View(Rect r) const {
  Gray v;
  r = r.Intersect(bounds_);
  if (r.Empty()) return v;
  v.buf_ = buf_;
  v.stride_ = stride_;
  v.bounds_ = r;
  v.origin_ = Row(r.y0) + (r.x0 - bounds_.x0);
  return v;
}

Gray Gray::Clone() const {
  Gray c(bounds_);
  for (int y = bounds_.y0; y < bounds_.y1; ++y) std::memcpy(c.Row(y), Row(y), bounds_.Dx());
  return c;
}

void Gray::Fill(Rect r, uint8_t v) const {
  r = r.Intersect(bounds_);
  for (int y = r.y0; y < r.y1; ++y) std::memset(Row(y) + (r.x0 - bounds_.x0), v, r.Dx());
}

bool Gray::SamePixels(const Gray& o) const {
  if (Width() != o.Width() || Height() != o.Height()) return false;
  for (int y = 0; y < Height(); ++y) {
    if (std::memcmp(Row(bounds_.y0 + y), o.Row(o.bounds_.y0 + y), Width()) != 0) return false;
  }
  return true;
}

}  // namespace bd::img
