// The Windows and Input topics on Win32: the program's own windows are the
// system's own windows, made from classes whose procedure is one of ours that
// hands the messages the program knows to its WindowProc (in the program's
// numbers and parameters) and leaves the rest to the system. Queues, timers,
// the focus, mouse capture and hotkeys are the system's, per thread as it
// keeps them. Layered windows are presented with UpdateLayeredWindowIndirect
// from a 32-bit DIB section kept per window, sending only the changed part.
//
// Calls that Windows takes only on a window's own thread (destroying it,
// timers, hotkeys, the focus) are carried there by a message of our own when
// made on another thread, and wait for that thread to take it.
//
// This header keeps the system's headers out: their macros rename
// functions of the interfaces (RegisterClass, PlaySound).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Wherever the system's headers came first, the interfaces keep their own
// names (the system's macros would rename RegisterClass and PlaySound).
#pragma push_macro("RegisterClass")
#pragma push_macro("PlaySound")
#undef RegisterClass
#undef PlaySound

#include "platform/input.h"
#include "platform/windows.h"
#include "platform/win32/desktop.h"

namespace bd::platform::win32 {

struct OwnWindow;

// What the window system did that the system can only do in one of two ways,
// for the tests to say which ran.
struct WindowPaths {
  bool cloakFallback = false;  // no DWM cloaking: cloaked by a constant alpha of 0
};

class WindowSystem : public platform::Windows, public platform::Input {
 public:
  explicit WindowSystem(win32::Desktop& desktop);
  ~WindowSystem() override;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
  // --- Windows (windows.cpp, present.cpp) ---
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
  Result<void> Post(Handle h, MessageId id, uint64_t wParam, int64_t lParam) override;
  void PostQuit(int code) override;
  Result<int64_t> Send(Handle h, MessageId id, uint64_t wParam, int64_t lParam) override;
  bool Get(Message& m) override;
  std::optional<Message> Peek(bool remove) override;
  int64_t Dispatch(const Message& m) override;
  Result<void> BeginMove(Handle h) override;
  int RunLoop() override;
  std::optional<int> RunNestedLoop(const std::function<bool()>& done) override;
  Result<MessageId> RegisterMessage(std::string_view name) override;
  Result<void> WatchEvents(Handle h) override;
  Result<void> SetTimer(Handle h, uint64_t id, std::chrono::milliseconds interval) override;
  Result<void> KillTimer(Handle h, uint64_t id) override;
  Result<void> UpdateLayered(Handle h, const Bitmap& bitmap, uint8_t alpha, std::optional<Point> move,
                             std::optional<Rect> source, std::optional<Rect> changed) override;
  Result<void> SetLayeredAlpha(Handle h, uint8_t alpha) override;
  Result<Bitmap> LastBitmap(Handle h) override;

  // --- Input (input.cpp) ---
  Result<void> SetCapture(Handle h) override;
  void ReleaseCapture() override;
  Handle Capture() override;
  Result<void> TrackLeave(Handle h) override;
  void SetCursor(platform::Cursor c) override;
  platform::Cursor CursorShape() override;
  Result<void> SetForeground(Handle h) override;
  Result<void> SetFocus(Handle h) override;
  Handle Focus() override;
  bool Composing() override;
  bool KeyState(KeyCode k) override;
  bool AsyncKeyState(KeyCode k) override;
  Result<void> RegisterHotkey(Handle h, uint64_t id, Modifiers m, KeyCode k) override;
  Result<void> UnregisterHotkey(Handle h, uint64_t id) override;

  WindowPaths Paths() const;

  // For the procedure of the program's classes and the event hook (the
  // system's handles and parameters as plain numbers): Adopt takes the
  // record of a window being made, Answer answers one message, and Watchers
  // are the watching windows of a thread.
  void Adopt(uintptr_t w, std::shared_ptr<OwnWindow> r);
  intptr_t Answer(uintptr_t w, uint32_t m, uintptr_t wp, intptr_t lp);
  std::vector<uintptr_t> Watchers(uint32_t thread);

 private:
  std::shared_ptr<OwnWindow> Own(Handle h);
  // OnThread runs fn on the thread of own window h: at once when that is the
  // calling thread, else through h's queue, waiting for it. ErrNoWindow when
  // the window goes first.
  Result<void> OnThread(Handle h, const std::function<Result<void>()>& fn);
  void Forget(uintptr_t w);
  void EventHookFor(uint32_t thread);

  win32::Desktop& desktop_;
  uint32_t runMessage_ = 0;  // the message that carries a call to a window's thread

  std::mutex mu_;
  std::map<std::string, WindowClass> classes_;  // by lower-case name
  std::map<uintptr_t, std::shared_ptr<OwnWindow>> windows_;  // by the system's handle
  std::map<uint32_t, std::vector<void*>> hooks_;  // the event hooks of each thread with watchers
  std::atomic<int> cursor_{0};
  std::atomic<bool> composing_{false};
  std::atomic<bool> cloakFallback_{false};
};

#pragma pop_macro("PlaySound")
#pragma pop_macro("RegisterClass")

}  // namespace bd::platform::win32
