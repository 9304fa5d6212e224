#include "cards/board.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "gfx/pictures.h"
#include "i18n/i18n.h"

namespace bd::cards {
namespace {

// Made is an icon ready to paint: reduced to its device size and
// premultiplied into a cairo surface once, since an animated picture paints
// its frames again and again (each step would otherwise make its surface
// anew). Null when the icon has no pixels.
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Made = std::unique_ptr<cairo_surface_t, SurfaceFree>;

Made MadeOf(const gfx::Pixels& straight, int device) {
  if (device < 1 || straight.size() != static_cast<size_t>(device) * device * 4) return nullptr;
  Made img(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, device, device));
  if (cairo_surface_status(img.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  const gfx::Pixels pre = gfx::Premultiply(straight);
  cairo_surface_flush(img.get());
  unsigned char* data = cairo_image_surface_get_data(img.get());
  const int stride = cairo_image_surface_get_stride(img.get());
  for (int row = 0; row < device; ++row) {
    std::copy_n(&pre[static_cast<size_t>(row) * device * 4], device * 4, data + row * stride);
  }
  cairo_surface_mark_dirty(img.get());
  return img;
}

// Made icons per picture and device size; the window repaints on every
// animation step, so reductions are kept. Each entry keeps its picture's
// pixels alive, so a key's address is never reused while the entry lives.
struct IconKey {
  const uint8_t* pixels;
  int w, h, size;
  bool mirror;
  auto operator<=>(const IconKey&) const = default;
};
struct IconEntry {
  img::Image keep;
  Made made;
};
constexpr size_t kMostIcons = 512;

std::map<IconKey, IconEntry>& Icons() {
  thread_local std::map<IconKey, IconEntry> icons;
  return icons;
}

std::map<std::pair<int, int>, Made>& EmojiIcons() {
  thread_local std::map<std::pair<int, int>, Made> icons;
  return icons;
}

img::Image Mirrored(const img::Image& p) {
  img::Image out(img::Rect::XYWH(0, 0, p.Width(), p.Height()));
  const int x0 = p.Bounds().x0, y0 = p.Bounds().y0;
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) out.Set(p.Width() - 1 - x, y, p.At(x0 + x, y0 + y));
  }
  return out;
}

}  // namespace

Board::Board(const gfx::Dc& d, cairo_t* cr) : dc(d), t(d.theme()), cr_(cr) {}

int Board::Width(std::string_view text, gfx::Font font) const {
  if (text.empty()) return 0;
  const int device = dc.TextWidth(dc.Dir(i18n::T(text)), font);
  return static_cast<int>(std::ceil(device / dc.Scale() - 1e-9));
}

void Board::Blit(cairo_surface_t* made, int device, int x, int y, int size) const {
  if (made == nullptr || device < 1) return;
  int left = dc.Device(x);
  if (dc.Rtl()) {
    // The context mirrors places, never pictures: only the corner moves.
    left = dc.DeviceWidth() - dc.Device(x + size);
  }
  // A picture wholly outside what is drawn now (a part of the window) is
  // not painted at all.
  if (dc.OutsideClip(left, dc.Device(y), left + device, dc.Device(y) + device)) return;
  cairo_save(cr_);
  cairo_set_source_surface(cr_, made, left, dc.Device(y));
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void Board::Emoji(int kind, int x, int y, int size) const {
  const int device = dc.Device(x + size) - dc.Device(x);
  auto& cache = EmojiIcons();
  auto [it, fresh] = cache.try_emplace({kind, device});
  if (fresh) it->second = MadeOf(gfx::EmojiPixels(kind, device), device);
  Blit(it->second.get(), device, x, y, size);
}

void Board::Header(std::string_view name, int x, int y, int size) const {
  auto picture = gfx::HeaderPicture(name);
  if (picture != nullptr) Picture(*picture, x, y, size, false);
}

bool Board::Picture(const img::Image& picture, int x, int y, int size, bool mirror) const {
  if (picture.Empty() || size < 1) return false;
  const int device = dc.Device(x + size) - dc.Device(x);
  if (device < 1) return false;
  auto& cache = Icons();
  const IconKey key{picture.PixelAt(picture.Bounds().x0, picture.Bounds().y0), picture.Width(), picture.Height(),
                    device, mirror};
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() >= kMostIcons) cache.clear();
    IconEntry entry{picture, MadeOf(gfx::SquarePixels(mirror ? Mirrored(picture) : picture, device), device)};
    it = cache.emplace(key, std::move(entry)).first;
  }
  if (!it->second.made) return false;
  Blit(it->second.made.get(), device, x, y, size);
  return true;
}

}  // namespace bd::cards
