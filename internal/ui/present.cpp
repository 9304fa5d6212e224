#include "ui/present.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <limits>

#include "applog/log.h"
#include "gfx/canvas.h"
#include "ui/effects.h"

namespace bd::ui {

uint8_t OpacityAlpha(const settingsfile::Settings& s) {
  if (!s.translucent) return 255;
  const int64_t pct = std::clamp<int64_t>(s.opacity, 20, 100);
  return static_cast<uint8_t>(pct * 255 / 100);
}

std::optional<std::pair<int, int>> PictureSize(double width, double height, double scale) {
  const double pw = std::floor(width * scale), ph = std::floor(height * scale);
  // Compared as doubles first: a size past an int's range must not be cast.
  if (!(pw >= 1) || !(ph >= 1) || pw > kMaxPictureSide || ph > kMaxPictureSide) return std::nullopt;
  if (pw * ph > static_cast<double>(kMaxPicturePixels)) return std::nullopt;
  return std::pair{static_cast<int>(pw), static_cast<int>(ph)};
}

Alphas AlphasOf(const settingsfile::Settings& s) {
  const uint8_t op = OpacityAlpha(s);
  if (!s.translucent) return {255, 255};
  if (s.solidText) return {op, 255};
  return {255, op};
}

std::vector<uint32_t> SurfaceColours(const gfx::Theme& t) {
  return {t[gfx::kBg].Ref(), t[gfx::kPanel].Ref(), t[gfx::kHover].Ref(), t[gfx::kLine].Ref()};
}

bool OutsideCorner(int x, int y, int width, int height, double radius) {
  if (radius <= 0) return false;
  const double px = x + 0.5, py = y + 0.5;
  double cx, cy;
  if (px < radius) {
    cx = radius;
  } else if (px > width - radius) {
    cx = width - radius;
  } else {
    return false;
  }
  if (py < radius) {
    cy = radius;
  } else if (py > height - radius) {
    cy = height - radius;
  } else {
    return false;
  }
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) > radius * radius;
}

namespace {

// Strength is how far a pixel stands from the surface colour s toward
// white or black, the most of its three channels (0 equal, 1 at the end).
double Strength(const uint8_t* p, const uint8_t* s) {
  double d = 0;
  for (int c = 0; c < 3; ++c) {
    if (p[c] > s[c]) {
      d = std::max(d, static_cast<double>(p[c] - s[c]) / (255 - s[c]));
    } else if (p[c] < s[c]) {
      d = std::max(d, static_cast<double>(s[c] - p[c]) / s[c]);
    }
  }
  return d;
}

struct Edge {
  size_t i;
  uint8_t px[4];
};

// DevicePixels is a logical size at scale in device pixels, held within
// what an int carries (a size past the picture limits is refused later; here
// it must only not be cast out of range); an empty or invalid one is 0.
std::pair<int, int> DevicePixels(int width, int height, double scale) {
  const auto side = [scale](int v) {
    const double d = std::floor(v * scale);
    if (!(d >= 1)) return 0;
    return static_cast<int>(std::min(d, static_cast<double>(std::numeric_limits<int>::max())));
  };
  return {side(width), side(height)};
}

}  // namespace

void SolidAlpha(std::span<uint8_t> pixels, int width, int height, uint8_t alpha, std::span<const uint32_t> surfaces,
                double radius) {
  if (width < 1 || height < 1 || pixels.size() < static_cast<size_t>(width) * height * 4) return;
  std::vector<std::array<uint8_t, 3>> keys;
  for (uint32_t ref : surfaces)
    keys.push_back({static_cast<uint8_t>(ref >> 16), static_cast<uint8_t>(ref >> 8), static_cast<uint8_t>(ref)});
  std::vector<uint8_t> mask(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < mask.size(); ++i) {
    const uint8_t* p = &pixels[i * 4];
    for (size_t k = 0; k < keys.size(); ++k) {
      if (p[0] == keys[k][0] && p[1] == keys[k][1] && p[2] == keys[k][2]) {
        mask[i] = static_cast<uint8_t>(k + 1);
        break;
      }
    }
  }
  const double g = alpha / 255.0;
  std::vector<Edge> edges;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      if (mask[i] != 0 || OutsideCorner(x, y, width, height, radius)) continue;
      const uint8_t* s = nullptr;
      for (int dy = -1; dy <= 1 && s == nullptr; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const size_t n = static_cast<size_t>(ny) * width + nx;
          if (mask[n] != 0) {
            s = keys[mask[n] - 1].data();
            break;
          }
        }
      }
      if (s == nullptr) continue;
      const uint8_t* p = &pixels[i * 4];
      const double d = Strength(p, s);
      double c = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const size_t n = static_cast<size_t>(ny) * width + nx;
          if (mask[n] == 0) c = std::max(c, Strength(&pixels[n * 4], s));
        }
      }
      if (c == 0) continue;
      const double r = d / c;
      const double a = g * (1 - r) + r;
      Edge e{i * 4, {}};
      for (int k = 0; k < 3; ++k) {
        const double v = std::clamp(p[k] - s[k] * (1 - r) * (1 - g), 0.0, 255 * a);
        e.px[k] = static_cast<uint8_t>(v + 0.5);
      }
      e.px[3] = static_cast<uint8_t>(255 * a + 0.5);
      edges.push_back(e);
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      uint8_t* p = &pixels[i * 4];
      if (OutsideCorner(x, y, width, height, radius)) {
        p[0] = p[1] = p[2] = p[3] = 0;
      } else if (mask[i] != 0) {
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] * alpha / 255);
        p[3] = alpha;
      } else {
        p[3] = 255;
      }
    }
  }
  for (const Edge& e : edges) std::copy(e.px, e.px + 4, &pixels[e.i]);
}

