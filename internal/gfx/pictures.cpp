/*
 * Builds pixel buffers from pictures and shapes, and loads the shipped pictures. Loading runs
 * through Decoded, a cache keyed by path under one lock; the functions that take a size pass its
 * picture to DownscaleBGRA and so to ScaledPicture, which does the averaging. GlowPicture and
 * HaloPixels instead blur a coverage map twice with BoxBlur, scale it by the strength and write
 * premultiplied BGRA. The reductions give straight colour, so Premultiply belongs after them;
 * after a glow or halo it would darken the colour a second time.
 */
#include "gfx/pictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "base/resources.h"
#include "img/codec.h"

namespace bd::gfx {

namespace {

// Clamps before the cast, because converting a double outside the byte's range is undefined. The
// fraction is cut, not rounded: 140.25 gives 140.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

// Kernel is the blur radius the glow and the halo use for a softness.
int Kernel(int blur) { return blur > 3 ? blur / 2 : 1; }

}  // namespace

GlowLook::Rgb GlowLook::At(int x, int width) const {
  if (!gradient || width < 1) return {r, g, b};
  // (x/width − 0.4)/0.2 in whole numbers, so the middle lands exactly on
  // half way.
  const double t = std::clamp(static_cast<double>(5 * x - 2 * width) / width, 0.0, 1.0);
  auto mix = [t](uint8_t c1, uint8_t c2) { return static_cast<uint8_t>(c1 + (c2 - c1) * t); };
  return {mix(r, r2), mix(g, g2), mix(b, b2)};
}

std::vector<double> BoxBlur(const std::vector<double>& values, int width, int height, int radius) {
  if (width < 1 || height < 1 || values.size() != static_cast<size_t>(width) * height) return values;
  // The divisor stays the full box width at the borders too, so values fade there instead of being
  // averaged over fewer samples.
  const double n = 2.0 * radius + 1;
  std::vector<double> rows(values.size()), out(values.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0;
      for (int k = std::max(0, x - radius); k <= std::min(width - 1, x + radius); ++k) sum += values[y * width + k];
      rows[y * width + x] = sum / n;
    }
  }
  // The column pass reads finished row means and writes to a buffer of its own; working in place
  // would feed blurred values back into later sums.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0;
      for (int k = std::max(0, y - radius); k <= std::min(height - 1, y + radius); ++k) sum += rows[k * width + x];
      out[y * width + x] = sum / n;
    }
  }
  return out;
}

Pixels ScaledPicture(const img::Image& picture, int width, int height) {
  Pixels out(static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 4);
  if (width < 1 || height < 1 || picture.Empty()) return out;
  const img::Rect b = picture.Bounds();
  const int iw = b.Dx(), ih = b.Dy();
  for (int ty = 0; ty < height; ++ty) {
    // The block ends before y1, so blocks meet without gap or overlap when reducing: 5 rows into 2
    // give rows 0 to 1 and 2 to 4. When enlarging, the minimum of y0 + 1 keeps one row in the
    // block, so n cannot be 0 below.
    const int y0 = ih * ty / height, y1 = std::max(y0 + 1, ih * (ty + 1) / height);
    for (int tx = 0; tx < width; ++tx) {
      const int x0 = iw * tx / width, x1 = std::max(x0 + 1, iw * (tx + 1) / width);
      uint64_t sr = 0, sg = 0, sb = 0, sa = 0, n = 0;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const img::RGBA p = picture.At(b.x0 + x, b.y0 + y);
          sr += uint64_t{p.r} * p.a, sg += uint64_t{p.g} * p.a, sb += uint64_t{p.b} * p.a, sa += p.a, ++n;
        }
      }
      uint8_t* o = &out[(static_cast<size_t>(ty) * width + tx) * 4];
      // A fully transparent block keeps the zeros the buffer started with, and the divisions by sa
      // are never reached with 0.
      if (sa == 0) continue;
      o[0] = static_cast<uint8_t>(sb / sa), o[1] = static_cast<uint8_t>(sg / sa), o[2] = static_cast<uint8_t>(sr / sa);
      o[3] = static_cast<uint8_t>(sa / n);
    }
  }
  return out;
}

