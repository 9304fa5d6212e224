// The Windows topic of the sim backend: classes, windows, queues and timers.

#include <algorithm>

#include "base/ascii.h"
#include "base/proc.h"
#include "platform/errors.h"
#include "platform/host_system.h"
#include "platform/sim/window_system.h"

namespace bd::platform::sim {
namespace {

// The default answers of a procedure that leaves a message alone.
int64_t DefaultAnswer(const Message& m) {
  // A hit test the procedure leaves alone counts as the client area. Other unhandled messages
  // answer 0.
  if (m.id == msg::kNcHitTest) return static_cast<int64_t>(HitArea::kClient);
  return 0;
}

}  // namespace

WindowSystem::WindowSystem(Desktop& desktop) : desktop_(desktop) {
  // The pointer is published under the desktop's mutex, which this class shares for its own state
  // too. Methods named Locked expect the caller to hold it.
  std::lock_guard lock(desktop_.mu_);
  desktop_.events_ = this;
}

WindowSystem::~WindowSystem() {
  std::lock_guard lock(desktop_.mu_);
  // The desktop is held by reference and must outlive this object. Clearing the pointer keeps it
  // from pointing at a destroyed window system.
  desktop_.events_ = nullptr;
}

// Gives null both for an unknown handle and for another program's window; a caller that must tell
// them apart asks desktop_.Find as well. Call it with the lock held, and do not keep the pointer
// after unlocking, since the record may be erased.
WindowSystem::Record* WindowSystem::Own(Handle h) {
  Record* r = desktop_.Find(h);
  return r && r->own ? r : nullptr;
}

// --- classes and windows ---

Result<void> WindowSystem::RegisterClass(const WindowClass& c) {
  std::lock_guard lock(desktop_.mu_);
  if (c.name.empty()) return Failf("register class: empty name");
  if (!c.proc) return Failf("register class {}: no window procedure", c.name);
  if (refuseClasses_) return Failf("register class {}: refused by the system", c.name);
  if (classes_.contains(c.name)) return Failf("register class {}: already registered", c.name);
  classes_.emplace(c.name, c);
  return Ok();
}

// Works in two phases. The record is entered under the lock, then kCreate goes to the procedure
// with the lock released, so the procedure can call back into this class and finds its window
// already registered.
Result<Handle> WindowSystem::Create(const WindowParams& p) {
  Handle h;
  {
    std::lock_guard lock(desktop_.mu_);
    if (!classes_.contains(p.className)) return Failf("create window: class {} is not registered", p.className);
    if (p.owner != Handle::kNone && !desktop_.Find(p.owner)) return Fail(ErrNoWindow());
    Record r;
    // Handles come from a rising counter. Destroy relies on this when it sorts handles to get
    // creation order.
    r.handle = h = Handle{desktop_.nextHandle_++};
    r.own = true;
    r.pid = ProcessId();
    if (auto exe = HostSystem().ExecutablePath()) r.exe = exe->string();
    r.title = p.title;
    r.className = p.className;
    r.window = r.client = p.rect;
    r.visible = false;
    r.style = p.style;
    r.owner = p.owner;
    // The creating thread becomes the window's thread: its queue receives the window's messages,
    // and Destroy refuses calls from other threads.
    r.thread = std::this_thread::get_id();
    // A layered window that has not presented a bitmap shows nothing.
    if (p.style.layered) r.fill = {0, 0, 0, 0};
    // z_ runs from front to back, and the new window goes in at the place BandTop gives for its
    // band.
    desktop_.z_.insert(desktop_.z_.begin() + static_cast<std::ptrdiff_t>(desktop_.BandTop(p.style.topmost)), h);
    desktop_.windows_.emplace(h, std::move(r));
    desktop_.FixOwnedLocked();
    desktop_.Changed();
  }
  auto answer = CallProc(h, {h, msg::kCreate});
  // The outer optional is empty if no procedure ran, the inner one if the procedure left the
  // message alone. Only an explicit -1 refuses the window, which then goes through the normal
  // Destroy and so also receives kDestroy.
  if (answer && answer->value_or(0) == -1) {
    (void)Destroy(h);
    return Failf("create window: the procedure refused it");
  }
  return h;
}

Result<void> WindowSystem::Destroy(Handle h) {
  std::vector<Handle> order;  // owned windows first, deepest first
  {
    std::lock_guard lock(desktop_.mu_);
    Record* r = Own(h);
    if (!r) return desktop_.Find(h) ? Failf("destroy window {}: not the program's own", h) : Fail(ErrNoWindow());
    if (r->thread != std::this_thread::get_id()) return Failf("destroy window {}: from another thread", h);
    // Pushes a window only after everything it owns. If A owns B and C, and B owns D, created in
    // the order A, B, C, D, the result is D, B, C, A.
    std::function<void(Handle)> collect = [&](Handle w) {
      std::vector<Handle> owned;
      for (const auto& [o, rec] : desktop_.windows_) {
        if (rec.owner == w && rec.own) owned.push_back(o);
      }
      std::sort(owned.begin(), owned.end());  // newest last, whatever the map's order
      for (Handle o : owned) collect(o);
      order.push_back(w);
    };
    collect(h);
  }
  for (Handle w : order) {
    // The record still exists while kDestroy is handled, so the procedure can still query its
    // window. The lock is not held during the call. If a handler has already destroyed a later
    // window of the list, CallProc finds no record for it and returns.
    CallProc(w, {w, msg::kDestroy});
    std::lock_guard lock(desktop_.mu_);
    ForgetLocked(w);
  }
  // Wakes the senders whose calls ForgetLocked marked as done; ForgetLocked itself does not
  // notify.
  cv_.notify_all();
  return Ok();
}

// Removes every reference to the window that is kept by handle here: z-order, timers, hotkeys,
// queued messages, focus, capture, drag and watches. A new member that stores a window handle
// needs its own line here, or it will outlive the window.
void WindowSystem::ForgetLocked(Handle h) {
  desktop_.windows_.erase(h);
  std::erase(desktop_.z_, h);
  std::erase_if(timers_, [&](const Timer& t) { return t.window == h; });
  std::erase_if(hotkeys_, [&](const Hotkey& k) { return k.window == h; });
  for (auto& [t, q] : queues_) {
    std::erase_if(q.posted, [&](const Queued& e) { return e.m.window == h; });
    for (auto& call : q.sent) {
      // The call must be marked before it is dropped from the queue, or its sender would wait
      // forever. The answer stays empty, which Send reports as ErrNoWindow. The sender shares
      // ownership of the call, so it can still read it after the erase.
      if (call->m.window == h) call->done = true;  // answered with nothing: the window is gone
    }
    std::erase_if(q.sent, [&](const auto& call) { return call->m.window == h; });
  }
  if (composing_ == h) composing_ = Handle::kNone;
  if (desktop_.foreground_ == h) desktop_.foreground_ = Handle::kNone;
  if (focus_ == h) focus_ = Handle::kNone;
  if (capture_ == h) capture_ = Handle::kNone;
  if (drag_ && drag_->window == h) drag_.reset();
  leaveTracked_.erase(h);
  watchers_.erase(h);
  reorderWatchers_.erase(h);
  desktop_.Changed();
}

// The state changes under the lock, while activation is only noted in a flag and carried out after
// the lock is released.
Result<void> WindowSystem::Show(Handle h, ShowCommand c) {
  bool activate = false;
  {
    std::lock_guard lock(desktop_.mu_);
    Record* r = Own(h);
    if (!r) return Fail(ErrNoWindow());
    switch (c) {
      case ShowCommand::kHide:
        r->visible = false;
        if (desktop_.foreground_ == h) desktop_.foreground_ = Handle::kNone;
        // A hidden window cannot keep the keyboard focus, and a text composition in progress ends
        // with it.
        if (focus_ == h) {
          focus_ = Handle::kNone;
          EndCompositionLocked();
        }
        break;
      case ShowCommand::kShow:
        r->visible = true;
        r->minimized = false;
        activate = !r->style.noActivate;
        break;
      case ShowCommand::kShowNoActivate:
        r->visible = true;
        r->minimized = false;
        break;
      case ShowCommand::kMinimize:
      case ShowCommand::kShowMinimizedNoActivate:
        // Watchers hear of the change only when the window was not minimized before, so minimizing
        // twice posts one event.
        if (!r->minimized) WindowEventLocked(WindowEvent::kMinimized, h);
        r->visible = true;
        r->minimized = true;
        if (desktop_.foreground_ == h) desktop_.foreground_ = Handle::kNone;
        if (focus_ == h) {
          focus_ = Handle::kNone;
          EndCompositionLocked();
        }
        break;
      case ShowCommand::kRestore:
        if (r->minimized) WindowEventLocked(WindowEvent::kRestored, h);
        r->visible = true;
        r->minimized = false;
        activate = !r->style.noActivate;
        break;
    }
    desktop_.Changed();
  }
  if (activate) Activate(h);
  return Ok();
}

Result<void> WindowSystem::Enable(Handle h, bool enabled) {
  std::lock_guard lock(desktop_.mu_);
  Record* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  r->enabled = enabled;
  return Ok();
}

Result<bool> WindowSystem::IsEnabled(Handle h) {
  std::lock_guard lock(desktop_.mu_);
  // Looks at any window on the desktop, whereas Enable changes only the program's own.
  Record* r = desktop_.Find(h);
  if (!r) return Fail(ErrNoWindow());
  return r->enabled;
}

Result<void> WindowSystem::SetPosition(Handle h, ZPlace z, Rect rect, PositionFlags f) {
  bool activate = false;
  {
    std::lock_guard lock(desktop_.mu_);
    Record* r = Own(h);
    if (!r) return Fail(ErrNoWindow());
    // The reference window is checked before anything is changed, so a failed call leaves position
    // and order as they were.
    if (!f.noZOrder && z.kind == ZPlace::kAfter) {
      if (z.after == h) return Failf("set position of window {}: placed after itself", h);
      if (!desktop_.Find(z.after)) return Fail(ErrNoWindow());
    }
    Rect next = r->window;
    // Position and size are applied separately. With a window at 10,10 sized 100 by 50 and a rect
    // at 50,50 sized 30 by 30, noSize gives 50,50 sized 100 by 50, and noMove gives 10,10 sized 30
    // by 30.
    if (!f.noMove) next = next.Translate(rect.x0 - next.x0, rect.y0 - next.y0);
    if (!f.noSize) next = Rect::XYWH(next.x0, next.y0, rect.Dx(), rect.Dy());
    r->window = r->client = next;
    if (!f.noZOrder) {
      auto& zs = desktop_.z_;
      // The window leaves the list before its new index is worked out, so the index refers to the
      // list it is inserted into. Placing A after C in A, B, C leaves B, C; C has index 1, A goes
      // in at 2, and the order is B, C, A.
      std::erase(zs, h);
      size_t at = 0;
      switch (z.kind) {
        case ZPlace::kTop:
          at = desktop_.BandTop(r->style.topmost);
          break;
        case ZPlace::kBottom:
          // Going to the bottom also gives up topmost, since the very end of the list lies outside
          // the topmost band.
          r->style.topmost = false;
          at = zs.size();
          break;
        case ZPlace::kTopmost:
          r->style.topmost = true;
          at = 0;
          break;
        case ZPlace::kNotTopmost:
          r->style.topmost = false;
          at = desktop_.BandTop(false);
          break;
        case ZPlace::kAfter:
          // The window joins the band of the one it goes below.
          r->style.topmost = desktop_.Find(z.after)->style.topmost;
          at = desktop_.ZIndex(z.after) + 1;
          break;
      }
      zs.insert(zs.begin() + static_cast<std::ptrdiff_t>(at), h);
      desktop_.LiftOwnedLocked(h);
      desktop_.FixOwnedLocked();
    }
    // Moving a window activates it unless the flags or its style forbid it; a hidden or minimized
    // window is not activated either.
    activate = !f.noActivate && !r->style.noActivate && r->visible && !r->minimized;
    desktop_.Changed();
  }
  if (activate) Activate(h);
  return Ok();
}

Handle WindowSystem::Below(Handle h) {
  std::lock_guard lock(desktop_.mu_);
  size_t i = desktop_.ZIndex(h);
  // The lowest window has nothing below it. Adding to i avoids subtracting from the size, which
  // would wrap round for an empty list.
  if (i + 1 >= desktop_.z_.size()) return Handle::kNone;
  return desktop_.z_[i + 1];
}

Result<void> WindowSystem::SetStyle(Handle h, ExStyle s) {
  {
    std::lock_guard lock(desktop_.mu_);
    if (!Own(h)) return Fail(ErrNoWindow());
  }
  // Runs with the lock released, so the ownership check above has a scope of its own. The lock is
  // taken again afterwards to put owned windows back in order.
  BD_TRY(desktop_.SetStyle(h, s));
  std::lock_guard lock(desktop_.mu_);
  desktop_.FixOwnedLocked();
  return Ok();
}

Result<void> WindowSystem::SetRegion(Handle h, std::optional<Region> region) {
  std::lock_guard lock(desktop_.mu_);
  Record* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  // Replaces the earlier region, so an empty optional removes it.
  r->region = region;
  desktop_.Changed();
  return Ok();
}

Result<void> WindowSystem::SetCloaked(Handle h, bool cloaked) {
  {
    std::lock_guard lock(desktop_.mu_);
    if (!Own(h)) return Fail(ErrNoWindow());
  }
  return desktop_.SetCloaked(h, cloaked);
}

Result<void> WindowSystem::SetTitle(Handle h, std::string_view title) {
  std::lock_guard lock(desktop_.mu_);
  Record* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  r->title = std::string(title);
  return Ok();
}

// Searches from front to back and returns the frontmost match, other programs' windows included.
// An empty title matches any title.
Handle WindowSystem::Find(std::string_view className, std::string_view title) {
  std::lock_guard lock(desktop_.mu_);
  for (Handle h : desktop_.z_) {
    // Dereferenced without a check because each handle in z_ must have a record; Create adds both
    // and ForgetLocked removes both under one lock.
    const Record& r = *desktop_.Find(h);
    if (r.className == className && (title.empty() || r.title == title)) return h;
  }
  return Handle::kNone;
}

// --- messages ---

void WindowSystem::PostLocked(const Record& r, Message m, bool withKeys) {
  Queued q{m, std::nullopt};
  // The key state is captured at posting time and travels with the message. NextLocked hands it to
  // the thread's queue when the message is removed, so the thread sees the keys as they were at
  // that input, not as they are now.
  if (withKeys) q.keys = keysDown_;
  QueueOf(r.thread).posted.push_back(std::move(q));
  // All threads wait on one condition variable, so all are woken and each checks its own queue.
  cv_.notify_all();
}

Result<void> WindowSystem::Post(Handle h, MessageId id, uint64_t wParam, int64_t lParam) {
  std::lock_guard lock(desktop_.mu_);
  Record* r = desktop_.Find(h);
  if (!r) return Fail(ErrNoWindow());
  if (!r->own) return Failf("post to window {}: it belongs to process {}", h, r->pid);
  if (refusePosts_) return Failf("post to window {}: the message queue is full", h);
  PostLocked(*r, {h, id, wParam, lParam});
  return Ok();
}

void WindowSystem::PostQuit(int code) {
  std::lock_guard lock(desktop_.mu_);
  // The quit is a slot in the calling thread's queue, not a posted message. It is therefore
  // delivered after the posted messages, and a second call before delivery replaces the code.
  QueueOf(std::this_thread::get_id()).quit = code;
  cv_.notify_all();
}

// Returns an empty outer optional if the window or its class is gone, and an empty inner one if
// the procedure left the message alone. Must be called without the lock, which it takes itself.
std::optional<std::optional<int64_t>> WindowSystem::CallProc(Handle h, const Message& m) {
  WindowProc proc;
  {
    std::lock_guard lock(desktop_.mu_);
    Record* r = Own(h);
    if (!r) return std::nullopt;
    auto c = classes_.find(r->className);
    if (c == classes_.end()) return std::nullopt;
    // The procedure is copied so that it can run unlocked, even if it destroys its own window
    // meanwhile.
    proc = c->second.proc;
  }
  return proc(m);
}

Result<int64_t> WindowSystem::Send(Handle h, MessageId id, uint64_t wParam, int64_t lParam) {
  const Message m{h, id, wParam, lParam};
  std::unique_lock lock(desktop_.mu_);
  Record* r = desktop_.Find(h);
  if (!r) return Fail(ErrNoWindow());
  if (!r->own) return Failf("send to window {}: it belongs to process {}", h, r->pid);
  // A window of the calling thread is called directly. Queueing the call would block forever, as
  // this thread would wait for itself.
  if (r->thread == std::this_thread::get_id()) {
    lock.unlock();
    auto answer = CallProc(h, m);
    if (!answer) return Fail(ErrNoWindow());
    return answer->value_or(DefaultAnswer(m));
  }
  auto call = std::make_shared<SentCall>();
  call->m = m;
  QueueOf(r->thread).sent.push_back(call);
  cv_.notify_all();
  // Blocks until the window's thread next fetches messages and answers the call, or until the
  // window is forgotten.
  cv_.wait(lock, [&] { return call->done; });
  if (!call->answer) return Fail(ErrNoWindow());
  return *call->answer;
}

// Enters and leaves with the lock held but releases it around each procedure call. The queue is
// read afresh on each round, so calls that arrive meanwhile are answered too.
void WindowSystem::AnswerSentLocked(std::unique_lock<std::mutex>& lock) {
  ThreadQueue& q = QueueOf(std::this_thread::get_id());
  while (!q.sent.empty()) {
    std::shared_ptr<SentCall> call = q.sent.front();
    // Taken off the queue before unlocking, so a procedure that runs a nested message loop does
    // not answer the same call again.
    q.sent.pop_front();
    lock.unlock();
    auto answer = CallProc(call->m.window, call->m);
    lock.lock();
    if (answer) call->answer = answer->value_or(DefaultAnswer(call->m));
    call->done = true;
    cv_.notify_all();
  }
}

std::optional<MonoTime> WindowSystem::NextDueLocked(std::thread::id t) const {
  std::optional<MonoTime> due;
  for (const Timer& tm : timers_) {
    const Record* r = desktop_.Find(tm.window);
    if (!r || r->thread != t) continue;
    if (!due || tm.due < *due) due = tm.due;
  }
  return due;
}

// Serves the calling thread in a fixed order: sent calls are answered first, then come posted
// messages, the quit and due timers. With remove false the message stays, and so does the key
// state.
std::optional<Message> WindowSystem::NextLocked(std::unique_lock<std::mutex>& lock, bool remove) {
  AnswerSentLocked(lock);
  const std::thread::id self = std::this_thread::get_id();
  ThreadQueue& q = QueueOf(self);
  if (!q.posted.empty()) {
    Queued e = q.posted.front();
    if (remove) {
      q.posted.pop_front();
      if (e.keys) q.keys = *e.keys;
    }
    return e.m;
  }
  if (q.quit) {
    Message m{Handle::kNone, msg::kQuit, static_cast<uint64_t>(*q.quit)};
    if (remove) q.quit.reset();
    return m;
  }
  // Timers come last, the earliest due first, and only when nothing else waits.
  const MonoTime now = Mono();
  Timer* next = nullptr;
  for (Timer& t : timers_) {
    const Record* r = desktop_.Find(t.window);
    if (!r || r->thread != self || t.due > now) continue;
    // Timers due at the same moment go by order, so the one set earlier comes first.
    if (!next || t.due < next->due || (t.due == next->due && t.order < next->order)) next = &t;
  }
  if (!next) return std::nullopt;
  Message m{next->window, msg::kTimer, next->id};
  // Counted from now, not from the missed due time, so late ticks are not made up. A 10 ms timer
  // due at 100 and fetched at 135 gives one message and is next due at 145.
  if (remove) next->due = now + next->interval;
  return m;
}

bool WindowSystem::Get(Message& m) {
  for (;;) {
    // Runs before the lock is taken, on each round, so that steps that have fallen due can deliver
    // their input before the queue is examined.
    PlayDue();
    std::unique_lock lock(desktop_.mu_);
    if (auto next = NextLocked(lock, true)) {
      m = *next;
      // The quit message is still stored in m, and the loops below read the exit code from it.
      return m.id != msg::kQuit;
    }
    // Wake for the earlier of the next timer and the next scripted step
    // (while steps are being played, for the timer; the player wakes us).
    auto due = NextDueLocked(std::this_thread::get_id());
    auto step = playing_ ? std::nullopt : NextStepLocked();
    if (step && (!due || *step < *due)) due = step;
    if (due) {
      // The reason for waking does not matter: the loop starts over and looks at everything again.
      GetClock().WaitUntil(cv_, lock, *due);
    } else {
      cv_.wait(lock);
    }
  }
}

std::optional<Message> WindowSystem::Peek(bool remove) {
  PlayDue();
  std::unique_lock lock(desktop_.mu_);
  return NextLocked(lock, remove);
}

int64_t WindowSystem::Dispatch(const Message& m) {
  // A quit belongs to no window, so there is no procedure to call.
  if (m.window == Handle::kNone || m.id == msg::kQuit) return 0;
  if (m.id == msg::kLeftDown) return DispatchLeftDown(m);
  auto answer = CallProc(m.window, m);
  if (!answer) return 0;
  if (*answer) return **answer;
  // Destroying is the default answer to kClose. A procedure that wants to keep its window must
  // return an answer of its own.
  if (m.id == msg::kClose) (void)Destroy(m.window);
  return DefaultAnswer(m);
}

int WindowSystem::RunLoop() {
  Message m;
  while (Get(m)) Dispatch(m);
  // Get has left the quit message in m. A negative code survives the trip through the unsigned
  // field: -1 comes back as -1.
  return static_cast<int>(m.wParam);
}

// Returns the quit code if a quit ended the loop, and nothing if done did. The condition is tested
// only between messages, so whatever makes it true should also bring a message, or Get goes on
// waiting.
std::optional<int> WindowSystem::RunNestedLoop(const std::function<bool()>& done) {
  Message m;
  while (!done()) {
    if (!Get(m)) {
      // The loop outside must see the quit as well.
      PostQuit(static_cast<int>(m.wParam));
      return static_cast<int>(m.wParam);
    }
    Dispatch(m);
  }
  return std::nullopt;
}

Result<MessageId> WindowSystem::RegisterMessage(std::string_view name) {
  if (name.empty()) return Failf("register message: empty name");
  std::lock_guard lock(desktop_.mu_);
  // The name is lowered first, so "Foo" and "foo" share one id. The counter advances only when a
  // name is new.
  auto [it, added] = registered_.try_emplace(LowerAscii(name), nextRegistered_);
  if (added) ++nextRegistered_;
  return it->second;
}

// --- events ---

Result<void> WindowSystem::WatchEvents(Handle h) {
  std::lock_guard lock(desktop_.mu_);
  if (!Own(h)) return Fail(ErrNoWindow());
  watchers_.insert(h);
  return Ok();
}

Result<void> WindowSystem::WatchReorders(Handle h) {
  std::lock_guard lock(desktop_.mu_);
  if (!Own(h)) return Fail(ErrNoWindow());
  // Refused openly, so the caller knows that no reorder events will come.
  if (noReorders_) return Failf("watch reorders for {}: not told on this desktop", h);
  reorderWatchers_.insert(h);
  return Ok();
}

void WindowSystem::TellNoReorders(bool on) {
  std::lock_guard lock(desktop_.mu_);
  noReorders_ = on;
}

void WindowSystem::ReorderedLocked(Handle h) {
  for (Handle w : reorderWatchers_) {
    if (const Record* r = desktop_.Find(w)) {
      // The message is addressed to the watcher; the window that moved travels in lParam.
      PostLocked(*r, {w, msg::kWindowEvent, static_cast<uint64_t>(WindowEvent::kReordered), static_cast<int64_t>(h)});
    }
  }
}

void WindowSystem::PostToWatchersLocked(MessageId id, uint64_t wParam, int64_t lParam) {
  for (Handle h : watchers_) {
    if (const Record* r = desktop_.Find(h)) PostLocked(*r, {h, id, wParam, lParam});
  }
}

void WindowSystem::WindowEventLocked(WindowEvent e, Handle h) {
  PostToWatchersLocked(msg::kWindowEvent, static_cast<uint64_t>(e), static_cast<int64_t>(h));
}

// The caller passes the old layout and must already have stored the new one in monitors_, because
// the two are compared here.
void WindowSystem::MonitorsChangedLocked(const std::vector<Monitor>& before) {
  PostToWatchersLocked(msg::kDisplayChange);
  // The DPI a window sees is its monitor's: the one it shares most area with.
  auto dpiOf = [](const std::vector<Monitor>& ms, Rect r) -> std::optional<int> {
    std::optional<int> dpi;
    int64_t best = 0;
    for (const Monitor& m : ms) {
      Rect common = m.bounds.Intersect(r);
      int64_t area = common.Empty() ? 0 : int64_t{common.Dx()} * common.Dy();
      // Example: a window 100 by 50 with 60 columns on a 96 dpi monitor and 40 on a 144 dpi one
      // shares 3000 and 2000, so it sees 96. On a tie the first monitor stays, and a window off
      // all monitors gets no value.
      if (area > best) best = area, dpi = m.dpi;
    }
    return dpi;
  };
  for (Handle h : watchers_) {
    const Record* r = desktop_.Find(h);
    if (!r) continue;
    auto was = dpiOf(before, r->window), now = dpiOf(desktop_.monitors_, r->window);
    // A window now off all monitors is told nothing; one that comes back onto a monitor is told
    // its DPI.
    if (now && was != now) PostLocked(*r, {h, msg::kDpiChanged, static_cast<uint64_t>(*now)});
  }
}

void WindowSystem::SetDisplayPower(DisplayPower p) {
  std::lock_guard lock(desktop_.mu_);
  PostToWatchersLocked(msg::kPowerBroadcast, static_cast<uint64_t>(p));
}

// --- timers ---

Result<void> WindowSystem::SetTimer(Handle h, uint64_t id, std::chrono::milliseconds interval) {
  std::lock_guard lock(desktop_.mu_);
  if (!Own(h)) return Fail(ErrNoWindow());
  if (interval.count() <= 0) interval = std::chrono::milliseconds(1);  // as Windows rounds up
  const MonoTime due = Mono() + interval;
  for (Timer& t : timers_) {
    // Setting an existing id on the same window restarts that timer with the new interval instead
    // of adding a second one.
    if (t.window == h && t.id == id) {
      t.interval = interval;
      t.due = due;
      t.order = timerOrder_++;
      cv_.notify_all();
      return Ok();
    }
  }
  timers_.push_back({h, id, interval, due, timerOrder_++});
  // A thread already waiting in Get must wake to take the new due time into account.
  cv_.notify_all();
  return Ok();
}

Result<void> WindowSystem::KillTimer(Handle h, uint64_t id) {
  std::lock_guard lock(desktop_.mu_);
  if (!desktop_.Find(h)) return Fail(ErrNoWindow());
  // NextLocked builds timer messages only when they are fetched, so the removal leaves no queued
  // tick behind. No wake-up is needed either: a thread waiting for this timer finds nothing due
  // and works out its wait again.
  auto n = std::erase_if(timers_, [&](const Timer& t) { return t.window == h && t.id == id; });
  if (n == 0) return Failf("kill timer {} of window {}: no such timer", id, h);
  return Ok();
}

}  // namespace bd::platform::sim
