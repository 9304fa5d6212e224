// The window system of the sim backend: the Windows and Input topics over the
// simulated desktop, whose records hold the windows, plus the scripted input
// a test or a scenario plays (the pointer, buttons, the wheel, keys).
//
// Everything is exact and deterministic: timers run on the base clock, so a
// test steps a FakeClock and pumps the queue to see them fire; scripted input
// becomes queued messages in the order it was played; nothing depends on how
// threads are scheduled except a Send between threads, which waits for the
// receiving thread to take it.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "platform/input.h"
#include "platform/sim/desktop.h"
#include "platform/sim/script.h"
#include "platform/windows.h"

namespace bd::platform::sim {

class WindowSystem : public platform::Windows, public platform::Input {
 public:
  // The desktop must outlive the window system.
  explicit WindowSystem(Desktop& desktop);
  ~WindowSystem() override;

  // --- the Windows topic (windows.cpp, present.cpp) ---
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
  Result<void> Post(Handle h, MessageId id, uint64_t wParam = 0, int64_t lParam = 0) override;
  void PostQuit(int code) override;
  Result<int64_t> Send(Handle h, MessageId id, uint64_t wParam = 0, int64_t lParam = 0) override;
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

  // --- the Input topic (input.cpp) ---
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

  // --- scripted input and refusals, for tests, tools and scenarios ---

  // MovePointer moves the pointer to p: a window being dragged by its caption
  // follows it, the window under it (or the capture) gets kMouseMove, and
  // windows tracking the leave get kMouseLeave when p is off them.
  void MovePointer(Point p);
  // Press and Release a mouse button (key::kLeftButton, key::kRightButton) at
  // the pointer. A press on another program's window makes it the foreground.
  void Press(KeyCode button);
  void Release(KeyCode button);
  // Click moves the pointer to p and presses and releases the left button.
  void Click(Point p);
  // Wheel turns the wheel by delta (120 a notch, positive away from the user).
  void Wheel(int delta);
  // KeyDown and KeyUp press and release a key; Repeat sends n auto-repeats of
  // a held key. Hotkeys take their keys before the focus does.
  void KeyDown(KeyCode k);
  void KeyUp(KeyCode k);
  void Repeat(KeyCode k, int n);
  // Type sends kChar for each character of text (UTF-8) to the focus.
  void Type(std::string_view text);
  // StartComposition plays an input method opening a composition on the
  // focus window (kImeStart); EndComposition closes it (kImeEnd to the window
  // that had it). Without an own, enabled focus window, or with a composition
  // already open (or none to end), nothing happens.
  void StartComposition();
  void EndComposition();
  // HoldHotkeyElsewhere makes a combination taken by another program.
  void HoldHotkeyElsewhere(Modifiers m, KeyCode k);
  // HotkeyHolder is the window holding a combination (kNone: another
  // program; nothing: nobody). Tests wait on it: probing by registering the
  // combination would take it from the program for that moment.
  std::optional<Handle> HotkeyHolder(Modifiers m, KeyCode k) const;
  // RefuseHotkeys, RefuseForeground and RefuseClasses make the next
  // registrations, foreground requests or class registrations fail (until
  // switched off).
  void RefuseHotkeys(bool on);
  void RefuseForeground(bool on);
  void RefuseClasses(bool on);
  // TellNoReorders makes the next WatchReorders fail as on a desktop that
  // does not tell them (until switched off).
  void TellNoReorders(bool on);
  // RefusePosts makes posts to the program's windows fail as a full message
  // queue does (until switched off); the message is dropped.
  void RefusePosts(bool on);
  // SetDisplayPower plays the display turning off, on or dimming.
  void SetDisplayPower(DisplayPower p);
  // SwitchForeground plays the user bringing h to the front (a taskbar
  // click), which the system never refuses: an own window is activated with
  // the focus; another program's window takes the foreground and the focus
  // leaves ours (kKillFocus). Nothing happens for a handle of no window.
  void SwitchForeground(Handle h);

  // Play schedules timed input, each step at start plus its offset, in place
  // of any steps not played yet; steps with the same offset keep their order.
  // Get and Peek play the steps that are due before they look at the queue,
  // and a waiting Get wakes for the next one, so the steps play as the base
  // clock passes them. A step naming a title no window has does nothing.
  void Play(std::vector<ScriptStep> steps, MonoTime start);
  // PlayDue plays the steps due by now on the base clock, in order, and
  // returns how many it played. A call made while steps are being played (by
  // a procedure they reach, or on another thread) plays none.
  size_t PlayDue();

