#include "platform/win32/desktop.h"

#include <windows.h>
#include <dwmapi.h>
#include <shellscalingapi.h>

#include <algorithm>
#include <vector>

#include "base/syserr.h"
#include "platform/errors.h"
#include "platform/win32/wide.h"

namespace bd::platform::win32 {
namespace {

// The desktop window is the screen's background, not a window of anyone's:
// a point over no window and a foreground over none both name it.
Handle OrNone(HWND w) {
  if (w == nullptr || w == ::GetDesktopWindow()) return Handle::kNone;
  return Of(w);
}

Rect Ordered(const RECT& r) {
  return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

using DwmGetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);

DwmGetWindowAttributeFn DwmAttribute() {
  static const auto fn = SystemFunction<DwmGetWindowAttributeFn>(L"dwmapi.dll", "DwmGetWindowAttribute");
  return fn;
}

int DpiOf(HMONITOR m) {
  static const auto fn = SystemFunction<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = 0, y = 0;
  if (fn != nullptr && SUCCEEDED(fn(m, MDT_EFFECTIVE_DPI, &x, &y)) && x > 0) return static_cast<int>(x);
  // Older systems: one DPI for every monitor, the screen's.
  HDC dc = ::GetDC(nullptr);
  const int dpi = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc != nullptr) ::ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

std::optional<Monitor> Describe(HMONITOR m) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (m == nullptr || !::GetMonitorInfoW(m, &mi)) return std::nullopt;
  Monitor out;
  out.bounds = Ordered(mi.rcMonitor);
  out.work = Ordered(mi.rcWork);
  out.dpi = DpiOf(m);
  out.primary = (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
  return out;
}

BOOL CALLBACK Collect(HWND w, LPARAM list) {
  reinterpret_cast<std::vector<Handle>*>(list)->push_back(Of(w));
  return TRUE;
}

BOOL CALLBACK CollectMonitor(HMONITOR m, HDC, LPRECT, LPARAM list) {
  if (auto d = Describe(m)) reinterpret_cast<std::vector<Monitor>*>(list)->push_back(*d);
  return TRUE;
}

uint32_t OwnerPid(HWND w) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(w, &pid);
  return pid;
}

}  // namespace

std::vector<Handle> Desktop::Windows() {
  // EnumWindows hands the top-level windows in z-order from the top (the
  // topmost band first) to a callback on this thread: each call has its own
  // list.
  std::vector<Handle> out;
  ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&out));
  return out;
}

Rect Desktop::FrameBounds(Handle h) {
  RECT r{};
  if (auto fn = DwmAttribute(); fn != nullptr && SUCCEEDED(fn(Hwnd(h), DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof r))) {
    return Ordered(r);
  }
  frameFallback_.store(true, std::memory_order_relaxed);
  if (!::GetWindowRect(Hwnd(h), &r)) return Rect{};
  return Ordered(r);
}

Result<WindowInfo> Desktop::Window(Handle h) {
  HWND w = Hwnd(h);
  if (h == Handle::kNone || !::IsWindow(w)) return Fail(ErrNoWindow());
  WindowInfo out;
  out.handle = h;
  out.pid = OwnerPid(w);
  wchar_t text[256] = {};
  // The title the system keeps, never asked of the window: GetWindowText
  // sends a window of this program on another thread a message and waits for
  // its thread to answer (each description a round trip through that thread,
  // many a tick), and a hung thread would hold the caller.
  const int n = ::InternalGetWindowText(w, text, 256);
  out.title = FromWide(std::wstring_view(text, static_cast<std::size_t>(std::max(n, 0))));
  wchar_t cls[256] = {};
  const int c = ::GetClassNameW(w, cls, 256);
  out.className = FromWide(std::wstring_view(cls, static_cast<std::size_t>(std::max(c, 0))));
  out.visible = ::IsWindowVisible(w) != 0;
  out.minimized = ::IsIconic(w) != 0;
  out.window = FrameBounds(h);
  RECT cr{};
  POINT origin{0, 0};
  if (!out.minimized && ::GetClientRect(w, &cr) && ::ClientToScreen(w, &origin)) {
    out.client = Rect::XYWH(origin.x, origin.y, cr.right - cr.left, cr.bottom - cr.top);
  }
  DWORD cloaked = 0;
  if (auto fn = DwmAttribute(); fn != nullptr && SUCCEEDED(fn(w, DWMWA_CLOAKED, &cloaked, sizeof cloaked))) {
    out.cloaked = cloaked != 0;
  } else {
    cloakFallback_.store(true, std::memory_order_relaxed);
    std::lock_guard lock(mu_);
    out.cloaked = cloaked_.count(static_cast<uint64_t>(h)) != 0;
  }
  const LONG_PTR ex = ::GetWindowLongPtrW(w, GWL_EXSTYLE);
  out.style.transparent = (ex & WS_EX_TRANSPARENT) != 0;
  out.style.layered = (ex & WS_EX_LAYERED) != 0;
  out.style.topmost = (ex & WS_EX_TOPMOST) != 0;
  out.style.toolWindow = (ex & WS_EX_TOOLWINDOW) != 0;
  out.style.noActivate = (ex & WS_EX_NOACTIVATE) != 0;
  out.style.appWindow = (ex & WS_EX_APPWINDOW) != 0;
  if (out.style.layered) {
    BYTE alpha = 255;
    DWORD flags = 0;
    // A window presented with UpdateLayeredWindow has no attributes to read:
    // its constant alpha is then taken as full.
    if (::GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) != 0) {
      out.alpha = alpha;
    } else {
      std::lock_guard lock(mu_);
      const auto noted = alphas_.find(static_cast<uint64_t>(h));
      out.alpha = noted != alphas_.end() ? noted->second : 255;
    }
  }
  out.affinity = DisplayAffinity(h).value_or(Affinity::kNone);
  out.owner = OrNone(::GetWindow(w, GW_OWNER));
  if (!::IsWindow(w)) return Fail(ErrNoWindow());  // closed while it was read
  return out;
}