void ApplyOverlays(std::span<uint8_t> pixels, int width, int height, const std::vector<Overlay>& overlays) {
  for (const Overlay& o : overlays) {
    if (o.w < 1 || o.h < 1 || o.pix.size() != static_cast<size_t>(o.w) * o.h * 4) continue;
    for (int row = 0; row < o.h; ++row) {
      const int y = o.y + row;
      if (y < 0 || y >= height) continue;
      for (int col = 0; col < o.w; ++col) {
        const int x = o.x + col;
        if (x < 0 || x >= width) continue;
        const uint8_t* src = &o.pix[(static_cast<size_t>(row) * o.w + col) * 4];
        const unsigned a = src[3];
        if (a == 0) continue;
        uint8_t* dst = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        for (int k = 0; k < 4; ++k) dst[k] = static_cast<uint8_t>(std::min(255u, (dst[k] * (255 - a) + 127) / 255 + src[k]));
      }
    }
  }
}

Result<void> Presenter::render(platform::Handle window, int pw, int ph, double scale, const PaintFn& paint,
                               const gfx::Theme& t, const gfx::Painter& painter, bool rtl, uint8_t surfaceAlpha,
                               std::span<const uint32_t> surfaces, double radius, const AfterFn& after,
                               uint8_t constant, std::optional<platform::Point> move,
                               std::optional<platform::Rect> part) {
  (void)scale;
  overlays_.clear();
  if (pw < 1 || ph < 1) return Ok();
  if (!PictureSize(pw, ph, 1)) {
    const std::tuple<platform::Handle, int64_t, int64_t> size{window, pw, ph};
    if (refused_ != size) {
      applog::Errorf("ui: a window picture of {} x {} pixels is past the limit ({} a side, {} in all): not drawn", pw,
                     ph, kMaxPictureSide, kMaxPicturePixels);
    }
    refused_ = size;
    return Ok();
  }
  platform::Bitmap bitmap{pw, ph, {}};
  {
    gfx::Canvas canvas(pw, ph);
    // cairo hands back a surface without pixels when it cannot make one
    // (no memory): nothing to copy from.
    if (canvas.Data() == nullptr) {
      applog::Errorf("ui: no memory for a window picture of {} x {} pixels: not drawn", pw, ph);
      return Ok();
    }
    if (paint) {
      gfx::Dc dc(canvas, painter, t, rtl);
      paint(dc);
    }
    canvas.Flush();
    bitmap.bgra.resize(static_cast<size_t>(pw) * ph * 4);
    for (int y = 0; y < ph; ++y)
      std::copy_n(canvas.Data() + static_cast<size_t>(y) * canvas.Stride(), pw * 4, &bitmap.bgra[static_cast<size_t>(y) * pw * 4]);
  }
  SolidAlpha(bitmap.bgra, pw, ph, surfaceAlpha, surfaces, radius);
  if (after) after(bitmap.bgra, pw, ph);
  ApplyOverlays(bitmap.bgra, pw, ph, overlays_);
  overlays_.clear();
  return p_.Windows().UpdateLayered(window, bitmap, constant, move, part);
}

Result<void> Presenter::Present(const Layered& job, const settingsfile::Settings& s, const gfx::Theme& t,
                                const gfx::Painter& painter, bool rtl) {
  const auto [pw, ph] = DevicePixels(job.width, job.height, job.scale);
  const Alphas a = AlphasOf(s);
  const std::vector<uint32_t> surfaces = job.surfaces.empty() ? SurfaceColours(t) : job.surfaces;
  int constant = a.constant * job.alpha / 255;
  if (fx_ != nullptr) constant = fx_->Alpha(job.window, static_cast<uint8_t>(constant));
  const std::optional<platform::Point> move = dst_;
  dst_.reset();
  return render(job.window, pw, ph, job.scale, job.paint, t, painter, rtl, a.surface, surfaces, 12 * job.scale,
                job.after, static_cast<uint8_t>(constant), move, job.part);
}

Result<void> Presenter::PresentWidget(platform::Handle window, int width, int height, double scale,
                                      const PaintFn& paint, const settingsfile::Settings& s, const gfx::Theme& t,
                                      const gfx::Painter& painter, bool rtl, bool editorOpen) {
  if (auto info = p_.Desktop().Window(window); info && info->minimized) return Ok();
  const auto [pw, ph] = DevicePixels(width, height, scale);
  const std::vector<uint32_t> surfaces = SurfaceColours(t);
  const bool perPixel = s.translucent && s.solidText && !editorOpen;
  const uint8_t surface = perPixel ? OpacityAlpha(s) : 255;
  const uint8_t constant = perPixel ? 255 : OpacityAlpha(s);
  return render(window, pw, ph, scale, paint, t, painter, rtl, surface, surfaces, 8 * scale, {}, constant,
                std::nullopt);
}

Result<void> Presenter::PresentPixels(platform::Handle window, int width, int height, std::span<const uint8_t> pixels,
                                      const settingsfile::Settings& s) {
  if (width < 1 || height < 1 || pixels.size() != static_cast<size_t>(width) * height * 4) return Ok();
  const uint8_t constant = s.translucent && !s.solidText ? OpacityAlpha(s) : 255;
  platform::Bitmap bitmap{width, height, std::vector<uint8_t>(pixels.begin(), pixels.end())};
  return p_.Windows().UpdateLayered(window, bitmap, constant);
}

}  // namespace bd::ui
