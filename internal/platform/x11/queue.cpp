// The message queues of the x11 backend: posting and sending, Get and Peek
// waiting on the X connection and the thread's own event counter, timers on
// the base clock, and X events turned into the platform's messages.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/ascii.h"
#include "platform/errors.h"
#include "platform/x11/desktop.h"
#include "platform/x11/keys.h"
#include "platform/x11/window_system.h"

#include <X11/XKBlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

namespace bd::platform::x11 {
namespace {

// Stands in when a procedure leaves a message unanswered. An unanswered hit test counts as the
// client area, and other messages count as 0.
int64_t DefaultAnswer(const Message& m) {
  if (m.id == msg::kNcHitTest) return static_cast<int64_t>(HitArea::kClient);
  return 0;
}

// Adds one to an eventfd so that a thread asleep in Get's poll wakes. Several raises before the
// thread looks merge into one wakeup, because Get's single read takes the whole count. A negative
// descriptor is a counter that could not be made.
void Raise(int fd) {
  if (fd < 0) return;
  uint64_t one = 1;
  ssize_t n = ::write(fd, &one, sizeof one);
  (void)n;  // a full counter is raised already
}

// A screen point packed as kLeftDown's l carries it (x high, y low).
int64_t PackPoint(Point p) {
  // Each half goes through uint32_t first, so a negative y cannot spill its sign bits into x. The
  // point (-1, 5) packs to 0xFFFFFFFF00000005, and DispatchLeftDown's shift and casts bring back
  // -1 and 5.
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y));
}

constexpr auto kDoubleClickTime = std::chrono::milliseconds(500);
constexpr int kDoubleClickSlop = 4;

}  // namespace

// Makes a thread's queue on first use, whoever asks first: the thread itself or another one
// posting to it. Call it with the lock held. If eventfd fails, wake stays negative and the next
// call tries again.
WindowSystem::ThreadQueue& WindowSystem::QueueOf(std::thread::id t) {
  ThreadQueue& q = queues_[t];
  if (q.wake < 0) q.wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return q;
}

// Queues the message for the thread that owns the window, then wakes it. With withKeys the message
// takes along the keys held at this moment; NextLocked hands them to the thread when the message
// is removed, so a slow thread sees the keys as they were at the event, not as they are now.
void WindowSystem::PostLocked(const OwnWindow& r, Message m, bool withKeys) {
  Queued q{m, std::nullopt};
  if (withKeys) q.keys = keysDown_;
  ThreadQueue& tq = QueueOf(r.thread);
  tq.posted.push_back(std::move(q));
  Raise(tq.wake);
}

Result<void> WindowSystem::Post(Handle h, MessageId id, uint64_t w, int64_t l) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) {
    // Not an own window: the server is asked whether it exists at all, only to choose between the
    // two errors. The trap is there because asking about a window that is gone raises an X error.
    XWindowAttributes a;
    ErrorTrap trap(c_.display());
    if (h == Handle::kNone || !XGetWindowAttributes(c_.display(), ToWindow(h), &a) || trap.Take()) {
      return Fail(ErrNoWindow());
    }
    return Failf("post to window {}: it belongs to another program", h);
  }
  PostLocked(*r, {h, id, w, l});
  return Ok();
}

// The quit code is kept beside the posted messages, not among them, so NextLocked delivers it only
// once that list is empty. A second call before then replaces the code. Only the calling thread's
// queue is affected.
void WindowSystem::PostQuit(int code) {
  Locked lock(c_);
  ThreadQueue& q = QueueOf(std::this_thread::get_id());
  q.quit = code;
  Raise(q.wake);
}

// The outer optional is empty when the window or its class is gone, the inner one when the
// procedure left the message to the default. Callers must keep the two apart.
std::optional<std::optional<int64_t>> WindowSystem::CallProc(Handle h, const Message& m) {
  WindowProc proc;
  {
    Locked lock(c_);
    OwnWindow* r = Own(h);
    if (!r) return std::nullopt;
    auto c = classes_.find(r->className);
    if (c == classes_.end()) return std::nullopt;
    // The procedure is copied out and run after the lock is released, because it may call Post,
    // Send or SetTimer, which take the same lock. The window may therefore be gone by the time it
    // returns.
    proc = c->second.proc;
  }
  return proc(m);
}

