#include "img/smooth.h"

#include <algorithm>
#include <cmath>

namespace bd::img {
namespace {

// CatmullRomWeight is the kernel's weight at distance x (a = −0.5).
double CatmullRomWeight(double x) {
  x = std::abs(x);
  if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
  if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
  return 0;
}

// SmoothTaps are the source pixels and weights of every target pixel along
// one axis, flat: target i takes the taps from first[i] to first[i + 1].
struct SmoothTaps {
  std::vector<int> first;
  std::vector<int> index;
  std::vector<float> weight;
};

// SmoothTapsFor maps n target pixels onto size source pixels, centres
// aligned and edges repeated; a reduction widens the kernel by the ratio so
// that every source pixel counts. The weights of a target add up to 1.
SmoothTaps SmoothTapsFor(int size, int n) {
  const double ratio = static_cast<double>(size) / n;
  const double widen = std::max(1.0, ratio);
  const double reach = 2 * widen;
  SmoothTaps t;
  t.first.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    t.first.push_back(static_cast<int>(t.index.size()));
    const double centre = (i + 0.5) * ratio - 0.5;
    const int lo = static_cast<int>(std::floor(centre - reach)) + 1;
    const int hi = static_cast<int>(std::floor(centre + reach));
    const size_t from = t.weight.size();
    double sum = 0;
    for (int k = lo; k <= hi; ++k) {
      const double w = CatmullRomWeight((k - centre) / widen);
      if (w == 0) continue;
      t.index.push_back(std::clamp(k, 0, size - 1));
      t.weight.push_back(static_cast<float>(w));
      sum += w;
    }
    if (sum != 0) {
      for (size_t k = from; k < t.weight.size(); ++k) t.weight[k] = static_cast<float>(t.weight[k] / sum);
    }
  }
  t.first.push_back(static_cast<int>(t.index.size()));
  return t;
}

// SmoothByte is v rounded to a byte, clamped (the kernel overshoots).
int SmoothByte(float v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v + 0.5f); }

}  // namespace

std::vector<uint8_t> SmoothBGRA(const Image& picture, int w, int h) {
  if (w < 1 || h < 1) return {};
  const int64_t target = int64_t{w} * h;
  const int sw = picture.Width(), sh = picture.Height();
  if (target > kSmoothPixelLimit || int64_t{sw} * sh > kSmoothPixelLimit) return {};
  std::vector<uint8_t> out(static_cast<size_t>(target) * 4);
  if (picture.Empty()) return out;
  const Rect b = picture.Bounds();
  const SmoothTaps across = SmoothTapsFor(sw, w), down = SmoothTapsFor(sh, h);
  const size_t rowFloats = static_cast<size_t>(w) * 4;

  // Rows first: every source row, premultiplied, scaled to the target width.
  std::vector<float> row(static_cast<size_t>(sw) * 4);
  std::vector<float> mid(rowFloats * static_cast<size_t>(sh));
  for (int y = 0; y < sh; ++y) {
    const uint8_t* in = picture.Row(b.y0 + y);
    for (int x = 0; x < sw; ++x, in += 4) {
      const float a = in[3] * (1.0f / 255);
      float* o = &row[static_cast<size_t>(x) * 4];
      o[0] = in[2] * a, o[1] = in[1] * a, o[2] = in[0] * a, o[3] = in[3];
    }
    float* o = &mid[rowFloats * static_cast<size_t>(y)];
    for (int x = 0; x < w; ++x, o += 4) {
      float b0 = 0, g0 = 0, r0 = 0, a0 = 0;
      for (int k = across.first[static_cast<size_t>(x)]; k < across.first[static_cast<size_t>(x) + 1]; ++k) {
        const float* p = &row[static_cast<size_t>(across.index[static_cast<size_t>(k)]) * 4];
        const float wk = across.weight[static_cast<size_t>(k)];
        b0 += p[0] * wk, g0 += p[1] * wk, r0 += p[2] * wk, a0 += p[3] * wk;
      }
      o[0] = b0, o[1] = g0, o[2] = r0, o[3] = a0;
    }
  }

  // Then the columns, and each pixel held as 8-bit premultiplied values
  // before its colour is taken out.
  std::vector<float> acc(rowFloats);
  for (int y = 0; y < h; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int k = down.first[static_cast<size_t>(y)]; k < down.first[static_cast<size_t>(y) + 1]; ++k) {
      const float* in = &mid[rowFloats * static_cast<size_t>(down.index[static_cast<size_t>(k)])];
      const float wk = down.weight[static_cast<size_t>(k)];
      for (size_t i = 0; i < rowFloats; ++i) acc[i] += in[i] * wk;
    }
    uint8_t* o = &out[rowFloats * static_cast<size_t>(y)];
    for (size_t i = 0; i < rowFloats; i += 4, o += 4) {
      const int a = SmoothByte(acc[i + 3]);
      if (a == 0) continue;
      if (a == 255) {
        // Opaque, the common case of a map: c · 255 / 255 is c.
        for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(SmoothByte(acc[i + c]));
      } else {
        for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(std::min(255, SmoothByte(acc[i + c]) * 255 / a));
      }
      o[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

}  // namespace bd::img
