#include "platform/win32/capture.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/syserr.h"
#include "platform/win32/wide.h"

namespace bd::platform::win32 {
namespace {

// Wine keeps each top-level window's pixels in a surface of its own, which
// the window's device context reads whatever covers it; its PrintWindow
// draws nothing of a window that paints only on WM_PAINT.
bool UnderWine() {
  static const bool wine = SystemProc(L"ntdll.dll", "wine_get_version") != nullptr;
  return wine;
}

}  // namespace

// CaptureDib is a 32-bit top-down bitmap selected into a memory device
// context.
class CaptureDib {
 public:
  CaptureDib(int w, int h) : w_(w), h_(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // rows top to bottom
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    dc_ = ::CreateCompatibleDC(nullptr);
    if (dc_ == nullptr) return;
    bmp_ = ::CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bmp_ != nullptr) old_ = ::SelectObject(dc_, bmp_);
  }
  ~CaptureDib() {
    if (old_ != nullptr) ::SelectObject(dc_, old_);
    if (bmp_ != nullptr) ::DeleteObject(bmp_);
    if (dc_ != nullptr) ::DeleteDC(dc_);
  }
  CaptureDib(const CaptureDib&) = delete;
  CaptureDib& operator=(const CaptureDib&) = delete;

  bool Ok() const { return bits_ != nullptr; }
  HDC Dc() const { return dc_; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  // Black fills the bitmap opaque black.
  void Black() {
    ::GdiFlush();
    std::memset(bits_, 0, static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4);
  }

  // Put copies the part at (sx, sy) of size w × h into `into` at (dx, dy)
  // (picture coordinates), as opaque RGBA.
  void Put(int sx, int sy, int w, int h, const img::Image& into, int dx, int dy) const {
    ::GdiFlush();  // GDI may still be drawing into the bits
    const auto* base = static_cast<const uint8_t*>(bits_);
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = base + (static_cast<std::ptrdiff_t>(sy + y) * w_ + sx) * 4;
      uint8_t* d = into.PixelAt(into.Bounds().x0 + dx, into.Bounds().y0 + dy + y);
      // A pixel at a time as one word (the system's blue, green, red to
      // the picture's red, green, blue, opaque): the copy of the game's
      // client area each tick was the capture's largest cost.
      for (int x = 0; x < w; ++x, s += 4, d += 4) {
        uint32_t p;
        std::memcpy(&p, s, 4);
        p = (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16) | 0xFF000000u;
        std::memcpy(d, &p, 4);
      }
    }
  }

 private:
  int w_, h_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

namespace {

std::unexpected<Error> GdiError(std::string_view what) { return Failf("gdi: {}: {}", what, SystemErrorText(::GetLastError())); }

}  // namespace

Result<img::Image> Capture::CopyScreen(Rect r) {
  if (r.Empty()) return img::Image();
  img::Image out(Rect::XYWH(0, 0, r.Dx(), r.Dy()));
  BD_TRY(Copy(r, out, true));
  return out;
}

Result<void> Capture::CopyScreenTo(Rect r, const img::Image& into) {
  if (into.Width() != r.Dx() || into.Height() != r.Dy()) {
    return Failf("gdi: a copy of {}x{} pixels into a picture of {}x{}", r.Dx(), r.Dy(), into.Width(), into.Height());
  }
  if (r.Empty()) return {};
  return Copy(r, into, true);
}

Result<img::Image> Capture::ScreenAsShown(Rect r) {
  if (r.Empty()) return img::Image();
  img::Image out(Rect::XYWH(0, 0, r.Dx(), r.Dy()));
  BD_TRY(Copy(r, out, false));
  return out;
}

Result<void> Capture::Copy(Rect r, const img::Image& into, bool leaveOwnOut) {
  const uint32_t self = ::GetCurrentProcessId();
  // Bottom to top: the windows as they lie on the screen. Own windows the
  // system would show in a copy although they asked to be left out (no
  // display affinity here) turn the copy into one composed window by window.
  std::vector<Handle> stack = desktop_.Windows();
  std::reverse(stack.begin(), stack.end());
  bool compose = false;
  if (leaveOwnOut) {
    for (Handle h : stack) {
      if (!desktop_.OwnExcludedByRecord(h)) continue;
      auto info = desktop_.Window(h);
      if (info && info->pid == self && info->visible && !info->minimized && info->window.Overlaps(r)) {
        compose = true;
        break;
      }
    }
  }

  // The bitmap of the last copy of the same size is used again: a copy of
  // the game's client area each tick made and freed megabytes of memory.
  std::unique_ptr<CaptureDib> kept;
  {
    std::lock_guard lock(dibMu_);
    if (spare_ && spare_->Width() == r.Dx() && spare_->Height() == r.Dy()) kept = std::move(spare_);
  }
  if (!kept) kept = std::make_unique<CaptureDib>(r.Dx(), r.Dy());
  struct GiveBack {
    Capture& c;
    std::unique_ptr<CaptureDib>& d;
    ~GiveBack() {
      if (!d || !d->Ok()) return;
      std::lock_guard lock(c.dibMu_);
      c.spare_ = std::move(d);
    }
  } giveBack{*this, kept};
  CaptureDib& dib = *kept;
  if (!dib.Ok()) return GdiError("bitmap");
  if (!compose) {
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr) return GdiError("screen");
    const BOOL ok = ::BitBlt(dib.Dc(), 0, 0, r.Dx(), r.Dy(), screen, r.x0, r.y0, SRCCOPY | CAPTUREBLT);
    ::ReleaseDC(nullptr, screen);
    if (!ok) return GdiError("BitBlt");
    dib.Put(0, 0, r.Dx(), r.Dy(), into, 0, 0);
    return {};
  }