// Runs the window's procedure on its own thread and returns the answer. A window of the calling
// thread is called directly; for another thread the call is queued and this thread blocks until
// AnswerSentLocked over there has finished it.
Result<int64_t> WindowSystem::Send(Handle h, MessageId id, uint64_t w, int64_t l) {
  const Message m{h, id, w, l};
  std::unique_lock lock(c_.mu);
  OwnWindow* r = Own(h);
  if (!r) {
    XWindowAttributes a;
    ErrorTrap trap(c_.display());
    const bool exists = h != Handle::kNone && XGetWindowAttributes(c_.display(), ToWindow(h), &a) && !trap.Take();
    // The query above waited for a reply and may have read events into Xlib's queue, where no poll
    // sees them. They are turned into messages before the lock goes.
    DrainLocked();
    if (!exists) return Fail(ErrNoWindow());
    return Failf("send to window {}: it belongs to another program", h);
  }
  // Queueing to oneself would wait forever, since only this thread could answer.
  if (r->thread == std::this_thread::get_id()) {
    DrainLocked();
    lock.unlock();
    auto answer = CallProc(h, m);
    if (!answer) return Fail(ErrNoWindow());
    return answer->value_or(DefaultAnswer(m));
  }
  // Shared between the waiting sender and the answering thread, which takes it off the queue and
  // goes on using it.
  auto call = std::make_shared<SentCall>();
  call->m = m;
  ThreadQueue& q = QueueOf(r->thread);
  q.sent.push_back(call);
  Raise(q.wake);
  DrainLocked();
  // The wait lets go of the lock, so the other thread can work. All senders share cv_, so a wakeup
  // may belong to another call; each checks its own done flag.
  cv_.wait(lock, [&] { return call->done; });
  if (!call->answer) return Fail(ErrNoWindow());
  return *call->answer;
}

// Runs the calls other threads have sent to this one. The lock is released around each procedure,
// so the caller must not rely on anything it read before. The queue reference outlives the unlock,
// so queues_ must keep its elements in place when another thread's queue is added.
void WindowSystem::AnswerSentLocked(std::unique_lock<std::mutex>& lock) {
  ThreadQueue& q = QueueOf(std::this_thread::get_id());
  while (!q.sent.empty()) {
    std::shared_ptr<SentCall> call = q.sent.front();
    // Taken off before the procedure runs: a nested Get inside it comes back here and would
    // otherwise run the same call again.
    q.sent.pop_front();
    DrainLocked();
    lock.unlock();
    auto answer = CallProc(call->m.window, call->m);
    lock.lock();
    // Left empty when the window is gone, which Send reports as an error. The answer is stored
    // before done is set, both under the lock.
    if (answer) call->answer = answer->value_or(DefaultAnswer(call->m));
    call->done = true;
    cv_.notify_all();
  }
}

// Finds the earliest due time among the timers whose windows belong to thread t. An empty result
// lets Get sleep without a limit.
std::optional<MonoTime> WindowSystem::NextDueLocked(std::thread::id t) const {
  std::optional<MonoTime> due;
  for (const Timer& tm : timers_) {
    const OwnWindow* r = OwnLocked(tm.window);
    if (!r || r->thread != t) continue;
    if (!due || tm.due < *due) due = tm.due;
  }
  return due;
}

// Picks the next message in a fixed order: sent calls are answered, X events are translated, then
// come posted messages, quit and due timers. Without remove the chosen message stays where it is,
// but sent calls are still answered.
std::optional<Message> WindowSystem::NextLocked(std::unique_lock<std::mutex>& lock, bool remove) {
  AnswerSentLocked(lock);
  DrainLocked();
  const std::thread::id self = std::this_thread::get_id();
  ThreadQueue& q = QueueOf(self);
  if (!q.posted.empty()) {
    Queued e = q.posted.front();
    if (remove) {
      q.posted.pop_front();
      // Messages posted without keys leave the thread's key state as the last input message set
      // it.
      if (e.keys) q.keys = *e.keys;
    }
    return e.m;
  }
  if (q.quit) {
    Message m{Handle::kNone, msg::kQuit, static_cast<uint64_t>(*q.quit)};
    if (remove) q.quit.reset();
    return m;
  }
  const MonoTime now = Mono();
  Timer* next = nullptr;
  for (Timer& t : timers_) {
    const OwnWindow* r = OwnLocked(t.window);
    if (!r || r->thread != self || t.due > now) continue;
    // The longest overdue timer goes first; on equal due times, the one set earlier.
    if (!next || t.due < next->due || (t.due == next->due && t.order < next->order)) next = &t;
  }
  if (!next) return std::nullopt;
  Message m{next->window, msg::kTimer, next->id};
  // Counted from now, not from the old due time, so missed ticks do not pile up: a 10 ms timer due
  // at 100 and taken at 145 is next due at 155, with one message for the whole delay.
  if (remove) next->due = now + next->interval;
  return m;
}

