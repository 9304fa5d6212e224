/*
 * Makes pictures at device size on first use and hands back the kept copy afterwards. Lookups go
 * by picture address and size, plus the glow kind for glows; a miss scales the picture, turns it
 * into a premultiplied bitmap and stores it beside the picture it came from. The maps are emptied
 * only inside a later request, a release call or the end of a paint hold, and the limits are
 * tested before an insert, so a map can stand one entry past its limit.
 */
#include "ui/icon_cache.h"

#include <algorithm>

#include "gfx/blit.h"
#include "ui/icons.h"
#include "ui/scale.h"
#include "ui/window_helpers.h"

namespace bd::ui {

namespace {

// A null result is passed on, not raised, so that callers can store the failure like an icon.
Icon MakeIcon(const gfx::Pixels& straight, int px) {
  auto icon = IconFromBGRA(straight, px);
  if (!icon) return nullptr;
  return std::make_shared<const platform::Bitmap>(std::move(*icon));
}

}  // namespace

gfx::GlowLook GlowLookOf(uint8_t glow, int pad) {
  gfx::GlowLook halo;
  if (glow == kGlowGold) {
    halo.r = 255, halo.g = 214, halo.b = 64;
  } else if (glow == kGlowAmber) {
    halo.r = 255, halo.g = 170, halo.b = 40;
  }
  halo.blur = pad;
  halo.strength = glow != kGlowNone ? 0.95 : 0;
  return halo;
}

// An eighth of the picture but at least 2: 40 gives 5, while 8 would give 1 and is raised to 2.
int GlowPad(int px) { return std::max(2, px / 8); }

void Unpremultiply(gfx::Pixels& pixels) {
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const int a = pixels[i + 3];
    // Alpha 0 would divide by zero, and at 255 both forms are equal.
    if (a == 0 || a == 255) continue;
    // The division drops the fraction and the cap guards the byte: 50 at alpha 128 gives 99, while
    // 200 at alpha 100 gives 510 and is stored as 255.
    for (size_t c = 0; c < 3; ++c) pixels[i + c] = static_cast<uint8_t>(std::min(255, pixels[i + c] * 255 / a));
  }
}

Icon IconCache::Emoji(int kind) {
  if (auto it = emoji_.find(kind); it != emoji_.end()) return it->second;
  const int px = DevicePx(20);
  Icon icon = MakeIcon(gfx::EmojiPixels(kind, px), px);
  ++made_;
  emoji_[kind] = icon;
  return icon;
}

// The premultiplied glow pixels and the sized icons are not touched here; they are bounded on
// their own.
void IconCache::ReleasePictures() {
  pictures_.reset();
  glows_.reset();
  mirrored_.reset();
}

Icon IconCache::Monster(const Picture& picture, int size) {
  if (!picture) return nullptr;
  // The limit is tested before the lookup, so once the map holds 513 entries even a request for a
  // cached picture empties it and makes the icon again.
  if (!pictures_ || pictures_->size() > kPictureLimit) {
    ReleasePictures();
    pictures_.emplace();
  }
  const int px = DevicePx(size);
  const PictureKey key{picture.get(), px};
  if (auto it = pictures_->find(key); it != pictures_->end()) return it->second.value;
  Icon icon = MakeIcon(gfx::SquarePixels(*picture, px), px);
  ++made_;
  pictures_->emplace(key, Entry<Icon>{picture, icon});
  return icon;
}

Icon IconCache::Sized(const Picture& picture, int width, int height) {
  if (!picture || width < 1 || height < 1) return nullptr;
  const SizedKey key{picture.get(), width, height};
  if (sized_) {
    if (auto it = sized_->find(key); it != sized_->end()) return it->second.value;
  }
  // A hit has already returned, so only a miss can empty the map, and while a hold is open it just
  // keeps growing. The first miss comes through here too, because ReleaseSized also creates the
  // map.
  if (!sized_ || (painting_ == 0 && sizedOver())) ReleaseSized();
  Icon icon;
  // A refused scaling gives an empty buffer, which fails the exact size check, so the icon stays
  // null and adds no bytes.
  if (auto made = IconFromBGRAWH(ScaledBGRA(*picture, width, height), width, height)) {
    sizedBytes_ += made->bgra.size();
    icon = std::make_shared<const platform::Bitmap>(std::move(*made));
  }
  ++made_;
  sized_->emplace(key, Entry<Icon>{picture, icon});
  return icon;
}

