// Pictures: 8-bit RGBA images and 8-bit gray images with bounds whose origin
// need not be (0,0) (a frame of the game's client area keeps its screen
// position), and views that share pixels with their parent.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bd::img {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(Point, Point) = default;
};

// Rect is half-open: x0 and y0 inclusive, x1 and y1 exclusive.
struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  static Rect XYWH(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
  int Dx() const { return x1 - x0; }
  int Dy() const { return y1 - y0; }
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  bool Contains(Point p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
  // The common part; an empty Rect{} when they do not meet.
  Rect Intersect(Rect o) const {
    Rect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.Empty() ? Rect{} : r;
  }
  bool Overlaps(Rect o) const { return !Intersect(o).Empty(); }
  Rect Translate(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct RGBA {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(RGBA, RGBA) = default;
};

// Image is an 8-bit RGBA picture, rows top to bottom. Copies and views share
// pixels (like a slice); Clone makes an independent copy.
class Image {
 public:
  Image() = default;
  // A new picture of transparent black pixels.
  explicit Image(Rect bounds);
  // Adopts tightly packed RGBA pixels (4 * Dx * Dy bytes).
  Image(Rect bounds, std::vector<uint8_t> pixels);

  const Rect& Bounds() const { return bounds_; }
  int Width() const { return bounds_.Dx(); }
  int Height() const { return bounds_.Dy(); }
  bool Empty() const { return bounds_.Empty(); }
  // Bytes between the starts of two rows.
  std::ptrdiff_t Stride() const { return stride_; }

  // Row y (in bounds coordinates) starting at x0; 4 bytes per pixel.
  uint8_t* Row(int y) const { return origin_ + (y - bounds_.y0) * stride_; }
  uint8_t* PixelAt(int x, int y) const { return Row(y) + 4 * (x - bounds_.x0); }
  RGBA At(int x, int y) const {
    const uint8_t* p = PixelAt(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  void Set(int x, int y, RGBA c) const {
    uint8_t* p = PixelAt(x, y);
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
  }

  // The part of the picture inside r (clipped to the bounds), sharing pixels.
  Image View(Rect r) const;
  // An independent copy with the same bounds.
  Image Clone() const;
  // A copy whose bounds are moved so that the top-left corner is at p.
  Image WithOrigin(Point p) const;
  // Fills r (clipped) with c.
  void Fill(Rect r, RGBA c) const;
  // Whether two pictures have the same size and pixels (bounds origin ignored).
  bool SamePixels(const Image& o) const;
  // Shared tells whether another picture (a copy or a view) holds these
  // pixels too, so that writing them would reach it.
  bool Shared() const { return buf_.use_count() > 1; }

 private:
  std::shared_ptr<uint8_t[]> buf_;
  uint8_t* origin_ = nullptr;  // the pixel at (x0, y0)
  std::ptrdiff_t stride_ = 0;
  Rect bounds_;
};

// Gray is an 8-bit gray picture (0 black, 255 white), used for prepared crops.
class Gray {
 public:
  Gray() = default;
  // A new picture filled with value.
  explicit Gray(Rect bounds, uint8_t value = 0);

  const Rect& Bounds() const { return bounds_; }
  int Width() const { return bounds_.Dx(); }
  int Height() const { return bounds_.Dy(); }
  bool Empty() const { return bounds_.Empty(); }
  std::ptrdiff_t Stride() const { return stride_; }

  uint8_t* Row(int y) const { return origin_ + (y - bounds_.y0) * stride_; }
  uint8_t At(int x, int y) const { return Row(y)[x - bounds_.x0]; }
  void Set(int x, int y, uint8_t v) const { Row(y)[x - bounds_.x0] = v; }

  Gray View(Rect r) const;
  Gray Clone() const;
  void Fill(Rect r, uint8_t v) const;
  bool SamePixels(const Gray& o) const;

 private:
  std::shared_ptr<uint8_t[]> buf_;
  uint8_t* origin_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  Rect bounds_;
};

}  // namespace bd::img
