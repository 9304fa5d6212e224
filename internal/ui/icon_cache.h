// Icon caches: the pictures windows draw again on every repaint (emoji,
// monster and item pictures, glowing picture buttons, mirrored pictures),
// made once per picture, size and scale and kept per scale. Each cache is
// emptied wholesale when it grows past its limit, never entry by entry, and
// a picture that could not be made is remembered as null and not retried
// while it stays cached. UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "gfx/dc.h"
#include "gfx/pictures.h"
#include "img/image.h"
#include "platform/types.h"

namespace bd::ui {

// Icon is a made icon: premultiplied pixels at device size; null when it
// could not be made.
using Icon = std::shared_ptr<const platform::Bitmap>;
// Picture is a decoded picture, cached by identity.
using Picture = std::shared_ptr<const img::Image>;

// The glow kinds of picture buttons.
enum IconGlow : uint8_t { kGlowNone = 0, kGlowGold = 1, kGlowAmber = 2 };

// The limits past which a cache is emptied.
inline constexpr size_t kPictureLimit = 512;
inline constexpr size_t kGlowLimit = 64;
inline constexpr size_t kGlowPixelLimit = 16;
inline constexpr size_t kMirrorLimit = 512;
// Pictures made at any width and height (the world map's islands and
// markers) are also bounded by their pixels.
inline constexpr size_t kSizedByteLimit = size_t{64} << 20;

// GlowLookOf is the look of a glow kind with blur pad: gold (255, 214, 64)
// or amber (255, 170, 40), strength 0.95; kind 0 has no glow.
gfx::GlowLook GlowLookOf(uint8_t glow, int pad);
// GlowPad is the room a glow takes around a picture of px device pixels.
int GlowPad(int px);
// Unpremultiply turns premultiplied BGRA back into straight colour, in
// place; fully clear and fully solid pixels are left as they are.
void Unpremultiply(gfx::Pixels& pixels);

class IconCache {
 public:
  explicit IconCache(double scale) : scale_(scale) {}
  IconCache(const IconCache&) = delete;
  IconCache& operator=(const IconCache&) = delete;

  double Scale() const { return scale_; }
  // DevicePx is a logical size in device pixels, rounded half away from 0.
  int DevicePx(int logical) const { return gfx::Round(logical * scale_); }

  // Emoji is an emoji kind at 20 logical pixels.
  Icon Emoji(int kind);
  // Monster is a picture made square at size logical pixels; null for a
  // missing picture. Past kPictureLimit entries every picture and glow icon
  // is released first.
  Icon Monster(const Picture& picture, int size);
  // Glow is a picture at size with the glow kind's halo (none for 0),
  // straight colour; null for a missing picture.
  Icon Glow(const Picture& picture, int size, uint8_t glow);
  // GlowPixels are the premultiplied pixels of a glowing picture at size,
  // for blending as an overlay; null for a missing picture.
  const gfx::Pixels* GlowPixels(const Picture& picture, int size, uint8_t glow);
  // Facing is picture turned left to right when flip is set, else itself.
  Picture Facing(const Picture& picture, bool flip);
  // Sized is a picture scaled to width × height device pixels
  // (ui::ScaledBGRA); null for a missing picture, a size not above 0 or a
  // picture that cannot be scaled, and that null is kept like an icon.
  // Past kPictureLimit entries or kSizedByteLimit bytes of pixels these
  // icons are dropped wholesale, but never while a paint holds the cache.
  Icon Sized(const Picture& picture, int width, int height);
  // PaintHold keeps the sized icons while a paint draws with them; when the
  // last hold ends, a cache grown past its bounds is emptied.
  class PaintHold {
   public:
    explicit PaintHold(IconCache& c) : c_(&c) { ++c_->painting_; }
    ~PaintHold();
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

   private:
    IconCache* c_;
  };
  [[nodiscard]] PaintHold HoldForPaint() { return PaintHold(*this); }
  // ReleaseSized drops the sized icons.
  void ReleaseSized();
  // ReleasePictures drops the picture, glow and mirror caches.
  void ReleasePictures();

  // What is held, for tests and traces.
  size_t Pictures() const { return pictures_ ? pictures_->size() : 0; }
  size_t Glows() const { return glows_ ? glows_->size() : 0; }
  size_t GlowPixelSets() const { return glowPix_ ? glowPix_->size() : 0; }
  size_t Mirrored() const { return mirrored_ ? mirrored_->size() : 0; }
  size_t SizedIcons() const { return sized_ ? sized_->size() : 0; }
  size_t SizedBytes() const { return sizedBytes_; }
  // Made counts the icons made since the cache began.
  int Made() const { return made_; }

 private:
  using PictureKey = std::pair<const img::Image*, int>;
  using GlowKey = std::tuple<const img::Image*, int, uint8_t>;
  using SizedKey = std::tuple<const img::Image*, int, int>;
  // Each entry keeps its picture alive so that its identity cannot be
  // taken by another picture while it is cached.
  template <typename T>
  struct Entry {
    Picture picture;
    T value;
  };
  gfx::Pixels glowPixels(const img::Image& picture, int px, uint8_t glow, double strength) const;
  bool sizedOver() const { return sized_ && (sized_->size() > kPictureLimit || sizedBytes_ > kSizedByteLimit); }

  double scale_;
  std::map<int, Icon> emoji_;
  std::optional<std::map<PictureKey, Entry<Icon>>> pictures_;
  std::optional<std::map<GlowKey, Entry<Icon>>> glows_;
  std::optional<std::map<GlowKey, Entry<gfx::Pixels>>> glowPix_;
  std::optional<std::map<const img::Image*, Entry<Picture>>> mirrored_;
  std::optional<std::map<SizedKey, Entry<Icon>>> sized_;
  size_t sizedBytes_ = 0;
  int painting_ = 0;
  int made_ = 0;
};

// IconCaches keeps one IconCache per scale. UI thread only.
class IconCaches {
 public:
  IconCache& At(double scale);
  void Release() { byKey_.clear(); }

 private:
  std::map<int, std::unique_ptr<IconCache>> byKey_;
};

// DrawIconAt draws icon at logical (x, y) at size logical pixels; nothing
// for a null icon.
void DrawIconAt(const gfx::Dc& dc, const Icon& icon, int x, int y, int size);

// DrawHeaderPicture draws picture's icon at size, at x and centred in a
// header box boxHeight high; nothing for a missing picture.
void DrawHeaderPicture(const gfx::Dc& dc, IconCache& cache, const Picture& picture, int x, int boxHeight, int size);

}  // namespace bd::ui
