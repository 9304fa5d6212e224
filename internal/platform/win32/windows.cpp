// Own windows, their procedure and their messages on Win32.
#include "platform/win32/own_window.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "base/syserr.h"
#include "platform/errors.h"
#include "platform/win32/wide.h"

namespace bd::platform::win32 {
namespace {

// The display-state notification (GUID_CONSOLE_DISPLAY_STATE): its data is
// 0 off, 1 on, 2 dimmed, as DisplayPower.
constexpr GUID kDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

Error WindowsFailure(std::string_view what) { return Errorf("{}: {}", what, SystemErrorText(::GetLastError())); }

// What Create hands the procedure through CreateWindowExW, for the record to
// be known before the first message the program sees (kCreate).
struct CreateParams {
  WindowSystem* system;
  std::shared_ptr<OwnWindow> record;
};

std::mutex g_systemsMu;
std::vector<WindowSystem*> g_systems;

DWORD ExStyleBits(const ExStyle& s) {
  DWORD ex = 0;
  if (s.transparent) ex |= WS_EX_TRANSPARENT;
  if (s.layered || s.inputOnly) ex |= WS_EX_LAYERED;
  if (s.topmost) ex |= WS_EX_TOPMOST;
  if (s.toolWindow) ex |= WS_EX_TOOLWINDOW;
  if (s.noActivate) ex |= WS_EX_NOACTIVATE;
  if (s.appWindow) ex |= WS_EX_APPWINDOW;
  return ex;
}

constexpr DWORD kOurExBits =
    WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_APPWINDOW;

bool MouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MBUTTONDBLCLK && m != WM_MOUSEWHEEL) || m == WM_XBUTTONDOWN ||
         m == WM_XBUTTONUP;
}

// ToProgram turns a system message into the program's, or nullopt for one
// the program does not know (the system's default answers it). Positions go
// into point; the parameters become what the program's messages carry.
std::optional<Message> ToProgram(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const Handle h = Of(w);
  if (MouseMessage(m)) return Message(h, m, wp, 0, Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
  switch (m) {
    case WM_MOUSEWHEEL:
      return Message(h, m, static_cast<uint64_t>(static_cast<int64_t>(GET_WHEEL_DELTA_WPARAM(wp))), 0,
                     Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCHITTEST:
      return Message(h, m, 0, 0, Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Bit 30: the key was down before, an auto-repeat.
      return Message(h, m, wp, m == WM_KEYDOWN && (lp & (1 << 30)) != 0 ? 1 : 0);
    case WM_ACTIVATE:
      return Message(h, m, LOWORD(wp) != WA_INACTIVE ? 1 : 0);
    case WM_DPICHANGED:
      return Message(h, m, LOWORD(wp));
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CLOSE:
    case WM_MOUSEACTIVATE:
    case WM_CAPTURECHANGED:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
    case WM_MOUSELEAVE:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_DISPLAYCHANGE:
      return Message(h, m);
    case WM_CHAR:
    case WM_TIMER:
    case WM_HOTKEY:
      return Message(h, m, wp);
    default:
      break;
  }
  // The program's own messages (App+n, registered ones, the platform's
  // below App) keep their parameters.
  if (m >= WM_USER) return Message(h, m, wp, static_cast<int64_t>(lp));
  return std::nullopt;
}

// ToSystem is the system message a program message stands for, for a
// Dispatch of a message the program made or changed.
MSG ToSystem(const Message& m) {
  MSG out{};
  out.hwnd = Hwnd(m.window);
  out.message = m.id;
  out.wParam = static_cast<WPARAM>(m.wParam);
  out.lParam = static_cast<LPARAM>(m.lParam);
  const LPARAM at = MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(m.point.x)),
                               static_cast<WORD>(static_cast<int16_t>(m.point.y)));
  if (MouseMessage(m.id) || m.id == WM_NCHITTEST) out.lParam = at;
  switch (m.id) {
    case WM_MOUSEWHEEL:
      out.wParam = MAKEWPARAM(0, static_cast<WORD>(static_cast<int16_t>(static_cast<int64_t>(m.wParam))));
      out.lParam = at;
      break;
    case WM_KEYDOWN:
      out.lParam = m.lParam != 0 ? (1 | (1 << 30)) : 1;
      break;
    case WM_KEYUP:
      out.lParam = static_cast<LPARAM>(0xC0000001u);
      break;
    case WM_ACTIVATE:
      out.wParam = m.wParam != 0 ? WA_ACTIVE : WA_INACTIVE;
      break;
    default:
      break;
  }
  return out;
}

// The last message Get or Peek took on this thread, as the system gave it:
// a Dispatch of that same message hands the system its own.
thread_local MSG t_lastRaw{};
thread_local Message t_lastTaken{};

Message Taken(const MSG& raw) {
  std::optional<Message> m = raw.hwnd != nullptr ? ToProgram(raw.hwnd, raw.message, raw.wParam, raw.lParam)
                                                 : std::nullopt;
  Message out = m ? *m : Message(Of(raw.hwnd), raw.message, raw.wParam, static_cast<int64_t>(raw.lParam));
  t_lastRaw = raw;
  t_lastTaken = out;
  return out;
}

// ChangesWhatIsKept tells whether message m to an own window says that the
// window changed in what the desktop keeps of it. A position change that
// changed nothing (each presentation may send one) does not count.
bool ChangesWhatIsKept(UINT m, LPARAM lp) {
  switch (m) {
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
      if (pos == nullptr) return true;
      constexpr UINT kStill = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
      return (pos->flags & kStill) != kStill || (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) != 0;
    }
    case WM_SHOWWINDOW:
    case WM_STYLECHANGED:
    case WM_CREATE:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_SIZE:
      return true;
    default:
      return false;
  }
}

