// The Windows and Input topics of the x11 backend: the program's own windows
// as 32-bit translucent top-level X windows, one message queue per thread fed
// by the X events of the thread's windows, timers on the base clock, mouse
// capture by pointer grabs, and hotkeys by key grabs on the root window.
//
// A thread waiting in Get sleeps in poll on two sources: the X connection's
// file descriptor and its own queue's event counter, which posts from other
// threads (and X events read by them) raise. Whoever holds the connection
// lock reads the pending X events into the queues before letting go of it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "platform/input.h"
#include "platform/shell.h"
#include "platform/windows.h"
#include "platform/x11/connection.h"

namespace bd::platform::x11 {

class Desktop;

// OwnWindow is the record of one window the program made.
struct OwnWindow {
  ::Window xid = 0;
  std::thread::id thread;
  std::string className;
  std::string title;
  Rect rect;
  ExStyle style;
  Handle owner = Handle::kNone;
  bool visible = false;  // as the program set it (a cloaked window stays visible)
  bool minimized = false;
  bool enabled = true;
  bool cloaked = false;
  bool mapped = false;  // as the server has it
  std::optional<Region> region;
  Affinity affinity = Affinity::kNone;
  uint8_t alpha = 255;
  Bitmap bitmap;       // the last presented, as given
  ::Pixmap pixmap = 0;  // its pixels with the constant alpha applied, the window's background
  bool watcher = false;
  bool reorderWatcher = false;
  bool trackLeave = false;
  bool pointerIn = false;  // as the last crossing told
};

// Without a compositing manager a layered window cannot be translucent:
// ShowsWithoutCompositor tells whether it shows at all (it has a picture, is
// not see-through, and is no translucent click-through veil), and AlphaMask
// is the one-bit mask of its pixels that show (rows of (width + 7) / 8 bytes,
// least significant bit first), which becomes its shape.
bool ShowsWithoutCompositor(const OwnWindow& r);
std::vector<uint8_t> AlphaMask(const Bitmap& b);

// OpaquePixels is a presented bitmap as shown without a compositing manager:
// each pixel's colour at full opacity (its premultiplication undone), since
// the server shows the colour and ignores the alpha.
std::vector<uint8_t> OpaquePixels(const Bitmap& b);

class WindowSystem : public platform::Windows, public platform::Input {
 public:
  WindowSystem(Connection& c, Desktop& desktop);
  ~WindowSystem() override;

  // --- Windows (windows.cpp, present.cpp, queue.cpp) ---
  Result<void> RegisterClass(const WindowClass& c) override;
  Result<Handle> Create(const WindowParams& p) override;
  Result<void> Destroy(Handle h) override;
  Result<void> Show(Handle h, ShowCommand c) override;
  Result<void> Enable(Handle h, bool enabled) override;
  Result<bool> IsEnabled(Handle h) override;
  Result<void> SetPosition(Handle h, ZPlace z, Rect r, PositionFlags f) override;
  Handle Below(Handle h) override;
  Result<void> SetStyle(Handle h, ExStyle s) override;
  Result<void> SetRegion(Handle h, std::optional<Region> r) override;
  Result<void> SetCloaked(Handle h, bool cloaked) override;
  Result<void> SetTitle(Handle h, std::string_view title) override;
  Handle Find(std::string_view className, std::string_view title) override;
  Result<void> Post(Handle h, MessageId id, uint64_t w = 0, int64_t l = 0) override;
  void PostQuit(int code) override;
  Result<int64_t> Send(Handle h, MessageId id, uint64_t w = 0, int64_t l = 0) override;
  bool Get(Message& m) override;
  std::optional<Message> Peek(bool remove = true) override;
  int64_t Dispatch(const Message& m) override;
  Result<void> BeginMove(Handle h) override;
  int RunLoop() override;
  std::optional<int> RunNestedLoop(const std::function<bool()>& done) override;
  Result<MessageId> RegisterMessage(std::string_view name) override;
  Result<void> WatchEvents(Handle h) override;
  Result<void> WatchReorders(Handle h) override;
  Result<void> SetTimer(Handle h, uint64_t id, std::chrono::milliseconds interval) override;
  Result<void> KillTimer(Handle h, uint64_t id) override;
  Result<void> UpdateLayered(Handle h, const Bitmap& bitmap, uint8_t alpha,
                             std::optional<Point> move = std::nullopt,
                             std::optional<Rect> source = std::nullopt, std::optional<Rect> changed = std::nullopt) override;
  Result<void> SetLayeredAlpha(Handle h, uint8_t alpha) override;
  Result<Bitmap> LastBitmap(Handle h) override;
  bool Blends() override;