// Waits for a message and removes it. It returns false for quit, with m still filled in, so
// callers can read the code from wParam.
bool WindowSystem::Get(Message& m) {
  for (;;) {
    std::unique_lock lock(c_.mu);
    if (auto next = NextLocked(lock, true)) {
      m = *next;
      return m.id != msg::kQuit;
    }
    // Sleep on the X connection and on this thread's counter until the next
    // timer is due.
    int timeout = -1;
    if (auto due = NextDueLocked(std::this_thread::get_id())) {
      // Rounded up, since 0.4 ms rounded down would give a timeout of 0 and the loop would spin
      // until the timer is due. An overdue timer gives 0; a wait beyond a minute is cut to 60000
      // ms and the loop works it out afresh.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Mono()).count();
      timeout = static_cast<int>(std::clamp<int64_t>(left, 0, 60'000));
    }
    ThreadQueue& q = QueueOf(std::this_thread::get_id());
    pollfd fds[2] = {{c_.fd(), POLLIN, 0}, {q.wake, POLLIN, 0}};
    // A lost connection is left out of the poll, since its descriptor would report at once every
    // time. The thread then wakes only for its counter and its timers.
    const bool lost = c_.Lost();
    // NextLocked has just drained the connection; what a request since
    // brought in lies in Xlib's queue, which the poll cannot see.
    if (!lost) {
      // Requests still in the buffer must go out before the sleep, or the events they cause would
      // never arrive to end it.
      XFlush(c_.display());
      if (XQLength(c_.display()) > 0) continue;
    }
    // Other threads need the lock to post. A raise between here and the poll is not lost: the
    // counter stays readable until it is read.
    lock.unlock();
    int n = ::poll(lost ? fds + 1 : fds, lost ? 1 : 2, timeout);
    if (n > 0 && (fds[1].revents & POLLIN)) {
      // The read sets the counter back to zero. Senders queue first and raise afterwards, and the
      // loop looks at the queue again after this read, so no message is left behind by it.
      uint64_t count = 0;
      ssize_t got = ::read(fds[1].fd, &count, sizeof count);
      (void)got;
    }
  }
}

std::optional<Message> WindowSystem::Peek(bool remove) {
  std::unique_lock lock(c_.mu);
  auto m = NextLocked(lock, remove);
  // The message is already chosen; whatever this drain brings in waits in the queues for a later
  // call.
  DrainLocked();
  return m;
}

// Hands a message to its window's procedure and supplies the default where it gives no answer.
// Quit and messages without a window go nowhere.
int64_t WindowSystem::Dispatch(const Message& m) {
  if (m.window == Handle::kNone || m.id == msg::kQuit) return 0;
  if (m.id == msg::kLeftDown) return DispatchLeftDown(m);
  auto answer = CallProc(m.window, m);
  if (!answer) return 0;
  if (*answer) return **answer;
  // Only an unanswered close destroys the window. A procedure keeps it open by giving any answer,
  // even 0.
  if (m.id == msg::kClose) (void)Destroy(m.window);
  return DefaultAnswer(m);
}

// Turns one press into up to three calls: may the window be activated, what lies under the
// pointer, and then the press itself. Each call may destroy the window, so each result is checked
// before it is used.
int64_t WindowSystem::DispatchLeftDown(const Message& m) {
  const Point screen{static_cast<int>(m.lParam >> 32), static_cast<int>(static_cast<uint32_t>(m.lParam))};
  bool noActivate;
  {
    Locked lock(c_);
    OwnWindow* r = Own(m.window);
    if (!r) return 0;
    noActivate = r->style.noActivate;
  }
  if (!noActivate) {
    auto answer = CallProc(m.window, {m.window, msg::kMouseActivate});
    if (answer && answer->value_or(0) != kNoActivate) (void)SetForeground(m.window);
  }
  auto hit = CallProc(m.window, {m.window, msg::kNcHitTest, 0, 0, screen});
  // A press on the caption starts a move and is never given to the procedure as kLeftDown. No
  // answer counts as the client area, so the press goes through.
  if (hit && hit->value_or(static_cast<int64_t>(HitArea::kClient)) == static_cast<int64_t>(HitArea::kCaption)) {
    StartMove(m.window, screen);
    return 0;
  }
  auto answer = CallProc(m.window, m);
  return answer ? answer->value_or(0) : 0;
}

int WindowSystem::RunLoop() {
  Message m;
  while (Get(m)) Dispatch(m);
  return static_cast<int>(m.wParam);
}

// Runs messages until done() holds, then returns empty; on quit it returns the code. done() is
// asked only between messages, so whatever makes it true must also bring this thread a message, or
// Get goes on sleeping.
std::optional<int> WindowSystem::RunNestedLoop(const std::function<bool()>& done) {
  Message m;
  while (!done()) {
    if (!Get(m)) {
      // Get has taken the quit off the queue. It is posted again so that the enclosing loop ends
      // too, with the same code.
      PostQuit(static_cast<int>(m.wParam));
      return static_cast<int>(m.wParam);
    }
    Dispatch(m);
  }
  return std::nullopt;
}

Result<MessageId> WindowSystem::RegisterMessage(std::string_view name) {
  if (name.empty()) return Failf("register message: empty name");
  Locked lock(c_);
  // Names differing only in ASCII case share one id. A known name keeps its id, and the counter
  // moves on only for a new one.
  auto [it, added] = registered_.try_emplace(LowerAscii(name), nextRegistered_);
  if (added) ++nextRegistered_;
  return it->second;
}

// --- events of other windows ---

Result<void> WindowSystem::WatchEvents(Handle h) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  r->watcher = true;
  if (!watching_) {
    watching_ = true;
    ::Display* d = c_.display();
    XWindowAttributes a;
    XGetWindowAttributes(d, c_.root(), &a);
    // XSelectInput replaces this client's whole mask on the window, so the present mask is read
    // first and added to. Otherwise events selected earlier would stop coming.
    XSelectInput(d, c_.root(), a.your_event_mask | PropertyChangeMask | SubstructureNotifyMask);
    if (c_.hasRandr) XRRSelectInput(d, c_.root(), RRScreenChangeNotifyMask);
    // Taken as the starting point, so the first message tells of a real change and not of the
    // window already in front.
    foreground_ = desktop_.ForegroundLocked();
    // Only property changes of the other windows: nothing of theirs changes.
    for (::Window w : desktop_.StackLocked()) NoteForeignState(w);
    XFlush(d);
  }
  return Ok();
}

Result<void> WindowSystem::WatchReorders(Handle h) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  r->reorderWatcher = true;
  if (!reorderWatching_) {
    reorderWatching_ = true;
    ::Display* d = c_.display();
    XWindowAttributes a;
    XGetWindowAttributes(d, c_.root(), &a);
    XSelectInput(d, c_.root(), a.your_event_mask | SubstructureNotifyMask);
    XFlush(d);
  }
  return Ok();
}