bool KeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

}  // namespace

void CALLBACK WindowEventHook(HWINEVENTHOOK, DWORD event, HWND w, LONG object, LONG child, DWORD, DWORD) {
  if (object != OBJID_WINDOW || child != CHILDID_SELF || w == nullptr) return;
  std::vector<uintptr_t> watchers;
  {
    std::lock_guard all(g_systemsMu);
    for (WindowSystem* s : g_systems) {
      const std::vector<uintptr_t> mine = s->Watchers(::GetCurrentThreadId());
      watchers.insert(watchers.end(), mine.begin(), mine.end());
    }
  }
  for (uintptr_t to : watchers) {
    ::PostMessageW(reinterpret_cast<HWND>(to), msg::kWindowEvent, static_cast<WPARAM>(event),
                   reinterpret_cast<LPARAM>(w));
  }
}

// The procedure of every class the program registers.
LRESULT CALLBACK Procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    auto* cp = static_cast<CreateParams*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    if (cp != nullptr) {
      ::SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cp->system));
      cp->system->Adopt(reinterpret_cast<uintptr_t>(w), cp->record);
    }
    return ::DefWindowProcW(w, m, wp, lp);
  }
  auto* self = reinterpret_cast<WindowSystem*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(w, m, wp, lp);
  return self->Answer(reinterpret_cast<uintptr_t>(w), m, wp, lp);
}

WindowSystem::WindowSystem(win32::Desktop& desktop) : desktop_(desktop) {
  runMessage_ = ::RegisterWindowMessageW(L"Brannockdale.RunOnWindowThread");
  std::lock_guard lock(g_systemsMu);
  g_systems.push_back(this);
}

WindowSystem::~WindowSystem() {
  {
    std::lock_guard lock(g_systemsMu);
    std::erase(g_systems, this);
  }
  std::lock_guard lock(mu_);
  for (auto& [thread, hooks] : hooks_) {
    for (void* hook : hooks) ::UnhookWinEvent(static_cast<HWINEVENTHOOK>(hook));
  }
  for (auto& [hwnd, r] : windows_) {
    // A window that outlives its window system is answered by the system's
    // default from now on, never by this one.
    ::SetWindowLongPtrW(reinterpret_cast<HWND>(hwnd), GWLP_USERDATA, 0);
    std::lock_guard present(r->present);
    ReleaseDib(*r);
  }
}