void IconCache::ReleaseSized() {
  sized_.emplace();
  sizedBytes_ = 0;
}

IconCache::PaintHold::~PaintHold() {
  // Holds may nest; only the end of the outermost one may empty the map.
  if (--c_->painting_ == 0 && c_->sizedOver()) c_->ReleaseSized();
}

gfx::Pixels IconCache::glowPixels(const img::Image& picture, int px, uint8_t glow, double strength) const {
  const int pad = GlowPad(px);
  gfx::GlowLook halo = GlowLookOf(glow, pad);
  halo.strength = glow != kGlowNone ? strength : 0;
  return gfx::GlowPicture(&picture, px, px, pad, false, halo);
}

Icon IconCache::Glow(const Picture& picture, int size, uint8_t glow) {
  if (!picture) return nullptr;
  const int px = DevicePx(size);
  const GlowKey key{picture.get(), px, glow};
  if (glows_) {
    if (auto it = glows_->find(key); it != glows_->end()) return it->second.value;
  }
  if (!glows_ || glows_->size() > kGlowLimit) glows_.emplace();
  gfx::Pixels pixels = glowPixels(*picture, px, glow, 0.95);
  // MakeIcon premultiplies what it is given, so the already premultiplied glow must be made
  // straight first or its soft edges would be darkened twice.
  Unpremultiply(pixels);
  Icon icon = MakeIcon(pixels, px);
  ++made_;
  glows_->emplace(key, Entry<Icon>{picture, icon});
  return icon;
}

const gfx::Pixels* IconCache::GlowPixels(const Picture& picture, int size, uint8_t glow) {
  if (!picture) return nullptr;
  const int px = DevicePx(size);
  const GlowKey key{picture.get(), px, glow};
  if (glowPix_) {
    if (auto it = glowPix_->find(key); it != glowPix_->end()) return &it->second.value;
  }
  if (!glowPix_ || glowPix_->size() > kGlowPixelLimit) glowPix_.emplace();
  auto [it, fresh] = glowPix_->emplace(key, Entry<gfx::Pixels>{picture, glowPixels(*picture, px, glow, 0.95)});
  ++made_;
  // The pointer survives later inserts, since std::map does not move its elements, but not an
  // emptying, which a later miss can bring. Use it before asking for more glow pixels.
  return &it->second.value;
}

Picture IconCache::Facing(const Picture& picture, bool flip) {
  if (!picture || !flip) return picture;
  if (!mirrored_ || mirrored_->size() > kMirrorLimit) mirrored_.emplace();
  // A hit returns the same mirrored object, so the caches that go by address find its icons again
  // too.
  if (auto it = mirrored_->find(picture.get()); it != mirrored_->end()) return it->second.value;
  auto turned = std::make_shared<const img::Image>(Mirror(*picture));
  mirrored_->emplace(picture.get(), Entry<Picture>{picture, turned});
  return turned;
}

IconCache& IconCaches::At(double scale) {
  // Scales with equal keys share the cache built for the first of them. The returned reference
  // holds until Release.
  auto& slot = byKey_[ScaleKey(scale)];
  if (!slot) slot = std::make_unique<IconCache>(scale);
  return *slot;
}

void DrawIconAt(const gfx::Dc& dc, const Icon& icon, int x, int y, int size) {
  if (!icon) return;
  const int px = dc.Device(size);
  // An icon made for another size or scale is left out, not stretched.
  if (icon->width != px || icon->height != px) return;
  gfx::Blit(dc, icon->bgra, icon->width, icon->height, dc.Device(x), dc.Device(y));
}

void DrawHeaderPicture(const gfx::Dc& dc, IconCache& cache, const Picture& picture, int x, int boxHeight, int size) {
  Icon icon = cache.Monster(picture, size);
  if (!icon) return;
  DrawIconAt(dc, icon, x, (boxHeight - size) / 2, size);
}

}  // namespace bd::ui
