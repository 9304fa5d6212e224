// Windows: the program's own windows and their messages. Window classes with
// a procedure, top-level and owned windows, show states, z-order, regions and
// cloaking; one message queue per thread with post, send, get, peek and
// dispatch, nested loops, registered messages and the application range; and
// timers per window on the base clock.
//
// A window belongs to the thread that created it: its procedure runs only on
// that thread, from Dispatch, from a Send made on it, or while that thread
// waits in Get, Peek or a loop (a Send from another thread is answered there).
// Unless a contract says otherwise every operation is safe from any thread and
// returns ErrNoWindow for a handle that names no window.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/types.h"

namespace bd::platform {

// MessageId keeps Windows' numbers, so that application messages (App+n) and
// registered messages read as the behaviour describes them.
using MessageId = uint32_t;

namespace msg {
inline constexpr MessageId kNull = 0x0000;
inline constexpr MessageId kCreate = 0x0001;    // sent by Create before it returns
inline constexpr MessageId kDestroy = 0x0002;   // sent by Destroy, owned windows first
inline constexpr MessageId kActivate = 0x0006;  // wParam: 1 activated, 0 deactivated
inline constexpr MessageId kSetFocus = 0x0007;
inline constexpr MessageId kKillFocus = 0x0008;      // the focus-lost message
inline constexpr MessageId kClose = 0x0010;          // default: Destroy
inline constexpr MessageId kQuit = 0x0012;           // wParam: the exit code; never dispatched
inline constexpr MessageId kDisplayChange = 0x007E;  // the monitors changed (watchers only)
inline constexpr MessageId kMouseActivate = 0x0021;  // answer kNoActivate to keep the activation
inline constexpr MessageId kNcHitTest = 0x0084;      // point in screen pixels; answer a HitArea
inline constexpr MessageId kKeyDown = 0x0100;        // wParam: key code; lParam: 1 for an auto-repeat
inline constexpr MessageId kKeyUp = 0x0101;
inline constexpr MessageId kChar = 0x0102;      // wParam: the character (a code point)
inline constexpr MessageId kImeStart = 0x010D;  // an input method opened a composition on the focus
inline constexpr MessageId kImeEnd = 0x010E;    // the composition ended (committed, cancelled or focus lost)
inline constexpr MessageId kTimer = 0x0113;     // wParam: the timer id
inline constexpr MessageId kMouseMove = 0x0200;
inline constexpr MessageId kLeftDown = 0x0201;
inline constexpr MessageId kLeftUp = 0x0202;
inline constexpr MessageId kLeftDouble = 0x0203;  // only for classes with doubleClicks
inline constexpr MessageId kRightDown = 0x0204;
inline constexpr MessageId kRightUp = 0x0205;
inline constexpr MessageId kWheel = 0x020A;           // wParam: the signed delta (120 a notch); point on the screen
inline constexpr MessageId kPowerBroadcast = 0x0218;  // wParam: a DisplayPower (watchers only)
inline constexpr MessageId kCaptureLost = 0x0215;
inline constexpr MessageId kEnterSizeMove = 0x0231;
inline constexpr MessageId kExitSizeMove = 0x0232;
inline constexpr MessageId kMouseLeave = 0x02A3;
inline constexpr MessageId kDpiChanged = 0x02E0;  // wParam: the new DPI of the window's monitor
inline constexpr MessageId kHotkey = 0x0312;      // wParam: the hotkey id
// kWindowEvent reports a change of another window to watchers: w a
// WindowEvent, l the window's handle. The platform's own number, below App.
inline constexpr MessageId kWindowEvent = 0x7F00;
inline constexpr MessageId kApp = 0x8000;  // App+n: the program's own messages
inline constexpr MessageId kRegisteredFirst = 0xC000;
}  // namespace msg

// Message is one message: the window it is for (kNone for a thread message),
// what it is, its two parameters and, for mouse messages, the position
// (client pixels; screen pixels for the wheel and the hit test).
struct Message {
  Message() = default;
  Message(Handle window, MessageId id, uint64_t wParam = 0, int64_t lParam = 0, Point point = {})
      : window(window), id(id), wParam(wParam), lParam(lParam), point(point) {}