Pixels GlowPicture(const img::Image* picture, int width, int height, int pad, bool grey, const GlowLook& halo) {
  if (width < 1 || height < 1) return {};
  Pixels out(static_cast<size_t>(width) * height * 4);
  const int boxW = width - 2 * pad, boxH = height - 2 * pad;
  if (picture == nullptr || picture->Empty() || boxW < 1 || boxH < 1) return out;
  const int iw = picture->Width(), ih = picture->Height();
  int fw, fh;
  // Compares the two aspect ratios by cross-multiplying, in 64 bits so the products cannot
  // overflow. A 100 × 50 picture in a 40 × 40 box compares 2000 with 4000, takes the full width
  // and gets height 20. The minimum of 1 keeps a very thin picture from vanishing.
  if (static_cast<int64_t>(ih) * boxW < static_cast<int64_t>(iw) * boxH) {
    fw = boxW, fh = std::max(1, static_cast<int>(static_cast<int64_t>(ih) * boxW / iw));
  } else {
    fh = boxH, fw = std::max(1, static_cast<int>(static_cast<int64_t>(iw) * boxH / ih));
  }
  const Pixels fitted = ScaledPicture(*picture, fw, fh);
  const int ox = (width - fw) / 2, oy = (height - fh) / 2;

  if (halo.strength > 0 && halo.blur > 0) {
    std::vector<double> cover(static_cast<size_t>(width) * height);
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) cover[(oy + y) * width + ox + x] = fitted[(y * fw + x) * 4 + 3] / 255.0;
    const int k = Kernel(halo.blur);
    // Two blurs fall off more smoothly than one and reach 2·k pixels past the picture; with a
    // smaller pad the glow is cut off at the buffer's edge.
    cover = BoxBlur(BoxBlur(cover, width, height, k), width, height, k);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Blurring leaves about half the cover at a long straight edge; doubling it lets the glow
        // start there near full strength.
        const double a = std::min(1.0, 2 * cover[y * width + x]) * halo.strength;
        if (a <= 0) continue;
        const GlowLook::Rgb c = halo.At(x, width);
        uint8_t* o = &out[(static_cast<size_t>(y) * width + x) * 4];
        o[0] = Byte(c.b * a), o[1] = Byte(c.g * a), o[2] = Byte(c.r * a), o[3] = Byte(255 * a);
      }
    }
  }
  for (int y = 0; y < fh; ++y) {
    for (int x = 0; x < fw; ++x) {
      const uint8_t* p = &fitted[(static_cast<size_t>(y) * fw + x) * 4];
      double v = p[3] / 255.0;
      if (v <= 0) continue;
      double cb = p[0], cg = p[1], cr = p[2];
      if (grey) {
        v *= 0.55;
        cb = cg = cr = 0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0];
      }
      uint8_t* o = &out[(static_cast<size_t>(oy + y) * width + ox + x) * 4];
      // The fitted picture is straight colour and is multiplied by v here, while the glow already
      // in the buffer is premultiplied and is only weakened by 1 - v.
      o[0] = Byte(o[0] * (1 - v) + cb * v);
      o[1] = Byte(o[1] * (1 - v) + cg * v);
      o[2] = Byte(o[2] * (1 - v) + cr * v);
      o[3] = Byte(255 * v + o[3] * (1 - v));
    }
  }
  return out;
}

Pixels HaloPixels(int width, int height, int pad, int radius, uint8_t r, uint8_t g, uint8_t b, int blur,
                  double strength, double fill) {
  if (width < 1 || height < 1) return {};
  Pixels out(static_cast<size_t>(width) * height * 4);
  const int iw = width - 2 * pad, ih = height - 2 * pad;
  if (iw < 1 || ih < 1 || blur < 1) return out;
  radius = std::max(0, std::min({radius, iw / 2, ih / 2}));
  std::vector<double> shape(static_cast<size_t>(width) * height);
  for (int dy = 0; dy < ih; ++dy) {
    for (int dx = 0; dx < iw; ++dx) {
      const int cx = std::clamp(dx, radius, iw - 1 - radius);
      const int cy = std::clamp(dy, radius, ih - 1 - radius);
      const int ex = dx - cx, ey = dy - cy;
      // Only corner pixels differ from their clamped point in both directions, which is what
      // rounds the corners. With iw and ih 20 and radius 6, pixel (0, 0) is measured from (6, 6)
      // and 36 + 36 > 36 leaves it out, while (0, 10) has ex -6 and ey 0 and stays in.
      if (ex * ex + ey * ey <= radius * radius) shape[(pad + dy) * width + pad + dx] = 1;
    }
  }
  const int k = Kernel(blur);
  const std::vector<double> soft = BoxBlur(BoxBlur(shape, width, height, k), width, height, k);
  for (size_t i = 0; i < shape.size(); ++i) {
    // Inside the shape fill replaces the glow rather than adding to it, so fill 0 leaves a hollow
    // ring.
    const double o = shape[i] > 0 ? fill : std::min(1.0, 2 * soft[i]) * strength;
    if (o <= 0) continue;
    const double t = std::min(1.0, o);
    uint8_t* p = &out[i * 4];
    p[0] = Byte(b * t), p[1] = Byte(g * t), p[2] = Byte(r * t), p[3] = Byte(255 * t);
  }
  return out;
}

