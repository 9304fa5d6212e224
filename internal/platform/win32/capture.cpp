#include "platform/win32/capture.h"

#include <windows.h>

#include <algorithm>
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

// Dib is a 32-bit top-down bitmap selected into a memory device context.
class Dib {
 public:
  Dib(int w, int h) : w_(w), h_(h) {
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
  ~Dib() {
    if (old_ != nullptr) ::SelectObject(dc_, old_);
    if (bmp_ != nullptr) ::DeleteObject(bmp_);
    if (dc_ != nullptr) ::DeleteDC(dc_);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;

  bool Ok() const { return bits_ != nullptr; }
  HDC Dc() const { return dc_; }

  // Put copies the part at (sx, sy) of size w × h into `into` at (dx, dy)
  // (picture coordinates), as opaque RGBA.
  void Put(int sx, int sy, int w, int h, const img::Image& into, int dx, int dy) const {
    ::GdiFlush();  // GDI may still be drawing into the bits
    const auto* base = static_cast<const uint8_t*>(bits_);
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = base + (static_cast<std::ptrdiff_t>(sy + y) * w_ + sx) * 4;
      uint8_t* d = into.PixelAt(into.Bounds().x0 + dx, into.Bounds().y0 + dy + y);
      for (int x = 0; x < w; ++x, s += 4, d += 4) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = 255;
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

void Fill(const img::Image& into, img::RGBA c) {
  for (int y = into.Bounds().y0; y < into.Bounds().y1; ++y) {
    uint8_t* d = into.Row(y);
    for (int x = 0; x < into.Width(); ++x, d += 4) {
      d[0] = c.r;
      d[1] = c.g;
      d[2] = c.b;
      d[3] = c.a;
    }
  }
}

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

  Dib dib(r.Dx(), r.Dy());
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
  Fill(into, {0, 0, 0, 255});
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
    const Rect part = whole.Intersect(r);
    if (part.Empty()) continue;
    if (UnderWine()) {
      // Only the part under r: a copy of the game's whole window for each
      // small rectangle read cost more than everything else of a tick.
      Dib win(part.Dx(), part.Dy());
      if (!win.Ok()) continue;
      HDC wdc = ::GetWindowDC(w);
      if (wdc == nullptr) continue;
      const bool drawn = ::BitBlt(win.Dc(), 0, 0, part.Dx(), part.Dy(), wdc, part.x0 - whole.x0,
                                  part.y0 - whole.y0, SRCCOPY) != 0;
      ::ReleaseDC(w, wdc);
      if (drawn) win.Put(0, 0, part.Dx(), part.Dy(), into, part.x0 - r.x0, part.y0 - r.y0);
      continue;
    }
    // The window's own content as the desktop window manager keeps it,
    // which PrintWindow draws whole.
    Dib win(whole.Dx(), whole.Dy());
    if (!win.Ok()) continue;
    constexpr UINT kRenderFullContent = 2;
    if (::PrintWindow(w, win.Dc(), kRenderFullContent) == 0) continue;
    win.Put(part.x0 - whole.x0, part.y0 - whole.y0, part.Dx(), part.Dy(), into, part.x0 - r.x0, part.y0 - r.y0);
  }
  return {};
}

}  // namespace bd::platform::win32