// Tells the reorder watchers that a foreign top-level window was moved, restacked, shown, hidden
// or destroyed. The message names the window but not which of these happened. Own windows are left
// out.
void WindowSystem::NoteReorderLocked(const XEvent& e) {
  ::Window w = 0;
  switch (e.type) {
    case ConfigureNotify: w = e.xconfigure.window; break;
    case MapNotify: w = e.xmap.window; break;
    case UnmapNotify: w = e.xunmap.window; break;
    case CirculateNotify: w = e.xcirculate.window; break;
    case DestroyNotify: w = e.xdestroywindow.window; break;
    default: return;
  }
  const Handle other = ToHandle(w);
  if (OwnLocked(other)) return;
  for (auto& [h, r] : own_) {
    if (r.reorderWatcher) {
      PostLocked(r, {h, msg::kWindowEvent, static_cast<uint64_t>(WindowEvent::kReordered), static_cast<int64_t>(other)});
    }
  }
}

void WindowSystem::PostToWatchersLocked(MessageId id, uint64_t w, int64_t l) {
  for (auto& [h, r] : own_) {
    if (r.watcher) PostLocked(r, {h, id, w, l});
  }
}

// Both focus events and the root's _NET_ACTIVE_WINDOW lead here, and comparing with the remembered
// window makes one message of them. Having no foreground is remembered but not posted, so going
// from A to none and back to A posts A again.
void WindowSystem::NoteForeground() {
  Handle now = desktop_.ForegroundLocked();
  if (now == foreground_) return;
  foreground_ = now;
  if (now != Handle::kNone) {
    PostToWatchersLocked(msg::kWindowEvent, static_cast<uint64_t>(WindowEvent::kForeground), static_cast<int64_t>(now));
  }
}

// At first sight a foreign window is only recorded and its property changes selected; later calls
// post when its minimized state differs from the recorded one.
void WindowSystem::NoteForeignState(::Window w) {
  if (OwnLocked(ToHandle(w))) return;
  auto seen = minimizedSeen_.find(w);
  if (seen == minimizedSeen_.end()) {
    ErrorTrap trap(c_.display());
    XWindowAttributes a;
    if (!XGetWindowAttributes(c_.display(), w, &a) || trap.Take()) return;
    // Selected before the state is read below, so a change in between still arrives as an event.
    XSelectInput(c_.display(), w, a.your_event_mask | PropertyChangeMask);
    trap.Check();
  }
  auto info = desktop_.InfoLocked(w);
  if (!info) {
    // Forgotten, so that a later sighting selects its events and records its state anew.
    minimizedSeen_.erase(w);
    return;
  }
  if (seen != minimizedSeen_.end() && seen->second != info->minimized) {
    PostToWatchersLocked(msg::kWindowEvent,
                         static_cast<uint64_t>(info->minimized ? WindowEvent::kMinimized : WindowEvent::kRestored),
                         static_cast<int64_t>(ToHandle(w)));
  }
  minimizedSeen_[w] = info->minimized;
}

// --- timers ---

Result<void> WindowSystem::SetTimer(Handle h, uint64_t id, std::chrono::milliseconds interval) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  // With an interval of zero the timer would be due again at every look.
  if (interval.count() <= 0) interval = std::chrono::milliseconds(1);
  const MonoTime due = Mono() + interval;
  // A window's timer is known by its id: setting it again restarts it with the new interval
  // instead of adding a second one.
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == h && t.id == id; });
  if (it != timers_.end()) {
    it->interval = interval;
    it->due = due;
    it->order = timerOrder_++;
  } else {
    timers_.push_back({h, id, interval, due, timerOrder_++});
  }
  // The owner may be asleep with a timeout worked out without this timer, so it is woken to work
  // it out again.
  Raise(QueueOf(r->thread).wake);
  return Ok();
}

