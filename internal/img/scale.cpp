#include "img/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bd::img {
namespace {

// Plane is a picture's pixels as rows of C bytes per pixel.
template <int C>
struct Plane {
  const uint8_t* first;  // top-left pixel
  std::ptrdiff_t stride;
  int w, h;
  const uint8_t* At(int x, int y) const { return first + y * stride + C * x; }
};

// Nearest samples the source pixel whose centre is nearest the target's.
template <int C>
void Nearest(const Plane<C>& src, uint8_t* dst, std::ptrdiff_t dstStride, int w, int h) {
  std::vector<int> sx(w);
  for (int x = 0; x < w; ++x)
    sx[x] = static_cast<int>((2 * int64_t{x} + 1) * src.w / (2 * int64_t{w}));
  for (int y = 0; y < h; ++y) {
    int syy = static_cast<int>((2 * int64_t{y} + 1) * src.h / (2 * int64_t{h}));
    uint8_t* out = dst + y * dstStride;
    for (int x = 0; x < w; ++x) std::copy_n(src.At(sx[x], syy), C, out + C * x);
  }
}

// Tap is one axis of a bilinear sample: two neighbours and the weight of the second.
struct Tap {
  int i0, i1;
  float f;
};

std::vector<Tap> Taps(int srcLen, int dstLen) {
  std::vector<Tap> taps(dstLen);
  for (int i = 0; i < dstLen; ++i) {
    double s = (i + 0.5) * srcLen / dstLen - 0.5;
    s = std::clamp(s, 0.0, static_cast<double>(srcLen - 1));
    int i0 = static_cast<int>(s);
    taps[i] = {i0, std::min(i0 + 1, srcLen - 1), static_cast<float>(s - i0)};
  }
  return taps;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Bilinear interpolates between the four nearest source pixels. Colour is
// weighted by alpha so that the colour of transparent pixels does not bleed
// into their neighbours.
template <int C>
void Bilinear(const Plane<C>& src, uint8_t* dst, std::ptrdiff_t dstStride, int w, int h) {
  std::vector<Tap> tx = Taps(src.w, w);
  std::vector<Tap> ty = Taps(src.h, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* out = dst + y * dstStride;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p[4] = {src.At(tx[x].i0, ty[y].i0), src.At(tx[x].i1, ty[y].i0),
                             src.At(tx[x].i0, ty[y].i1), src.At(tx[x].i1, ty[y].i1)};
      float fx = tx[x].f, fy = ty[y].f;
      float wt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      if constexpr (C == 1) {
        float v = 0;
        for (int k = 0; k < 4; ++k) v += wt[k] * p[k][0];
        out[x] = ToByte(v);
      } else {
        float a = 0, rgb[3] = {0, 0, 0};
        for (int k = 0; k < 4; ++k) {
          float wa = wt[k] * p[k][3];
          a += wa;
          for (int c = 0; c < 3; ++c) rgb[c] += wa * p[k][c];
        }
        uint8_t* o = out + 4 * x;
        for (int c = 0; c < 3; ++c) o[c] = a > 0 ? ToByte(rgb[c] / a) : 0;
        o[3] = ToByte(a);
      }
    }
  }
}

template <int C, class Pic, class Fn>
Pic Scale(const Pic& src, int w, int h, Fn fn) {
  if (w <= 0 || h <= 0 || src.Empty()) return Pic();
  Pic dst(Rect{0, 0, w, h});
  Plane<C> p{src.Row(src.Bounds().y0), src.Stride(), src.Width(), src.Height()};
  fn(p, dst.Row(0), dst.Stride(), w, h);
  return dst;
}

}  // namespace

Image ScaleNearest(const Image& src, int w, int h) { return Scale<4>(src, w, h, Nearest<4>); }
Gray ScaleNearest(const Gray& src, int w, int h) { return Scale<1>(src, w, h, Nearest<1>); }
Image ScaleBilinear(const Image& src, int w, int h) { return Scale<4>(src, w, h, Bilinear<4>); }
Gray ScaleBilinear(const Gray& src, int w, int h) { return Scale<1>(src, w, h, Bilinear<1>); }

}  // namespace bd::img
