// Layered presentation and cloaking on Win32: each presented window keeps a
// 32-bit top-down DIB section on a memory DC; a presentation copies only
// what differs from the picture shown into it and tells the system that part
// (UpdateLayeredWindowIndirect's dirty rectangle).
#include "platform/win32/own_window.h"

#include <windows.h>

#include <algorithm>

#include "base/syserr.h"
#include "platform/counts.h"
#include "platform/errors.h"
#include "platform/win32/wide.h"

namespace bd::platform::win32 {
namespace {

constexpr DWORD kCloakAttribute = 13;    // DWMWA_CLOAK: sets an own window's cloak
constexpr DWORD kCloakedAttribute = 14;  // DWMWA_CLOAKED: reads it back

using DwmSetFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
using DwmGetFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

bool HasLayeredStyle(HWND w) { return (::GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

}  // namespace

void ReleaseDib(OwnWindow& r) {
  if (r.dc != nullptr) {
    if (r.oldBitmap != nullptr) ::SelectObject(r.dc, r.oldBitmap);
    ::DeleteDC(r.dc);
  }
  if (r.dib != nullptr) ::DeleteObject(r.dib);
  r.dc = nullptr;
  r.dib = nullptr;
  r.oldBitmap = nullptr;
  r.bits = nullptr;
  r.dibWidth = r.dibHeight = 0;
}

bool PresentDib(HWND w, OwnWindow& r, std::optional<POINT> move, const RECT* dirty) {
  SIZE size{r.dibWidth, r.dibHeight};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, r.cloaked ? BYTE{0} : r.alpha, AC_SRC_ALPHA};
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof info;
  info.pptDst = move ? &*move : nullptr;
  info.psize = &size;
  info.hdcSrc = r.dc;
  info.pptSrc = &origin;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = dirty;
  if (::UpdateLayeredWindowIndirect(w, &info)) return true;
  if (dirty == nullptr) return false;
  // A system that refuses the dirty part takes the whole picture.
  info.prcDirty = nullptr;
  return ::UpdateLayeredWindowIndirect(w, &info) != 0;
}

Result<void> WindowSystem::UpdateLayered(Handle h, const Bitmap& full, uint8_t alpha, std::optional<Point> move,
                                         std::optional<Rect> source, std::optional<Rect> changed) {
  Bitmap part;
  auto picture = LayeredPicture(h, full, source, part);
  if (!picture) return Fail(picture.error());
  const Bitmap& bitmap = **picture;
  auto r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  HWND w = Hwnd(h);
  if (!HasLayeredStyle(w)) return Failf("update layered window {}: the window is not layered", h);
  if (bitmap.Empty()) return Failf("update layered window {}: an empty bitmap", h);

  std::lock_guard lock(r->present);
  const bool sameSize = r->presented && r->bitmap.width == bitmap.width && r->bitmap.height == bitmap.height &&
                        r->dibWidth == bitmap.width && r->dibHeight == bitmap.height && r->bits != nullptr;
  const Rect all = Rect::XYWH(0, 0, bitmap.width, bitmap.height);
  const Rect diff = !sameSize ? all : ChangedPart(r->bitmap, bitmap, source ? all : changed.value_or(all));
  for (int y = diff.y0; y < diff.y1; ++y) {
    for (int x = diff.x0; x < diff.x1; ++x) {
      const uint8_t* p =
          &bitmap.bgra[(static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + static_cast<size_t>(x)) * 4];
      if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3]) {
        return Failf("update layered window {}: pixel {} is not premultiplied", h,
                     static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + static_cast<size_t>(x));
      }
    }
  }
  // The window's place only when a move is asked: under Wine each
  // rectangle asked of a per-monitor-aware program looks at the display
  // cache (three calls to its server), and an animation presents a few
  // times a tick.
  bool moves = false;
  if (move) {
    RECT now{};
    moves = !::GetWindowRect(w, &now) || move->x != now.left || move->y != now.top;
  }
  if (diff.Empty() && !moves && alpha == r->alpha) {
    CountPresentation(h, r->title, false, 0);
    return Ok();
  }