Result<void> WindowSystem::KillTimer(Handle h, uint64_t id) {
  Locked lock(c_);
  if (!Own(h)) return Fail(ErrNoWindow());
  // Timer messages are made only when NextLocked finds a timer due, so there is no queued tick to
  // remove as well.
  auto n = std::erase_if(timers_, [&](const Timer& t) { return t.window == h && t.id == id; });
  if (n == 0) return Failf("kill timer {} of window {}: no such timer", id, h);
  return Ok();
}

// --- X events ---

void WindowSystem::DrainLocked() {
  // Translating an event can lead back here through the requests it makes; the flag keeps the
  // events from being taken up by a second loop inside the first.
  if (draining_ || c_.Lost()) return;
  draining_ = true;
  ::Display* d = c_.display();
  lastLook_ = std::chrono::steady_clock::now();
  // One look at the connection (the requests sent, what arrived read), then
  // the events read meanwhile: what comes later wakes the queue's poll, so
  // the connection is not asked again and again for nothing.
  for (int n = XEventsQueued(d, QueuedAfterFlush); n > 0 && !c_.Lost(); n = XEventsQueued(d, QueuedAlready)) {
    XEvent e;
    XNextEvent(d, &e);
    Translate(e);
  }
  draining_ = false;
}

void WindowSystem::DrainReadLocked() {
  if (draining_ || c_.Lost()) return;
  // The connection is looked at again once a little while has passed, so
  // that what a question of the desktop is answered from (its cache of the
  // windows, kept by the events) is never older than that.
  // The machine's own clock: the look is no timer of the program's.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastLook_ >= kLookEvery) {
    DrainLocked();
    return;
  }
  draining_ = true;
  ::Display* d = c_.display();
  // Xlib's flush looks at the connection too: done only when a request was
  // made since the last one.
  if (XNextRequest(d) != flushedBefore_) {
    XFlush(d);
    // The serial number the next request will get. While it stays the same, nothing new has been
    // written since this flush.
    flushedBefore_ = XNextRequest(d);
  }
  while (XQLength(d) > 0 && !c_.Lost()) {
    XEvent e;
    XNextEvent(d, &e);
    Translate(e);
  }
  draining_ = false;
}

// Turns a button event into a message for the window holding the capture, or else the window it
// was reported on. Releasing the left button during an own drag ends the drag instead and gives no
// kLeftUp.
void WindowSystem::TranslateButton(XButtonEvent& e, bool press) {
  Handle h = capture_ != Handle::kNone ? capture_ : ToHandle(e.window);
  OwnWindow* r = Own(h);
  if (!r) return;
  if (press) NoteOwnInputLocked(e.time);
  const Point screen{e.x_root, e.y_root};
  if (drag_ && !press && e.button == Button1) {
    Handle moved = drag_->window;
    drag_.reset();
    XUngrabPointer(c_.display(), CurrentTime);
    // This release does not reach the usual path below, so the button is taken out of the held
    // keys here.
    keysDown_.erase(key::kLeftButton);
    if (OwnWindow* m = Own(moved)) PostLocked(*m, {moved, msg::kExitSizeMove});
    return;
  }
  if (!r->enabled) return;
  // Worked out from the screen point, because under capture the event may name another window. A
  // press at (150, 80) on a window whose corner is at (100, 50) gives (50, 30).
  const Point local{screen.x - r->rect.x0, screen.y - r->rect.y0};
  if (e.button == Button4 || e.button == Button5) {
    // X reports a wheel step as a press and a release of button 4 or 5; only the press counts. The
    // message carries the screen point, unlike the other button messages.
    if (press) PostLocked(*r, {h, msg::kWheel, static_cast<uint64_t>(e.button == Button4 ? 120 : -120), 0, screen});
    return;
  }
  MessageId id;
  if (e.button == Button1) {
    if (press)
      keysDown_.insert(key::kLeftButton);
    else
      keysDown_.erase(key::kLeftButton);
    id = press ? msg::kLeftDown : msg::kLeftUp;
    if (press) {
      const MonoTime now = Mono();
      auto cls = classes_.find(r->className);
      const bool doubles = cls != classes_.end() && cls->second.doubleClicks;
      // A second press counts as double within 500 ms and 4 pixels on each axis: after (10, 10), a
      // press at (13, 14) does, one at (15, 10) does not and becomes a new first press. The pair
      // is cleared after a double, so a third quick press is a plain one.
      if (doubles && lastPress_ && lastPress_->window == h && now - lastPress_->when <= kDoubleClickTime &&
          std::abs(lastPress_->at.x - screen.x) <= kDoubleClickSlop &&
          std::abs(lastPress_->at.y - screen.y) <= kDoubleClickSlop) {
        id = msg::kLeftDouble;
        lastPress_.reset();
      } else {
        lastPress_ = LastPress{h, screen, now};
      }
    }
  } else if (e.button == Button3) {
    if (press)
      keysDown_.insert(key::kRightButton);
    else
      keysDown_.erase(key::kRightButton);
    id = press ? msg::kRightDown : msg::kRightUp;
  } else {
    return;
  }
  // A left press carries its screen point for the activation and hit test.
  PostLocked(*r, {h, id, 0, id == msg::kLeftDown ? PackPoint(screen) : 0, local}, true);
}

