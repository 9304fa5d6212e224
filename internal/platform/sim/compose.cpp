// How the simulated screen looks: each window's surface, blended bottom to top.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "platform/sim/desktop.h"

namespace bd::platform::sim {
namespace {

// The picture's pixel at offset (dx, dy) from its top-left corner, if any.
std::optional<img::RGBA> PictureAt(const img::Image& pic, int dx, int dy) {
  if (dx < 0 || dy < 0 || dx >= pic.Width() || dy >= pic.Height()) return std::nullopt;
  return pic.At(pic.Bounds().x0 + dx, pic.Bounds().y0 + dy);
}

uint8_t Mix(uint8_t src, uint8_t dst, int a) {
  return static_cast<uint8_t>((src * a + dst * (255 - a) + 127) / 255);
}

}  // namespace

img::RGBA Desktop::SurfaceAt(const Record& r, int x, int y) {
  if (r.own) {
    // An own window shows the bitmap it presented, placed at its corner.
    return PictureAt(r.picture, x - r.window.x0, y - r.window.y0).value_or(r.fill);
  }
  // Another program's window shows its picture in its client area and its
  // plain colour on the frame.
  if (!r.client.Contains({x, y})) return r.fill;
  return PictureAt(r.picture, x - r.client.x0, y - r.client.y0).value_or(r.fill);
}

int Desktop::AlphaAt(const Record& r, int x, int y) {
  // Windows that are not layered are opaque whatever their pixels say.
  if (!r.style.layered) return 255;
  return (SurfaceAt(r, x, y).a * r.alpha + 127) / 255;
}

bool Desktop::InRegion(const Record& r, int x, int y) {
  return !r.region || r.region->Contains({x - r.window.x0, y - r.window.y0});
}

img::Image Desktop::Compose(Rect r, bool forCapture) const {
  std::lock_guard lock(mu_);
  return ComposeLocked(r, forCapture);
}

img::Image Desktop::ComposeLocked(Rect r, bool forCapture) const {
  img::Image out(Rect::XYWH(0, 0, r.Dx(), r.Dy()));
  ComposeIntoLocked(r, forCapture, out);
  return out;
}

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are packed as little-endian words");

uint32_t Packed(img::RGBA c, uint8_t alpha) {
  return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | uint32_t{alpha} << 24;
}

// CopyOpaque writes n pixels of src over dst with the given alpha, as an
// opaque window's pixels land on the screen: its colour, the screen's alpha.
void CopyOpaque(uint8_t* dst, const uint8_t* src, int n, uint8_t alpha) {
  const uint32_t a = uint32_t{alpha} << 24;
  for (int i = 0; i < n; ++i) {
    uint32_t v;
    std::memcpy(&v, src + 4 * i, 4);
    v = (v & 0x00FFFFFFu) | a;
    std::memcpy(dst + 4 * i, &v, 4);
  }
}

void FillWords(uint8_t* dst, int n, uint32_t v) {
  for (int i = 0; i < n; ++i) std::memcpy(dst + 4 * i, &v, 4);
}

using Span = std::pair<int, int>;  // columns [first, second)

// Uncovered sets spans to the columns of [x0, x1) on row y that none of the
// rectangles covers.
void Uncovered(int x0, int x1, int y, std::span<const Rect> covers, std::vector<Span>& spans) {
  spans.assign(1, {x0, x1});
  for (const Rect& c : covers) {
    if (y < c.y0 || y >= c.y1) continue;
    std::vector<Span> left;
    for (const Span& s : spans) {
      if (c.x1 <= s.first || c.x0 >= s.second) {
        left.push_back(s);
        continue;
      }
      if (s.first < c.x0) left.push_back({s.first, c.x0});
      if (c.x1 < s.second) left.push_back({c.x1, s.second});
    }
    spans = std::move(left);
    if (spans.empty()) return;
  }
}

}  // namespace

bool Desktop::Drawn(const Record& w, bool forCapture) {
  if (!w.visible || w.minimized || w.cloaked || w.style.inputOnly) return false;
  // The program's own windows are never read: what lies under them shows.
  return !(forCapture && (w.own || w.affinity == Affinity::kExcludeFromCapture));
}