WindowPaths WindowSystem::Paths() const { return WindowPaths{cloakFallback_.load()}; }

std::shared_ptr<OwnWindow> WindowSystem::Own(Handle h) {
  if (h == Handle::kNone) return nullptr;
  std::lock_guard lock(mu_);
  auto it = windows_.find(static_cast<uintptr_t>(h));
  if (it == windows_.end() || !::IsWindow(Hwnd(h))) return nullptr;
  return it->second;
}

Result<void> WindowSystem::OnThread(Handle h, const std::function<Result<void>()>& fn) {
  auto r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  if (r->thread == ::GetCurrentThreadId()) return fn();
  Result<void> out = Fail(ErrNoWindow());
  std::function<void()> call = [&] { out = fn(); };
  DWORD_PTR answer = 0;
  // The window's thread answers when it next takes its messages; a window
  // that goes first never does, and the call is then an ErrNoWindow.
  if (!::SendMessageTimeoutW(Hwnd(h), runMessage_, 0, reinterpret_cast<LPARAM>(&call), SMTO_NORMAL, 0x7FFFFFFF,
                             &answer)) {
    return Fail(ErrNoWindow());
  }
  return out;
}

void WindowSystem::Adopt(uintptr_t w, std::shared_ptr<OwnWindow> r) {
  {
    std::lock_guard lock(mu_);
    windows_[w] = std::move(r);
  }
  desktop_.NoteOwn(static_cast<Handle>(w), true);
}

std::vector<uintptr_t> WindowSystem::Watchers(uint32_t thread) {
  std::lock_guard lock(mu_);
  std::vector<uintptr_t> out;
  for (const auto& [w, r] : windows_) {
    if (r->watcher && r->thread == thread) out.push_back(w);
  }
  return out;
}

