/*
 * Decodes the embedded navigation pictures into one shared set and makes the spinner's frames from
 * it. NavPicture searches the set that Pictures builds on the first call; SpinFrames takes the
 * spinner from there and has Turned draw each frame. Both results are function-local statics, so
 * threads that ask at the same time wait for a single build and later calls just read.
 */
#include "cards/navpics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

#include "applog/log.h"
#include "base/resources.h"
#include "img/codec.h"

namespace bd::cards {
namespace {

using Set = std::map<std::string, std::shared_ptr<const img::Image>, std::less<>>;

const Set& Pictures() {
  static const Set set = [] {
    Set s;
    for (std::string_view name : kNavPictures) {
      const std::string path = "navpics/" + std::string(name) + ".png";
      auto bytes = res::Open(path);
      if (!bytes) continue;  // not carried: that picture is simply not drawn
      auto decoded = img::Decode(*bytes);
      if (!decoded) {
        applog::Debugf("widget: navigation: {} does not decode: {}", path, decoded.error());
        continue;
      }
      s.emplace(std::string(name), std::make_shared<const img::Image>(std::move(*decoded)));
    }
    return s;
  }();
  return set;
}

}  // namespace

std::shared_ptr<const img::Image> NavPicture(std::string_view name) {
  const Set& set = Pictures();
  // The transparent comparator std::less<> lets find take the string_view without building a
  // std::string.
  auto it = set.find(name);
  return it == set.end() ? nullptr : it->second;
}

const std::vector<std::shared_ptr<const img::Image>>& SpinFrames() {
  static const std::vector<std::shared_ptr<const img::Image>> frames = [] {
    std::vector<std::shared_ptr<const img::Image>> out;
    const auto spinner = NavPicture("spinner");
    // The empty list is kept too, so a missing spinner is not looked for again.
    if (!spinner) return out;
    for (int i = 0; i < kSpinFrames; ++i) {
      // Multiplying by pi before dividing keeps the division in floating point; frame 6 comes to
      // pi / 2.
      out.push_back(std::make_shared<const img::Image>(Turned(*spinner, i * 2 * std::numbers::pi / kSpinFrames)));
    }
    return out;
  }();
  return frames;
}

img::Image Turned(const img::Image& picture, double angle) {
  const int w = picture.Width(), h = picture.Height();
  const int side = static_cast<int>(std::ceil(std::hypot(w, h)));
  img::Image out(img::Rect::XYWH(0, 0, side, side));
  if (w <= 0 || h <= 0) return out;
  const double c = std::cos(angle), s = std::sin(angle);
  const double half = side / 2.0, cx = w / 2.0, cy = h / 2.0;
  const img::Rect b = picture.Bounds();
  // One source pixel, premultiplied, transparent outside the picture.
  auto at = [&](int x, int y, double* px) {
    if (x < 0 || y < 0 || x >= w || y >= h) {
      px[0] = px[1] = px[2] = px[3] = 0;
      return;
    }
    const uint8_t* p = picture.PixelAt(b.x0 + x, b.y0 + y);
    const double a = p[3] / 255.0;
    px[0] = p[0] * a, px[1] = p[1] * a, px[2] = p[2] * a, px[3] = p[3];
  };
  for (int y = 0; y < side; ++y) {
    uint8_t* row = out.Row(y);
    for (int x = 0; x < side; ++x) {
      // The screen turns clockwise for a positive angle (y grows down), so
      // the source point is the target point turned back.
      const double dx = x + 0.5 - half, dy = y + 0.5 - half;
      // Pixel centres lie at half coordinates, hence the 0.5 added above and taken off here. For a
      // 6 × 8 picture turned a quarter, target (8, 2) has dx 3.5 and dy -2.5, which leads to
      // source (0, 0).
      const double sx = c * dx + s * dy + cx - 0.5, sy = -s * dx + c * dy + cy - 0.5;
      const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      // An index of -1 still counts, because the neighbour at 0 is inside the picture; this blends
      // the edges smoothly into the transparent outside.
      if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) continue;
      const double fx = sx - x0, fy = sy - y0;
      double p00[4], p10[4], p01[4], p11[4];
      at(x0, y0, p00), at(x0 + 1, y0, p10), at(x0, y0 + 1, p01), at(x0 + 1, y0 + 1, p11);
      double v[4];
      for (int k = 0; k < 4; ++k) {
        v[k] = (p00[k] * (1 - fx) + p10[k] * fx) * (1 - fy) + (p01[k] * (1 - fx) + p11[k] * fx) * fy;
      }
      // Such an alpha would round to 0, and skipping it also keeps the division below away from
      // zero.
      if (v[3] < 0.5) continue;
      uint8_t* o = row + 4 * x;
      const double a = v[3] / 255.0;
      for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::clamp(std::lround(v[k] / a), 0L, 255L));
      o[3] = static_cast<uint8_t>(std::clamp(std::lround(v[3]), 0L, 255L));
    }
  }
  return out;
}

}  // namespace bd::cards