Handle Desktop::Above(Handle h) {
  if (h == Handle::kNone || !::IsWindow(Hwnd(h))) return Handle::kNone;
  return OrNone(::GetWindow(Hwnd(h), GW_HWNDPREV));
}

Hit Desktop::WindowAt(Point p) {
  const POINT pt{p.x, p.y};
  // Off every monitor nothing is hit (the kept monitors: a point asked
  // many times a tick).
  const std::vector<Monitor> monitors = Monitors();
  if (std::none_of(monitors.begin(), monitors.end(), [&](const Monitor& m) { return m.bounds.Contains(p); })) {
    return Hit{};
  }
  // WindowFromPoint passes over hidden and disabled windows and, for
  // layered ones, the click-through and the fully transparent parts.
  HWND w = ::WindowFromPoint(pt);
  const Handle window = OrNone(w);
  if (window == Handle::kNone) return Hit{};
  return Hit{window, OrNone(::GetAncestor(w, GA_ROOT))};
}

Handle Desktop::Foreground() { return OrNone(::GetForegroundWindow()); }

bool Desktop::MonitorsFreshLocked() {
  const auto now = std::chrono::steady_clock::now();
  if (now - monitorsAt_ < kMonitorsKept) return true;
  described_.clear();
  monitors_.reset();
  monitorsAt_ = now;
  return false;
}

void Desktop::ForgetMonitors() {
  std::lock_guard lock(monitorsMu_);
  described_.clear();
  monitors_.reset();
  monitorsAt_ = {};
}

std::optional<Monitor> Desktop::DescribeKept(void* monitor) {
  if (monitor == nullptr) return std::nullopt;
  {
    std::lock_guard lock(monitorsMu_);
    MonitorsFreshLocked();
    if (auto it = described_.find(monitor); it != described_.end()) return it->second;
  }
  std::optional<Monitor> d = Describe(static_cast<HMONITOR>(monitor));
  std::lock_guard lock(monitorsMu_);
  described_[monitor] = d;
  return d;
}

std::vector<Monitor> Desktop::Monitors() {
  {
    std::lock_guard lock(monitorsMu_);
    if (MonitorsFreshLocked() && monitors_) return *monitors_;
  }
  std::vector<Monitor> out;
  ::EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&out));
  std::stable_partition(out.begin(), out.end(), [](const Monitor& m) { return m.primary; });
  std::lock_guard lock(monitorsMu_);
  monitors_ = out;
  return out;
}

std::optional<Monitor> Desktop::MonitorOf(Handle h) {
  HWND w = Hwnd(h);
  if (h == Handle::kNone || !::IsWindow(w)) return std::nullopt;
  HMONITOR m = nullptr;
  if (::IsIconic(w)) {
    // A minimized window is parked off every screen: its restored place
    // says where it belongs. The placement is in work-area coordinates,
    // which differ from the screen's only by a task bar at the top or left:
    // never by enough to change the monitor of a window on it.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!::GetWindowPlacement(w, &wp)) return std::nullopt;
    m = ::MonitorFromRect(&wp.rcNormalPosition, MONITOR_DEFAULTTONULL);
  } else {
    m = ::MonitorFromWindow(w, MONITOR_DEFAULTTONULL);
  }
  return DescribeKept(m);
}

