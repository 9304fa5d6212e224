/*
 * Runs one shared TypingWatch for several typists, each with its own record and timer. Bind
 * creates the watch, Start marks a typist as running if its timer was granted, and Key and
 * Composing update the record that Tick judges. A typist stops running through Stop or through a
 * Tick that ends the watch.
 */
#include "follow/typing_watches.h"

#include <algorithm>

namespace bd::follow {

uint64_t TimerOf(Typist who) {
  switch (who) {
    case Typist::kWorldSearch:
      return kTimerTypingWorld;
    case Typist::kMarketSearch:
      return kTimerTypingMarket;
    case Typist::kQuestsSearch:
      return kTimerTypingQuests;
  }
  return kTimerTypingWorld;
}

void TypingWatches::Bind(platform::Platform& p, platform::Handle widget, std::function<platform::Handle()> game) {
  platform_ = &p;
  widget_ = widget;
  watch_.emplace(p, widget, std::move(game));
}

void TypingWatches::Unbind() {
  // Stopping comes first, since Stop kills the timers through platform_ and widget_, which are
  // cleared below.
  for (Typist who : kTypists) Stop(who);
  watch_.reset();
  platform_ = nullptr;
  widget_ = platform::Handle::kNone;
}

void TypingWatches::Start(Typist who, MonoTime now) {
  if (!watch_) return;
  User& u = users_[Index(who)];
  // A refused timer leaves nothing to watch with: the typing then ends as
  // the feature decides, without the hand-back.
  u.running = watch_->Start(u.idle, TimerOf(who), now).has_value();
}

void TypingWatches::Key(Typist who, MonoTime now) { users_[Index(who)].idle.lastKey = now; }

void TypingWatches::Composing(Typist who, bool on) { users_[Index(who)].idle.composing = on; }

// The feature ended the typing itself, so the timer goes but the foreground is not touched.
void TypingWatches::Stop(Typist who) {
  User& u = users_[Index(who)];
  if (!u.running) return;
  u.running = false;
  if (platform_) (void)platform_->Windows().KillTimer(widget_, TimerOf(who));
}

bool TypingWatches::Tick(Typist who, MonoTime now) {
  User& u = users_[Index(who)];
  if (!watch_ || !u.running) {
    // A late expiry after the typing ended: the timer is not wanted.
    if (platform_) (void)platform_->Windows().KillTimer(widget_, TimerOf(who));
    return false;
  }
  const platform::Handle entry = u.windows.entry ? u.windows.entry() : platform::Handle::kNone;
  const std::vector<platform::Handle> others = u.windows.others ? u.windows.others() : std::vector<platform::Handle>{};
  if (!watch_->Tick(u.idle, TimerOf(who), entry, others, now)) return false;
  // The timer is already killed by the watch; clearing the flag makes a later Stop return early.
  u.running = false;
  return true;
}

bool TypingWatches::Any() const {
  return std::ranges::any_of(users_, [](const User& u) { return u.running; });
}

}  // namespace bd::follow
