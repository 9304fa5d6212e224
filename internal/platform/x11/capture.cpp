#include "platform/x11/capture.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/errors.h"
#include "platform/x11/desktop.h"
#include "platform/x11/window_system.h"

namespace bd::platform::x11 {

void PaintXImage(const XImage& src, bool blend, const img::Image& dst, int x, int y) {
  const unsigned long rm = src.red_mask, gm = src.green_mask, bm = src.blue_mask;
  auto shiftOf = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
  };
  const int rs = shiftOf(rm), gs = shiftOf(gm), bs = shiftOf(bm);
  // Servers store 32-bit pixels in the machine's order: read them directly
  // instead of through XGetPixel's call per pixel.
  const bool direct = src.bits_per_pixel == 32 && src.byte_order == LSBFirst;
  for (int row = 0; row < src.height; ++row) {
    const int dy = y + row;
    if (dy < dst.Bounds().y0 || dy >= dst.Bounds().y1) continue;
    for (int col = 0; col < src.width; ++col) {
      const int dx = x + col;
      if (dx < dst.Bounds().x0 || dx >= dst.Bounds().x1) continue;
      unsigned long p;
      if (direct) {
        const auto* at = reinterpret_cast<const uint8_t*>(src.data) + static_cast<ptrdiff_t>(row) * src.bytes_per_line + col * 4;
        p = static_cast<unsigned long>(at[0]) | static_cast<unsigned long>(at[1]) << 8 |
            static_cast<unsigned long>(at[2]) << 16 | static_cast<unsigned long>(at[3]) << 24;
      } else {
        p = XGetPixel(const_cast<XImage*>(&src), col, row);
      }
      const auto r = static_cast<uint8_t>((p & rm) >> rs), g = static_cast<uint8_t>((p & gm) >> gs),
                 b = static_cast<uint8_t>((p & bm) >> bs);
      uint8_t* out = dst.PixelAt(dx, dy);
      if (!blend) {
        out[0] = r, out[1] = g, out[2] = b, out[3] = 255;
        continue;
      }
      const unsigned a = static_cast<uint8_t>(p >> 24);
      out[0] = static_cast<uint8_t>(std::min(255u, r + (out[0] * (255 - a) + 127) / 255));
      out[1] = static_cast<uint8_t>(std::min(255u, g + (out[1] * (255 - a) + 127) / 255));
      out[2] = static_cast<uint8_t>(std::min(255u, b + (out[2] * (255 - a) + 127) / 255));
      out[3] = 255;
    }
  }
}

namespace {

Rect ScreenRect(Connection& c) {
  return Rect::XYWH(0, 0, DisplayWidth(c.display(), c.screen()), DisplayHeight(c.display(), c.screen()));
}

}  // namespace

img::Image Capture::Paint(Rect r, const std::vector<Layer>& layers) {
  img::Image out(Rect::XYWH(0, 0, r.Dx(), r.Dy()));
  out.Fill(out.Bounds(), {0, 0, 0, 255});
  for (const Layer& l : layers) PaintXImage(*l.image, l.blend, out, l.at.x, l.at.y);
  return out;
}

Result<std::vector<Capture::Layer>> Capture::RootLocked(Rect r) {
  std::vector<Layer> layers;
  const Rect part = r.Intersect(ScreenRect(c_));
  if (part.Empty()) return layers;
  ::Display* d = c_.display();
  ErrorTrap trap(d);
  XImage* image = XGetImage(d, c_.root(), part.x0, part.y0, static_cast<unsigned>(part.Dx()),
                            static_cast<unsigned>(part.Dy()), AllPlanes, ZPixmap);
  if (!image) {
    auto e = trap.Take();
    return Failf("copy of the screen failed: {}", e ? Describe(d, *e) : std::string("no image"));
  }
  layers.push_back({std::unique_ptr<XImage, ImageFree>(image), false, {part.x0 - r.x0, part.y0 - r.y0}});
  return layers;
}