intptr_t WindowSystem::Answer(uintptr_t key, uint32_t m, uintptr_t wp, intptr_t lp) {
  HWND w = reinterpret_cast<HWND>(key);
  if (m == runMessage_ && runMessage_ != 0) {
    (*reinterpret_cast<std::function<void()>*>(lp))();
    return 0;
  }
  std::shared_ptr<OwnWindow> r;
  {
    std::lock_guard lock(mu_);
    auto it = windows_.find(key);
    if (it != windows_.end()) r = it->second;
  }
  if (!r) return ::DefWindowProcW(w, m, wp, lp);
  std::optional<Message> message;
  // The system tells every top-level window of a change of the displays,
  // of a monitor's DPI or of the work areas: the kept descriptions go.
  if (m == WM_DISPLAYCHANGE || m == WM_DPICHANGED || (m == WM_SETTINGCHANGE && wp == SPI_SETWORKAREA)) {
    desktop_.ForgetMonitors();
  }
  // Our window was made, moved, restacked, shown, hidden, restyled,
  // enabled or retitled: what the desktop keeps of it, its z-order and hit
  // tests no longer hold. The system sends these to the window's own thread
  // while the call that made the change waits, and they are forgotten once
  // the message was answered (the title is set in the default answer), so
  // the next question, from any thread, sees the change.
  struct Changed {
    win32::Desktop& d;
    Handle h;
    bool on;
    ~Changed() {
      if (on) d.ForgetOwn(h);
    }
  } changed{desktop_, Of(w), ChangesWhatIsKept(m, lp)};
  switch (m) {
    case WM_NCDESTROY: {
      const LRESULT out = ::DefWindowProcW(w, m, wp, lp);
      Forget(key);
      return out;
    }
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        static const LPCWSTR kShapes[] = {IDC_ARROW,  IDC_HAND,   IDC_IBEAM,  IDC_SIZEWE, IDC_SIZENS,
                                          IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEALL};
        const int c = cursor_.load();
        ::SetCursor(c >= 0 && c < 8 ? ::LoadCursorW(nullptr, kShapes[c]) : nullptr);
        return TRUE;
      }
      return ::DefWindowProcW(w, m, wp, lp);
    case WM_DPICHANGED: {
      // The window crossed onto a monitor of another DPI: it takes the
      // rectangle the system suggests (its size at the new DPI, where the
      // pointer holds it), before the program works its scale out again from
      // the monitor it is on now.
      if (const auto* suggested = reinterpret_cast<const RECT*>(lp); suggested != nullptr) {
        ::SetWindowPos(w, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (!r->watcher) return 0;
      break;
    }
    case WM_DISPLAYCHANGE:
      if (!r->watcher) return ::DefWindowProcW(w, m, wp, lp);
      break;
    case WM_POWERBROADCAST: {
      if (!r->watcher || wp != PBT_POWERSETTINGCHANGE) return ::DefWindowProcW(w, m, wp, lp);
      const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lp);
      if (setting == nullptr || !IsEqualGUID(setting->PowerSetting, kDisplayState) || setting->DataLength < 1) {
        return TRUE;
      }
      message = Message(Of(w), msg::kPowerBroadcast, setting->Data[0]);
      break;
    }
    case WM_IME_STARTCOMPOSITION:
      composing_.store(true);
      break;
    case WM_IME_ENDCOMPOSITION:
    case WM_KILLFOCUS:
      composing_.store(false);
      break;
    case WM_CHAR: {
      // A character outside the first plane comes in two units: the
      // program takes it whole, once.
      const auto unit = static_cast<wchar_t>(wp);
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        r->highSurrogate = unit;
        return 0;
      }
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        const wchar_t high = std::exchange(r->highSurrogate, 0);
        if (high == 0) return 0;
        message = Message(Of(w), m, 0x10000 + ((static_cast<uint64_t>(high) - 0xD800) << 10) + (unit - 0xDC00));
      }
      break;
    }
    default:
      break;
  }
  if (!message) message = ToProgram(w, m, wp, lp);
  if (!message || !r->proc) return ::DefWindowProcW(w, m, wp, lp);
  const std::optional<int64_t> answer = r->proc(*message);
  if (answer) return static_cast<LRESULT>(*answer);
  if (m == WM_NCHITTEST) return HTCLIENT;
  return ::DefWindowProcW(w, m, wp, lp);
}

void WindowSystem::Forget(uintptr_t w) {
  std::shared_ptr<OwnWindow> r;
  {
    std::lock_guard lock(mu_);
    auto it = windows_.find(w);
    if (it == windows_.end()) return;
    r = it->second;
    windows_.erase(it);
  }
  {
    std::lock_guard present(r->present);
    ReleaseDib(*r);
  }
  if (r->power != nullptr) ::UnregisterPowerSettingNotification(r->power);
  desktop_.NoteAlpha(static_cast<Handle>(w), std::nullopt);
  desktop_.NoteCloaked(static_cast<Handle>(w), false);
  desktop_.NoteOwn(static_cast<Handle>(w), false);
}

Result<void> WindowSystem::RegisterClass(const WindowClass& c) {
  if (c.name.empty()) return Failf("register window class: no name");
  if (!c.proc) return Failf("register window class {}: no procedure", c.name);
  const std::string key = LowerAscii(c.name);
  std::lock_guard lock(mu_);
  if (classes_.count(key) != 0) return Failf("register window class {}: registered already", c.name);
  const std::wstring name = ToWide(c.name);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = c.doubleClicks ? CS_DBLCLKS : 0;
  wc.lpfnWndProc = Procedure;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name.c_str();
  if (::RegisterClassExW(&wc) == 0) return Fail(WindowsFailure(fmt::format("register window class {}", c.name)));
  classes_[key] = c;
  return Ok();
}