  if (!sameSize) {
    ReleaseDib(*r);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bitmap.width;
    bi.bmiHeader.biHeight = -bitmap.height;  // top-down, as the bitmap's rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    r->dc = ::CreateCompatibleDC(nullptr);
    r->dib = r->dc != nullptr ? ::CreateDIBSection(r->dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (r->dib == nullptr || bits == nullptr) {
      ReleaseDib(*r);
      return Failf("update layered window {}: no {}x{} bitmap could be made: {}", h, bitmap.width, bitmap.height,
                   SystemErrorText(::GetLastError()));
    }
    r->oldBitmap = ::SelectObject(r->dc, r->dib);
    r->bits = static_cast<uint8_t*>(bits);
    r->dibWidth = bitmap.width;
    r->dibHeight = bitmap.height;
    r->bitmap = bitmap;
    std::copy(bitmap.bgra.begin(), bitmap.bgra.end(), r->bits);
  } else {
    const size_t row = static_cast<size_t>(bitmap.width) * 4;
    for (int y = diff.y0; y < diff.y1; ++y) {
      const size_t from = static_cast<size_t>(y) * row + static_cast<size_t>(diff.x0) * 4;
      const size_t n = static_cast<size_t>(diff.Dx()) * 4;
      std::copy_n(&bitmap.bgra[from], n, &r->bitmap.bgra[from]);
      std::copy_n(&bitmap.bgra[from], n, r->bits + from);
    }
  }
  ::GdiFlush();
  if (r->constantMode) {
    // A window once given a constant alpha alone takes no pictures until its
    // layered style is set anew.
    const LONG_PTR ex = ::GetWindowLongPtrW(w, GWL_EXSTYLE);
    ::SetWindowLongPtrW(w, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    ::SetWindowLongPtrW(w, GWL_EXSTYLE, ex);
    r->constantMode = false;
  }
  r->alpha = alpha;
  const RECT dirty{diff.x0, diff.y0, diff.x1, diff.y1};
  std::optional<POINT> to;
  if (move) to = POINT{move->x, move->y};
  if (!PresentDib(w, *r, to, sameSize ? &dirty : nullptr)) {
    r->presented = false;  // the next presentation hands the whole picture over
    return Failf("update layered window {}: {}", h, SystemErrorText(::GetLastError()));
  }
  r->presented = true;
  desktop_.NoteAlpha(h, alpha);
  // Its pixels say where a click reaches it (a fully transparent one lets
  // the click through): the kept hit tests of the part painted go.
  desktop_.ForgetHitsIn(h, diff);
  CountPresentation(h, r->title, true, static_cast<int64_t>(diff.Dx()) * diff.Dy());
  return Ok();
}

Result<void> WindowSystem::SetLayeredAlpha(Handle h, uint8_t alpha) {
  auto r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  HWND w = Hwnd(h);
  if (!HasLayeredStyle(w)) return Failf("set layered alpha of window {}: the window is not layered", h);
  std::lock_guard lock(r->present);
  r->alpha = alpha;
  desktop_.NoteAlpha(h, alpha);
  if (r->presented) {
    if (!PresentDib(w, *r, std::nullopt, nullptr)) {
      return Failf("set layered alpha of window {}: {}", h, SystemErrorText(::GetLastError()));
    }
    return Ok();
  }
  // Never presented: the constant-alpha mode, the window's plain colour faded.
  r->constantMode = true;
  if (!::SetLayeredWindowAttributes(w, 0, r->cloaked ? BYTE{0} : alpha, LWA_ALPHA)) {
    return Failf("set layered alpha of window {}: {}", h, SystemErrorText(::GetLastError()));
  }
  return Ok();
}

Result<Bitmap> WindowSystem::LastBitmap(Handle h) {
  auto r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  std::lock_guard lock(r->present);
  return r->bitmap;
}

Result<void> WindowSystem::SetCloaked(Handle h, bool cloaked) {
  auto r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  HWND w = Hwnd(h);
  static const auto set = SystemFunction<DwmSetFn>(L"dwmapi.dll", "DwmSetWindowAttribute");
  static const auto get = SystemFunction<DwmGetFn>(L"dwmapi.dll", "DwmGetWindowAttribute");
  if (!r->cloaked && set != nullptr && get != nullptr) {
    const BOOL want = cloaked ? TRUE : FALSE;
    DWORD now = 2;
    // Taken as done only when the DWM says so: a system without a working
    // DWM may accept the call and do nothing.
    if (SUCCEEDED(set(w, kCloakAttribute, &want, sizeof want)) &&
        SUCCEEDED(get(w, kCloakedAttribute, &now, sizeof now)) && (now != 0) == cloaked) {
      return Ok();
    }
  }
  // No DWM: a cloaked window is made see-through (constant alpha 0) and
  // click-through, and stays visible to the queries.
  cloakFallback_.store(true);
  std::lock_guard lock(r->present);
  if (r->cloaked == cloaked) return Ok();
  const LONG_PTR ex = ::GetWindowLongPtrW(w, GWL_EXSTYLE);
  if (cloaked) {
    r->cloakAdded = static_cast<DWORD>(~ex) & (WS_EX_LAYERED | WS_EX_TRANSPARENT);
    ::SetWindowLongPtrW(w, GWL_EXSTYLE, ex | r->cloakAdded);
    r->cloaked = true;
    if (r->presented) {
      PresentDib(w, *r, std::nullopt, nullptr);
    } else {
      r->constantMode = true;
      ::SetLayeredWindowAttributes(w, 0, 0, LWA_ALPHA);
    }
  } else {
    r->cloaked = false;
    if (r->presented) {
      PresentDib(w, *r, std::nullopt, nullptr);
    } else if ((r->cloakAdded & WS_EX_LAYERED) == 0) {
      ::SetLayeredWindowAttributes(w, 0, r->inputOnly ? BYTE{1} : r->alpha, LWA_ALPHA);
    }
    ::SetWindowLongPtrW(w, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(r->cloakAdded));
    if ((r->cloakAdded & WS_EX_LAYERED) != 0) r->constantMode = false;
    r->cloakAdded = 0;
  }
  desktop_.NoteCloaked(h, cloaked);
  return Ok();
}

}  // namespace bd::platform::win32
