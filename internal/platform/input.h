// Input: the mouse and the keyboard as the program's windows take them —
// mouse capture, leave tracking, the cursor shape, keyboard focus and the
// foreground, key state, input method compositions and global hotkeys. The messages themselves arrive
// through the Windows topic's queues. Safe from any thread; ErrNoWindow for a
// handle that names no window.
#pragma once

#include <cstdint>

#include "base/error.h"
#include "platform/types.h"

namespace bd::platform {

// Key codes keep Windows' virtual-key numbers, which hotkey settings store.
using KeyCode = uint32_t;
namespace key {
inline constexpr KeyCode kLeftButton = 0x01;
inline constexpr KeyCode kRightButton = 0x02;
inline constexpr KeyCode kBackspace = 0x08;
inline constexpr KeyCode kTab = 0x09;
inline constexpr KeyCode kReturn = 0x0D;
inline constexpr KeyCode kShift = 0x10;
inline constexpr KeyCode kControl = 0x11;
inline constexpr KeyCode kAlt = 0x12;
inline constexpr KeyCode kEscape = 0x1B;
inline constexpr KeyCode kLeft = 0x25;
inline constexpr KeyCode kRight = 0x27;
inline constexpr KeyCode kDelete = 0x2E;
inline constexpr KeyCode kWin = 0x5B;
inline constexpr KeyCode kF1 = 0x70;
// Letters and digits are their upper-case ASCII codes ('A', '7').
}  // namespace key

// Modifiers of a hotkey, Windows' bits.
struct Modifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool win = false;
  bool noRepeat = false;  // a held key fires once, not on every auto-repeat
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// The pointer shapes the program sets.
enum class Cursor { kArrow, kHand, kIBeam, kSizeWE, kSizeNS, kSizeNWSE, kSizeNESW, kSizeAll, kNone };

class Input {
 public:
  virtual ~Input() = default;

  // SetCapture sends every mouse message to h, wherever the pointer is, until
  // ReleaseCapture or another window takes it; the window losing it gets
  // kCaptureLost. Only own windows.
  virtual Result<void> SetCapture(Handle h) = 0;
  virtual void ReleaseCapture() = 0;
  virtual Handle Capture() = 0;

  // TrackLeave asks for one kMouseLeave when the pointer next leaves h; a
  // second request before that changes nothing.
  virtual Result<void> TrackLeave(Handle h) = 0;

  // SetCursor sets the pointer's shape; CursorShape reads it.
  virtual void SetCursor(Cursor c) = 0;
  virtual Cursor CursorShape() = 0;

  // SetForeground asks to make h the foreground window with the focus. The
  // system may refuse (another program has the user's attention): an error
  // then, and nothing changes.
  virtual Result<void> SetForeground(Handle h) = 0;

  // SetFocus gives h the keyboard focus (kKillFocus to the window losing it,
  // kSetFocus to h); kNone takes it away. Only windows of the foreground
  // window's thread may have it: an error otherwise.
  virtual Result<void> SetFocus(Handle h) = 0;
  virtual Handle Focus() = 0;

  // Composing tells whether an input method has a composition open on the
  // focus window right now (between its kImeStart and kImeEnd, whether or
  // not the window has taken those messages yet). A composition ends when
  // the focus leaves its window.
  virtual bool Composing() = 0;

  // KeyState tells whether k was down as of the last key message the calling
  // thread took from its queue; AsyncKeyState whether it is down right now.
  virtual bool KeyState(KeyCode k) = 0;
  virtual bool AsyncKeyState(KeyCode k) = 0;

  // RegisterHotkey makes key k with modifiers m post kHotkey with id to h
  // wherever the focus is (the key then reaches no window). An error when the
  // combination is taken (by this program or another) or the system refuses;
  // the same id on h again replaces the old registration.
  virtual Result<void> RegisterHotkey(Handle h, uint64_t id, Modifiers m, KeyCode k) = 0;
  virtual Result<void> UnregisterHotkey(Handle h, uint64_t id) = 0;
};

}  // namespace bd::platform
