// The Input topic of the x11 backend: pointer grabs for mouse capture, leave
// tracking, cursor shapes, focus and activation, key state from the keymap,
// and hotkeys as key grabs on the root window.
#include <algorithm>

#include "platform/errors.h"
#include "platform/x11/desktop.h"
#include "platform/x11/keys.h"
#include "platform/x11/window_system.h"

#include <X11/XKBlib.h>
#include <X11/cursorfont.h>

namespace bd::platform::x11 {
namespace {

// A grab must hold whatever Caps Lock and Num Lock are set to.
constexpr unsigned kLockVariants[] = {0u, LockMask, Mod2Mask, LockMask | Mod2Mask};

unsigned StateOf(const Modifiers& m) {
  unsigned s = 0;
  if (m.alt) s |= Mod1Mask;
  if (m.ctrl) s |= ControlMask;
  if (m.shift) s |= ShiftMask;
  if (m.win) s |= Mod4Mask;
  return s;
}

unsigned FontCursor(Cursor c) {
  switch (c) {
    case Cursor::kHand: return XC_hand2;
    case Cursor::kIBeam: return XC_xterm;
    case Cursor::kSizeWE: return XC_sb_h_double_arrow;
    case Cursor::kSizeNS: return XC_sb_v_double_arrow;
    case Cursor::kSizeNWSE: return XC_bottom_right_corner;
    case Cursor::kSizeNESW: return XC_bottom_left_corner;
    case Cursor::kSizeAll: return XC_fleur;
    default: return XC_left_ptr;
  }
}

}  // namespace

Result<void> WindowSystem::SetCapture(Handle h) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  ::Display* d = c_.display();
  const Handle old = capture_;
  int status = XGrabPointer(d, r->xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                            GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
  if (status != GrabSuccess) return Failf("capture the mouse for window {}: the grab was refused ({})", h, status);
  capture_ = h;
  if (old != Handle::kNone && old != h) {
    if (OwnWindow* o = Own(old)) PostLocked(*o, {old, msg::kCaptureLost});
  }
  return Ok();
}

void WindowSystem::ReleaseCapture() {
  Locked lock(c_);
  if (capture_ == Handle::kNone) return;
  const Handle old = capture_;
  capture_ = Handle::kNone;
  XUngrabPointer(c_.display(), CurrentTime);
  XFlush(c_.display());
  if (OwnWindow* o = Own(old)) PostLocked(*o, {old, msg::kCaptureLost});
}

Handle WindowSystem::Capture() {
  Locked lock(c_);
  return capture_;
}

Result<void> WindowSystem::TrackLeave(Handle h) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  // Asked while the pointer is out already (a move taken late, its leave
  // read before anyone watched for it), the leave is told at once, as
  // Windows does: otherwise none would ever come and the hover would stay.
  // A window holding the capture takes the moves outside it as its own.
  if (!r->pointerIn && !r->trackLeave && capture_ != h) {
    PostLocked(*r, {h, msg::kMouseLeave});
    return Ok();
  }
  r->trackLeave = true;
  return Ok();
}

void WindowSystem::SetCursor(Cursor c) {
  Locked lock(c_);
  cursor_ = c;
  ::Display* d = c_.display();
  ::Cursor shape = 0;
  if (c == Cursor::kNone) {
    // An invisible cursor: a one-pixel empty bitmap.
    char empty = 0;
    ::Pixmap bits = XCreateBitmapFromData(d, c_.root(), &empty, 1, 1);
    XColor black{};
    shape = XCreatePixmapCursor(d, bits, bits, &black, &black, 0, 0);
    XFreePixmap(d, bits);
  } else {
    shape = XCreateFontCursor(d, FontCursor(c));
  }
  for (auto& [h, r] : own_) XDefineCursor(d, r.xid, shape);
  XFreeCursor(d, shape);  // the windows keep it
  XFlush(d);
}

Cursor WindowSystem::CursorShape() {
  Locked lock(c_);
  return cursor_;
}

Result<void> WindowSystem::SetForeground(Handle h) {
  Locked lock(c_);
  ::Display* d = c_.display();
  OwnWindow* r = Own(h);
  if (!r) {
    XWindowAttributes a;
    ErrorTrap trap(d);
    if (h == Handle::kNone || !XGetWindowAttributes(d, ToWindow(h), &a) || trap.Take()) return Fail(ErrNoWindow());
    // Another program's window (the game, given its keyboard back): granted
    // on the same terms as the program's own.
    if (!MayActivateLocked()) return Failf("set foreground window {}: refused, another program has the focus", h);
    const ::Time when = lastOwnInputTime_ ? lastOwnInputTime_ : CurrentTime;
    if (c_.WindowManaged()) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = ToWindow(h);
      e.xclient.message_type = c_.Intern("_NET_ACTIVE_WINDOW");
      e.xclient.format = 32;
      e.xclient.data.l[0] = 2;  // on the user's behalf: the user's click led here
      e.xclient.data.l[1] = static_cast<long>(when);
      XSendEvent(d, c_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
      // Handed over by a window of ours that has the keyboard: the keyboard
      // moves at once as well. The window manager acts on the request only
      // later, and when the hide of the window that had the keyboard, which
      // usually follows, reaches it first, it takes that window for the
      // focused one and hands the keyboard to no window at all (xfwm4 does,
      // under load). The keyboard is ours to hand on, so at the server's
      // time: the time of our last input may be older than the focus change
      // that gave us the keyboard, and the server would ignore it.
      ::Window focus = 0;
      int revert = 0;
      XGetInputFocus(d, &focus, &revert);
      if (focus != 0 && focus != PointerRoot && Own(ToHandle(focus)) != nullptr) {
        XSetInputFocus(d, ToWindow(h), RevertToPointerRoot, CurrentTime);
      }
    } else {
      XRaiseWindow(d, desktop_.TopOfLocked(ToWindow(h)));
      XSetInputFocus(d, ToWindow(h), RevertToParent, when);
    }
    if (auto e = trap.Check()) return Failf("set foreground window {}: {}", h, Describe(d, *e));
    return Ok();
  }
  if (!r->mapped) return Failf("set foreground window {}: not shown", h);
  if (!ActivateLocked(*r)) return Failf("set foreground window {}: refused, another program has the focus", h);
  return Ok();
}

