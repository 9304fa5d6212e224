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

void Desktop::DropLocked(uint64_t h) {
  ++keptGen_;
  kept_.erase(h);
  outlines_.erase(h);
}

void Desktop::ForgetOwn(Handle h) {
  std::lock_guard lock(keptMu_);
  DropLocked(static_cast<uint64_t>(h));
  order_.reset();
  hits_.clear();
}

void Desktop::NoteOwn(Handle h, bool own) {
  std::lock_guard lock(keptMu_);
  if (own) {
    own_.insert(static_cast<uint64_t>(h));
  } else {
    own_.erase(static_cast<uint64_t>(h));
  }
  DropLocked(static_cast<uint64_t>(h));
  order_.reset();
  hits_.clear();
}

void Desktop::ForgetHitsIn(Handle h, Rect part) {
  std::lock_guard lock(keptMu_);
  ++keptGen_;
  const auto it = kept_.find(static_cast<uint64_t>(h));
  if (it == kept_.end()) {
    hits_.clear();  // where the window lies is not kept: any point may be
    return;
  }
  const Rect at = it->second.window;
  const Rect r{at.x0 + part.x0, at.y0 + part.y0, at.x0 + part.x1, at.y0 + part.y1};
  std::erase_if(hits_, [&](const auto& kv) { return r.Contains({kv.first.first, kv.first.second}); });
}

void Desktop::ForgetKept() {
  std::lock_guard lock(keptMu_);
  ++keptGen_;
  order_.reset();
  kept_.clear();
  outlines_.clear();
  hits_.clear();
}

std::optional<Desktop::Outline> Desktop::OutlineOf(Handle h) {
  HWND w = Hwnd(h);
  RECT r{};
  if (!::GetWindowRect(w, &r)) return std::nullopt;
  Outline out;
  out.rect = Ordered(r);
  out.style = static_cast<uint32_t>(::GetWindowLongW(w, GWL_STYLE));
  out.ex = static_cast<uint32_t>(::GetWindowLongW(w, GWL_EXSTYLE));
  wchar_t text[256] = {};
  const int n = ::InternalGetWindowText(w, text, 256);
  out.title.assign(text, static_cast<std::size_t>(std::max(n, 0)));
  return out;
}

void Desktop::CheckKept() {
  std::map<uint64_t, Outline> outlines;
  uint64_t gen = 0;
  {
    std::lock_guard lock(keptMu_);
    const auto now = std::chrono::steady_clock::now();
    if (now - checkedAt_ < kCheck) return;
    checkedAt_ = now;
    outlines = outlines_;
    gen = keptGen_;
  }
  // One pass: the z-order, then each kept window of another program as the
  // system has it now (four calls each, where a description takes a dozen).
  std::vector<Handle> order;
  ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&order));
  std::vector<uint64_t> changed;
  for (const auto& [h, was] : outlines) {
    const std::optional<Outline> now = OutlineOf(static_cast<Handle>(h));
    if (!now || !(*now == was)) changed.push_back(h);
  }
  std::lock_guard lock(keptMu_);
  for (uint64_t h : changed) DropLocked(h);
  // Another program's window moved, showed, hid or restyled, or the
  // z-order changed: what lies under a point may too. So may the pixels of
  // another program's layered window, which nothing here sees change: where
  // one shows, the hit tests are never kept past a check.
  bool layeredOther = false;
  for (const auto& [h, o] : outlines_) {
    if ((o.ex & WS_EX_LAYERED) != 0 && (o.style & WS_VISIBLE) != 0) layeredOther = true;
  }
  if (!changed.empty() || !order_ || *order_ != order || layeredOther) {
    ++keptGen_;
    hits_.clear();
  }
  if (!order_ || *order_ != order) {
    ++keptGen_;
    order_.reset();
  }
  if (gen == keptGen_ || !order_) order_ = std::move(order);
  // Handles no longer listed are gone (or children, asked about seldom).
  std::erase_if(identities_, [&](const auto& kv) {
    return std::find(order_->begin(), order_->end(), static_cast<Handle>(kv.first)) == order_->end();
  });
}

