#include "ui/present.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include <cairo.h>

#include "applog/log.h"
#include "platform/counts.h"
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

// InCornerBox tells whether pixel (x, y) lies in one of the four squares of
// side radius in the frame's corners, the only places OutsideCorner can say
// yes.
bool InCornerBox(int x, int y, int width, int height, double radius) {
  const int r = static_cast<int>(std::ceil(radius));
  return (x < r || x >= width - r) && (y < r || y >= height - r);
}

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

// Scratch is a drawing surface over the presenter's scratch pixels: the
// repaints of a window's parts, many a second for an animation, reuse one
// buffer and clear only the part's own size instead of allocating and
// zeroing a new surface each time. A drawing past kKeptScratch bytes (a
// large window drawn whole, which happens only when it changed) gives its
// memory back afterwards.
class Scratch {
 public:
  static constexpr size_t kKeptScratch = size_t{1} << 20;

  Scratch(std::vector<uint32_t>& pixels, int width, int height) : pixels_(pixels) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0) return;
    stride_ = stride;
    const size_t words = static_cast<size_t>(stride) / 4 * static_cast<size_t>(height);
    try {
      if (pixels_.size() < words) pixels_.resize(words);
    } catch (const std::bad_alloc&) {
      pixels_ = {};
      return;
    }
    std::fill_n(pixels_.begin(), words, 0u);
    used_ = words;
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                   CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface_);
      surface_ = nullptr;
      return;
    }
    cr_ = cairo_create(surface_);
  }
  ~Scratch() {
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    if (used_ * 4 > kKeptScratch) pixels_ = {};
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  cairo_t* Context() const { return cr_; }
  // Null when no surface could be made (a side past cairo's limit, no
  // memory): drawing then does nothing.
  const uint8_t* Data() const { return cr_ != nullptr ? reinterpret_cast<const uint8_t*>(pixels_.data()) : nullptr; }
  int Stride() const { return stride_; }
  void Flush() const {
    if (surface_ != nullptr) cairo_surface_flush(surface_);
  }

 private:
  std::vector<uint32_t>& pixels_;
  size_t used_ = 0;
  int stride_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

}  // namespace

void SolidAlphaPart(std::span<const uint8_t> in, std::span<uint8_t> out, int width, int height,
                    platform::Rect part, uint8_t alpha, std::span<const uint32_t> surfaces, double radius) {
  const size_t need = static_cast<size_t>(width) * height * 4;
  if (width < 1 || height < 1 || in.size() < need || out.size() < need) return;
  part = part.Intersect(platform::Rect::XYWH(0, 0, width, height));
  if (part.Empty()) return;
  auto outside = [&](int x, int y) { return InCornerBox(x, y, width, height, radius) && OutsideCorner(x, y, width, height, radius); };
  if (alpha == 255) {
    // At full opacity the surfaces and the borders keep their colour and
    // become solid: only the corners change.
    for (int y = part.y0; y < part.y1; ++y) {
      const size_t at = (static_cast<size_t>(y) * width + part.x0) * 4;
      const uint8_t* p = &in[at];
      uint8_t* q = &out[at];
      for (int x = part.x0; x < part.x1; ++x, p += 4, q += 4) {
        q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255;
      }
      if (y < radius || y >= height - radius) {
        for (int x = part.x0; x < part.x1; ++x) {
          if (outside(x, y)) std::fill_n(&out[(static_cast<size_t>(y) * width + x) * 4], 4, uint8_t{0});
        }
      }
    }
    return;
  }
  std::vector<std::array<uint8_t, 3>> keys;
  for (uint32_t ref : surfaces)
    keys.push_back({static_cast<uint8_t>(ref >> 16), static_cast<uint8_t>(ref >> 8), static_cast<uint8_t>(ref)});
  // The surface marks of the part and the ring of pixels around it, whose
  // marks the part's borders look at.
  const platform::Rect ring =
      platform::Rect{part.x0 - 1, part.y0 - 1, part.x1 + 1, part.y1 + 1}.Intersect(platform::Rect::XYWH(0, 0, width, height));
  const int mw = ring.Dx();
  std::vector<uint8_t> mask(static_cast<size_t>(mw) * ring.Dy());
  for (int y = ring.y0; y < ring.y1; ++y) {
    for (int x = ring.x0; x < ring.x1; ++x) {
      const uint8_t* p = &in[(static_cast<size_t>(y) * width + x) * 4];
      for (size_t k = 0; k < keys.size(); ++k) {
        if (p[0] == keys[k][0] && p[1] == keys[k][1] && p[2] == keys[k][2]) {
          mask[static_cast<size_t>(y - ring.y0) * mw + (x - ring.x0)] = static_cast<uint8_t>(k + 1);
          break;
        }
      }
    }
  }
  auto markAt = [&](int x, int y) { return mask[static_cast<size_t>(y - ring.y0) * mw + (x - ring.x0)]; };
  const double g = alpha / 255.0;
  for (int y = part.y0; y < part.y1; ++y) {
    for (int x = part.x0; x < part.x1; ++x) {
      const size_t i = (static_cast<size_t>(y) * width + x) * 4;
      const uint8_t* p = &in[i];
      uint8_t* q = &out[i];
      if (outside(x, y)) {
        q[0] = q[1] = q[2] = q[3] = 0;
        continue;
      }
      if (const uint8_t m = markAt(x, y); m != 0) {
        for (int k = 0; k < 3; ++k) q[k] = static_cast<uint8_t>(p[k] * alpha / 255);
        q[3] = alpha;
        continue;
      }
      q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255;
      // A border pixel: blended between the surface it touches and the
      // strongest solid pixel around it.
      const uint8_t* sk = nullptr;
      for (int dy = -1; dy <= 1 && sk == nullptr; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          if (const uint8_t m = markAt(nx, ny); m != 0) {
            sk = keys[m - 1].data();
            break;
          }
        }
      }
      if (sk == nullptr) continue;
      const double d = Strength(p, sk);
      double c = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          if (markAt(nx, ny) == 0) c = std::max(c, Strength(&in[(static_cast<size_t>(ny) * width + nx) * 4], sk));
        }
      }
      if (c == 0) continue;
      const double r = d / c;
      const double a = g * (1 - r) + r;
      for (int k = 0; k < 3; ++k) {
        const double v = std::clamp(p[k] - sk[k] * (1 - r) * (1 - g), 0.0, 255 * a);
        q[k] = static_cast<uint8_t>(v + 0.5);
      }
      q[3] = static_cast<uint8_t>(255 * a + 0.5);
    }
  }
}