  // --- Input (input.cpp) ---
  Result<void> SetCapture(Handle h) override;
  void ReleaseCapture() override;
  Handle Capture() override;
  Result<void> TrackLeave(Handle h) override;
  void SetCursor(Cursor c) override;
  Cursor CursorShape() override;
  Result<void> SetForeground(Handle h) override;
  Result<void> SetFocus(Handle h) override;
  Handle Focus() override;
  bool Composing() override;
  bool KeyState(KeyCode k) override;
  bool AsyncKeyState(KeyCode k) override;
  Result<void> RegisterHotkey(Handle h, uint64_t id, Modifiers m, KeyCode k) override;
  Result<void> UnregisterHotkey(Handle h, uint64_t id) override;
  // Whether hotkey id of window h holds its keys' grab now.
  bool HoldsHotkey(Handle h, uint64_t id);

  // For the other topics, with the connection lock held: the record of an
  // own window (nullptr when h is none of ours), and all of them.
  const OwnWindow* OwnLocked(Handle h) const;
  const std::map<Handle, OwnWindow>& OwnAllLocked() const { return own_; }
  // Keeps h out of captures or lets it back in.
  Result<void> SetAffinityLocked(Handle h, Affinity a);
  // Reads the X events waiting on the connection into the queues.
  void DrainLocked();
  // Sends the requests made and takes the events Xlib has read already (a
  // request waiting for its reply reads every event before it); what is
  // still on the connection wakes the queue's poll. Runs before every
  // release of the connection lock: a look at the connection there, on
  // every call of the desktop, cost hundreds of reads a tick for nothing.
  void DrainReadLocked();
  // ObserveLocked hands every X event read from the connection to fn before
  // the window system takes it (the capture follows the windows and their
  // damage this way); one observer.
  void ObserveLocked(std::function<void(const XEvent&)> fn) { observer_ = std::move(fn); }
  // Counts the changes of own windows a capture would show: pictures,
  // places, showing and hiding, capture exclusion.
  uint64_t OwnGenerationLocked() const { return ownGeneration_; }
  // Counts the changes of own windows that change the stacking order or who
  // is listed: made, shown, hidden, restacked, destroyed.
  uint64_t OwnStackingLocked() const { return ownStacking_; }
  // Whether a compositing manager runs, as last heard.
  bool CompositedLocked() const { return composited_; }

  // The tray icons (tray.cpp), kept here because their clicks arrive as X
  // events: docked into tray (the tray's window) by the system tray protocol.
  Result<void> AddTrayLocked(::Window tray, const TrayIcon& icon, long dockOpcode);
  Result<void> ModifyTrayLocked(const TrayIcon& icon);
  Result<void> DeleteTrayLocked(Handle window, uint32_t id);
  bool HasTrayLocked(Handle window, uint32_t id) const;

 private:
  struct Tray {
    ::Window xid = 0;
    TrayIcon icon;
  };
  void PaintTrayLocked(const Tray& t);
  bool TrayEventLocked(const XEvent& e);

  struct SentCall {
    Message m;
    std::optional<int64_t> answer;
    bool done = false;
  };
  struct Queued {
    Message m;
    std::optional<std::set<KeyCode>> keys;
  };
  struct ThreadQueue {
    std::deque<Queued> posted;
    std::deque<std::shared_ptr<SentCall>> sent;
    std::optional<int> quit;
    std::set<KeyCode> keys;
    int wake = -1;  // an eventfd raised when something arrives for the thread
  };
  struct Timer {
    Handle window;
    uint64_t id;
    std::chrono::milliseconds interval;
    MonoTime due;
    uint64_t order;
  };
  struct Hotkey {
    Handle window;
    uint64_t id;
    Modifiers mods;
    KeyCode key;
    unsigned keycode;
    unsigned state;
    bool held = false;
    ::Time releasedAt = 0;  // the server time of the key's last release
  };
  struct LastPress {
    Handle window;
    Point at;
    MonoTime when;
  };
  struct Drag {
    Handle window;
    Point start;  // the pointer on the screen when it began
    Rect rect;
  };