img::Image BlueFromRed(const img::Image& picture) {
  img::Image out = picture.Clone();
  const img::Rect b = out.Bounds();
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const img::RGBA p = out.At(x, y);
      int g = p.g;
      if (p.r > p.g) g = std::min(255, p.g + (p.r - p.g) * 45 / 100);
      out.Set(x, y, {p.b, static_cast<uint8_t>(g), p.r, p.a});
    }
  }
  return out;
}

Pixels DownscaleBGRA(const img::Image& picture, int size) {
  if (size < 1 || picture.Empty()) return {};
  // Sums of 8-bit channels weighted by 8-bit alpha fit in 64 bits for any
  // picture; the alpha is the block's plain mean, so opaque stays opaque.
  return ScaledPicture(picture, size, size);
}

Pixels SquarePixels(const img::Image& picture, int size) {
  if (size < 1 || picture.Empty()) return {};
  const int side = std::max(picture.Width(), picture.Height());
  img::Image square(img::Rect::XYWH(0, 0, side, side));
  const int ox = (side - picture.Width()) / 2, oy = (side - picture.Height()) / 2;
  const img::Rect b = picture.Bounds();
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) square.Set(ox + x, oy + y, picture.At(b.x0 + x, b.y0 + y));
  return DownscaleBGRA(square, size);
}

namespace {

// The position is the kind that callers pass, so entries must keep their order. broken_heart
// stands twice: kind 11 is used as it is, kind 15 is recoloured through kBlueHeart.
constexpr std::string_view kEmojiNames[kEmojiCount] = {
    "shield",          "crystal_ball", "high_voltage", "dagger",   "fire",
    "snowflake",       "skull_and_crossbones", "sparkles", "bullseye", "dashing_away",
    "crossed_swords",  "broken_heart", "collision",    "coin",     "magic_wand",
    "broken_heart",    "counterclockwise_arrows_button", "wastebasket", "artist_palette", "lady_beetle",
    "headstone"};
constexpr int kBlueHeart = 15;

// Decoded resources, shared: a window that drew a picture keeps it alive
// even when the cache is cleared.
std::shared_ptr<const img::Image> Decoded(const std::string& path) {
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<const img::Image>> cache;
  // Held while decoding as well, so two threads asking for one path decode it once; requests for
  // other paths wait meanwhile.
  std::lock_guard lock(mu);
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const img::Image> made;
  if (auto bytes = res::Open(path)) {
    if (auto im = img::Decode(*bytes)) made = std::make_shared<const img::Image>(std::move(*im));
  }
  // A failure is stored as null too, so a missing or unreadable picture is not opened again on
  // later calls.
  cache[path] = made;
  return made;
}

}  // namespace

std::string_view EmojiName(int kind) { return kind >= 0 && kind < kEmojiCount ? kEmojiNames[kind] : ""; }

std::shared_ptr<const img::Image> EmojiImage(int kind) {
  if (kind < 0 || kind >= kEmojiCount) return nullptr;
  auto picture = Decoded("emoji/" + std::string(kEmojiNames[kind]) + ".png");
  if (kind != kBlueHeart || picture == nullptr) return picture;
  static std::once_flag once;
  static std::shared_ptr<const img::Image> blue;
  // Comes after the null check, so the single run is not spent on a missing picture. Threads that
  // arrive during the run wait until blue is set.
  std::call_once(once, [&] { blue = std::make_shared<const img::Image>(BlueFromRed(*picture)); });
  return blue;
}

Pixels EmojiPixels(int kind, int size) {
  auto picture = EmojiImage(kind);
  if (picture == nullptr || size < 1) return {};
  return DownscaleBGRA(*picture, size);
}

std::shared_ptr<const img::Image> HeaderPicture(std::string_view name) {
  return Decoded("emoji/" + std::string(name) + ".png");
}

Pixels BrandPixels(int size, bool light) {
  auto picture = Decoded(light ? "marks/logo-light-256.png" : "marks/logo-dark-256.png");
  if (picture == nullptr || size < 1) return {};
  return DownscaleBGRA(*picture, size);
}

std::shared_ptr<const img::Image> CommunityPicture() { return Decoded("marks/community.png"); }

Pixels CommunityPixels(int size) {
  auto picture = CommunityPicture();
  if (picture == nullptr || size < 1) return {};
  return DownscaleBGRA(*picture, size);
}

Pixels Premultiply(Pixels p) {
  for (size_t i = 0; i + 3 < p.size(); i += 4) {
    const unsigned a = p[i + 3];
    // Adding 127 rounds to the nearest: 200 at alpha 127 is 99.6 and gives 100, where plain
    // division would give 99.
    for (int c = 0; c < 3; ++c) p[i + c] = static_cast<uint8_t>((p[i + c] * a + 127) / 255);
  }
  return p;
}

}  // namespace bd::gfx
