// The Input topic of the sim backend and the scripted input that feeds it.
#include <chrono>

#include "platform/errors.h"
#include "platform/sim/window_system.h"

namespace bd::platform::sim {
namespace {

// Two presses of the left button this close in time and place make a double
// press, as Windows' defaults have it.
constexpr auto kDoublePressTime = std::chrono::milliseconds(500);
// Measured on each axis by itself and inclusive: a second press 2 right and 2 down still counts,
// one 3 to the right does not.
constexpr int kDoublePressDistance = 2;

}  // namespace

// --- focus and foreground ---

void WindowSystem::Activate(Handle h) {
  // The state changes under the lock, but the window procedures are called after it is released,
  // because a handler may call methods here that take the same mutex.
  Handle old;
  {
    std::lock_guard lock(desktop_.mu_);
    if (!desktop_.Find(h)) return;
    old = desktop_.foreground_;
    desktop_.ForegroundLocked(h);
  }
  // A window already in the foreground gets no kActivate, yet the focus still moves to it below.
  // Otherwise the old window hears of its loss first, then the new one of its gain, and the focus
  // messages follow.
  if (old != h) {
    if (old != Handle::kNone) CallProc(old, {old, msg::kActivate, 0});
    CallProc(h, {h, msg::kActivate, 1});
  }
  MoveFocus(h);
}

// Swaps the focus under the lock and tells both windows afterwards, so a handler of kKillFocus
// that asks Focus already sees the new holder. Moving to the present holder does nothing; kNone
// takes the focus away from all windows.
void WindowSystem::MoveFocus(Handle to) {
  Handle old;
  {
    std::lock_guard lock(desktop_.mu_);
    old = focus_;
    if (old == to) return;
    focus_ = to;
    // The input method gives up a composition whose window loses the focus.
    EndCompositionLocked();
  }
  if (old != Handle::kNone) CallProc(old, {old, msg::kKillFocus});
  if (to != Handle::kNone) CallProc(to, {to, msg::kSetFocus});
}

Result<void> WindowSystem::SetForeground(Handle h) {
  {
    std::lock_guard lock(desktop_.mu_);
    Record* r = desktop_.Find(h);
    // An unknown handle is reported as such even while refusals are switched on.
    if (!r) return Fail(ErrNoWindow());
    if (refuseForeground_) return Failf("set foreground window {}: refused by the system", h);
    // For a foreign window only the desktop's record changes; the activation and focus messages
    // are for own windows.
    if (!r->own) {
      desktop_.ForegroundLocked(h);
      return Ok();
    }
  }
  // Must stay outside the block above, since Activate takes the lock itself.
  Activate(h);
  return Ok();
}

Result<void> WindowSystem::SetFocus(Handle h) {
  // Giving up the focus with kNone needs no window and skips the checks.
  if (h != Handle::kNone) {
    std::lock_guard lock(desktop_.mu_);
    Record* r = Own(h);
    if (!r) return Fail(ErrNoWindow());
    const Record* fg = desktop_.Find(desktop_.foreground_);
    // The window need not be the foreground window itself; it is enough that its thread owns that
    // one.
    if (!fg || !fg->own || fg->thread != r->thread) {
      return Failf("set focus to window {}: its thread is not the foreground thread", h);
    }
  }
  MoveFocus(h);
  return Ok();
}

Handle WindowSystem::Focus() {
  std::lock_guard lock(desktop_.mu_);
  return focus_;
}

bool WindowSystem::Composing() {
  std::lock_guard lock(desktop_.mu_);
  return composing_ != Handle::kNone;
}

// --- capture, leave tracking, cursor ---

Result<void> WindowSystem::SetCapture(Handle h) {
  Handle old;
  {
    std::lock_guard lock(desktop_.mu_);
    if (!Own(h)) return Fail(ErrNoWindow());
    old = capture_;
    capture_ = h;
  }
  // Taking the capture again for the same window sends no kCaptureLost.
  if (old != Handle::kNone && old != h) CallProc(old, {old, msg::kCaptureLost});
  return Ok();
}

// The capture is cleared before the message goes out, so the loser's handler already finds kNone.
// Without a capture nothing is sent.
void WindowSystem::ReleaseCapture() {
  Handle old;
  {
    std::lock_guard lock(desktop_.mu_);
    old = capture_;
    capture_ = Handle::kNone;
  }
  if (old != Handle::kNone) CallProc(old, {old, msg::kCaptureLost});
}

Handle WindowSystem::Capture() {
  std::lock_guard lock(desktop_.mu_);
  return capture_;
}

Result<void> WindowSystem::TrackLeave(Handle h) {
  std::lock_guard lock(desktop_.mu_);
  if (!Own(h)) return Fail(ErrNoWindow());
  // Good for one leave only: MovePointer drops the entry when it posts kMouseLeave, so the window
  // has to ask again to hear of the next.
  leaveTracked_.insert(h);
  return Ok();
}

void WindowSystem::SetCursor(Cursor c) {
  std::lock_guard lock(desktop_.mu_);
  cursor_ = c;
}

Cursor WindowSystem::CursorShape() {
  std::lock_guard lock(desktop_.mu_);
  return cursor_;
}

// --- keys and hotkeys ---

bool WindowSystem::KeyState(KeyCode k) {
  std::lock_guard lock(desktop_.mu_);
  // Reads the key set of the calling thread's own queue, so two threads can get different answers,
  // unlike with AsyncKeyState.
  return QueueOf(std::this_thread::get_id()).keys.contains(k);
}

// Reads the set that Press, Release, KeyDown and KeyUp change at once, whether or not a window
// gets a message. Mouse buttons are in it too.
bool WindowSystem::AsyncKeyState(KeyCode k) {
  std::lock_guard lock(desktop_.mu_);
  return keysDown_.contains(k);
}

Result<void> WindowSystem::RegisterHotkey(Handle h, uint64_t id, Modifiers m, KeyCode k) {
  std::lock_guard lock(desktop_.mu_);
  if (!Own(h)) return Fail(ErrNoWindow());
  if (refuseHotkeys_) return Failf("register hotkey {}: refused by the system", id);
  // noRepeat is left out of the comparison, so two registrations that differ only in it still
  // clash.
  auto same = [&](const Modifiers& a) {
    return a.alt == m.alt && a.ctrl == m.ctrl && a.shift == m.shift && a.win == m.win;
  };
  for (const Hotkey& other : hotkeys_) {
    // The search for a clash runs before anything is erased, so a failed call leaves the earlier
    // registration of this window and id in force.
    if (other.window == h && other.id == id) continue;  // replaced below
    if (other.key == k && same(other.mods)) {
      return Failf("register hotkey {}: the combination is already registered", id);
    }
  }
  std::erase_if(hotkeys_, [&](const Hotkey& x) { return x.window == h && x.id == id; });
  hotkeys_.push_back({h, id, m, k});
  return Ok();
}

Result<void> WindowSystem::UnregisterHotkey(Handle h, uint64_t id) {
  std::lock_guard lock(desktop_.mu_);
  if (std::erase_if(hotkeys_, [&](const Hotkey& x) { return x.window == h && x.id == id; }) == 0) {
    return Failf("unregister hotkey {}: not registered", id);
  }
  return Ok();
}

// The match is exact: with Ctrl and Shift held, a hotkey for Ctrl alone does not fire. The caller
// holds the lock.
bool WindowSystem::ModifiersHeldLocked(const Modifiers& m) const {
  return m.alt == keysDown_.contains(key::kAlt) && m.ctrl == keysDown_.contains(key::kControl) &&
         m.shift == keysDown_.contains(key::kShift) && m.win == keysDown_.contains(key::kWin);
}

// --- scripted input ---

Handle WindowSystem::PointerTargetLocked() const {
  // The capture wins even when the pointer is over another window or its position is unknown.
  if (capture_ != Handle::kNone) return capture_;
  if (!desktop_.cursor_) return Handle::kNone;
  return desktop_.WindowAtLocked(*desktop_.cursor_).window;
}

void WindowSystem::MovePointer(Point p) {
  std::lock_guard lock(desktop_.mu_);
  desktop_.cursor_ = p;
  if (drag_) {
    // The system's move loop: the window follows the pointer.
    if (Record* r = desktop_.Find(drag_->window)) {
      // Reckoned from the rectangle at the start of the drag, not from the last step, so moves do
      // not add up errors. With the window at (100, 100) and the drag begun at (300, 110), a
      // pointer at (310, 90) puts it at (110, 80).
      r->window = r->client = drag_->rect.Translate(p.x - drag_->start.x, p.y - drag_->start.y);
      desktop_.Changed();
    }
    // During a drag no window gets move or leave messages, even if the dragged one is gone.
    return;
  }
  const Handle target = PointerTargetLocked();
  // Tracked windows that are not the target now get their leave message, posted ahead of the new
  // target's kMouseMove. While a window has the capture it is the target, so it gets no leave.
  for (auto it = leaveTracked_.begin(); it != leaveTracked_.end();) {
    if (*it != target) {
      if (const Record* r = desktop_.Find(*it)) PostLocked(*r, {*it, msg::kMouseLeave});
      it = leaveTracked_.erase(it);
    } else {
      ++it;
    }
  }
  const Record* r = desktop_.Find(target);
  if (!r || !r->own || !r->enabled) return;
  PostLocked(*r, {target, msg::kMouseMove, 0, 0, ToClient(*r, p)});
}

void WindowSystem::Press(KeyCode button) {
  std::lock_guard lock(desktop_.mu_);
  // The button counts as held even if no window takes the press.
  keysDown_.insert(button);
  const Handle target = PointerTargetLocked();
  const Record* r = desktop_.Find(target);
  if (!r) return;
  if (!r->own) {
    desktop_.ForegroundLocked(target);  // another program's window takes the click
    if (focus_ != Handle::kNone) {
      // Posted rather than called as in MoveFocus, because the lock is held here.
      if (const Record* f = desktop_.Find(focus_)) PostLocked(*f, {focus_, msg::kKillFocus});
      focus_ = Handle::kNone;
      EndCompositionLocked();
    }
    return;
  }
  // A disabled window swallows the press: no message and no change of foreground.
  if (!r->enabled) return;
  const Point at = desktop_.cursor_.value_or(Point{});
  MessageId id = button == key::kRightButton ? msg::kRightDown : msg::kLeftDown;
  if (id == msg::kLeftDown) {
    const MonoTime now = Mono();
    auto c = classes_.find(r->className);
    // A double press needs a class that asks for it and a previous press on the same window.
    // Completing one clears lastPress_, so four quick presses give down, double, down, double
    // rather than three doubles in a row.
    if (c != classes_.end() && c->second.doubleClicks && lastPress_ && lastPress_->window == target &&
        now - lastPress_->when <= kDoublePressTime && std::abs(at.x - lastPress_->at.x) <= kDoublePressDistance &&
        std::abs(at.y - lastPress_->at.y) <= kDoublePressDistance) {
      id = msg::kLeftDouble;
      lastPress_.reset();
    } else {
      lastPress_ = LastPress{target, at, now};
    }
  }
  // The screen position rides in l so that the hit test can be asked when the
  // press is dispatched, on the window's own thread.
  PostLocked(*r, {target, id, 0, (int64_t{at.x} << 32) | static_cast<uint32_t>(at.y), ToClient(*r, at)}, true);
}

void WindowSystem::Release(KeyCode button) {
  std::lock_guard lock(desktop_.mu_);
  keysDown_.erase(button);
  // The release that ends a move reaches the window as kExitSizeMove and not as kLeftUp. Other
  // buttons take the usual path even during a drag.
  if (drag_ && button == key::kLeftButton) {
    if (const Record* r = desktop_.Find(drag_->window)) PostLocked(*r, {drag_->window, msg::kExitSizeMove});
    drag_.reset();
    return;
  }
  // The target is looked up afresh: without a capture, the release goes to the window under the
  // pointer now, which may not be the one that was pressed.
  const Handle target = PointerTargetLocked();
  const Record* r = desktop_.Find(target);
  if (!r || !r->own || !r->enabled) return;
  const Point at = desktop_.cursor_.value_or(Point{});
  PostLocked(*r, {target, button == key::kRightButton ? msg::kRightUp : msg::kLeftUp, 0, 0, ToClient(*r, at)}, true);
}

// Each step takes the lock for itself, and the press is only queued, so the window may handle it
// after the release has been posted.
void WindowSystem::Click(Point p) {
  MovePointer(p);
  Press(key::kLeftButton);
  Release(key::kLeftButton);
}

void WindowSystem::Wheel(int delta) {
  std::lock_guard lock(desktop_.mu_);
  // The wheel goes to the focus, as on Windows before 10's "scroll inactive
  // windows"; its position is on the screen.
  const Handle target = focus_ != Handle::kNone ? focus_ : PointerTargetLocked();
  const Record* r = desktop_.Find(target);
  if (!r || !r->own || !r->enabled) return;
  // Widening through int64_t keeps the sign: -120 travels as 0xFFFFFFFFFFFFFF88 and turns back
  // into -120 when cast to a signed type.
  PostLocked(*r, {target, msg::kWheel, static_cast<uint64_t>(static_cast<int64_t>(delta)), 0,
                  desktop_.cursor_.value_or(Point{})});
}

void WindowSystem::KeyDown(KeyCode k) {
  std::lock_guard lock(desktop_.mu_);
  // Added before the hotkeys are matched, so a modifier key pressed just now already counts as
  // held.
  keysDown_.insert(k);
  for (const Hotkey& hk : hotkeys_) {
    if (hk.key != k || !ModifiersHeldLocked(hk.mods)) continue;
    if (const Record* r = desktop_.Find(hk.window)) PostLocked(*r, {hk.window, msg::kHotkey, hk.id}, true);
    return;  // another program's hotkey swallows the key as well
  }
  const Record* r = desktop_.Find(focus_);
  if (r && r->own && r->enabled) PostLocked(*r, {focus_, msg::kKeyDown, k}, true);
}

// Hotkeys are not consulted, so the focused window can get the kKeyUp of a key whose press went to
// a hotkey.
void WindowSystem::KeyUp(KeyCode k) {
  std::lock_guard lock(desktop_.mu_);
  keysDown_.erase(k);
  const Record* r = desktop_.Find(focus_);
  if (r && r->own && r->enabled) PostLocked(*r, {focus_, msg::kKeyUp, k}, true);
}

void WindowSystem::Repeat(KeyCode k, int n) {
  std::lock_guard lock(desktop_.mu_);
  if (!keysDown_.contains(k)) return;  // only a held key repeats
  for (int i = 0; i < n; ++i) {
    bool taken = false;
    for (const Hotkey& hk : hotkeys_) {
      if (hk.key != k || !ModifiersHeldLocked(hk.mods)) continue;
      taken = true;
      // The hotkey still takes the key: with noRepeat a repeat reaches neither the hotkey's window
      // nor the focused one.
      if (hk.mods.noRepeat) break;
      if (const Record* r = desktop_.Find(hk.window)) PostLocked(*r, {hk.window, msg::kHotkey, hk.id}, true);
      break;
    }
    if (taken) continue;
    const Record* r = desktop_.Find(focus_);
    // The trailing 1 tells a repeat from the first press, which KeyDown posts without it.
    if (r && r->own && r->enabled) PostLocked(*r, {focus_, msg::kKeyDown, k, 1}, true);
  }
}

// Posts characters only: no key goes down, so neither hotkeys nor the key states are involved.
void WindowSystem::Type(std::string_view text) {
  std::lock_guard lock(desktop_.mu_);
  const Record* r = desktop_.Find(focus_);
  if (!r || !r->own || !r->enabled) return;
  // Decode UTF-8; a broken sequence passes byte by byte.
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is passed as single bytes, which also keeps the
    // loop below from reading past the end.
    if (i + static_cast<size_t>(len) > text.size()) len = 1;
    // The mask strips the length bits of the lead byte. For C3 A9 the length is 2 and the mask
    // 0x1F, leaving 3; then 3 << 6 | 0x29 gives 0xE9. A four-byte sequence likewise becomes one
    // kChar with the whole code point.
    uint32_t c = len == 1 ? b : b & (0x7F >> len);
    for (int j = 1; j < len; ++j) c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(j)]) & 0x3F);
    PostLocked(*r, {focus_, msg::kChar, c});
    i += static_cast<size_t>(len);
  }
}