  Handle window = Handle::kNone;
  MessageId id = msg::kNull;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  Point point;
  friend bool operator==(const Message&, const Message&) = default;
};

// What kWindowEvent reports (Windows' event numbers).
// kReordered comes only to windows that asked for it (WatchReorders).
enum class WindowEvent : uint64_t { kForeground = 0x0003, kMinimized = 0x0016, kRestored = 0x0017, kReordered = 0x8004 };

// What kPowerBroadcast reports about the display.
enum class DisplayPower : uint64_t { kOff = 0, kOn = 1, kDimmed = 2 };

// The answers to kNcHitTest the program gives; kCaption starts a move loop.
enum class HitArea : int64_t { kNowhere = 0, kClient = 1, kCaption = 2, kTransparent = -1 };

// The answer to kMouseActivate that keeps the window from being activated.
inline constexpr int64_t kNoActivate = 3;

// WindowProc answers a message; nullopt leaves it to the default behaviour
// (kClose destroys the window, kNcHitTest answers kClient, anything else 0).
using WindowProc = std::function<std::optional<int64_t>(const Message&)>;

// WindowClass is what windows are made from.
struct WindowClass {
  std::string name;
  WindowProc proc;
  bool doubleClicks = false;  // a second press soon after the first comes as kLeftDouble
};

// WindowParams describes a new window. It starts hidden; Show makes it visible.
struct WindowParams {
  std::string className{};
  std::string title{};
  Rect rect{};  // screen pixels; the client area is the whole window
  ExStyle style{};
  Handle owner = Handle::kNone;  // may be another process's window
};

// How Show changes a window.
enum class ShowCommand {
  kHide,
  kShow,            // shows and activates
  kShowNoActivate,  // shows, leaves the foreground alone
  kMinimize,
  kRestore,
  kShowMinimizedNoActivate,
};

// Where SetPosition puts a window in the z-order.
struct ZPlace {
  enum Kind { kTop, kBottom, kTopmost, kNotTopmost, kAfter } kind = kTop;
  Handle after = Handle::kNone;  // for kAfter: the window to go right below
};

// The parts of SetPosition to leave alone.
struct PositionFlags {
  bool noSize = false;
  bool noMove = false;
  bool noZOrder = false;
  bool noActivate = false;
};

// Region is a rounded rectangle in window pixels; only its inside is shown
// and can be hit. Corners of 0 make it a plain rectangle.
struct Region {
  Rect rect;
  int cornerWidth = 0;
  int cornerHeight = 0;
  bool Contains(Point p) const;
  friend bool operator==(const Region&, const Region&) = default;
};

class Windows {
 public:
  virtual ~Windows() = default;

  // --- classes and windows ---

  // RegisterClass makes a class known to this process. An error for an empty
  // name, a missing procedure, a name already registered, or when the system
  // refuses (the sim: when told to).
  virtual Result<void> RegisterClass(const WindowClass& c) = 0;

  // Create makes a window of a registered class on the calling thread, sends
  // it kCreate and returns its handle; handles are never reused. An error for
  // an unknown class or a gone owner. Owned windows stay above their owner and
  // are destroyed with it.
  virtual Result<Handle> Create(const WindowParams& p) = 0;

  // Destroy sends kDestroy to the window's owned windows and then to the
  // window, and removes them with their timers, hotkeys and queued messages.
  // Only the program's own windows.
  virtual Result<void> Destroy(Handle h) = 0;

  // Show changes the show state; activation makes the window the foreground
  // window and gives it the focus unless its style says noActivate.
  virtual Result<void> Show(Handle h, ShowCommand c) = 0;

  // Enable allows or blocks mouse and keyboard input to the window.
  virtual Result<void> Enable(Handle h, bool enabled) = 0;
  virtual Result<bool> IsEnabled(Handle h) = 0;