void SolidAlpha(std::span<uint8_t> pixels, int width, int height, uint8_t alpha, std::span<const uint32_t> surfaces,
                double radius) {
  if (width < 1 || height < 1 || pixels.size() < static_cast<size_t>(width) * height * 4) return;
  const platform::Rect all = platform::Rect::XYWH(0, 0, width, height);
  if (alpha == 255) {
    SolidAlphaPart(pixels, pixels, width, height, all, alpha, surfaces, radius);
    return;
  }
  const std::vector<uint8_t> in(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
  SolidAlphaPart(in, pixels, width, height, all, alpha, surfaces, radius);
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

Presenter::Kept* Presenter::keep(platform::Handle window, int pw, int ph, uint8_t surfaceAlpha,
                                 std::span<const uint32_t> surfaces, double radius) {
  auto it = std::ranges::find(kept_, window, &Kept::window);
  if (it != kept_.end()) {
    // The most recent first: the oldest goes when the list is full.
    std::rotate(kept_.begin(), it, it + 1);
  } else {
    if (kept_.size() >= kKeptWindows) kept_.pop_back();
    kept_.insert(kept_.begin(), Kept{.window = window});
  }
  Kept& k = kept_.front();
  const std::vector<uint32_t> keys(surfaces.begin(), surfaces.end());
  if (k.width != pw || k.height != ph || k.surfaceAlpha != surfaceAlpha || k.surfaces != keys || k.radius != radius) {
    k.width = pw;
    k.height = ph;
    k.surfaceAlpha = surfaceAlpha;
    k.surfaces = keys;
    k.radius = radius;
    k.in.clear();
    k.out = {};
    k.shown = false;
  }
  return &k;
}

void Presenter::Forget(platform::Handle window) { std::erase_if(kept_, [&](const Kept& k) { return k.window == window; }); }

Result<void> Presenter::render(platform::Handle window, int pw, int ph, double scale, const PaintFn& paint,
                               const gfx::Theme& t, const gfx::Painter& painter, bool rtl, uint8_t surfaceAlpha,
                               std::span<const uint32_t> surfaces, double radius, const AfterFn& after,
                               uint8_t constant, std::optional<platform::Point> move,
                               std::optional<platform::Rect> part, std::optional<platform::Rect> only) {
  (void)scale;
  // Only what the painter queues is blended over this drawing.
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
  Kept& k = *keep(window, pw, ph, surfaceAlpha, surfaces, radius);
  const size_t size = static_cast<size_t>(pw) * ph * 4;
  const size_t row = static_cast<size_t>(pw) * 4;
  const platform::Rect all = platform::Rect::XYWH(0, 0, pw, ph);
  const bool fresh = k.in.size() != size || k.out.bgra.size() != size;
  // What the painter draws anew: the part asked for, on a canvas of its own
  // size (the rest of the window keeps its last drawing), else the whole.
  platform::Rect drawn = all;
  if (only && !fresh) drawn = only->Intersect(all);
  platform::Rect changed;
  if (!drawn.Empty()) {
    Scratch canvas(scratch_, drawn.Dx(), drawn.Dy());
    // cairo hands back a surface without pixels when it cannot make one
    // (no memory): nothing to copy from.
    if (canvas.Data() == nullptr) {
      applog::Errorf("ui: no memory for a window picture of {} x {} pixels: not drawn", drawn.Dx(), drawn.Dy());
      return Ok();
    }
    if (drawn != all) {
      cairo_translate(canvas.Context(), -drawn.x0, -drawn.y0);
      platform::MarkPart(window);
    }
    if (paint) {
      gfx::Dc dc(canvas.Context(), pw, painter, t, rtl);
      paint(dc);
    }
    canvas.Flush();
    if (fresh) {
      k.in.resize(size);
      k.out = {pw, ph, std::vector<uint8_t>(size)};
      changed = all;
    }
    // Only the rows and columns that differ from the kept drawing count as
    // changed.
    int x0 = pw, x1 = 0, y0 = ph, y1 = 0;
    const size_t span = static_cast<size_t>(drawn.Dx()) * 4;
    for (int y = drawn.y0; y < drawn.y1; ++y) {
      const uint8_t* src = canvas.Data() + static_cast<size_t>(y - drawn.y0) * canvas.Stride();
      uint8_t* dst = &k.in[static_cast<size_t>(y) * row + static_cast<size_t>(drawn.x0) * 4];
      if (!fresh && std::memcmp(src, dst, span) == 0) continue;
      if (!fresh) {
        int l = 0, r = drawn.Dx();
        while (l < r && std::memcmp(src + l * 4, dst + l * 4, 4) == 0) ++l;
        while (r > l && std::memcmp(src + (r - 1) * 4, dst + (r - 1) * 4, 4) == 0) --r;
        x0 = std::min(x0, drawn.x0 + l), x1 = std::max(x1, drawn.x0 + r);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
      std::memcpy(dst, src, span);
    }
    if (!fresh && x1 > x0) changed = platform::Rect{x0, y0, x1, y1};
  }
  // A pixel's alpha looks at the pixels around it: the ring around what
  // changed is worked out again too.
  platform::Rect again;
  if (!changed.Empty()) {
    again = platform::Rect{changed.x0 - 1, changed.y0 - 1, changed.x1 + 1, changed.y1 + 1}.Intersect(all);
    SolidAlphaPart(k.in, k.out.bgra, pw, ph, again, surfaceAlpha, surfaces, radius);
  }
  if (!after && overlays_.empty()) {
    // The kept drawing is what the window shows: handed over as it is, with
    // the one part that can differ from the last presentation when that
    // was the kept drawing too.
    const bool wasShown = k.shown;
    k.shown = true;
    return p_.Windows().UpdateLayered(window, k.out, constant, move, part,
                                      wasShown ? std::optional<platform::Rect>(again) : std::nullopt);
  }
  k.shown = false;
  platform::Bitmap bitmap = k.out;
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
                job.after, static_cast<uint8_t>(constant), move, job.part, job.only);
}

Result<void> Presenter::PresentWidget(platform::Handle window, int width, int height, double scale,
                                      const PaintFn& paint, const settingsfile::Settings& s, const gfx::Theme& t,
                                      const gfx::Painter& painter, bool rtl, bool editorOpen,
                                      std::optional<platform::Rect> only) {
  if (auto info = p_.Desktop().Window(window); info && info->minimized) return Ok();
  const auto [pw, ph] = DevicePixels(width, height, scale);
  const std::vector<uint32_t> surfaces = SurfaceColours(t);
  const bool perPixel = s.translucent && s.solidText && !editorOpen;
  const uint8_t surface = perPixel ? OpacityAlpha(s) : 255;
  const uint8_t constant = perPixel ? 255 : OpacityAlpha(s);
  return render(window, pw, ph, scale, paint, t, painter, rtl, surface, surfaces, 8 * scale, {}, constant,
                std::nullopt, std::nullopt, only);
}

Result<void> Presenter::PresentPixels(platform::Handle window, int width, int height, std::span<const uint8_t> pixels,
                                      const settingsfile::Settings& s) {
  if (width < 1 || height < 1 || pixels.size() != static_cast<size_t>(width) * height * 4) return Ok();
  const uint8_t constant = s.translucent && !s.solidText ? OpacityAlpha(s) : 255;
  platform::Bitmap bitmap{width, height, std::vector<uint8_t>(pixels.begin(), pixels.end())};
  return p_.Windows().UpdateLayered(window, bitmap, constant);
}

}  // namespace bd::ui