  OwnWindow* Own(Handle h);
  ThreadQueue& QueueOf(std::thread::id t);
  void PostLocked(const OwnWindow& r, Message m, bool withKeys = false);
  void PostToWatchersLocked(MessageId id, uint64_t w = 0, int64_t l = 0);
  std::optional<Message> NextLocked(std::unique_lock<std::mutex>& lock, bool remove);
  void AnswerSentLocked(std::unique_lock<std::mutex>& lock);
  std::optional<MonoTime> NextDueLocked(std::thread::id t) const;
  std::optional<std::optional<int64_t>> CallProc(Handle h, const Message& m);
  int64_t DispatchLeftDown(const Message& m);
  // Starts the move loop of h with the pointer at screen; false for no window.
  bool StartMove(Handle h, Point screen);
  void ForgetLocked(Handle h);
  void ApplyHintsLocked(const OwnWindow& r);
  void ApplyShapeLocked(const OwnWindow& r);
  void ChangeStateLocked(const OwnWindow& r, const char* state, bool on);
  // WriteStateLocked writes the _NET_WM_STATE a window manager reads as the
  // window is mapped, from its style.
  void WriteStateLocked(const OwnWindow& r);
  // SetAboveLocked puts the window into the topmost band (on) or out of it,
  // mapped or not.
  void SetAboveLocked(OwnWindow& r, bool on);
  void RestackOwnLocked();
  // UploadLocked makes r's bitmap the window's background; only, when
  // given, sends just that part into the background it has already.
  Result<void> UploadLocked(OwnWindow& r, std::optional<Rect> only = std::nullopt);
  void MapLocked(OwnWindow& r);
  // Activation asked by the program, granted as Windows grants it: while the
  // program holds the keyboard focus (or nobody does, without a window
  // manager), or when the user's last press went to one of its windows after
  // the focus went elsewhere.
  bool MayActivateLocked();
  bool FocusOursOrNoneLocked();
  // ActivateLocked activates r when that is granted; false when refused.
  bool ActivateLocked(OwnWindow& r);
  void TakeFocusLocked(OwnWindow& r, ::Time when);
  // The user pressed a button or key on an own window, a tray icon or a
  // shortcut, at server time when.
  void NoteOwnInputLocked(::Time when);
  void CompositorChangedLocked();
  void Translate(XEvent& e);
  void TranslateKey(XKeyEvent& e, bool press);
  void TranslateButton(XButtonEvent& e, bool press);
  void NoteForeignState(::Window w);
  void NoteForeground();
  // NoteReorderLocked tells the reorder watchers of a structure event of a
  // child of the root that is not one of ours (the root's own events only).
  void NoteReorderLocked(const XEvent& e);

  Connection& c_;
  Desktop& desktop_;
  std::condition_variable_any cv_;  // with c_.mu: a send was answered
  std::map<std::string, WindowClass> classes_;
  std::map<std::string, MessageId> registered_;
  MessageId nextRegistered_ = msg::kRegisteredFirst;
  std::map<Handle, OwnWindow> own_;
  std::map<std::thread::id, ThreadQueue> queues_;
  std::vector<Timer> timers_;
  uint64_t timerOrder_ = 0;
  std::vector<Hotkey> hotkeys_;
  std::set<KeyCode> keysDown_;
  Handle capture_ = Handle::kNone;
  Handle focus_ = Handle::kNone;
  Handle foreground_ = Handle::kNone;  // as last reported to watchers
  std::map<::Window, bool> minimizedSeen_;  // foreign windows watched for minimizing
  std::optional<LastPress> lastPress_;
  std::optional<Drag> drag_;
  Cursor cursor_ = Cursor::kArrow;
  bool watching_ = false;
  bool reorderWatching_ = false;  // the root's structure events asked for reorder watchers
  bool draining_ = false;
  unsigned long flushedBefore_ = 0;  // the next request's number at the last flush
  std::chrono::steady_clock::time_point lastLook_{};  // the last look at the connection
  static constexpr std::chrono::milliseconds kLookEvery{4};
  std::vector<Tray> trays_;
  std::function<void(const XEvent&)> observer_;
  uint64_t ownGeneration_ = 0;
  // The uploads' graphics context (made with the first picture) and their
  // buffer of shown pixels, kept up to kUploadKept bytes (see UploadLocked).
  GC gc32_ = nullptr;
  std::vector<uint8_t> upload_;
  static constexpr size_t kUploadKept = size_t{1} << 20;
  uint64_t ownStacking_ = 0;
  bool composited_ = false;
  // The user's last press on an own window (monotonic and server time), the
  // moment an own window last lost the focus, the activation the program
  // asked of the window manager, and the one a task bar or window list asked
  // for the user (its request to the window manager is heard on the root);
  // the window manager answers both with WM_TAKE_FOCUS.
  std::optional<MonoTime> lastOwnInput_;
  ::Time lastOwnInputTime_ = 0;
  std::optional<MonoTime> lostFocus_;
  struct FocusWanted {
    Handle window;
    MonoTime until;
  };
  std::optional<FocusWanted> focusWanted_;
  std::optional<FocusWanted> userChose_;
};

}  // namespace bd::platform::x11