  // SetPosition moves, sizes and restacks a window at once, as flags allow.
  // An error when after names no window or a window is placed after itself.
  virtual Result<void> SetPosition(Handle h, ZPlace z, Rect r, PositionFlags f) = 0;

  // Below is the window right below h in the z-order (Desktop::Above the one
  // right above); kNone at the bottom or for a gone window.
  virtual Handle Below(Handle h) = 0;

  // SetStyle changes the extended styles; a change of topmost moves the window
  // to the top of its new band.
  virtual Result<void> SetStyle(Handle h, ExStyle s) = 0;

  // SetRegion limits the window to r (nullopt: the whole window again).
  virtual Result<void> SetRegion(Handle h, std::optional<Region> r) = 0;

  // SetCloaked hides an own window from the screen and from hit tests while it
  // stays "visible" to queries.
  virtual Result<void> SetCloaked(Handle h, bool cloaked) = 0;

  // SetTitle changes the title Find and Desktop::Window see.
  virtual Result<void> SetTitle(Handle h, std::string_view title) = 0;

  // Find is the topmost window, own or foreign, of class className and (when
  // not empty) title title; kNone when none.
  virtual Handle Find(std::string_view className, std::string_view title) = 0;

  // --- messages ---

  // Post queues a message for h's thread and returns at once, never waiting
  // for that thread. ErrNoWindow (and the message is dropped) when h is gone;
  // an error for a window of another process.
  virtual Result<void> Post(Handle h, MessageId id, uint64_t wParam = 0, int64_t lParam = 0) = 0;

  // PostQuit queues kQuit with code for the calling thread: Get returns false
  // once the messages posted before it are taken.
  virtual void PostQuit(int code) = 0;

  // Send runs h's procedure with the message and returns its answer. On h's
  // own thread it calls the procedure directly; from another thread it waits
  // until h's thread takes the message in Get, Peek or a loop. An error when
  // h is gone (or goes before answering) or belongs to another process.
  virtual Result<int64_t> Send(Handle h, MessageId id, uint64_t wParam = 0, int64_t lParam = 0) = 0;

  // Get takes the next message of the calling thread's queue, waiting for one
  // on the base clock; sends from other threads are answered while it waits,
  // and due timers arrive as kTimer when nothing else is queued. False when
  // the message is kQuit (m holds it, w the code).
  virtual bool Get(Message& m) = 0;

  // Peek is Get without waiting: nullopt when nothing is queued or due. With
  // remove false the message stays queued.
  virtual std::optional<Message> Peek(bool remove = true) = 0;

  // Dispatch runs the procedure of m.window with m (the mouse and keyboard
  // behaviour of the system included) and returns its answer; 0 for a thread
  // message or a gone window. On the window's own thread only.
  virtual int64_t Dispatch(const Message& m) = 0;

  // BeginMove starts the system's move loop for h at the pointer, as a press
  // on its caption would (a press that turns into a drag only after the
  // pointer went some way): h gets kEnterSizeMove, follows the pointer until
  // the left button is released, then gets kExitSizeMove. Only own windows;
  // an error when the pointer position cannot be read.
  virtual Result<void> BeginMove(Handle h) = 0;

  // RunLoop gets and dispatches until kQuit and returns its code.
  virtual int RunLoop() = 0;

  // RunNestedLoop gets and dispatches until done() turns true after a
  // message (nullopt returned) or kQuit arrives: then it posts the quit again
  // for the loop outside it and returns the code, as modal loops do.
  virtual std::optional<int> RunNestedLoop(const std::function<bool()>& done) = 0;

  // RegisterMessage gives the process-wide number of a message name: the same
  // name (ignoring letter case) the same number, from kRegisteredFirst on. An
  // error for an empty name.
  virtual Result<MessageId> RegisterMessage(std::string_view name) = 0;

  // WatchEvents makes h receive, through its thread's queue, kWindowEvent
  // for foreground changes and minimizing and restoring of any window,
  // kDisplayChange when the monitors change, kDpiChanged when the DPI of
  // h's monitor changes, and kPowerBroadcast when the display turns off, on
  // or dims; until h is destroyed. Only own windows.
  virtual Result<void> WatchEvents(Handle h) = 0;