void WindowSystem::TranslateKey(XKeyEvent& e, bool press) {
  ::Display* d = c_.display();
  // Taken without modifiers, so a key has the same code with and without Shift. The character is
  // looked up separately below, with modifiers.
  const KeySym sym = XkbKeycodeToKeysym(d, static_cast<::KeyCode>(e.keycode), 0, 0);
  const KeyCode vk = KeyFromKeysym(sym);
  if (e.window == c_.root()) {
    // A grabbed shortcut. Its release is matched by the key alone: the
    // modifiers may have been let go first.
    if (!press) {
      for (Hotkey& k : hotkeys_) {
        if (k.keycode != e.keycode) continue;
        k.held = false;
        k.releasedAt = e.time;
      }
      return;
    }
    // Caps Lock and Num Lock are left out of the comparison, so Control with a key matches the
    // shortcut whether or not they are on.
    const unsigned state = e.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    for (Hotkey& k : hotkeys_) {
      if (k.keycode != e.keycode || k.state != state) continue;
      // Held keys repeat as presses alone (detectable auto-repeat); where the
      // server cannot do that, a repeat is a release and a press at the same
      // instant.
      const bool repeat = k.held || (k.releasedAt != 0 && k.releasedAt == e.time);
      k.held = true;
      if (repeat && k.mods.noRepeat) return;
      // The user turned to the program: as Windows lets a hotkey's owner
      // take the foreground.
      NoteOwnInputLocked(e.time);
      if (OwnWindow* r = Own(k.window)) PostLocked(*r, {k.window, msg::kHotkey, k.id});
      return;
    }
    return;
  }
  // The server gives keys to the focus window or the keyboard's grab window.
  const Handle h = ToHandle(e.window);
  OwnWindow* r = Own(h);
  if (!r || !r->enabled || vk == 0) return;
  if (press) {
    NoteOwnInputLocked(e.time);
    // Asked before the insert: a key already held makes this press a repeat, which kKeyDown
    // carries as 1.
    const bool repeat = keysDown_.contains(vk);
    keysDown_.insert(vk);
    PostLocked(*r, {h, msg::kKeyDown, vk, repeat ? 1 : 0}, true);
    char text[32] = {};
    KeySym ignored = 0;
    int n = XLookupString(&e, text, sizeof text - 1, &ignored, nullptr);
    const uint32_t ch = CharFromKeysym(ignored, n > 0 ? static_cast<unsigned char>(text[0]) : 0);
    // Posted after kKeyDown and without keys of its own, so the key state taken over with kKeyDown
    // still holds while the character is handled.
    if (ch != 0) PostLocked(*r, {h, msg::kChar, ch});
  } else {
    keysDown_.erase(vk);
    PostLocked(*r, {h, msg::kKeyUp, vk}, true);
  }
}

// Keeps the moment of the last input twice, on the base clock and as the server's timestamp.
// CurrentTime is no real timestamp, so it leaves the last known one in place.
void WindowSystem::NoteOwnInputLocked(::Time when) {
  lastOwnInput_ = Mono();
  if (when != CurrentTime) lastOwnInputTime_ = when;
}

