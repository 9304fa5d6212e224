#include "cards/board.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "gfx/pictures.h"
#include "i18n/i18n.h"

namespace bd::cards {
namespace {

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
  gfx::Pixels straight;
};
constexpr size_t kMostIcons = 512;

std::map<IconKey, IconEntry>& Icons() {
  thread_local std::map<IconKey, IconEntry> icons;
  return icons;
}

std::map<std::pair<int, int>, gfx::Pixels>& EmojiIcons() {
  thread_local std::map<std::pair<int, int>, gfx::Pixels> icons;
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

void Board::Blit(const std::vector<uint8_t>& straight, int device, int x, int y, int size) const {
  if (straight.size() != static_cast<size_t>(device) * device * 4 || device < 1) return;
  int left = dc.Device(x);
  if (dc.Rtl()) {
    // The context mirrors places, never pictures: only the corner moves.
    left = dc.DeviceWidth() - dc.Device(x + size);
  }
  // A picture wholly outside what is drawn now (a part of the window) is
  // not made at all.
  if (dc.OutsideClip(left, dc.Device(y), left + device, dc.Device(y) + device)) return;
  const gfx::Pixels pre = gfx::Premultiply(straight);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, device, device);
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  for (int row = 0; row < device; ++row) {
    std::copy_n(&pre[static_cast<size_t>(row) * device * 4], device * 4, data + row * stride);
  }
  cairo_surface_mark_dirty(img);
  cairo_save(cr_);
  cairo_set_source_surface(cr_, img, left, dc.Device(y));
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(img);
}

void Board::Emoji(int kind, int x, int y, int size) const {
  const int device = dc.Device(x + size) - dc.Device(x);
  auto& cache = EmojiIcons();
  auto [it, fresh] = cache.try_emplace({kind, device});
  if (fresh) it->second = gfx::EmojiPixels(kind, device);
  Blit(it->second, device, x, y, size);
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
    IconEntry entry{picture, gfx::SquarePixels(mirror ? Mirrored(picture) : picture, device)};
    it = cache.emplace(key, std::move(entry)).first;
  }
  if (it->second.straight.empty()) return false;
  Blit(it->second.straight, device, x, y, size);
  return true;
}

}  // namespace bd::cards