void WindowSystem::StartComposition() {
  std::lock_guard lock(desktop_.mu_);
  // One composition at a time: a second start leaves the running one alone.
  if (composing_ != Handle::kNone) return;
  const Record* r = desktop_.Find(focus_);
  if (!r || !r->own || !r->enabled) return;
  composing_ = focus_;
  PostLocked(*r, {focus_, msg::kImeStart});
}

void WindowSystem::EndComposition() {
  std::lock_guard lock(desktop_.mu_);
  EndCompositionLocked();
}

// The caller holds the lock, hence a posted message. Does nothing without a composition, so
// callers need not check first.
void WindowSystem::EndCompositionLocked() {
  if (composing_ == Handle::kNone) return;
  if (const Record* r = desktop_.Find(composing_)) PostLocked(*r, {composing_, msg::kImeEnd});
  composing_ = Handle::kNone;
}

// The owner kNone stands for another program: the entry makes RegisterHotkey fail for the same
// combination and KeyDown swallow the key.
void WindowSystem::HoldHotkeyElsewhere(Modifiers m, KeyCode k) {
  std::lock_guard lock(desktop_.mu_);
  hotkeys_.push_back({Handle::kNone, 0, m, k});
}

// An empty result means that nobody holds the combination; kNone inside the result means that
// another program does.
std::optional<Handle> WindowSystem::HotkeyHolder(Modifiers m, KeyCode k) const {
  std::lock_guard lock(desktop_.mu_);
  for (const Hotkey& h : hotkeys_) {
    if (h.key == k && h.mods.alt == m.alt && h.mods.ctrl == m.ctrl && h.mods.shift == m.shift && h.mods.win == m.win) {
      return h.window;
    }
  }
  return std::nullopt;
}

