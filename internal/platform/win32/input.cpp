// The mouse, the keyboard and hotkeys of own windows on Win32.
#include "platform/win32/own_window.h"

#include <windows.h>

#include "base/syserr.h"
#include "platform/errors.h"
#include "platform/win32/wide.h"

namespace bd::platform::win32 {

Result<void> WindowSystem::SetCapture(Handle h) {
  return OnThread(h, [&]() -> Result<void> {
    ::SetCapture(Hwnd(h));
    return Ok();
  });
}

void WindowSystem::ReleaseCapture() { ::ReleaseCapture(); }

Handle WindowSystem::Capture() {
  // The capture is kept per thread: the foreground thread's is the one the
  // mouse goes to; this thread's answers for a capture it took itself.
  if (HWND w = ::GetCapture(); w != nullptr) return Of(w);
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  if (::GetGUIThreadInfo(0, &gi)) return Of(gi.hwndCapture);
  return Handle::kNone;
}

Result<void> WindowSystem::TrackLeave(Handle h) {
  return OnThread(h, [&]() -> Result<void> {
    TRACKMOUSEEVENT t{};
    t.cbSize = sizeof t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = Hwnd(h);
    if (!::TrackMouseEvent(&t)) return Failf("track the mouse leaving window {}: {}", h, SystemErrorText(::GetLastError()));
    return Ok();
  });
}

void WindowSystem::SetCursor(platform::Cursor c) {
  cursor_.store(static_cast<int>(c));
  // The shape shows at once when the pointer is over an own window; the
  // procedure's kSetCursor answer keeps it while it moves there.
  static const LPCWSTR kShapes[] = {IDC_ARROW,  IDC_HAND,     IDC_IBEAM,    IDC_SIZEWE,
                                    IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEALL};
  const int i = static_cast<int>(c);
  ::SetCursor(i >= 0 && i < 8 ? ::LoadCursorW(nullptr, kShapes[i]) : nullptr);
}

platform::Cursor WindowSystem::CursorShape() { return static_cast<platform::Cursor>(cursor_.load()); }

Result<void> WindowSystem::SetForeground(Handle h) {
  if (h == Handle::kNone || !::IsWindow(Hwnd(h))) return Fail(ErrNoWindow());
  if (!::SetForegroundWindow(Hwnd(h))) {
    return Failf("set foreground window {}: refused, another program has the focus", h);
  }
  return Ok();
}

Result<void> WindowSystem::SetFocus(Handle h) {
  if (h == Handle::kNone) {
    ::SetFocus(nullptr);
    return Ok();
  }
  if (!Own(h)) return Fail(ErrNoWindow());
  const DWORD foreground = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
  if (foreground != ::GetWindowThreadProcessId(Hwnd(h), nullptr)) {
    return Failf("set focus to window {}: another program has the focus", h);
  }
  return OnThread(h, [&]() -> Result<void> {
    ::SetFocus(Hwnd(h));
    if (::GetFocus() != Hwnd(h)) return Failf("set focus to window {}: refused", h);
    return Ok();
  });
}

Handle WindowSystem::Focus() {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  if (::GetGUIThreadInfo(0, &gi)) return Of(gi.hwndFocus);
  return Of(::GetFocus());
}

bool WindowSystem::Composing() { return composing_.load(); }

bool WindowSystem::KeyState(KeyCode k) { return (::GetKeyState(static_cast<int>(k)) & 0x8000) != 0; }

bool WindowSystem::AsyncKeyState(KeyCode k) { return (::GetAsyncKeyState(static_cast<int>(k)) & 0x8000) != 0; }

Result<void> WindowSystem::RegisterHotkey(Handle h, uint64_t id, Modifiers m, KeyCode k) {
  // Applications' hotkey ids are 0 to 0xBFFF; the system keeps the rest.
  if (id > 0xBFFF) return Failf("hotkey {}: ids go up to 0xBFFF", id);
  UINT mods = 0;
  if (m.alt) mods |= MOD_ALT;
  if (m.ctrl) mods |= MOD_CONTROL;
  if (m.shift) mods |= MOD_SHIFT;
  if (m.win) mods |= MOD_WIN;
  if (m.noRepeat) mods |= MOD_NOREPEAT;
  return OnThread(h, [&]() -> Result<void> {
    // The same id again replaces the old registration.
    ::UnregisterHotKey(Hwnd(h), static_cast<int>(id));
    if (!::RegisterHotKey(Hwnd(h), static_cast<int>(id), mods, k)) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_HOTKEY_ALREADY_REGISTERED) {
        return Failf("hotkey {}: the combination is taken by another program", id);
      }
      return Failf("hotkey {}: {}", id, SystemErrorText(err));
    }
    return Ok();
  });
}

Result<void> WindowSystem::UnregisterHotkey(Handle h, uint64_t id) {
  return OnThread(h, [&]() -> Result<void> {
    if (!::UnregisterHotKey(Hwnd(h), static_cast<int>(id))) {
      return Failf("unregister hotkey {} of window {}: not registered", id, h);
    }
    return Ok();
  });
}

}  // namespace bd::platform::win32
