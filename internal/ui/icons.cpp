#include "ui/icons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "base/resources.h"
#include "gfx/pictures.h"
#include "img/codec.h"

namespace bd::ui {

std::optional<platform::Bitmap> IconFromBGRA(std::span<const uint8_t> pixels, int size) {
  if (size < 1 || pixels.size() != static_cast<size_t>(size) * size * 4) return std::nullopt;
  // Windows take their pictures premultiplied; icons are handed over
  // straight and keep their alpha.
  return platform::Bitmap{size, size, gfx::Premultiply(gfx::Pixels(pixels.begin(), pixels.end()))};
}

std::optional<platform::Bitmap> IconFromBGRAWH(std::span<const uint8_t> pixels, int width, int height) {
  if (width < 1 || height < 1 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return std::nullopt;
  }
  return platform::Bitmap{width, height, gfx::Premultiply(gfx::Pixels(pixels.begin(), pixels.end()))};
}

namespace {

// CatmullRom is the kernel's weight at distance x (a = −0.5).
double CatmullRom(double x) {
  x = std::abs(x);
  if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
  if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
  return 0;
}

// Taps are the source pixels (edges repeated) and weights of one target
// pixel.
struct Taps {
  std::vector<int> index;
  std::vector<float> weight;
};

// TapsFor maps n target pixels onto a source of size pixels, centres
// aligned; a reduction widens the kernel so every source pixel counts.
std::vector<Taps> TapsFor(int size, int n) {
  const double ratio = static_cast<double>(size) / n;
  const double widen = std::max(1.0, ratio);
  const double reach = 2 * widen;
  std::vector<Taps> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double centre = (i + 0.5) * ratio - 0.5;
    const int lo = static_cast<int>(std::floor(centre - reach)) + 1;
    const int hi = static_cast<int>(std::floor(centre + reach));
    Taps& t = out[static_cast<size_t>(i)];
    double sum = 0;
    for (int k = lo; k <= hi; ++k) {
      const double w = CatmullRom((k - centre) / widen);
      t.index.push_back(std::clamp(k, 0, size - 1));
      t.weight.push_back(static_cast<float>(w));
      sum += w;
    }
    if (sum != 0) {
      for (float& w : t.weight) w = static_cast<float>(w / sum);
    }
  }
  return out;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v + 0.5f)); }

gfx::Pixels SmoothBGRA(const img::Image& picture, int width, int height) {
  const img::Rect b = picture.Bounds();
  const int sw = b.Dx(), sh = b.Dy();
  const std::vector<Taps> across = TapsFor(sw, width), down = TapsFor(sh, height);
  // Rows first: every source row, premultiplied, to the target width.
  std::vector<float> row(static_cast<size_t>(sw) * 4);
  std::vector<float> mid(static_cast<size_t>(width) * sh * 4);
  for (int y = 0; y < sh; ++y) {
    const uint8_t* in = picture.Row(b.y0 + y);
    for (int x = 0; x < sw; ++x, in += 4) {
      const float a = in[3] * (1.0f / 255);
      float* o = &row[static_cast<size_t>(x) * 4];
      o[0] = in[2] * a, o[1] = in[1] * a, o[2] = in[0] * a, o[3] = in[3];
    }
    float* o = &mid[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x, o += 4) {
      const Taps& t = across[static_cast<size_t>(x)];
      float b0 = 0, g0 = 0, r0 = 0, a0 = 0;
      for (size_t k = 0; k < t.weight.size(); ++k) {
        const float* p = &row[static_cast<size_t>(t.index[k]) * 4];
        const float w = t.weight[k];
        b0 += p[0] * w, g0 += p[1] * w, r0 += p[2] * w, a0 += p[3] * w;
      }
      o[0] = b0, o[1] = g0, o[2] = r0, o[3] = a0;
    }
  }
  gfx::Pixels out(static_cast<size_t>(width) * height * 4);
  std::vector<float> acc(static_cast<size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    const Taps& t = down[static_cast<size_t>(y)];
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (size_t k = 0; k < t.weight.size(); ++k) {
      const float* in = &mid[static_cast<size_t>(t.index[k]) * width * 4];
      const float w = t.weight[k];
      for (size_t i = 0; i < acc.size(); ++i) acc[i] += in[i] * w;
    }
    uint8_t* o = &out[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x, o += 4) {
      const float* p = &acc[static_cast<size_t>(x) * 4];
      const uint8_t alpha = Byte(p[3]);
      if (alpha == 0) continue;
      // Back to straight colour: the premultiplied value over the alpha.
      const float inv = 255.0f / std::min(255.0f, p[3]);
      o[0] = Byte(p[0] * inv), o[1] = Byte(p[1] * inv), o[2] = Byte(p[2] * inv), o[3] = alpha;
    }
  }
  return out;
}

}  // namespace

gfx::Pixels ScaledBGRA(const img::Image& picture, int width, int height) {
  if (width < 1 || height < 1) return {};
  const int64_t target = int64_t{width} * height;
  const int64_t source = int64_t{picture.Width()} * picture.Height();
  if (target > kScalePixelLimit || source > kScalePixelLimit) return {};
  if (picture.Empty()) return gfx::Pixels(static_cast<size_t>(target) * 4);
  if (picture.Width() < width || picture.Height() < height) return SmoothBGRA(picture, width, height);
  return gfx::ScaledPicture(picture, width, height);
}

std::optional<platform::Bitmap> ProgramIcon(int size) {
  if (size < 1) return std::nullopt;
  int from = 256;
  for (int s : {16, 32, 48, 256}) {
    if (s >= size) {
      from = s;
      break;
    }
  }
  auto bytes = res::Open(fmt::format("icon/brannockdale-{}.png", from));
  if (!bytes) return std::nullopt;
  auto picture = img::Decode(*bytes);
  if (!picture) return std::nullopt;
  return IconFromBGRA(gfx::DownscaleBGRA(*picture, size), size);
}

}  // namespace bd::ui