Result<Handle> WindowSystem::Create(const WindowParams& p) {
  auto record = std::make_shared<OwnWindow>();
  {
    std::lock_guard lock(mu_);
    auto it = classes_.find(LowerAscii(p.className));
    if (it == classes_.end()) return Failf("create window {}: unknown class {}", Quote(p.title), p.className);
    record->proc = it->second.proc;
  }
  if (p.owner != Handle::kNone && !::IsWindow(Hwnd(p.owner))) {
    return Failf("create window {}: its owner {} is gone", Quote(p.title), p.owner);
  }
  record->title = p.title;
  record->thread = ::GetCurrentThreadId();
  record->inputOnly = p.style.inputOnly;
  CreateParams cp{this, record};
  const std::wstring cls = ToWide(p.className);
  const std::wstring title = ToWide(p.title);
  HWND w = ::CreateWindowExW(ExStyleBits(p.style), cls.c_str(), title.c_str(), WS_POPUP, p.rect.x0, p.rect.y0,
                             p.rect.Dx(), p.rect.Dy(), Hwnd(p.owner), nullptr, ::GetModuleHandleW(nullptr), &cp);
  if (w == nullptr) return Fail(WindowsFailure(fmt::format("create window {}", Quote(p.title))));
  if (p.style.inputOnly) {
    // A click catcher: all but invisible, yet the system still hits it (a
    // window of alpha 0 lets the mouse through).
    std::lock_guard present(record->present);
    record->constantMode = true;
    ::SetLayeredWindowAttributes(w, 0, 1, LWA_ALPHA);
  }
  return Of(w);
}

Result<void> WindowSystem::Destroy(Handle h) {
  return OnThread(h, [&]() -> Result<void> {
    if (!::DestroyWindow(Hwnd(h))) return Fail(WindowsFailure(fmt::format("destroy window {}", h)));
    return Ok();
  });
}