 private:
  using Record = Desktop::Record;
  // A Send from another thread, answered by the window's thread.
  struct SentCall {
    Message m;
    std::optional<int64_t> answer;
    bool done = false;
  };
  struct Queued {
    Message m;
    std::optional<std::set<KeyCode>> keys;  // key messages: the keys down when it was made
  };
  struct ThreadQueue {
    std::deque<Queued> posted;
    std::deque<std::shared_ptr<SentCall>> sent;
    std::optional<int> quit;
    std::set<KeyCode> keys;  // as of the last key message taken
  };
  struct Timer {
    Handle window;
    uint64_t id;
    std::chrono::milliseconds interval;
    MonoTime due;
    uint64_t order;  // ties of due times go in the order the timers were set
  };
  struct Hotkey {
    Handle window;  // kNone: held by another program
    uint64_t id;
    Modifiers mods;
    KeyCode key;
  };
  struct Drag {
    Handle window;
    Point start;
    Rect rect;
  };
  struct LastPress {
    Handle window;
    Point at;
    MonoTime when;
  };

  // All of these run with desktop_.mu_ held.
  Record* Own(Handle h);
  ThreadQueue& QueueOf(std::thread::id t) { return queues_[t]; }
  void PostLocked(const Record& r, Message m, bool withKeys = false);
  // The next message for the calling thread, answering sends on the way
  // (which lets go of the lock for the procedure). nullopt when none.
  std::optional<Message> NextLocked(std::unique_lock<std::mutex>& lock, bool remove);
  void AnswerSentLocked(std::unique_lock<std::mutex>& lock);
  std::optional<MonoTime> NextDueLocked(std::thread::id t) const;
  Handle PointerTargetLocked() const;
  Point ToClient(const Record& r, Point screen) const { return {screen.x - r.window.x0, screen.y - r.window.y0}; }
  void ForgetLocked(Handle h);
  bool ModifiersHeldLocked(const Modifiers& m) const;
  // The topmost window with this title; kNone when none has it.
  Handle TitledLocked(std::string_view title) const;
  std::optional<MonoTime> NextStepLocked() const;
  void PlayStep(const ScriptStep& s);
  // Closes an open composition, telling its window (when it still exists).
  void EndCompositionLocked();
  // The desktop calls these (with its lock held) when what watchers hear of
  // changes: a window event, or new monitors (old ones given).
  friend class Desktop;
  void WindowEventLocked(WindowEvent e, Handle h);
  // ReorderedLocked tells the reorder watchers that another program's window
  // h was restacked, moved, shown or hidden.
  void ReorderedLocked(Handle h);
  void MonitorsChangedLocked(const std::vector<Monitor>& before);
  void PostToWatchersLocked(MessageId id, uint64_t wParam = 0, int64_t lParam = 0);

  // Calls h's procedure with m without the lock; nullopt when h is gone.
  std::optional<std::optional<int64_t>> CallProc(Handle h, const Message& m);
  // Makes h the foreground window with the focus, telling the windows.
  void Activate(Handle h);
  void MoveFocus(Handle to);
  int64_t DispatchLeftDown(const Message& m);

  Desktop& desktop_;
  std::condition_variable_any cv_;  // with desktop_.mu_: queues changed or a send was answered
  std::map<std::string, WindowClass> classes_;
  std::map<std::string, MessageId> registered_;
  MessageId nextRegistered_ = msg::kRegisteredFirst;
  std::map<std::thread::id, ThreadQueue> queues_;
  std::vector<Timer> timers_;
  uint64_t timerOrder_ = 0;
  std::vector<Hotkey> hotkeys_;
  std::set<KeyCode> keysDown_;
  Handle capture_ = Handle::kNone;
  Handle focus_ = Handle::kNone;
  Handle composing_ = Handle::kNone;  // the window with an open composition
  std::set<Handle> leaveTracked_;
  Cursor cursor_ = Cursor::kArrow;
  std::optional<Drag> drag_;
  std::optional<LastPress> lastPress_;
  bool refuseHotkeys_ = false;
  bool refuseForeground_ = false;
  bool refuseClasses_ = false;
  bool refusePosts_ = false;
  std::set<Handle> watchers_;
  std::set<Handle> reorderWatchers_;
  bool noReorders_ = false;
  std::deque<ScriptStep> steps_;  // not played yet, in the order they play
  MonoTime stepsStart_{};
  bool playing_ = false;
};

}  // namespace bd::platform::sim
