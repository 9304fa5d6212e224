#include "platform/win32/capture.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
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
// context. A copy uses its top-left corner, so one bitmap serves every
// rectangle up to its size.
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
  bool Holds(int w, int h) const { return w <= w_ && h <= h_; }
  // Black fills the part from (0, 0) of size w × h opaque black.
  void Black(int w, int h) {
    ::GdiFlush();
    for (int y = 0; y < h; ++y) std::memset(Row(y), 0, static_cast<size_t>(w) * 4);
  }
  uint8_t* Row(int y) const {
    return static_cast<uint8_t*>(bits_) + static_cast<std::ptrdiff_t>(y) * w_ * 4;
  }

  // Put copies the part at (sx, sy) of size w × h into `into` at (dx, dy)
  // (picture coordinates), as opaque RGBA.
  void Put(int sx, int sy, int w, int h, const img::Image& into, int dx, int dy) const {
    ::GdiFlush();  // GDI may still be drawing into the bits
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = Row(sy + y) + static_cast<std::ptrdiff_t>(sx) * 4;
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

namespace {

Rect Union(Rect a, Rect b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Inside(Rect r, Rect in) { return !r.Empty() && r.Intersect(in) == r; }

}  // namespace

std::optional<uint64_t> Capture::Changes() {
  // Windows tells nobody when another program paints, so the count is kept
  // by looking: the part of the screen the copies read since the last look
  // (the game's client area, which holds the regions a tick reads) is read
  // once more and compared with what the last look saw. A look answers
  // for kFresh; the copies meanwhile are cut from it, the same pixels at
  // the same count.
  std::lock_guard lock(watchMu_);
  const auto now = std::chrono::steady_clock::now();
  if (watch_.raw && now - watch_.at < kFresh && (asked_.Empty() || Inside(asked_, watch_.r))) return changes_;
  const Rect target = asked_.Empty() ? watch_.r : asked_;
  asked_ = {};
  if (target.Empty()) return changes_;
  std::unique_ptr<CaptureDib> dib = TakeDib(target.Dx(), target.Dy());
  if (!dib->Ok() || !Read(target, *dib, true)) {
    // Nothing seen: no copy is cut from an old look, and the count moves.
    GiveDib(std::move(dib));
    if (watch_.raw) GiveDib(std::move(watch_.raw));
    watch_ = {};
    return ++changes_;
  }
  ::GdiFlush();
  bool same = watch_.raw && watch_.r == target;
  for (int y = 0; same && y < target.Dy(); ++y) {
    same = std::memcmp(dib->Row(y), watch_.raw->Row(y), static_cast<size_t>(target.Dx()) * 4) == 0;
  }
  if (watch_.raw) GiveDib(std::move(watch_.raw));
  watch_.raw = std::move(dib);
  watch_.r = target;
  watch_.at = now;
  ++looks_;
  if (!same) ++changes_;
  return changes_;
}

Result<void> Capture::Copy(Rect r, const img::Image& into, bool leaveOwnOut) {
  if (leaveOwnOut) {
    std::lock_guard lock(watchMu_);
    asked_ = Union(asked_, r);
    // Cut from the last look while it answers: a copy right after the
    // count was asked shows what the count stands for.
    if (watch_.raw && std::chrono::steady_clock::now() - watch_.at < kFresh && Inside(r, watch_.r)) {
      watch_.raw->Put(r.x0 - watch_.r.x0, r.y0 - watch_.r.y0, r.Dx(), r.Dy(), into, 0, 0);
      return {};
    }
  }
  // A kept bitmap that holds r: a copy of the game's client area and of
  // each region a tick reads made and freed a bitmap each (under Wine a
  // mapping of its own), megabytes each tick.
  std::unique_ptr<CaptureDib> kept = TakeDib(r.Dx(), r.Dy());
  struct GiveBack {
    Capture& c;
    std::unique_ptr<CaptureDib>& d;
    ~GiveBack() { c.GiveDib(std::move(d)); }
  } giveBack{*this, kept};
  if (!kept->Ok()) return GdiError("bitmap");
  BD_TRY(Read(r, *kept, leaveOwnOut));
  kept->Put(0, 0, r.Dx(), r.Dy(), into, 0, 0);
  return {};
}

Result<void> Capture::Read(Rect r, CaptureDib& dib, bool leaveOwnOut) {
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
  if (!compose) {
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr) return GdiError("screen");
    const BOOL ok = ::BitBlt(dib.Dc(), 0, 0, r.Dx(), r.Dy(), screen, r.x0, r.y0, SRCCOPY | CAPTUREBLT);
    ::ReleaseDC(nullptr, screen);
    if (!ok) return GdiError("BitBlt");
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
  if (shown.empty() || shown.front().whole.Intersect(r) != r) dib.Black(r.Dx(), r.Dy());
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
  return {};
}

std::unique_ptr<CaptureDib> Capture::TakeDib(int w, int h) {
  std::unique_ptr<CaptureDib> grown;
  {
    std::lock_guard lock(dibMu_);
    // The smallest that holds w × h; where none does, the largest gives way
    // to one that holds both it and w × h.
    auto best = spares_.end(), largest = spares_.end();
    for (auto it = spares_.begin(); it != spares_.end(); ++it) {
      const auto area = [](const auto& d) { return static_cast<int64_t>(d->Width()) * d->Height(); };
      if ((*it)->Holds(w, h) && (best == spares_.end() || area(*it) < area(*best))) best = it;
      if (largest == spares_.end() || area(*it) > area(*largest)) largest = it;
    }
    if (best != spares_.end()) {
      std::unique_ptr<CaptureDib> d = std::move(*best);
      spares_.erase(best);
      return d;
    }
    if (largest != spares_.end()) {
      w = std::max(w, (*largest)->Width());
      h = std::max(h, (*largest)->Height());
      grown = std::move(*largest);
      spares_.erase(largest);
    }
  }
  grown.reset();  // freed outside the lock
  ++dibsMade_;
  return std::make_unique<CaptureDib>(w, h);
}

void Capture::GiveDib(std::unique_ptr<CaptureDib> d) {
  if (!d || !d->Ok()) return;
  std::lock_guard lock(dibMu_);
  spares_.push_back(std::move(d));
  // Two serve the capture loop and a screenshot taken beside it.
  if (spares_.size() > kSpares) {
    auto smallest = std::min_element(spares_.begin(), spares_.end(), [](const auto& a, const auto& b) {
      return static_cast<int64_t>(a->Width()) * a->Height() < static_cast<int64_t>(b->Width()) * b->Height();
    });
    spares_.erase(smallest);
  }
}

Capture::Capture(win32::Desktop& desktop) : desktop_(desktop) {}
Capture::~Capture() = default;

}  // namespace bd::platform::win32