Result<void> WindowSystem::Show(Handle h, ShowCommand c) {
  if (!Own(h)) return Fail(ErrNoWindow());
  const bool noActivate = (::GetWindowLongPtrW(Hwnd(h), GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
  int cmd = SW_SHOW;
  switch (c) {
    case ShowCommand::kHide:
      cmd = SW_HIDE;
      break;
    case ShowCommand::kShow:
      cmd = noActivate ? SW_SHOWNA : SW_SHOW;
      break;
    case ShowCommand::kShowNoActivate:
      cmd = SW_SHOWNA;
      break;
    case ShowCommand::kMinimize:
      cmd = noActivate ? SW_SHOWMINNOACTIVE : SW_MINIMIZE;
      break;
    case ShowCommand::kRestore:
      cmd = noActivate ? SW_SHOWNOACTIVATE : SW_RESTORE;
      break;
    case ShowCommand::kShowMinimizedNoActivate:
      cmd = SW_SHOWMINNOACTIVE;
      break;
  }
  ::ShowWindow(Hwnd(h), cmd);  // answers the earlier visibility, not success
  return Ok();
}

Result<void> WindowSystem::Enable(Handle h, bool enabled) {
  if (!Own(h)) return Fail(ErrNoWindow());
  ::EnableWindow(Hwnd(h), enabled ? TRUE : FALSE);
  return Ok();
}

Result<bool> WindowSystem::IsEnabled(Handle h) {
  if (!Own(h)) return Fail(ErrNoWindow());
  return ::IsWindowEnabled(Hwnd(h)) != 0;
}

Result<void> WindowSystem::SetPosition(Handle h, ZPlace z, Rect r, PositionFlags f) {
  if (!Own(h)) return Fail(ErrNoWindow());
  HWND after = HWND_TOP;
  switch (z.kind) {
    case ZPlace::kTop:
      after = HWND_TOP;
      break;
    case ZPlace::kBottom:
      after = HWND_BOTTOM;
      break;
    case ZPlace::kTopmost:
      after = HWND_TOPMOST;
      break;
    case ZPlace::kNotTopmost:
      after = HWND_NOTOPMOST;
      break;
    case ZPlace::kAfter:
      if (z.after == h) return Failf("place window {}: after itself", h);
      if (z.after == Handle::kNone || !::IsWindow(Hwnd(z.after))) {
        return Failf("place window {}: window {} to go below is gone", h, z.after);
      }
      after = Hwnd(z.after);
      break;
  }
  UINT flags = 0;
  if (f.noSize) flags |= SWP_NOSIZE;
  if (f.noMove) flags |= SWP_NOMOVE;
  if (f.noZOrder) flags |= SWP_NOZORDER;
  // A window that never takes the activation is not given it by a move.
  if (f.noActivate || (::GetWindowLongPtrW(Hwnd(h), GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0) flags |= SWP_NOACTIVATE;
  if (!::SetWindowPos(Hwnd(h), after, r.x0, r.y0, r.Dx(), r.Dy(), flags)) {
    return Fail(WindowsFailure(fmt::format("place window {}", h)));
  }
  return Ok();
}

Handle WindowSystem::Below(Handle h) {
  if (h == Handle::kNone || !::IsWindow(Hwnd(h))) return Handle::kNone;
  return Of(::GetWindow(Hwnd(h), GW_HWNDNEXT));
}

Result<void> WindowSystem::SetStyle(Handle h, ExStyle s) {
  auto r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  HWND w = Hwnd(h);
  const auto old = static_cast<DWORD>(::GetWindowLongPtrW(w, GWL_EXSTYLE));
  DWORD ex = (old & ~kOurExBits) | ExStyleBits(s);
  {
    std::lock_guard present(r->present);
    r->inputOnly = s.inputOnly;
    // The fallback's cloak keeps its styles while the window stays cloaked.
    ex |= r->cloakAdded;
    if ((ex & WS_EX_LAYERED) == 0 && (old & WS_EX_LAYERED) != 0) {
      // The system forgets the picture with the style: so does the record.
      r->presented = false;
      r->constantMode = false;
      r->bitmap = {};
      ReleaseDib(*r);
    }
  }
  // The topmost band is changed by placing the window, not by the style.
  ::SetWindowLongPtrW(w, GWL_EXSTYLE, static_cast<LONG_PTR>(ex & ~WS_EX_TOPMOST) | (old & WS_EX_TOPMOST));
  if ((old & WS_EX_TOPMOST) != (ex & WS_EX_TOPMOST)) {
    ::SetWindowPos(w, (ex & WS_EX_TOPMOST) != 0 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (s.inputOnly) {
    std::lock_guard present(r->present);
    r->constantMode = true;
    ::SetLayeredWindowAttributes(w, 0, 1, LWA_ALPHA);
  }
  ::SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return Ok();
}

Result<void> WindowSystem::SetRegion(Handle h, std::optional<Region> region) {
  if (!Own(h)) return Fail(ErrNoWindow());
  HRGN rgn = nullptr;
  if (region) {
    const Rect& r = region->rect;
    // A rounded region's right and bottom edges lie one pixel inside the
    // corners given; a plain one's are the rectangle's own.
    rgn = region->cornerWidth > 0 && region->cornerHeight > 0
              ? ::CreateRoundRectRgn(r.x0, r.y0, r.x1 + 1, r.y1 + 1, region->cornerWidth, region->cornerHeight)
              : ::CreateRectRgn(r.x0, r.y0, r.x1, r.y1);
    if (rgn == nullptr) return Failf("region of window {}: no region could be made", h);
  }
  // The system owns the region once it is set.
  if (!::SetWindowRgn(Hwnd(h), rgn, TRUE)) {
    if (rgn != nullptr) ::DeleteObject(rgn);
    return Fail(WindowsFailure(fmt::format("region of window {}", h)));
  }
  desktop_.ForgetOwn(h);  // a click outside the region passes the window by
  return Ok();
}

Result<void> WindowSystem::SetTitle(Handle h, std::string_view title) {
  auto r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  const std::wstring wide = ToWide(title);
  if (!::SetWindowTextW(Hwnd(h), wide.c_str())) return Fail(WindowsFailure(fmt::format("title of window {}", h)));
  std::lock_guard lock(mu_);
  r->title = std::string(title);
  return Ok();
}

Handle WindowSystem::Find(std::string_view className, std::string_view title) {
  const std::wstring cls = ToWide(className);
  const std::wstring text = ToWide(title);
  return Of(::FindWindowW(cls.empty() ? nullptr : cls.c_str(), title.empty() ? nullptr : text.c_str()));
}

namespace {

Result<void> OursToMessage(Handle h, std::string_view what) {
  HWND w = Hwnd(h);
  if (h == Handle::kNone || !::IsWindow(w)) return Fail(ErrNoWindow());
  DWORD pid = 0;
  ::GetWindowThreadProcessId(w, &pid);
  if (pid != ::GetCurrentProcessId()) return Failf("{} window {}: it belongs to another program", what, h);
  return Ok();
}

}  // namespace

Result<void> WindowSystem::Post(Handle h, MessageId id, uint64_t wParam, int64_t lParam) {
  BD_TRY(OursToMessage(h, "post to"));
  if (!::PostMessageW(Hwnd(h), id, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam))) {
    if (!::IsWindow(Hwnd(h))) return Fail(ErrNoWindow());
    return Fail(WindowsFailure(fmt::format("post to window {}", h)));
  }
  return Ok();
}

void WindowSystem::PostQuit(int code) { ::PostQuitMessage(code); }

Result<int64_t> WindowSystem::Send(Handle h, MessageId id, uint64_t wParam, int64_t lParam) {
  BD_TRY(OursToMessage(h, "send to"));
  HWND w = Hwnd(h);
  if (::GetWindowThreadProcessId(w, nullptr) == ::GetCurrentThreadId()) {
    return static_cast<int64_t>(::SendMessageW(w, id, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)));
  }
  DWORD_PTR answer = 0;
  // The window's thread answers when it takes its messages; one that is
  // destroyed first never answers, and the call fails.
  if (!::SendMessageTimeoutW(w, id, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam), SMTO_NORMAL,
                             0x7FFFFFFF, &answer)) {
    return Fail(ErrNoWindow());
  }
  return static_cast<int64_t>(static_cast<LONG_PTR>(answer));
}

bool WindowSystem::Get(Message& m) {
  for (;;) {
    MSG raw{};
    const BOOL got = ::GetMessageW(&raw, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      m = Message(Handle::kNone, msg::kQuit, got == 0 ? raw.wParam : 0);
      return false;
    }
    // A message left for a window destroyed since goes with it.
    if (raw.hwnd != nullptr && !::IsWindow(raw.hwnd)) continue;
    if (KeyMessage(raw.message)) ::TranslateMessage(&raw);
    m = Taken(raw);
    return true;
  }
}

std::optional<Message> WindowSystem::Peek(bool remove) {
  for (;;) {
    MSG raw{};
    if (!::PeekMessageW(&raw, nullptr, 0, 0, remove ? PM_REMOVE : PM_NOREMOVE)) return std::nullopt;
    if (raw.message == WM_QUIT) return Message(Handle::kNone, msg::kQuit, raw.wParam);
    if (raw.hwnd != nullptr && !::IsWindow(raw.hwnd)) {
      if (!remove) ::PeekMessageW(&raw, raw.hwnd, raw.message, raw.message, PM_REMOVE);
      continue;
    }
    if (remove && KeyMessage(raw.message)) ::TranslateMessage(&raw);
    return Taken(raw);
  }
}

int64_t WindowSystem::Dispatch(const Message& m) {
  if (m.window == Handle::kNone || !::IsWindow(Hwnd(m.window))) return 0;
  const MSG raw = m == t_lastTaken ? t_lastRaw : ToSystem(m);
  return static_cast<int64_t>(::DispatchMessageW(&raw));
}

Result<void> WindowSystem::BeginMove(Handle h) {
  if (!Own(h)) return Fail(ErrNoWindow());
  POINT at{};
  if (!::GetCursorPos(&at)) return Fail(WindowsFailure("move window: pointer position"));
  // A press on the caption as the system knows it: its default answer runs
  // the move loop, which tells the window with kEnterSizeMove and
  // kExitSizeMove. Posted, so that the caller returns first.
  if (::GetCapture() == Hwnd(h)) ::ReleaseCapture();
  if (!::PostMessageW(Hwnd(h), WM_NCLBUTTONDOWN, HTCAPTION,
                      MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(at.x)),
                                 static_cast<WORD>(static_cast<int16_t>(at.y))))) {
    return Fail(WindowsFailure(fmt::format("move window {}", h)));
  }
  return Ok();
}

int WindowSystem::RunLoop() {
  Message m;
  while (Get(m)) Dispatch(m);
  return static_cast<int>(m.wParam);
}

std::optional<int> WindowSystem::RunNestedLoop(const std::function<bool()>& done) {
  Message m;
  for (;;) {
    if (!Get(m)) {
      const int code = static_cast<int>(m.wParam);
      ::PostQuitMessage(code);
      return code;
    }
    Dispatch(m);
    if (done()) return std::nullopt;
  }
}

Result<MessageId> WindowSystem::RegisterMessage(std::string_view name) {
  if (name.empty()) return Failf("register message: no name");
  const std::wstring wide = ToWide(name);
  const UINT id = ::RegisterWindowMessageW(wide.c_str());
  if (id == 0) return Fail(WindowsFailure(fmt::format("register message {}", name)));
  return static_cast<MessageId>(id);
}

void WindowSystem::EventHookFor(uint32_t thread) {
  std::lock_guard lock(mu_);
  if (hooks_.count(thread) != 0) return;
  // Out of context: the system calls the hook on this thread while it takes
  // its messages. One hook for the foreground, one for minimize and restore.
  HWINEVENTHOOK fg = ::SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, WindowEventHook,
                                       0, 0, WINEVENT_OUTOFCONTEXT);
  HWINEVENTHOOK mm = ::SetWinEventHook(EVENT_SYSTEM_MINIMIZESTART, EVENT_SYSTEM_MINIMIZEEND, nullptr,
                                       WindowEventHook, 0, 0, WINEVENT_OUTOFCONTEXT);
  auto& hooks = hooks_[thread];
  if (fg != nullptr) hooks.push_back(fg);
  if (mm != nullptr) hooks.push_back(mm);
}