  composed_.fetch_add(1, std::memory_order_relaxed);
  // The windows that show in r, bottom to top, from the topmost one that
  // covers all of r (what lies below it cannot show); where none does, the
  // screen's background is black.
  struct Shown {
    HWND w;
    Rect whole;
  };
  std::vector<Shown> shown;
  for (Handle h : stack) {
    HWND w = Hwnd(h);
    if (desktop_.OwnExcludedByRecord(h)) continue;
    // The descriptions the desktop keeps of other programs' windows: the
    // stack is walked for every rectangle read, each window asked about
    // costing calls to the system (under Wine, to its server).
    auto info = desktop_.Window(h);
    if (!info || !info->visible || info->minimized || info->cloaked || !info->window.Overlaps(r)) continue;
    RECT wr{};
    if (!::GetWindowRect(w, &wr)) continue;
    const Rect whole{wr.left, wr.top, wr.right, wr.bottom};
    if (whole.Intersect(r).Empty()) continue;
    if (whole.Intersect(r) == r) shown.clear();
    shown.push_back({w, whole});
  }
  if (shown.empty() || shown.front().whole.Intersect(r) != r) dib.Black();
  for (const Shown& s : shown) {
    const Rect part = s.whole.Intersect(r);
    const int x = part.x0 - r.x0, y = part.y0 - r.y0;
    bool drawn = false;
    if (UnderWine()) {
      // Only the part under r, straight into the copy: a copy of the
      // game's whole window for each small rectangle read cost more than
      // everything else of a tick.
      if (HDC wdc = ::GetWindowDC(s.w); wdc != nullptr) {
        drawn = ::BitBlt(dib.Dc(), x, y, part.Dx(), part.Dy(), wdc, part.x0 - s.whole.x0, part.y0 - s.whole.y0,
                         SRCCOPY) != 0;
        ::ReleaseDC(s.w, wdc);
      }
    } else if (CaptureDib win(s.whole.Dx(), s.whole.Dy()); win.Ok()) {
      // The window's own content as the desktop window manager keeps it,
      // which PrintWindow draws whole.
      constexpr UINT kRenderFullContent = 2;
      drawn = ::PrintWindow(s.w, win.Dc(), kRenderFullContent) != 0 &&
              ::BitBlt(dib.Dc(), x, y, part.Dx(), part.Dy(), win.Dc(), part.x0 - s.whole.x0, part.y0 - s.whole.y0,
                       SRCCOPY) != 0;
    }
    // A window that could not be read shows black, never what an earlier
    // copy left in the bitmap.
    if (!drawn) ::PatBlt(dib.Dc(), x, y, part.Dx(), part.Dy(), BLACKNESS);
  }
  dib.Put(0, 0, r.Dx(), r.Dy(), into, 0, 0);
  return {};
}

Capture::Capture(win32::Desktop& desktop) : desktop_(desktop) {}
Capture::~Capture() = default;

}  // namespace bd::platform::win32