Result<Point> Desktop::CursorPos() {
  POINT p{};
  if (!::GetCursorPos(&p)) return Failf("cursor position: {}", SystemErrorText(::GetLastError()));
  return Point{p.x, p.y};
}

Result<std::string> Desktop::ProcessImage(uint32_t pid) {
  HANDLE proc = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (proc == nullptr) return Failf("process {}: {}", pid, SystemErrorText(::GetLastError()));
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  const BOOL ok = ::QueryFullProcessImageNameW(proc, 0, path, &size);
  const DWORD err = ::GetLastError();
  ::CloseHandle(proc);
  if (!ok) return Failf("process {}: {}", pid, SystemErrorText(err));
  return FromWide(std::wstring_view(path, size));
}

Result<Affinity> Desktop::DisplayAffinity(Handle h) {
  HWND w = Hwnd(h);
  if (h == Handle::kNone || !::IsWindow(w)) return Fail(ErrNoWindow());
  {
    std::lock_guard lock(mu_);
    if (excluded_.count(static_cast<uint64_t>(h)) != 0) return Affinity::kExcludeFromCapture;
  }
  // Wine answers the read without filling the value in: a value it did not
  // write is no answer.
  DWORD a = 0xFFFFFFFF;
  if (!::GetWindowDisplayAffinity(w, &a) || a == 0xFFFFFFFF) return Affinity::kNone;
  return a == WDA_NONE ? Affinity::kNone : Affinity::kExcludeFromCapture;
}

Result<void> Desktop::SetDisplayAffinity(Handle h, Affinity a) {
  HWND w = Hwnd(h);
  if (h == Handle::kNone || !::IsWindow(w)) return Fail(ErrNoWindow());
  if (OwnerPid(w) != ::GetCurrentProcessId()) {
    return Failf("window {} belongs to another program: its capture setting is not ours to change", h);
  }
  const DWORD want = a == Affinity::kExcludeFromCapture ? WDA_EXCLUDEFROMCAPTURE : WDA_NONE;
  std::lock_guard lock(mu_);
  if (::SetWindowDisplayAffinity(w, want)) {
    excluded_.erase(static_cast<uint64_t>(h));
    return {};
  }
  // Where the system keeps no affinity (Wine, systems before Windows 10
  // 2004 for the exclusion), the program's own capture honours its record:
  // it never reads a window so recorded.
  affinityFallback_.store(true, std::memory_order_relaxed);
  if (a == Affinity::kExcludeFromCapture) {
    excluded_.insert(static_cast<uint64_t>(h));
  } else {
    excluded_.erase(static_cast<uint64_t>(h));
  }
  return {};
}

bool Desktop::OwnExcludedByRecord(Handle h) {
  std::lock_guard lock(mu_);
  return excluded_.count(static_cast<uint64_t>(h)) != 0;
}

bool Desktop::HasRecordedExclusions() {
  std::lock_guard lock(mu_);
  // A closed window's handle leaves the record when it is found closed.
  std::erase_if(excluded_, [](uint64_t h) { return !::IsWindow(Hwnd(static_cast<Handle>(h))); });
  return !excluded_.empty();
}

GuiObjects Desktop::ObjectCounts() {
  GuiObjects out;
  out.drawing = static_cast<int>(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS));
  out.windows = static_cast<int>(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS));
  return out;
}

void Desktop::NoteAlpha(Handle h, std::optional<uint8_t> alpha) {
  std::lock_guard lock(mu_);
  if (alpha) {
    alphas_[static_cast<uint64_t>(h)] = *alpha;
  } else {
    alphas_.erase(static_cast<uint64_t>(h));
  }
}

void Desktop::NoteCloaked(Handle h, bool cloaked) {
  std::lock_guard lock(mu_);
  if (cloaked) {
    cloaked_.insert(static_cast<uint64_t>(h));
  } else {
    cloaked_.erase(static_cast<uint64_t>(h));
  }
}

DesktopPaths Desktop::Paths() const {
  return DesktopPaths{frameFallback_.load(), cloakFallback_.load(), affinityFallback_.load()};
}

}  // namespace bd::platform::win32