Result<void> WindowSystem::WatchEvents(Handle h) {
  auto r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  return OnThread(h, [&]() -> Result<void> {
    {
      std::lock_guard lock(mu_);
      r->watcher = true;
    }
    EventHookFor(::GetCurrentThreadId());
    if (r->power == nullptr) {
      r->power = ::RegisterPowerSettingNotification(Hwnd(h), &kDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
    }
    return Ok();
  });
}

Result<void> WindowSystem::SetTimer(Handle h, uint64_t id, std::chrono::milliseconds interval) {
  const auto ms = static_cast<UINT>(std::clamp<int64_t>(interval.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
  return OnThread(h, [&]() -> Result<void> {
    if (::SetTimer(Hwnd(h), static_cast<UINT_PTR>(id), ms, nullptr) == 0) {
      return Fail(WindowsFailure(fmt::format("timer {} of window {}", id, h)));
    }
    return Ok();
  });
}

Result<void> WindowSystem::KillTimer(Handle h, uint64_t id) {
  return OnThread(h, [&]() -> Result<void> {
    if (!::KillTimer(Hwnd(h), static_cast<UINT_PTR>(id))) {
      return Failf("stop timer {} of window {}: no such timer", id, h);
    }
    return Ok();
  });
}

}  // namespace bd::platform::win32