// Affects later registrations only; hotkeys already held keep firing.
void WindowSystem::RefuseHotkeys(bool on) {
  std::lock_guard lock(desktop_.mu_);
  refuseHotkeys_ = on;
}

// Only SetForeground asks this flag; activation by a press still works.
void WindowSystem::RefuseForeground(bool on) {
  std::lock_guard lock(desktop_.mu_);
  refuseForeground_ = on;
}

void WindowSystem::RefuseClasses(bool on) {
  std::lock_guard lock(desktop_.mu_);
  refuseClasses_ = on;
}

void WindowSystem::RefusePosts(bool on) {
  std::lock_guard lock(desktop_.mu_);
  refusePosts_ = on;
}

// A press of the left button asks the window, on its own thread, whether it
// wants to be activated and where the press is: on the caption it starts the
// system's move loop instead of reaching the window.
int64_t WindowSystem::DispatchLeftDown(const Message& m) {
  // Undoes the packing in Press. For (3, -1) the value is 0x3FFFFFFFF: the upper half gives 3 and
  // the lower half, read as 32 bits, gives -1.
  const Point screen{static_cast<int>(m.lParam >> 32), static_cast<int>(static_cast<uint32_t>(m.lParam))};
  bool noActivate;
  {
    std::lock_guard lock(desktop_.mu_);
    // The press was queued, so the window may be gone by now. The style is copied out because the
    // record must not be used once the lock is released.
    Record* r = Own(m.window);
    if (!r) return 0;
    noActivate = r->style.noActivate;
  }
  if (!noActivate) {
    auto answer = CallProc(m.window, {m.window, msg::kMouseActivate});
    // Without an answer from the window there is no activation; an answer without a value counts
    // as consent.
    if (answer && answer->value_or(0) != kNoActivate) Activate(m.window);
  }
  auto hit = CallProc(m.window, {m.window, msg::kNcHitTest, 0, 0, screen});
  if (hit && hit->value_or(static_cast<int64_t>(HitArea::kClient)) == static_cast<int64_t>(HitArea::kCaption)) {
    {
      std::lock_guard lock(desktop_.mu_);
      Record* r = Own(m.window);
      // The handlers called above may have removed the window, so it is looked up again.
      if (!r) return 0;
      // Starts from where the press happened, not from the present pointer, so the next move also
      // makes up for movement since then.
      drag_ = Drag{m.window, screen, r->window};
    }
    CallProc(m.window, {m.window, msg::kEnterSizeMove});
    return 0;
  }
  auto answer = CallProc(m.window, m);
  return answer ? answer->value_or(0) : 0;
}

// Starts the same move loop as a press on the caption, but from the present pointer position. It
// runs until the left button is released.
Result<void> WindowSystem::BeginMove(Handle h) {
  {
    std::lock_guard lock(desktop_.mu_);
    Record* r = Own(h);
    if (!r) return Fail(ErrNoWindow());
    if (!desktop_.cursor_) return Failf("move window {}: the pointer position is unknown", h);
    drag_ = Drag{h, *desktop_.cursor_, r->window};
  }
  CallProc(h, {h, msg::kEnterSizeMove});
  return Ok();
}

}  // namespace bd::platform::sim