Result<void> WindowSystem::SetFocus(Handle h) {
  Locked lock(c_);
  ::Display* d = c_.display();
  if (h == Handle::kNone) {
    // Only the program's own focus is taken away, never another's.
    if (FocusOursOrNoneLocked()) XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    XFlush(d);
    return Ok();
  }
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  if (!MayActivateLocked()) return Failf("set focus to window {}: another program has the focus", h);
  ErrorTrap trap(d);
  XSetInputFocus(d, r->xid, RevertToParent, lastOwnInputTime_ ? lastOwnInputTime_ : CurrentTime);
  if (auto e = trap.Check()) return Failf("focus window {}: {}", h, Describe(d, *e));
  return Ok();
}

Handle WindowSystem::Focus() {
  Locked lock(c_);
  return focus_;
}

// No input method talks to the backend yet: nothing is ever composed.
bool WindowSystem::Composing() { return false; }

bool WindowSystem::KeyState(KeyCode k) {
  Locked lock(c_);
  return QueueOf(std::this_thread::get_id()).keys.contains(k);
}

bool WindowSystem::AsyncKeyState(KeyCode k) {
  Locked lock(c_);
  ::Display* d = c_.display();
  if (k == key::kLeftButton || k == key::kRightButton) {
    ::Window rootOut = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d, c_.root(), &rootOut, &child, &x, &y, &wx, &wy, &mask);
    return (mask & (k == key::kLeftButton ? Button1Mask : Button3Mask)) != 0;
  }
  char keymap[32] = {};
  XQueryKeymap(d, keymap);
  // Every keysym of the key: both shifts, controls and alts are one key.
  for (unsigned code = 8; code < 256; ++code) {
    if (!(keymap[code / 8] & (1 << (code % 8)))) continue;
    if (KeyFromKeysym(XkbKeycodeToKeysym(d, static_cast<::KeyCode>(code), 0, 0)) == k) return true;
  }
  return false;
}

Result<void> WindowSystem::RegisterHotkey(Handle h, uint64_t id, Modifiers m, KeyCode k) {
  Locked lock(c_);
  if (!Own(h)) return Fail(ErrNoWindow());
  ::Display* d = c_.display();
  const unsigned long sym = KeysymFromKey(k);
  const unsigned keycode = sym ? XKeysymToKeycode(d, sym) : 0;
  if (keycode == 0) return Failf("hotkey {}: key 0x{:02X} has no key on this keyboard", id, k);
  const unsigned state = StateOf(m);
  // The same id on the same window is replaced.
  for (auto it = hotkeys_.begin(); it != hotkeys_.end(); ++it) {
    if (it->window == h && it->id == id) {
      for (unsigned extra : kLockVariants) XUngrabKey(d, static_cast<int>(it->keycode), it->state | extra, c_.root());
      hotkeys_.erase(it);
      break;
    }
  }
  for (const Hotkey& other : hotkeys_) {
    if (other.keycode == keycode && other.state == state) {
      return Failf("hotkey {}: the combination is taken by hotkey {} of this program", id, other.id);
    }
  }
  ErrorTrap trap(d);
  for (unsigned extra : kLockVariants) {
    XGrabKey(d, static_cast<int>(keycode), state | extra, c_.root(), False, GrabModeAsync, GrabModeAsync);
  }
  if (auto e = trap.Check()) {
    for (unsigned extra : kLockVariants) XUngrabKey(d, static_cast<int>(keycode), state | extra, c_.root());
    XSync(d, False);
    if (e->code == BadAccess) return Failf("hotkey {}: the combination is taken by another program", id);
    return Failf("hotkey {}: {}", id, Describe(d, *e));
  }
  // Held keys repeat as presses alone, which tells a repeat from a new press.
  XkbSetDetectableAutoRepeat(d, True, nullptr);
  hotkeys_.push_back({h, id, m, k, keycode, state});
  return Ok();
}

Result<void> WindowSystem::UnregisterHotkey(Handle h, uint64_t id) {
  Locked lock(c_);
  if (!Own(h)) return Fail(ErrNoWindow());
  for (auto it = hotkeys_.begin(); it != hotkeys_.end(); ++it) {
    if (it->window == h && it->id == id) {
      for (unsigned extra : kLockVariants) XUngrabKey(c_.display(), static_cast<int>(it->keycode), it->state | extra, c_.root());
      // Synced, not just flushed: once this returns the keys are free, so
      // another program that asks for them next is not refused.
      XSync(c_.display(), False);
      hotkeys_.erase(it);
      return Ok();
    }
  }
  return Failf("unregister hotkey {} of window {}: not registered", id, h);
}

bool WindowSystem::HoldsHotkey(Handle h, uint64_t id) {
  Locked lock(c_);
  return std::any_of(hotkeys_.begin(), hotkeys_.end(), [&](const Hotkey& k) { return k.window == h && k.id == id; });
}

}  // namespace bd::platform::x11
