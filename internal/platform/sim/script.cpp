// Timed input: the window system plays a script's steps as the base clock
// passes them.
#include <algorithm>

#include "platform/sim/timeline.h"
#include "platform/sim/window_system.h"

namespace bd::platform::sim {

// Finishes a window not marked own under the desktop lock. An own window goes to Activate only
// after the inner scope has released that lock.
void WindowSystem::SwitchForeground(Handle h) {
  {
    std::lock_guard lock(desktop_.mu_);
    const Record* r = desktop_.Find(h);
    if (!r) return;
    if (!r->own) {
      desktop_.ForegroundLocked(h);
      // The kill-focus message is built from focus_, so it is posted before focus_ is cleared. A
      // focus window that has no record gets no message, but focus and composition still end.
      if (focus_ != Handle::kNone) {
        if (const Record* f = desktop_.Find(focus_)) PostLocked(*f, {focus_, msg::kKillFocus});
        focus_ = Handle::kNone;
        EndCompositionLocked();
      }
      return;
    }
  }
  Activate(h);
}

void WindowSystem::Play(std::vector<ScriptStep> steps, MonoTime start) {
  // PlayDue looks only at the front step, so the queue must be in time order. The stable sort
  // keeps a press and a release both at 100 ms in script order.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
  {
    std::lock_guard lock(desktop_.mu_);
    // Replaces the queue: steps of an earlier script that have not played are dropped.
    steps_.assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
    stepsStart_ = start;
  }
  cv_.notify_all();  // a waiting Get must wake for the new first step
}

// The caller holds desktop_.mu_. A start of 5 s and a front offset of 250 ms give 5.25 s.
std::optional<MonoTime> WindowSystem::NextStepLocked() const {
  if (steps_.empty()) return std::nullopt;
  return stepsStart_ + steps_.front().at;
}

size_t WindowSystem::PlayDue() {
  size_t played = 0;
  for (;;) {
    ScriptStep step;
    {
      std::lock_guard lock(desktop_.mu_);
      // A window procedure called by a step may come back here; playing_ turns that nested call
      // away, so steps never overlap.
      if (playing_) return played;
      auto next = NextStepLocked();
      if (!next || Mono() < *next) return played;
      step = std::move(steps_.front());
      steps_.pop_front();
      playing_ = true;
    }
    // Played without the lock: the steps are the public scripted calls, some
    // of which call window procedures.
    PlayStep(step);
    {
      std::lock_guard lock(desktop_.mu_);
      playing_ = false;
    }
    cv_.notify_all();  // a Get that waited while we played looks again
    ++played;
  }
}

// The caller holds desktop_.mu_. Of several windows with the same title, the first in z_ wins.
Handle WindowSystem::TitledLocked(std::string_view title) const {
  for (Handle h : desktop_.z_) {
    const Record* r = desktop_.Find(h);
    if (r && r->title == title) return h;
  }
  return Handle::kNone;
}

void WindowSystem::PlayStep(const ScriptStep& s) {
  using K = ScriptStep::Kind;
  switch (s.kind) {
    case K::kMove: MovePointer(s.point); return;
    case K::kPress: Press(s.key); return;
    case K::kRelease: Release(s.key); return;
    case K::kKeyDown: KeyDown(s.key); return;
    case K::kKeyUp: KeyUp(s.key); return;
    case K::kDisplay: SetDisplayPower(s.power); return;
    case K::kPicture:
    case K::kClose:
    case K::kOpen: PlaySceneChange(desktop_, s); return;
    case K::kForeground:
    case K::kMinimize:
    case K::kRestore: break;
  }
  Handle h;
  bool own;
  {
    std::lock_guard lock(desktop_.mu_);
    h = TitledLocked(s.title);
    const Record* r = desktop_.Find(h);
    if (!r) return;
    // Copied out because r points into the desktop's records and may not be used once the lock is
    // gone.
    own = r->own;
  }
  if (s.kind == K::kForeground) {
    SwitchForeground(h);
  } else if (own) {
    (void)Show(h, s.kind == K::kMinimize ? ShowCommand::kMinimize : ShowCommand::kRestore);
  } else {
    (void)desktop_.SetMinimized(h, s.kind == K::kMinimize);
  }
}

}  // namespace bd::platform::sim