std::vector<Handle> Desktop::Windows() {
  CheckKept();
  uint64_t gen = 0;
  {
    std::lock_guard lock(keptMu_);
    if (order_) return *order_;
    gen = keptGen_;
  }
  // EnumWindows hands the top-level windows in z-order from the top (the
  // topmost band first) to a callback on this thread: each call has its own
  // list.
  std::vector<Handle> out;
  ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&out));
  std::lock_guard lock(keptMu_);
  if (gen == keptGen_) order_ = out;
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
  if (h == Handle::kNone) return Fail(ErrNoWindow());
  CheckKept();
  uint64_t gen = 0;
  {
    std::lock_guard lock(keptMu_);
    if (auto it = kept_.find(static_cast<uint64_t>(h)); it != kept_.end()) return it->second;
    gen = keptGen_;
  }
  Result<WindowInfo> out = Read(h);
  if (!out) return out;
  // Another program's window is kept with what the check compares; the
  // program's own windows with nothing, as the window system says when
  // they change.
  std::optional<Outline> outline;
  bool own = false;
  {
    std::lock_guard lock(keptMu_);
    own = own_.count(static_cast<uint64_t>(h)) != 0;
  }
  if (!own) {
    outline = OutlineOf(h);
    if (!outline) return out;
  }
  std::lock_guard lock(keptMu_);
  if (gen != keptGen_) return out;  // something changed while it was read
  kept_[static_cast<uint64_t>(h)] = *out;
  if (outline) outlines_[static_cast<uint64_t>(h)] = std::move(*outline);
  return out;
}

Result<WindowInfo> Desktop::Read(Handle h) {
  HWND w = Hwnd(h);
  // One call for the rectangles and both styles, where the single questions
  // (visible, minimized, window, client area, extended style) were a call
  // each (under Wine, each a round trip to its server).
  WINDOWINFO wi{};
  wi.cbSize = sizeof wi;
  if (!::GetWindowInfo(w, &wi)) return Fail(ErrNoWindow());
  WindowInfo out;
  out.handle = h;
  Identity id;
  {
    std::lock_guard lock(keptMu_);
    if (auto it = identities_.find(static_cast<uint64_t>(h)); it != identities_.end()) id = it->second;
  }
  if (id.pid == 0) {
    id.pid = OwnerPid(w);
    wchar_t cls[256] = {};
    const int c = ::GetClassNameW(w, cls, 256);
    id.className = FromWide(std::wstring_view(cls, static_cast<std::size_t>(std::max(c, 0))));
    if (id.pid == 0) return Fail(ErrNoWindow());
    std::lock_guard lock(keptMu_);
    identities_[static_cast<uint64_t>(h)] = id;
  }
  out.pid = id.pid;
  out.className = id.className;
  wchar_t text[256] = {};
  // The title the system keeps, never asked of the window: GetWindowText
  // sends a window of this program on another thread a message and waits for
  // its thread to answer (each description a round trip through that thread,
  // many a tick), and a hung thread would hold the caller.
  const int n = ::InternalGetWindowText(w, text, 256);
  out.title = FromWide(std::wstring_view(text, static_cast<std::size_t>(std::max(n, 0))));
  // A top-level window's parent is the desktop, so its own style says
  // whether it shows; a child's depends on its parents.
  out.visible = (wi.dwStyle & WS_VISIBLE) != 0 && ((wi.dwStyle & WS_CHILD) == 0 || ::IsWindowVisible(w) != 0);
  out.minimized = (wi.dwStyle & WS_MINIMIZE) != 0;
  RECT frame{};
  if (auto fn = DwmAttribute(); fn != nullptr && SUCCEEDED(fn(w, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame))) {
    out.window = Ordered(frame);
  } else {
    frameFallback_.store(true, std::memory_order_relaxed);
    out.window = Ordered(wi.rcWindow);
  }
  if (!out.minimized) out.client = Ordered(wi.rcClient);
  DWORD cloaked = 0;
  if (auto fn = DwmAttribute(); fn != nullptr && SUCCEEDED(fn(w, DWMWA_CLOAKED, &cloaked, sizeof cloaked))) {
    out.cloaked = cloaked != 0;
  } else {
    cloakFallback_.store(true, std::memory_order_relaxed);
    std::lock_guard lock(mu_);
    out.cloaked = cloaked_.count(static_cast<uint64_t>(h)) != 0;
  }
  const DWORD ex = wi.dwExStyle;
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
  out.affinity = AffinityOf(h);
  out.owner = OrNone(::GetWindow(w, GW_OWNER));
  if (!::IsWindow(w)) return Fail(ErrNoWindow());  // closed while it was read
  return out;
}