void Desktop::DrawOpaqueLocked(const Record& w, Rect part, Rect r, const img::Image& out,
                               std::span<const Rect> above) const {
  // Where the picture lies on the screen: an own window's at its corner, a
  // foreign window's at its client area's corner and only inside it.
  const img::Point at = w.own ? img::Point{w.window.x0, w.window.y0} : img::Point{w.client.x0, w.client.y0};
  Rect shown = Rect::XYWH(at.x, at.y, w.picture.Width(), w.picture.Height());
  if (!w.own) shown = shown.Intersect(w.client);
  shown = shown.Intersect(part);
  const uint32_t fill = Packed(w.fill, background_.a);
  const int ox = out.Bounds().x0 - r.x0, oy = out.Bounds().y0 - r.y0;
  std::vector<Span> spans;
  for (int y = part.y0; y < part.y1; ++y) {
    Uncovered(part.x0, part.x1, y, above, spans);
    const bool pictured = !shown.Empty() && y >= shown.y0 && y < shown.y1;
    for (const auto& [x0, x1] : spans) {
      uint8_t* row = out.PixelAt(x0 + ox, y + oy);
      if (!pictured) {
        FillWords(row, x1 - x0, fill);
        continue;
      }
      const int c0 = std::clamp(shown.x0, x0, x1), c1 = std::clamp(shown.x1, c0, x1);
      FillWords(row, c0 - x0, fill);
      const uint8_t* src = w.picture.PixelAt(w.picture.Bounds().x0 + c0 - at.x, w.picture.Bounds().y0 + y - at.y);
      CopyOpaque(row + 4 * (c0 - x0), src, c1 - c0, background_.a);
      FillWords(row + 4 * (c1 - x0), x1 - c1, fill);
    }
  }
}

void Desktop::ComposeIntoLocked(Rect r, bool forCapture, const img::Image& out) const {
  if (out.Empty()) return;
  const int ox = out.Bounds().x0 - r.x0, oy = out.Bounds().y0 - r.y0;
  int64_t onMonitors = 0;
  for (const Monitor& m : monitors_) {
    const Rect area = m.bounds.Intersect(r);
    onMonitors += int64_t{area.Dx()} * area.Dy();
  }
  if (onMonitors < int64_t{r.Dx()} * r.Dy()) out.Fill(out.Bounds(), {0, 0, 0, 255});
  // The drawn windows bottom to top, and for each the opaque ones above it:
  // what an opaque window hides is neither drawn nor filled.
  std::vector<const Record*> drawn;
  for (auto it = z_.rbegin(); it != z_.rend(); ++it) {
    const Record& w = *Find(*it);
    if (Drawn(w, forCapture)) drawn.push_back(&w);
  }
  std::vector<Rect> opaque;  // of drawn[i..], filled from the top
  std::vector<size_t> above(drawn.size() + 1);
  for (size_t i = drawn.size(); i-- > 0;) {
    above[i + 1] = opaque.size();
    const Record& w = *drawn[i];
    if (!w.style.layered && !w.region) opaque.push_back(w.window);
  }
  above[0] = opaque.size();
  // opaque holds the topmost window first, so the windows above drawn[i] are
  // its first above[i + 1] entries.
  std::vector<Span> spans;
  for (const Monitor& m : monitors_) {
    const Rect area = m.bounds.Intersect(r);
    if (area.Empty()) continue;
    const uint32_t ground = Packed(background_, background_.a);
    for (int y = area.y0; y < area.y1; ++y) {
      Uncovered(area.x0, area.x1, y, std::span<const Rect>(opaque.data(), above[0]), spans);
      for (const auto& [x0, x1] : spans) FillWords(out.PixelAt(x0 + ox, y + oy), x1 - x0, ground);
    }
    for (size_t i = 0; i < drawn.size(); ++i) {
      const Record& w = *drawn[i];
      const Rect part = w.window.Intersect(area);
      if (part.Empty()) continue;
      if (!w.style.layered && !w.region) {
        DrawOpaqueLocked(w, part, r, out, std::span<const Rect>(opaque.data(), above[i + 1]));
        continue;
      }
      for (int y = part.y0; y < part.y1; ++y) {
        for (int x = part.x0; x < part.x1; ++x) {
          if (!InRegion(w, x, y)) continue;
          img::RGBA s = SurfaceAt(w, x, y);
          int a = w.style.layered ? (s.a * w.alpha + 127) / 255 : 255;
          if (a == 0) continue;
          uint8_t* d = out.PixelAt(x + ox, y + oy);
          d[0] = Mix(s.r, d[0], a);
          d[1] = Mix(s.g, d[1], a);
          d[2] = Mix(s.b, d[2], a);
        }
      }
    }
  }
}

}  // namespace bd::platform::sim