// Takes one X event through the desktop's cache and the observer, then the extensions and the
// tray, and last by its type. It runs with the lock held, so window messages are posted, not
// delivered from here.
void WindowSystem::Translate(XEvent& e) {
  ::Display* d = c_.display();
  desktop_.ObserveLocked(e);
  if (observer_) observer_(e);
  if (c_.hasFixes && e.type == c_.fixesEventBase + XFixesSelectionNotify) {
    if (reinterpret_cast<const XFixesSelectionNotifyEvent&>(e).selection == c_.CompositorSelection()) {
      CompositorChangedLocked();
    }
    return;
  }
  if (c_.hasRandr && e.type == c_.randrEventBase + RRScreenChangeNotify) {
    // Brings Xlib's own idea of the screen size up to date before the watchers hear of the change.
    XRRUpdateConfiguration(&e);
    PostToWatchersLocked(msg::kDisplayChange);
    return;
  }
  if (TrayEventLocked(e)) return;
  if (reorderWatching_ && e.xany.window == c_.root()) NoteReorderLocked(e);
  const Handle h = ToHandle(e.xany.window);
  OwnWindow* r = Own(h);
  switch (e.type) {
    case ButtonPress:
    case ButtonRelease:
      TranslateButton(e.xbutton, e.type == ButtonPress);
      return;
    case MotionNotify: {
      if (drag_) {
        OwnWindow* moving = Own(drag_->window);
        if (!moving) return drag_.reset();
        // Measured from where the drag began, not from the last motion, so skipped motions add no
        // error. Begun at (100, 100) with the corner at (40, 30), a pointer at (110, 95) puts the
        // corner at (50, 25).
        const Rect next = drag_->rect.Translate(e.xmotion.x_root - drag_->start.x, e.xmotion.y_root - drag_->start.y);
        XMoveWindow(d, moving->xid, next.x0, next.y0);
        moving->rect = next;
        ++ownGeneration_;
        return;
      }
      Handle to = capture_ != Handle::kNone ? capture_ : h;
      OwnWindow* target = Own(to);
      if (!target || !target->enabled) return;
      const Point local{e.xmotion.x_root - target->rect.x0, e.xmotion.y_root - target->rect.y0};
      PostLocked(*target, {to, msg::kMouseMove, 0, 0, local}, true);
      return;
    }
    case KeyPress:
    case KeyRelease:
      TranslateKey(e.xkey, e.type == KeyPress);
      return;
    // Where the pointer is, as crossings tell it: a grab's own crossings
    // (another client's grab taking the pointer) move it nowhere.
    case EnterNotify:
      if (r && e.xcrossing.mode != NotifyGrab) r->pointerIn = true;
      return;
    case LeaveNotify:
      if (r && e.xcrossing.mode != NotifyGrab) r->pointerIn = false;
      if (r && r->trackLeave && e.xcrossing.mode == NotifyNormal) {
        // One request gives one kMouseLeave; tracking must be switched on again for the next.
        // Crossings caused by a grab or its end do not use it up.
        r->trackLeave = false;
        PostLocked(*r, {h, msg::kMouseLeave});
      }
      return;
    case FocusIn:
    case FocusOut:
      // A keyboard grab (a shortcut pressed) moves no focus.
      if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab) return;
      if (e.type == FocusIn) {
        // NotifyPointer only says that the pointer is inside, and NotifyInferior that focus moved
        // to or from a child; neither changes the active window. Comparing with focus_ drops
        // repeats. Losing focus posts the opposite pair in reverse order.
        if (r && e.xfocus.detail != NotifyPointer && e.xfocus.detail != NotifyInferior && focus_ != h) {
          focus_ = h;
          PostLocked(*r, {h, msg::kActivate, 1});
          PostLocked(*r, {h, msg::kSetFocus});
        }
      } else if (r && e.xfocus.detail != NotifyPointer && e.xfocus.detail != NotifyInferior && focus_ == h) {
        focus_ = Handle::kNone;
        lostFocus_ = Mono();
        PostLocked(*r, {h, msg::kKillFocus});
        PostLocked(*r, {h, msg::kActivate, 0});
      }
      NoteForeground();
      return;
    case ConfigureNotify:
      if (r && e.xconfigure.window == r->xid) {
        int x = e.xconfigure.x, y = e.xconfigure.y;
        // A real event gives the position relative to the parent, which may be a window manager's
        // frame, so it is translated to the root. One sent by the window manager already holds
        // root coordinates.
        if (!e.xconfigure.send_event) {
          ::Window child = 0;
          ErrorTrap trap(d);
          XTranslateCoordinates(d, r->xid, c_.root(), 0, 0, &x, &y, &child);
          if (trap.Take()) return;
        }
        const Rect now = Rect::XYWH(x, y, e.xconfigure.width, e.xconfigure.height);
        if (now != r->rect) ++ownGeneration_;
        r->rect = now;
      }
      return;
    case ClientMessage:
      if (r && e.xclient.message_type == c_.Intern("_NET_ACTIVE_WINDOW") && e.xclient.data.l[0] != 1) {
        // A task bar or window list (or an old program, source 0) asks the
        // window manager to activate an own window: the user chose it, and
        // the focus offered next is taken. The program's own requests say 1.
        userChose_ = FocusWanted{h, Mono() + std::chrono::seconds(2)};
        return;
      }
      if (r && e.xclient.message_type == c_.Intern("WM_PROTOCOLS")) {
        const ::Atom what = static_cast<::Atom>(e.xclient.data.l[0]);
        // Only posts the request; the window goes when Dispatch finds kClose unanswered.
        if (what == c_.Intern("WM_DELETE_WINDOW")) PostLocked(*r, {h, msg::kClose});
        if (what == c_.Intern("WM_TAKE_FOCUS")) TakeFocusLocked(*r, static_cast<::Time>(e.xclient.data.l[1]));
      }
      return;
    case PropertyNotify: {
      const ::Atom a = e.xproperty.atom;
      if (e.xproperty.window == c_.root()) {
        if (a == c_.Intern("_NET_ACTIVE_WINDOW")) NoteForeground();
        if (a == c_.Intern("_NET_CLIENT_LIST")) {
          for (::Window w : desktop_.StackLocked()) {
            // Windows already recorded report their own property changes, so only newcomers need a
            // look.
            if (!minimizedSeen_.contains(w)) NoteForeignState(w);
          }
        }
        return;
      }
      if (a != c_.Intern("WM_STATE") && a != c_.Intern("_NET_WM_STATE")) return;
      if (r) {
        // The user minimized or restored an own window through the window manager.
        auto info = desktop_.InfoLocked(r->xid);
        const ::Atom wmState = c_.Intern("WM_STATE");
        auto state = CardinalsProperty(c_, r->xid, wmState, wmState);
        auto net = AtomsProperty(c_, r->xid, c_.Intern("_NET_WM_STATE"));
        // Either sign is enough: the iconic WM_STATE or the hidden entry in _NET_WM_STATE.
        const bool now = (!state.empty() && state[0] == IconicState) ||
                         std::find(net.begin(), net.end(), c_.Intern("_NET_WM_STATE_HIDDEN")) != net.end();
        if (now != r->minimized && r->visible) {
          r->minimized = now;
          PostToWatchersLocked(msg::kWindowEvent,
                               static_cast<uint64_t>(now ? WindowEvent::kMinimized : WindowEvent::kRestored),
                               static_cast<int64_t>(h));
        }
        (void)info;
        // A window manager that let the window go (hidden) and dropped its
        // state may take it back without its band when it shows again
        // before the drop was done: the band is asked once more.
        if (r->mapped && c_.WindowManaged() && a == c_.Intern("_NET_WM_STATE")) {
          const bool above = std::find(net.begin(), net.end(), c_.Intern("_NET_WM_STATE_ABOVE")) != net.end();
          if (above != r->style.topmost) ChangeStateLocked(*r, "_NET_WM_STATE_ABOVE", r->style.topmost);
        }
        return;
      }
      if (watching_) NoteForeignState(e.xproperty.window);
      return;
    }
    case MapNotify:
    case CreateNotify:
      if (e.type == MapNotify && r && e.xmap.window == r->xid && !r->visible) {
        // Mapped while it is to be hidden: the window manager handled the
        // map request of a show after the hide that followed it. The
        // window is withdrawn again.
        if (c_.WindowManaged()) {
          // Besides unmapping, this tells the window manager through the root that the window is
          // withdrawn. Without a window manager a plain unmap will do.
          XWithdrawWindow(d, r->xid, c_.screen());
        } else {
          XUnmapWindow(d, r->xid);
        }
        r->mapped = false;
        return;
      }
      if (watching_) {
        ::Window w = e.type == CreateNotify ? e.xcreatewindow.window : e.xmap.window;
        if (!OwnLocked(ToHandle(w)) && !minimizedSeen_.contains(w)) NoteForeignState(w);
      }
      return;
    case DestroyNotify:
      // The server may give the same id to a new window, which must then count as unseen or its
      // events would not be selected.
      minimizedSeen_.erase(e.xdestroywindow.window);
      return;
    default:
      return;
  }
}