Handle Desktop::Above(Handle h) {
  if (h == Handle::kNone || !::IsWindow(Hwnd(h))) return Handle::kNone;
  // A walk up from the game asks this of every window above it: the kept
  // z-order answers them all.
  const std::vector<Handle> order = Windows();
  if (auto it = std::find(order.begin(), order.end(), h); it != order.end()) {
    return it == order.begin() ? Handle::kNone : *std::prev(it);
  }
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
  CheckKept();
  uint64_t gen = 0;
  {
    std::lock_guard lock(keptMu_);
    if (auto it = hits_.find({p.x, p.y}); it != hits_.end()) return it->second;
    gen = keptGen_;
  }
  // WindowFromPoint passes over hidden and disabled windows and, for
  // layered ones, the click-through and the fully transparent parts.
  HWND w = ::WindowFromPoint(pt);
  const Handle window = OrNone(w);
  const Hit out = window == Handle::kNone ? Hit{} : Hit{window, OrNone(::GetAncestor(w, GA_ROOT))};
  std::lock_guard lock(keptMu_);
  if (gen == keptGen_) hits_[{p.x, p.y}] = out;
  return out;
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
  if (h == Handle::kNone || !::IsWindow(Hwnd(h))) return Fail(ErrNoWindow());
  return AffinityOf(h);
}

Affinity Desktop::AffinityOf(Handle h) {
  {
    std::lock_guard lock(mu_);
    if (excluded_.count(static_cast<uint64_t>(h)) != 0) return Affinity::kExcludeFromCapture;
  }
  // Wine answers the read without filling the value in: a value it did not
  // write is no answer.
  DWORD a = 0xFFFFFFFF;
  if (!::GetWindowDisplayAffinity(Hwnd(h), &a) || a == 0xFFFFFFFF) return Affinity::kNone;
  return a == WDA_NONE ? Affinity::kNone : Affinity::kExcludeFromCapture;
}

Result<void> Desktop::SetDisplayAffinity(Handle h, Affinity a) {
  HWND w = Hwnd(h);
  if (h == Handle::kNone || !::IsWindow(w)) return Fail(ErrNoWindow());
  if (OwnerPid(w) != ::GetCurrentProcessId()) {
    return Failf("window {} belongs to another program: its capture setting is not ours to change", h);
  }
  const DWORD want = a == Affinity::kExcludeFromCapture ? WDA_EXCLUDEFROMCAPTURE : WDA_NONE;
  // Its description goes once the setting changed, whichever way this ends.
  struct Drop {
    Desktop& d;
    uint64_t h;
    ~Drop() {
      std::lock_guard kept(d.keptMu_);
      d.DropLocked(h);
    }
  } drop{*this, static_cast<uint64_t>(h)};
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
  {
    std::lock_guard lock(mu_);
    const auto it = alphas_.find(static_cast<uint64_t>(h));
    const std::optional<uint8_t> was = it != alphas_.end() ? std::optional<uint8_t>(it->second) : std::nullopt;
    if (was == alpha) return;  // each presentation says it again
    if (alpha) {
      alphas_[static_cast<uint64_t>(h)] = *alpha;
    } else {
      alphas_.erase(static_cast<uint64_t>(h));
    }
  }
  // A window of alpha 0 lets clicks through.
  ForgetOwn(h);
}

void Desktop::NoteCloaked(Handle h, bool cloaked) {
  {
    std::lock_guard lock(mu_);
    if ((cloaked_.count(static_cast<uint64_t>(h)) != 0) == cloaked) return;
    if (cloaked) {
      cloaked_.insert(static_cast<uint64_t>(h));
    } else {
      cloaked_.erase(static_cast<uint64_t>(h));
    }
  }
  ForgetOwn(h);
}

DesktopPaths Desktop::Paths() const {
  return DesktopPaths{frameFallback_.load(), cloakFallback_.load(), affinityFallback_.load()};
}

}  // namespace bd::platform::win32