Result<std::vector<Capture::Layer>> Capture::ComposeLocked(Rect r) {
  if (!c_.Composited()) return RootLocked(r);
  ::Display* d = c_.display();
  std::vector<Layer> layers;
  // The root's children holding own windows kept out of capture.
  std::set<::Window> excluded;
  for (const auto& [h, own] : ws_.OwnAllLocked()) {
    if (own.affinity == Affinity::kExcludeFromCapture) excluded.insert(desktop_.TopOfLocked(own.xid));
  }
  ::Window rootOut = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  {
    ErrorTrap trap(d);
    if (!XQueryTree(d, c_.root(), &rootOut, &parent, &children, &n)) return Failf("copy of the screen: no window tree");
  }
  std::vector<::Window> kids(children, children + n);
  if (children) XFree(children);
  const Rect screen = ScreenRect(c_);
  for (::Window w : kids) {  // bottom to top
    if (excluded.contains(w)) continue;
    ErrorTrap trap(d);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || trap.Take()) continue;  // gone meanwhile
    if (a.map_state != IsViewable || a.c_class != InputOutput) continue;
    const Rect outer = Rect::XYWH(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
    const Rect part = outer.Intersect(r).Intersect(screen);
    if (part.Empty()) continue;
    // The window's own pixels, read from its off-screen storage.
    XImage* image = XGetImage(d, w, part.x0 - a.x - a.border_width, part.y0 - a.y - a.border_width,
                              static_cast<unsigned>(part.Dx()), static_cast<unsigned>(part.Dy()), AllPlanes, ZPixmap);
    if (trap.Take() || !image) {
      if (image) XDestroyImage(image);
      continue;
    }
    layers.push_back({std::unique_ptr<XImage, ImageFree>(image), a.depth == 32, {part.x0 - r.x0, part.y0 - r.y0}});
  }
  return layers;
}

Result<img::Image> Capture::CopyScreen(Rect r) {
  if (r.Empty()) return img::Image();
  std::vector<Layer> layers;
  {
    Locked lock(c_);
    layers = BD_TRY(ComposeLocked(r));
  }
  return Paint(r, layers);
}

Result<img::Image> Capture::ScreenImage(Rect r) {
  if (r.Empty()) return img::Image();
  std::vector<Layer> layers;
  {
    Locked lock(c_);
    XSync(c_.display(), False);
    layers = BD_TRY(RootLocked(r));
  }
  return Paint(r, layers);
}

// One output followed: each image is composed on request, and one equal to
// the last is "nothing new".
class Capture::X11Duplication : public Duplication {
 public:
  X11Duplication(Capture& capture, int output, Rect bounds) : capture_(capture), output_(output), bounds_(bounds) {}
  Rect Bounds() const override { return bounds_; }

  Result<bool> Next(const img::Image& frame) override {
    if (lost_) return Failf("duplication of output {}: access lost", output_);
    if (frame.Width() != bounds_.Dx() || frame.Height() != bounds_.Dy()) {
      return Failf("duplication of output {}: frame is {}x{}, the output {}x{}", output_, frame.Width(),
                   frame.Height(), bounds_.Dx(), bounds_.Dy());
    }
    Result<std::vector<Layer>> layers = std::vector<Layer>();
    {
      Locked lock(capture_.c_);
      auto monitors = capture_.desktop_.MonitorsLocked();
      if (static_cast<size_t>(output_) >= monitors.size() ||
          monitors[static_cast<size_t>(output_)].bounds != bounds_) {
        lost_ = true;
        return Failf("duplication of output {}: access lost (the output changed)", output_);
      }
      layers = capture_.ComposeLocked(bounds_);
    }
    if (!layers) {
      lost_ = true;
      return Fail(layers.error());
    }
    auto screen = Paint(bounds_, *layers);
    if (!last_.Empty() && last_.SamePixels(screen)) return false;
    for (int y = 0; y < screen.Height(); ++y) {
      std::memcpy(frame.Row(frame.Bounds().y0 + y), screen.Row(y), 4 * static_cast<size_t>(screen.Width()));
    }
    last_ = std::move(screen);
    return true;
  }

 private:
  Capture& capture_;
  int output_;
  Rect bounds_;
  img::Image last_;
  bool lost_ = false;
};

Result<std::unique_ptr<Duplication>> Capture::Duplicate(int output) {
  Locked lock(c_);
  auto monitors = desktop_.MonitorsLocked();
  if (output < 0 || static_cast<size_t>(output) >= monitors.size()) {
    return Failf("duplicate output {}: no such output", output);
  }
  return std::make_unique<X11Duplication>(*this, output, monitors[static_cast<size_t>(output)].bounds);
}

}  // namespace bd::platform::x11