// Starts moving a window with the pointer, either by asking the window manager or by an own drag
// that Translate and TranslateButton carry on. The lock is released before the procedure hears
// kEnterSizeMove.
bool WindowSystem::StartMove(Handle h, Point screen) {
  {
    Locked lock(c_);
    OwnWindow* r = Own(h);
    if (!r) return false;
    ::Display* d = c_.display();
    if (c_.WindowManaged()) {
      // The window manager moves its windows itself.
      XUngrabPointer(d, CurrentTime);
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = r->xid;
      e.xclient.message_type = c_.Intern("_NET_WM_MOVERESIZE");
      e.xclient.format = 32;
      e.xclient.data.l[0] = screen.x;
      e.xclient.data.l[1] = screen.y;
      e.xclient.data.l[2] = 8;  // move
      e.xclient.data.l[3] = Button1;
      e.xclient.data.l[4] = 1;
      XSendEvent(d, c_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
      // Keeps the pointer and the rectangle as they are now; each later motion is measured against
      // both.
      drag_ = Drag{h, screen, r->rect};
      XGrabPointer(d, r->xid, False, ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, 0, 0,
                   CurrentTime);
    }
    XFlush(d);
  }
  CallProc(h, {h, msg::kEnterSizeMove});
  return true;
}

// Starts a move without a press message at hand, so the pointer's place is asked of the server.
// The lock is let go before StartMove, which takes it itself and checks the window again, as it
// may have gone in between.
Result<void> WindowSystem::BeginMove(Handle h) {
  ::Window rootOut, child;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  {
    Locked lock(c_);
    if (!Own(h)) return Fail(ErrNoWindow());
    if (!XQueryPointer(c_.display(), c_.root(), &rootOut, &child, &x, &y, &wx, &wy, &mask)) {
      return Failf("move: the pointer is on another screen");
    }
  }
  if (!StartMove(h, {x, y})) return Fail(ErrNoWindow());
  return Ok();
}

}  // namespace bd::platform::x11