  // WatchReorders makes h receive, through its thread's queue, kWindowEvent
  // kReordered (l the window's handle, or its window manager's frame) when
  // another program's top-level window changes its place in the stacking
  // order, moves, or is shown or hidden; until h is destroyed. Only own
  // windows. An error where the backend cannot tell: whoever asked looks
  // for itself then.
  virtual Result<void> WatchReorders(Handle h);

  // --- timers ---

  // SetTimer makes timer id of window h fire every interval on the base
  // clock, as kTimer through h's thread's queue; setting an existing id
  // restarts it with the new interval. A timer fires at most once per turn of
  // the queue, however late: missed periods are not made up.
  virtual Result<void> SetTimer(Handle h, uint64_t id, std::chrono::milliseconds interval) = 0;

  // KillTimer stops the timer; a kTimer already taken is not recalled. An
  // error when no such timer runs.
  virtual Result<void> KillTimer(Handle h, uint64_t id) = 0;

  // --- presentation ---

  // UpdateLayered presents a layered window: bitmap in premultiplied B, G, R,
  // A bytes (cairo's ARGB32), its size the window's new size, with a constant
  // alpha; move, when given, places the window's top-left corner there in the
  // same step. With a source, only that part of the bitmap (clipped to it)
  // is presented and becomes the window's size, so a window sliding into
  // view shows its drawing's visible part without a second bitmap. An error
  // for a window that is not layered, a bitmap whose pixels do not match its
  // size, a source outside the bitmap, or colour above alpha (not
  // premultiplied). Only what differs from the picture shown is sent (and
  // checked); changed, when given, says that nothing outside that part of
  // the bitmap differs from the last presentation of the same size, so the
  // rest is not even compared.
  virtual Result<void> UpdateLayered(Handle h, const Bitmap& bitmap, uint8_t alpha,
                                     std::optional<Point> move = std::nullopt,
                                     std::optional<Rect> source = std::nullopt,
                                     std::optional<Rect> changed = std::nullopt) = 0;

  // SetLayeredAlpha changes the constant alpha alone, keeping the last bitmap
  // (or, for a window that never had one, showing its plain colour faded: the
  // constant-alpha-only mode).
  virtual Result<void> SetLayeredAlpha(Handle h, uint8_t alpha) = 0;

  // LastBitmap is the bitmap last presented to h (empty when none), for tests
  // and tools.
  virtual Result<Bitmap> LastBitmap(Handle h) = 0;

  // Blends tells whether translucent windows blend with what lies under
  // them now; false where nothing composes the screen (an X desktop without
  // a compositing manager), where a pixel shows whole or not at all.
  virtual bool Blends() { return true; }
};

// BitmapPart is the part of b within source, clipped to b; empty when they
// do not meet or b's pixels do not match its size.
Bitmap BitmapPart(const Bitmap& b, Rect source);

// LayeredPicture is what a backend shows for a layered window's new picture:
// full, or its part within source (cut into part). It fails when full's
// bytes do not make its size or source lies outside it, naming window h.
Result<const Bitmap*> LayeredPicture(Handle h, const Bitmap& full, std::optional<Rect> source, Bitmap& part);

// ChangedPart is the smallest rectangle of after that holds every pixel
// differing from before: empty when they are equal, the whole of after when
// their sizes differ. Backends send only that part of a new presentation.
Rect ChangedPart(const Bitmap& before, const Bitmap& after);
// ChangedPart within: the same, looking only inside within (clipped to
// after); what lies outside it counts as equal.
Rect ChangedPart(const Bitmap& before, const Bitmap& after, Rect within);

// NotPremultiplied is the index of the first pixel within part (clipped to
// b) whose colour stands above its alpha, which no premultiplied picture
// holds; nothing when every pixel there is premultiplied. Backends refuse
// such a picture.
std::optional<size_t> NotPremultiplied(const Bitmap& b, Rect part);

}  // namespace bd::platform
